/*
 * Checks the TEST.CBR log that WriteCabrillo produces, from single fields up to the whole file.
 * The field tests call the formatting functions directly; the others fill a log or the station's
 * settings, write the file and look at its lines. Those lines have fixed places: 14 header lines
 * at indexes 0 to 13, then one line per QSO, then END-OF-LOG. The last test hands the file to a
 * separate reader and compares what it understood.
 */
#include "export/cabrillo.h"

#include <string>
#include <vector>

#include "contest/contest_params.h"
#include "export/printed_log.h"
#include "testing/export_log.h"

namespace {

class CabrilloTest : public ExportLogTest {
 protected:
  // Writes the file anew on each call, so a test can change a setting and call it again to see the
  // effect.
  std::vector<std::string> Written() {
    WriteCabrillo("TEST");
    return CrLfLines(ReadFile("TEST.CBR"));
  }
};

// A label is either megahertz or metres, and both forms of a band must give the same text. The
// result is five characters wide and right-aligned; from 50 MHz up it holds the band in MHz
// instead of a frequency in kHz.
TEST(CabrilloFields, FrequencyOfBothLabelForms) {
  static const struct {
    const char* label;
    const char* frequency;
  } cases[] = {
      {"1.8", " 1800"},
      {"160", " 1800"},
      {"3.5", " 3500"},
      {"80 ", " 3500"},
      {"7.0", " 7000"},
      {"40 ", " 7000"},
      {"14 ", "14000"},
      {"20 ", "14000"},
      {"21 ", "21000"},
      {"15 ", "21000"},
      {"28 ", "28000"},
      {"10 ", "28000"},
      {"50 ", "   50"},
      {"144", "  144"},
      {"432", "  432"},
      // Outside the table: the label as stored, in five characters.
      {"2.3", "  2.3"},
      {"", "     "},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CabrilloFrequency(c.label), c.frequency) << "'" << c.label << "'";
}

TEST(CabrilloFields, ModeCallAndNumber) {
  EXPECT_EQ(CabrilloMode("S"), "PH");
  EXPECT_EQ(CabrilloMode("C"), "CW");
  EXPECT_EQ(CabrilloMode("F"), "FM");
  EXPECT_EQ(CabrilloMode("X"), "X ");
  // The call field is 13 wide: blanks inside a call are dropped, short calls are filled on the
  // right and long ones cut. "DL/SP9ABCD/QRP" has 14 characters and loses its P.
  EXPECT_EQ(CallField13("K1"), "K1           ");
  EXPECT_EQ(CallField13("SP9 XYZ"), "SP9XYZ       ");
  EXPECT_EQ(CallField13("DL/SP9ABCD/QRP"), "DL/SP9ABCD/QR");
  EXPECT_EQ(NumberField4("   7"), "   7");
  // Blanks are removed before the number is right-aligned in four places, so " 1 2" becomes "
  // 12". A longer number is kept whole, as "12345" shows, and makes its line wider.
  EXPECT_EQ(NumberField4(" 1 2"), "  12");
  EXPECT_EQ(NumberField4(""), "    ");
  EXPECT_EQ(NumberField4("12345"), "12345");
}

TEST_F(CabrilloTest, SampleLogMatchesTheExpectedFile) {
  FillSampleLog();
  WriteCabrillo("TEST");
  EXPECT_EQ(ReadFile("TEST.CBR"), Golden("contest.cbr"));
}

TEST_F(CabrilloTest, QsoSevenOnTwoMetresInCw) {
  FillSampleLog();
  std::vector<std::string> lines = Written();
  // Stops the test before index 20 is used on a list that is too short.
  ASSERT_GT(lines.size(), 20u);
  // QSO 1 is at index 14, so QSO 7 is at 14 + 6.
  EXPECT_EQ(lines[14 + 6].substr(0, 30), "QSO:   144 CW 2024-03-05 1805 ");
  // Column 44 follows the 30 characters up to the time, the 13 of the own call and a blank. The
  // report takes 3 places, then come a blank and the number in 4.
  EXPECT_EQ(lines[14 + 6].substr(44, 8), "599    7");
}

TEST_F(CabrilloTest, EmptyLogHasTheHeaderAndTheEnd) {
  std::vector<std::string> lines = Written();
  // The 14 header lines and the end line, with no QSO between them.
  ASSERT_EQ(lines.size(), 15u);
  EXPECT_EQ(lines[0], "START-OF-LOG: 2.0");
  EXPECT_EQ(lines[13], "SOAPBOX: SW:ZELMONT LOG ver 2.52");
  EXPECT_EQ(lines[14], "END-OF-LOG:");
}

TEST_F(CabrilloTest, TwoLetterCallAndAnOwnCallWithBlanks) {
  SetParamText(kParamOwnCall, "SP9 XYZ");
  Add({"010624", "0001", "28 ", "K1", "59 ", "5  ", "1", "", "S", "", 1});
  std::vector<std::string> lines = Written();
  ASSERT_EQ(lines.size(), 16u);
  // The header keeps the blank of the own call, while the QSO line below drops it.
  EXPECT_EQ(lines[1], "CALLSIGN: SP9 XYZ");
  EXPECT_EQ(lines[14],
            "QSO: 28000 PH 2024-06-01 0001 SP9XYZ        59     1 K1           "
            " 5      1 0");
}

// The text counts as a number only as a whole: "1kW" gives 0 and not 1. Blanks around it and
// leading zeros are ignored, and a sign is kept.
TEST_F(CabrilloTest, PowerIsWrittenAsAWholeNumber) {
  static const struct {
    const char* power;
    const char* line;
  } cases[] = {
      {"100", "SOAPBOX: PWR:100"}, {"0050", "SOAPBOX: PWR:50"},
      {" 5 ", "SOAPBOX: PWR:5"},   {"", "SOAPBOX: PWR:0"},
      {"1kW", "SOAPBOX: PWR:0"},   {"-3", "SOAPBOX: PWR:-3"},
  };
  for (const auto& c : cases) {
    Equipment.power = c.power;
    EXPECT_EQ(Written()[11], c.line) << c.power;
  }
}

TEST_F(CabrilloTest, RewritingReplacesTheOldFile) {
  // The old content is longer than the new log, so a file that was overwritten without being cut
  // would keep a tail of x and give more lines.
  WriteFile("TEST.CBR", std::string(5000, 'x'));
  EXPECT_EQ(Written().size(), 15u);
}

TEST_F(CabrilloTest, AnIndependentReaderGetsEveryQsoBack) {
  FillSampleLog();
  // These three add 160 m, 15 m and 6 m, which the sample log does not use.
  Add({"010624", "0001", "1.8", "K1", "59 ", "5  ", "1", "", "S", "", 1});
  Add({"010624", "0002", "21 ", "SP2AB", "599", "599", "2", "", "C", "", 1});
  Add({"010624", "0003", "50 ", "SP3AB", "59 ", "59 ", "3", "", "F", "", 1});
  WriteCabrillo("TEST");
  std::vector<std::string> lines;
  int rc = RunReader("cabrillo_reader.py", Path("TEST.CBR") + " HF", &lines);
  // Code 3 means that the reader is not installed, which skips the test; any other code but 0
  // fails it and shows the reader's last line.
  if (rc == 3)
    GTEST_SKIP() << "the Cabrillo reader (Debian package trustedqsl) is not "
                    "installed";
  ASSERT_EQ(rc, 0) << (lines.empty() ? "" : lines.back());
  // Call, band, mode, date, time, frequency in MHz and own call. The band
  // designators of 50 MHz and up come back as their band's frequency.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "SP9ABC|80M|SSB|2024-03-04|1402|3.500000|SP9XYZ",
                       "SP5XYZ|80M|CW|2024-03-04|1405|3.500000|SP9XYZ",
                       "DL1ABC|20M|SSB|2024-03-04|1410|14.000000|SP9XYZ",
                       "SP9ABC|80M|SSB|2024-03-04|1415|3.500000|SP9XYZ",
                       "DL/SP9ABCD/QR|40M|CW|2024-03-04|1420|7.000000|SP9XYZ",
                       "SP7ABC|2M|FM|2024-03-05|1800|144.000000|SP9XYZ",
                       "SP8ZZZ|2M|CW|2024-03-05|1805|144.000000|SP9XYZ",
                       "SP6QQ|70CM|SSB|2024-03-05|1830|432.000000|SP9XYZ",
                       "K1|160M|SSB|2024-06-01|0001|1.800000|SP9XYZ",
                       "SP2AB|15M|CW|2024-06-01|0002|21.000000|SP9XYZ",
                       "SP3AB|6M|FM|2024-06-01|0003|50.000000|SP9XYZ",
                   }));
}

}  // namespace
