/*
 * Checks the printed log as a whole against an expected file and in detail on small logs, then the
 * dialogue that asks for its settings. The tests set Log, Counters and Multipliers through the
 * fixture, Written produces the file and splits it into lines, and Pages or ScoreLines pick out
 * the part under test. Expected positions are offsets into those lines, so a line added to a page
 * head or band block shifts them. The dialogue tests type through a simulated console.
 */
#include "export/printed_log.h"

#include <algorithm>
#include <string>
#include <vector>

#include "contest/band_mode.h"
#include "export/export_text.h"
#include "platform/console_screen.h"
#include "rules/multipliers.h"
#include "rules/scoring.h"
#include "testing/export_log.h"

namespace {

const std::string kRule = "  " + std::string(70, '\xCD');
const std::string kHeader =
    "   Nr  DATA    CZAS  ZNAK          PAS EM RN  RO  NRO  WYM    PKT MNOZ";
const std::string kVersion =
    "                                         ZawodyZelmont ver 2.52";

class PrintedLogTest : public ExportLogTest {
 protected:
  // Writes with a fixed date, so the result does not depend on the clock, and reads the file back
  // from disk form, where the lines end in CR LF.
  std::vector<std::string> Written(int lines_per_page = 30) {
    WritePrintedLog("TEST", lines_per_page, "5-3-2024");
    return CrLfLines(ReadFile("TEST.FIL"));
  }
  // The lines from the first page head on.
  static std::vector<std::string> Pages(const std::vector<std::string>& all) {
    // Stops at the first head, so the summary sheet is cut off and index 0 is the STRONA line of
    // page 2. The result is empty when there is no head.
    for (size_t i = 0; i < all.size(); ++i) {
      if (all[i].rfind("                         STRONA : ", 0) == 0)
        return {all.begin() + i, all.end()};
    }
    return {};
  }
  // Six lines, so the first QSO of a page follows at index 6 from its head.
  static std::vector<std::string> Head(int page) {
    return {"                         STRONA : " + std::to_string(page),
            "",
            "",
            kRule,
            kHeader,
            kRule};
  }
  static std::vector<std::string> ScoreLines(
      const std::vector<std::string>& all) {
    std::vector<std::string> out;
    for (const std::string& line : all) {
      // The prefix is 23 characters long; what remains is the score with its padding, such as "
      // 200".
      if (line.rfind("       WYNIK KONCOWY : ", 0) == 0)
        out.push_back(line.substr(23));
    }
    return out;
  }
  // Fills one band directly, without logging QSOs. The names are written into entries one by one,
  // so count must not exceed what the list can hold.
  static void Credit(int band, int count) {
    for (int i = 0; i < count; ++i) {
      Multipliers.bands[band].entries[i] = "M" + std::to_string(i + 1);
    }
    Multipliers.bands[band].count = static_cast<uint16_t>(count);
  }
};

TEST(PrintedLogText, PadRightAndShortDate) {
  // The result is one longer than width while the text fits: "001" at width 3 gets a blank, "0012"
  // is already 4 long and gets none. At width 14 the cut comes into play, so a call of 14
  // characters stays at 14.
  static const struct {
    const char* text;
    int width;
    const char* padded;
  } cases[] = {
      {"", 3, "    "},
      {"001", 3, "001 "},
      {"0012", 3, "0012"},
      {"KRA", 6, "KRA    "},
      {"JO91AB", 6, "JO91AB "},
      {"SP9ABC", 14, "SP9ABC        "},
      {"DL/SP9ABCD/QRP", 14, "DL/SP9ABCD/QRP"},
      {"SP7ABC", 10, "SP7ABC     "},
      {"SP7ABCDEFGHIJK", 10, "SP7ABCDEFGHIJK"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PadRight(c.text, c.width), c.padded) << c.text << " " << c.width;
  EXPECT_EQ(ShortDate("050324"), "05-03-24");
  EXPECT_EQ(ShortDate("311299"), "31-12-99");
}

TEST_F(PrintedLogTest, SampleLogMatchesTheExpectedFile) {
  FillSampleLog();
  WritePrintedLog("TEST", 30, "5-3-2024");
  EXPECT_EQ(ReadFile("TEST.FIL"), Golden("contest.fil"));
}

TEST_F(PrintedLogTest, EmptyLogHasTheSheetAndOneEmptyPage) {
  std::vector<std::string> lines = Written();
  // The first numbered page is 2 even without QSOs, because the summary sheet comes before it.
  std::vector<std::string> expected = Head(2);
  expected.push_back(kRule);
  expected.push_back(kVersion);
  EXPECT_EQ(Pages(lines), expected);
  // No band blocks: the declaration follows the list's title at once.
  auto title = std::find(lines.begin(), lines.end(), "       WYKAZ MNOZNIKOW");
  ASSERT_NE(title, lines.end());
  EXPECT_EQ(title[2], "");
  EXPECT_EQ(title[3].substr(0, 17), "      Niniejszym ");
  EXPECT_TRUE(ScoreLines(lines).empty());
}

TEST_F(PrintedLogTest, FullPageEndsWithAFormFeedAndAnEmptyNextPage) {
  FillPlainLog(30);
  std::vector<std::string> pages = Pages(Written(30));
  // Page 2 has 6 head lines, 30 QSOs and 3 closing lines (rule, form feed, empty line); page 3 has
  // 6 head lines, then the rule and the version line.
  ASSERT_EQ(pages.size(), 6u + 30 + 3 + 6 + 2);
  EXPECT_EQ(
      pages[6],
      "    1 01-06-24 1200 SP1AA          3.5 S  59  59  001          1  ");
  EXPECT_EQ(pages[35].substr(0, 5), "   30");
  // Index 36 is 6 head lines plus 30 QSOs, the first line after the last QSO.
  std::vector<std::string> tail(pages.begin() + 36, pages.end());
  std::vector<std::string> expected = {kRule, "\f", ""};
  for (const std::string& line : Head(3))
    expected.push_back(line);
  expected.push_back(kRule);
  expected.push_back(kVersion);
  EXPECT_EQ(tail, expected);
}

TEST_F(PrintedLogTest, PagesBreakAfterEveryMultipleOfThePageLength) {
  FillPlainLog(71);
  // With 71 QSOs at 35 a page the breaks fall after 35 and 70, which leaves one QSO for the third
  // page: three heads but two form feeds.
  std::vector<std::string> pages = Pages(Written(35));
  int heads = 0, feeds = 0;
  for (const std::string& line : pages) {
    heads += line.rfind("                         STRONA : ", 0) == 0;
    feeds += line == "\f";
  }
  EXPECT_EQ(heads, 3);
  EXPECT_EQ(feeds, 2);
  EXPECT_EQ(pages.back(), kVersion);
}

TEST_F(PrintedLogTest, EightMultipliersFillARowAndLeaveARowOfSevenBlanks) {
  Credit(2, 8);
  Credit(3, 9);
  // The pair is the QSO count and the points. 8 multipliers times 10 points give the 80 expected
  // in the first block.
  Counters.modes[kModeSsb] = {1, 10};
  std::vector<std::string> lines = Written();
  auto block = std::find(lines.begin(), lines.end(), "       3.5 MHz  -    8");
  ASSERT_NE(block, lines.end());
  EXPECT_EQ(block[1], "       ----------------");
  EXPECT_EQ(block[2],
            "       M1      M2      M3      M4      M5      M6      M7      M8 "
            "     ");
  // The eighth name completed the row, so what is written after the loop is the indent alone.
  EXPECT_EQ(block[3], "       ");
  EXPECT_EQ(block[4], "");
  EXPECT_EQ(block[5], "       ===========================");
  EXPECT_EQ(block[6], "       WYNIK KONCOWY :    80");
  block = std::find(lines.begin(), lines.end(), "       7.0 MHz  -    9");
  ASSERT_NE(block, lines.end());
  // Index 2 is the full row of eight; the ninth name starts a row of its own.
  EXPECT_EQ(block[3], "       M9      ");
  EXPECT_EQ(block[4], "");
}

TEST_F(PrintedLogTest, ScoreLinesCountTheBandsPrintedSoFar) {
  Credit(1, 2);
  Credit(5, 3);
  Credit(9, 4);
  // 60 + 40 = 100 points, multiplied by the running sums 2, 5 and 9 of the multipliers. The points
  // of both modes count in each block, whatever band they were made on.
  Counters.modes[kModeSsb] = {3, 60};
  Counters.modes[kModeCw] = {2, 40};
  std::vector<std::string> lines = Written();
  EXPECT_EQ(ScoreLines(lines),
            (std::vector<std::string>{"  200", "  500", "  900"}));
  EXPECT_NE(std::find(lines.begin(), lines.end(), "       1.8 MHz  -    2"),
            lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "       432 MHz  -    4"),
            lines.end());
}

TEST_F(PrintedLogTest, LargeTotalsWidenTheirFields) {
  Counters.modes[kModeSsb] = {1000, 30000};
  Counters.modes[kModeCw] = {5, 2768};
  Counters.modes[kModeFm] = {0, 0};
  Credit(8, 400);
  Multipliers.bands[8].count = 1000;  // credited beyond the stored list
  std::vector<std::string> lines = Written();
  auto find = [&](const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  EXPECT_TRUE(find("       SSB :        1000        30000"));
  EXPECT_TRUE(find("       RAZEM        1005        32768"));
  EXPECT_TRUE(find("       144 MHz  -  1000"));
  // 30000 + 2768 = 32768 points, one more than a signed 16-bit number holds, times 1000
  // multipliers. The count is used for the score even though the list has fewer names.
  EXPECT_EQ(ScoreLines(lines), std::vector<std::string>{"32768000"});
}

TEST_F(PrintedLogTest, HundredPointsShiftTheMultiplier) {
  Add({"050324", "1800", "144", "SP7ABC", "59 ", "59 ", "004", "JO91", "F",
       "JO91", 1234});
  Add({"050324", "1801", "144", "SP7ABD", "59 ", "59 ", "004", "JO91AB", "F",
       "", 9});
  std::vector<std::string> pages = Pages(Written());
  // The exchange starts at offset 55 and takes 7 characters. The points have room for two digits,
  // so 1234 moves the multiplier two columns to the right; the 9 in the next line keeps the normal
  // layout and leaves two trailing blanks.
  EXPECT_EQ(pages[6].substr(55), "JO91   1234  JO91");
  EXPECT_EQ(pages[7].substr(55), "JO91AB  9  ");
}

TEST_F(PrintedLogTest, DateStampHasNoLeadingZeros) {
  // One second before midnight and, below, exactly at midnight: the day must be that of UTC in
  // both cases.
  wall_.now = UtcMicros(2024, 3, 5, 23, 59, 59);
  EXPECT_EQ(DateStamp(), "5-3-2024");
  wall_.now = UtcMicros(2023, 12, 31, 0, 0, 0);
  EXPECT_EQ(DateStamp(), "31-12-2023");
}

TEST_F(PrintedLogTest, DialogueReadsTheEquipmentAndAsksForAPageLength) {
  std::string before = RowText(11);
  // Answers the three equipment questions and no more, so the console runs dry at the page length.
  // The callback then sees the dialogue fully drawn, checks it and types the remaining keys.
  console_.PushKeys("IC-7300\r50\rGP\r");
  // Tells the planned first call of the callback from a second one, which would mean that 45 was
  // not accepted.
  bool seen = false;
  console_.OnExhausted([&] {
    if (seen) {
      ADD_FAILURE() << "the dialogue asked for more keys";
      console_.PushKeys("\r");
      return;
    }
    seen = true;
    // The box from column 15, row 7 to column 65, row 20; its inside starts
    // at column 16, row 8.
    EXPECT_EQ(CellsText(15, 7, 3), "\xC9\xCD\xCD");
    EXPECT_NE(RowText(7).find(" W Y D R U K    L O G U    Z A W O D O W "),
              std::string::npos);
    // Screen positions are the dialogue's own plus 15 columns and 7 rows: the text written at 5, 2
    // appears at 20, 9.
    EXPECT_EQ(CellsText(20, 9, 15), "OPIS URZADZENIA");
    EXPECT_EQ(CellsText(20, 10, 17), "TX/RX :   IC-7300");
    EXPECT_EQ(CellsText(20, 11, 16), "MOC   :   50   W");
    EXPECT_EQ(CellsText(20, 12, 12), "A N T :   GP");
    // The low four bits of a cell's attribute are the text colour, the higher ones the background.
    EXPECT_EQ(CellAttr(20, 9) & 0x0F, 15);
    EXPECT_EQ(CellsText(16, 14, 42),
              "   Niniejszym potwierdzam(y), ze praca w  ");
    EXPECT_EQ(CellsText(16, 17, 30), "   oraz zasadami ham-spirit`u.");
    EXPECT_EQ(CellAttr(19, 14) & 0x0F, 1);
    // The answer's three blanks at column 23 cover the colon of the text.
    EXPECT_EQ(CellsText(20, 18, 43),
              "Linii  /  strone           (zakres 30 - 70)");
    // The cursor is reported in the box's own coordinates, unlike the cell positions above.
    EXPECT_EQ(CursorColumn(), 23);
    EXPECT_EQ(CursorRow(), 11);
    // Not numbers, and numbers outside 30-70, are asked for again.
    console_.PushKeys("ab\r29\r71\r\r 45\r");
  });
  EXPECT_EQ(AskPrintSettings(), 45);
  EXPECT_TRUE(seen);
  EXPECT_EQ(Equipment.transceiver, "IC-7300");
  EXPECT_EQ(Equipment.power, "50");
  EXPECT_EQ(Equipment.antenna, "GP");
  EXPECT_EQ(RowText(11), before);  // the box is gone
}

TEST_F(PrintedLogTest, PrintLogWritesTheFileWithTodaysDate) {
  FillSampleLog();
  // The same expected file as in the sample test is used below, so the equipment typed here and
  // the clock's date have to reproduce exactly what that test gets without the dialogue.
  console_.PushKeys("FT-1000MP\r100\rDIPOL\r30\r");
  PrintLog("TEST");
  std::vector<std::string> lines = CrLfLines(ReadFile("TEST.FIL"));
  ASSERT_GT(lines.size(), 3u);
  EXPECT_EQ(lines[2], "       ZAWODY TESTOWE              5-3-2024");
  EXPECT_EQ(ReadFile("TEST.FIL"), Golden("contest.fil"));
}

}  // namespace
