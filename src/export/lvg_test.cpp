/*
 * Checks the LVG field formatters on single values and then the .RES and .LXT files written from
 * small logs. The file tests add records, call WriteLvg and compare lines or columns. Some first
 * plant an old file, to see that one without lines is deleted and not just left alone.
 */
#include "export/lvg.h"

#include <string>
#include <vector>

#include "testing/export_log.h"

namespace {

class LvgTest : public ExportLogTest {};

TEST(LvgFields, BandFrequencyAndReport) {
  EXPECT_EQ(LvgHfBand(1), "160");
  EXPECT_EQ(LvgHfBand(2), "80 ");
  EXPECT_EQ(LvgHfBand(6), "10 ");
  EXPECT_EQ(LvgHfBand(7), "");
  EXPECT_EQ(LvgFrequency("S"), "00144.250");
  EXPECT_EQ(LvgFrequency("C"), "00144.050");
  EXPECT_EQ(LvgFrequency("F"), "00145.300");
  EXPECT_EQ(LvgFrequency("X"), "         ");
  EXPECT_EQ(LvgReport("59 "), " 59");
  EXPECT_EQ(LvgReport("599"), "599");
  // Only one trailing blank moves to the front; the other stays.
  EXPECT_EQ(LvgReport("5  "), " 5 ");
  EXPECT_EQ(LvgReport(""), "   ");
}

TEST_F(LvgTest, SampleLogMatchesTheExpectedFiles) {
  FillSampleLog();
  WriteLvg("TEST");
  EXPECT_EQ(ReadFile("TEST.RES"), Golden("contest.res"));
  EXPECT_EQ(ReadFile("TEST.LXT"), Golden("contest.lxt"));
}

TEST_F(LvgTest, EmptyLogLeavesNeitherFile) {
  WriteFile("TEST.RES", "old\r\n");
  WriteFile("TEST.LXT", "old\r\n");
  WriteLvg("TEST");
  EXPECT_FALSE(Exists("TEST.RES"));
  EXPECT_FALSE(Exists("TEST.LXT"));
}

TEST_F(LvgTest, HfOnlyLogLeavesNoLxtFile) {
  WriteFile("TEST.LXT", "old\r\n");
  Add({"010624", "1200", "1.8", "SP1AA", "59 ", "59 ", "001", "", "S", "", 1});
  Add({"010624", "1201", "28 ", "SP1AB", "599", "599", "002", "", "C", "", 1});
  // The label "2.3" belongs to neither file, so only two of the three QSOs appear.
  Add({"010624", "1202", "2.3", "SP1AC", "599", "599", "003", "", "C", "", 1});
  WriteLvg("TEST");
  EXPECT_FALSE(Exists("TEST.LXT"));
  std::vector<std::string> res = CrLfLines(ReadFile("TEST.RES"));
  ASSERT_EQ(res.size(), 2u);
  EXPECT_EQ(res[0], "06/01/24 1200    1 160 SSB  SP1AA          59 ");
  EXPECT_EQ(res[1], "06/01/24 1201    2 10  CW   SP1AB          599");
}

TEST_F(LvgTest, VhfLinesAreEightyEightCharacters) {
  Add({"010624", "1200", "3.5", "SP1AA", "59 ", "59 ", "001", "", "S", "", 1});
  // The call fills all 14 characters. "KRA" is no locator and the number is too short to hold one,
  // so the locator columns stay blank.
  Add({"010624", "1200", "432", "SP1ABCDEFGHIJK", "59 ", "5  ", "001", "KRA",
       "F", "", 1});
  Add({"010624", "1201", "50 ", "SP1AB", "599", "599", "002", "JO91AB", "C", "",
       1});
  WriteLvg("TEST");
  std::vector<std::string> lxt = CrLfLines(ReadFile("TEST.LXT"));
  ASSERT_EQ(lxt.size(), 2u);
  for (const std::string& line : lxt)
    EXPECT_EQ(line.size(), 88u) << line;
  // With the long call the fields up to the received report and its blank take 49 characters. The
  // locator would start at 76, hence the 12 blanks checked below: six for it and six of filling.
  EXPECT_EQ(lxt[0].substr(0, 49),
            "01.06.24 1200 00145.300 SP1ABCDEFGHIJK F  59  5  ");
  EXPECT_EQ(lxt[0].substr(76), std::string(12, ' '));
  // The short call here keeps the locator at index 73.
  EXPECT_EQ(lxt[1].substr(73, 6), "JO91AB");
  std::vector<std::string> res = CrLfLines(ReadFile("TEST.RES"));
  ASSERT_EQ(res.size(), 1u);
  EXPECT_EQ(res[0].substr(14, 4), "   1");
}

}  // namespace
