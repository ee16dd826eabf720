#include "export/adif.h"

#include <string>
#include <vector>

#include "contest/contest_params.h"
#include "contest/frequency_log.h"
#include "export/adif_contest.h"
#include "testing/export_log.h"

namespace {

class AdifTest : public ExportLogTest {
 protected:
  // Writes without a contest id, so the contest line has no such field in the tests that use this.
  std::vector<std::string> Written() {
    WriteAdif("TEST");
    return CrLfLines(ReadFile("TEST.ADI"));
  }
};

TEST(AdifFields, FieldBandAndMode) {
  EXPECT_EQ(AdifField("call", "SP9ABC"), "<call:6>SP9ABC ");
  // An empty value still gives a complete field, with length 0.
  EXPECT_EQ(AdifField("rst_sent", ""), "<rst_sent:0> ");
  static const struct {
    const char* label;
    const char* band;
  } bands[] = {
      {"1.8", "160m"}, {"3.5", "80m"}, {"7.0", "40m"}, {"14 ", "20m"},
      {"21 ", "15m"},  {"28 ", "10m"}, {"50 ", "6m"},  {"144", "2m"},
      {"432", "70cm"}, {"80 ", ""},    {"", ""},
  };
  // "80 " is a label of the statistics panel, not of the log, so it must give no band, just like
  // the empty label.
  for (const auto& c : bands)
    EXPECT_EQ(AdifBand(c.label), c.band) << "'" << c.label << "'";
  EXPECT_EQ(AdifMode("S"), "SSB");
  EXPECT_EQ(AdifMode("C"), "CW");
  EXPECT_EQ(AdifMode("F"), "FM");
  // A letter outside the three known ones passes through unchanged.
  EXPECT_EQ(AdifMode("R"), "R");
}

TEST_F(AdifTest, SampleLogMatchesTheExpectedFile) {
  FillSampleLog();
  WriteAdif("TEST");
  EXPECT_EQ(ReadFile("TEST.ADI"), Golden("contest.adi"));
}

TEST_F(AdifTest, EmptyLogHasOnlyTheHeader) {
  // The clock is pinned because the header carries today's date, here 090125 for 9 January 2025.
  wall_.now = UtcMicros(2025, 1, 9, 12, 0, 0);
  EXPECT_EQ(Written(), std::vector<std::string>{
                           "Eksport z ZELMONT ver 2.52 *** SP9XYZ *** 090125 "
                           "<adif_ver:5>3.1.4 <programid:7>zelmont "
                           "<programversion:4>2.52 <eoh>"});
}

TEST_F(AdifTest, CenturyOfTheQsoDate) {
  // 90 and 91 stand on either side of the century limit: 150690 must land in 2090 and 150691 in
  // 1991.
  static const struct {
    const char* stored;
    const char* date;
  } cases[] = {
      {"311299", "19991231"}, {"010100", "20000101"}, {"150690", "20900615"},
      {"150691", "19910615"}, {"050324", "20240305"},
  };
  for (const auto& c : cases) {
    // Slots are numbered from 1, so this empties the log and the next Add fills slot 1 again.
    Log.next_qso = 1;
    Add({c.stored, "1805", "144", "SP8ZZZ", "599", "589", "005", "", "C", "",
         1});
    // The call field with SP8ZZZ takes 15 characters: 8 for the tag, 6 for the call and a blank.
    // The date field behind it takes 23: 14 for the tag, 8 digits and a blank.
    EXPECT_EQ(Written()[1].substr(15, 23),
              std::string("<qso_date:8:d>") + c.date + " ")
        << c.stored;
  }
}

TEST_F(AdifTest, LocatorLineComesFromAValidLocator) {
  // A valid locator in the exchange wins over one behind the number, as the JO80GK row shows.
  // Lower case, four characters or a first letter beyond the allowed range give no locator.
  static const struct {
    const char* exchange;
    const char* number_received;
    const char* grid;  // "" for no line
  } cases[] = {
      {"JO91AB", "004", "JO91AB"},
      {"jo91ab", "004", ""},  // lower case is no locator
      {"JO91", "004", ""},
      {"SZ91AB", "004", ""},
      {"KRA", "001KO02MD", "KO02MD"},  // after a three-digit number
      {"JO80GK", "001KO02MD", "JO80GK"},
      {"", "001KO02M", ""},
  };
  for (const auto& c : cases) {
    Log.next_qso = 1;
    Add({"050324", "1805", "144", "SP8ZZZ", "599", "589", c.number_received,
         c.exchange, "C", "", 1});
    std::vector<std::string> lines = Written();
    // With a locator the file has six lines: header, call, mode, locator, contest fields and
    // record end. Without one it has five, so the count alone shows whether the line was written.
    if (*c.grid) {
      ASSERT_EQ(lines.size(), 6u) << c.exchange;
      EXPECT_EQ(lines[3], std::string("<gridsquare:6>") + c.grid + " ");
    } else {
      ASSERT_EQ(lines.size(), 5u) << c.exchange;
    }
    EXPECT_EQ(lines.back(), "<eor>");
  }
}

TEST_F(AdifTest, LongCallsAreCutAtTwelveAndUnknownBandsHaveNoField) {
  // The call has 13 characters, so the last one, J, must go. The report "5  " is stored with
  // blanks and must be counted without them, as length 1.
  Add({"050324", "1805", "80 ", "SP9ABCDEFGHIJ", "59 ", "5  ", "1", "", "S", "",
       1});
  std::vector<std::string> lines = Written();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[1],
            "<call:12>SP9ABCDEFGHI <qso_date:8:d>20240305 <time_on:4>1805 ");
  EXPECT_EQ(lines[2], "<mode:3>SSB <rst_sent:2>59 <rst_rcvd:1>5 ");
}

TEST_F(AdifTest, FrequencyWhereTheFrqKnowsIt) {
  Add({"050324", "1805", "14 ", "SP8ZZZ", "599", "589", "1", "", "C", "", 1});
  Add({"050324", "1806", "14 ", "SP8YYY", "599", "589", "2", "", "C", "", 1});
  Add({"050324", "1807", "144", "SP8XXX", "59 ", "59 ", "3", "", "F", "", 1});
  // Slot 2 has no entry, so its record must keep the band and go without a frequency.
  WriteFile("TEST.FRQ", "1 14025000\r\n3 144300500\r\n");
  OpenFrequencyLog("TEST.FRQ", 3);
  std::vector<std::string> lines = Written();
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ(lines[1],
            "<call:6>SP8ZZZ <qso_date:8:d>20240305 <time_on:4>1805 "
            "<band:3>20m <freq:9>14.025000 ");
  EXPECT_EQ(lines[5],
            "<call:6>SP8YYY <qso_date:8:d>20240305 <time_on:4>1806 "
            "<band:3>20m ");
  // The field is 20 characters long: 9 for the tag, 10 for the value and the closing blank.
  EXPECT_EQ(lines[9].substr(lines[9].size() - 20), "<freq:10>144.300500 ");
}

TEST_F(AdifTest, AnIndependentReaderGetsEveryRecordBack) {
  FillSampleLog();
  // The oldest QSO is added last and must also come back last, since this export keeps the log's
  // order and does not sort by date.
  Add({"311299", "2359", "28 ", "K1", "59 ", "5  ", "1", "", "S", "", 1});
  WriteAdif("TEST");
  std::vector<std::string> lines;
  // Return code 3 means that the reader is missing, which skips the test; any other code but 0
  // fails it.
  int rc = RunReader("adif_reader.py", Path("TEST.ADI"), &lines);
  if (rc == 3)
    GTEST_SKIP() << "the ADIF reader (Debian package pyqso) is not installed";
  ASSERT_EQ(rc, 0) << (lines.empty() ? "" : lines[0]);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "SP9ABC|20240304|1402|80m|SSB|59|59|",
                       "SP5XYZ|20240304|1405|80m|CW|599|579|",
                       "DL1ABC|20240304|1410|20m|SSB|59|57|",
                       "SP9ABC|20240304|1415|80m|SSB|59|59|",
                       "DL/SP9ABCD/Q|20240304|1420|40m|CW|599|599|",
                       "SP7ABC|20240305|1800|2m|FM|59|59|JO91AB",
                       "SP8ZZZ|20240305|1805|2m|CW|599|589|KO02MD",
                       "SP6QQ|20240305|1830|70cm|SSB|59|55|JO80GK",
                       "K1|19991231|2359|10m|SSB|59|5|",
                   }));
}

TEST_F(AdifTest, ContestFieldsReadBackByTheQslSigningLibrary) {
  SetParamText(kParamOwnExchange, "KR");
  SetParamText(kParamOwnLocator, "KN09AA");
  SetParamText(kParamOperatorName, "SP9ABC");
  Add({"040324", "1402", "3.5", "SP9ABC", "59 ", "59 ", "001", "KRA", "S", "KR",
       1});
  // "5A" is no number, so SRX stays empty and the serial comes back in SRX_STRING.
  Add({"040324", "1405", "7.0", "SP5XYZ", "599", "579", "5A", "", "C", "", 2});
  // The locator behind the serial is split off: 005 goes to SRX, while KO02MD fills both
  // SRX_STRING and GRIDSQUARE.
  Add({"050324", "1805", "144", "SP8ZZZ", "599", "589", "005KO02MD", "", "C",
       "", 87});
  WriteAdif("TEST", "SP-DX");
  std::vector<std::string> lines;
  int rc = RunReader("tqsl_adif_reader.py",
                     Path("TEST.ADI") +
                         " STATION_CALLSIGN,OPERATOR,CONTEST_ID,STX,STX_STRING,"
                         "SRX,SRX_STRING,MY_GRIDSQUARE,GRIDSQUARE"
                         " ADIF_VER,PROGRAMID,PROGRAMVERSION",
                     &lines);
  if (rc == 3)
    GTEST_SKIP() << "the ADIF reader (trustedqsl) is not installed";
  ASSERT_EQ(rc, 0) << (lines.empty() ? "" : lines.back());
  // Numeric serials as STX/SRX, the exchanges as strings: the own exchange
  // on HF, the own locator on 144 MHz; a serial with a letter as a string.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "SP9XYZ|SP9ABC|SP-DX|1|KR|001|KRA|KN09AA|",
                       "SP9XYZ|SP9ABC|SP-DX|2|KR||5A|KN09AA|",
                       "SP9XYZ|SP9ABC|SP-DX|3|KN09AA|005|KO02MD|KN09AA|KO02MD",
                       "header|3.1.4|zelmont|2.52",
                   }));
}

TEST(AdifContestFields, OperatorOnlyWhenTheParNamesACall) {
  for (const char* text : {"SP9ABC", "DL/SP9ABC", "SP9ABC/P"})
    EXPECT_TRUE(LooksLikeCall(text)) << text;
  // The texts fail in turn for having no digit (twice), being too short, having no letter, being
  // in lower case and being empty.
  for (const char* text : {"JAN", "KOWALSKIJAN", "SP", "12345", "sp9abc", ""})
    EXPECT_FALSE(LooksLikeCall(text)) << text;
}

}  // namespace
