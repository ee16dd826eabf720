/*
 * Checks the statistics column by filling log slots directly, drawing, and reading the characters
 * and attributes back from the screen cells. Most cases go through a full recount, so they cover
 * counting and collecting as well as layout. The current band and mode are set separately from the
 * logged records, since they decide which rows and multipliers are shown.
 */
#include "app/statistics_panel.h"

#include <string>

#include "contest/band_mode.h"
#include "contest/log_table.h"
#include "contest/settings.h"
#include "platform/console_screen.h"
#include "rules/call_database.h"
#include "rules/multipliers.h"
#include "rules/scoring.h"
#include "testing/test_util.h"

namespace {

class StatisticsTest : public LogWindowTest {
 protected:
  // Fills the next free slot and then advances next_qso, which is the limit the recount is given.
  // Counters stay stale until Draw is called.
  void Logged(int band, const std::string& mode, int points,
              const std::string& multiplier = "") {
    QsoRecord& q = Slot(Log.next_qso);
    q.call.Set("SP1ABC");
    q.band.Set(BandLabel(band));
    q.mode.Set(mode);
    q.points = static_cast<int16_t>(points);
    q.multiplier.Set(multiplier);
    ++Log.next_qso;
  }
  // Row y of the panel (1-22), all 19 columns.
  std::string Panel(int y) { return CellsText(62, 1 + y, 19); }
  void Draw() { ShowRecountedStatistics(); }
};

TEST_F(StatisticsTest, EmptyLogShowsZerosAndTheFixedTexts) {
  SwitchBand(2);
  SetCurrentMode(kModeSsb);
  // An arbitrary cursor position, checked again at the end to show that drawing puts it back.
  MoveCursor(7, 3);
  Draw();
  const std::string sep = " " + std::string(17, '\xCD') + " ";
  // The index is the panel row, hence the null at 0. An empty string marks a row this table does
  // not compare: the separators have their own loop, and rows 2 to 4 hold the large label.
  const char* want[23] = {
      nullptr,
      "",
      "",
      "",
      "",
      "",
      " EMISJA  QSO  PKT  ",
      "  SSB     0     0  ",
      "  CW      0     0  ",
      "  FM    ---   ---  ",
      " RAZEM    0     0  ",
      "",
      "  ODX(km)     ---  ",
      "  QSOs/godz     0  ",
      "",
      "  MNOZN(3.5)    0  ",
      "",
      "  Pkt/QSO     0.0  ",
      "",
      " EFEKT. CZAS PRACY ",
      "   0 GODZ  0 MIN   ",
      "",
      " BAZA DANYCH  WYL  ",
  };
  for (int y : {1, 5, 11, 14, 16, 18, 21})
    EXPECT_EQ(Panel(y), sep) << y;
  for (int y = 6; y <= 22; ++y) {
    if (want[y][0] != '\0') {
      EXPECT_EQ(Panel(y), want[y]) << y;
    }
  }
  EXPECT_EQ(CellAttr(62, 2), 0x3F);
  // Panel row 7 is screen row 8, as the panel starts at screen row 2. The 80 is decimal, so 0x3F
  // becomes 0x6F.
  EXPECT_EQ(CellAttr(63, 8), 0x3F ^ 80) << "the current mode's row";
  EXPECT_EQ(CellAttr(79, 8), 0x3F ^ 80);
  EXPECT_EQ(CellAttr(80, 8), 0x3F);
  EXPECT_EQ(CellAttr(63, 9), 0x3F);
  EXPECT_EQ(CursorColumn(), 7);
  EXPECT_EQ(CursorRow(), 3);
  EXPECT_EQ(TextAttr(), 0x2F);
}

TEST_F(StatisticsTest, BandLabelInLargeDigits) {
  SwitchBand(1);  // "160"
  Draw();
  // Digits at columns 4, 8 and 12, "(m)" at 16.
  EXPECT_EQ(Panel(2), " P  \xBB  \xC9\xCD\xBB \xC9\xCD\xBB     ");
  EXPECT_EQ(Panel(3), " A  \xBA  \xCC\xCD\xBB \xBA \xBA (m) ");
  EXPECT_EQ(Panel(4), " S  \xCA  \xC8\xCD\xBC \xC8\xCD\xBC     ");
  // A VHF band changes the unit beside the digits as well as the digits themselves.
  SwitchBand(8);  // "144"
  Draw();
  EXPECT_EQ(Panel(3), " A  \xBA  \xC8\xCD\xB9 \xC8\xCD\xB9 MHz ");
  EXPECT_EQ(Panel(4), " S  \xCA    \xCA   \xCA     ");
}

TEST_F(StatisticsTest, BigLabelBlankLeavesItsCell) {
  FullScreenWindow();
  WriteStringAt(1, 1, "abc", 0x07);
  // The blank takes position 0, so the 2 starts at column 5 and "abc" survives beneath the skipped
  // digit.
  DrawBigLabel(1, 1, " 2");
  EXPECT_EQ(CellsText(1, 1, 7), "abc \xC9\xCD\xBB");
  EXPECT_EQ(CellsText(5, 2, 3), "\xC9\xCD\xBC");
}

TEST_F(StatisticsTest, CountsPerModeTotalsAndAverages) {
  Logged(2, "S", 1, "KR");
  Logged(2, "C", 3, "WA");
  Logged(2, "C", 0);  // a dupe
  Logged(3, "C", 3, "KR");
  Logged(2, "F", 5);
  // This record still counts as a QSO, but its 9 points stay out of the total: 1 + 6 + 5 = 12
  // points over 6 QSOs, an average of 2.0.
  Logged(2, "X", 9);  // damaged: counted in no mode row
  SwitchBand(2);
  SetCurrentMode(kModeCw);
  Draw();
  EXPECT_EQ(Panel(7), "  SSB     1     1  ");
  EXPECT_EQ(Panel(8), "  CW      3     6  ");
  EXPECT_EQ(Panel(9), "  FM    ---   ---  ") << "no FM row on HF";
  EXPECT_EQ(Panel(10), " RAZEM    6    12  ");
  EXPECT_EQ(Panel(15), "  MNOZN(3.5)    2  ") << "the current band only";
  EXPECT_EQ(Panel(17), "  Pkt/QSO     2.0  ");
  EXPECT_EQ(Counters.modes[kModeCw].qso_count, 3);
  EXPECT_EQ(Counters.modes[kModeFm].points_total, 5);
  EXPECT_EQ(Multipliers.bands[3].count, 1);
  EXPECT_EQ(CellAttr(63, 9), 0x3F ^ 80);

  // The log is unchanged; only the current band differs. The FM row now shows its numbers, and the
  // distance is the 9 points of the damaged record, although that was logged on another band.
  SwitchBand(8);
  Draw();
  EXPECT_EQ(Panel(9), "  FM      1     5  ");
  EXPECT_EQ(Panel(12), "  ODX(km)       9  ") << "the highest points";
  EXPECT_EQ(Panel(15), "  MNOZN(144)    0  ");
}

TEST_F(StatisticsTest, OperatingTimeAndRateEdges) {
  for (int i = 0; i < 30; ++i)
    Logged(2, "S", 1);
  // The cases sit on both sides of the limits: 65534 ticks must not show 60 minutes, and the rate
  // turns into a decimal only at 65536, one tick past the hour.
  static const struct {
    int32_t ticks;
    const char *time, *rate;
  } cases[] = {
      {0, "   0 GODZ  0 MIN   ", "  QSOs/godz    30  "},
      {1094, "   0 GODZ  1 MIN   ", "  QSOs/godz    30  "},
      {65534, "   0 GODZ 59 MIN   ", "  QSOs/godz    30  "},
      {65535, "   1 GODZ  0 MIN   ", "  QSOs/godz    30  "},
      {65536, "   1 GODZ  0 MIN   ", "  QSOs/godz  30.0  "},
      {131070, "   2 GODZ  0 MIN   ", "  QSOs/godz  15.0  "},
      {655350 * 2, "  20 GODZ  0 MIN   ", "  QSOs/godz   1.5  "},
  };
  for (const auto& c : cases) {
    // Set before each draw, and the recount inside Draw has to leave it as it is for the expected
    // times to appear.
    WorkingTime = c.ticks;
    Draw();
    EXPECT_EQ(Panel(20), c.time) << c.ticks;
    EXPECT_EQ(Panel(13), c.rate) << c.ticks;
  }
}

TEST_F(StatisticsTest, DatabaseLineCountWhenOn) {
  CallDatabase.line_count = 1234;
  CallDatabaseOn = true;
  Draw();
  EXPECT_EQ(Panel(22), " BAZA DANYCH 1234  ");
  // The line count is still 1234 here, so the switch alone decides what is shown.
  CallDatabaseOn = false;
  Draw();
  EXPECT_EQ(Panel(22), " BAZA DANYCH  WYL  ");
}

}  // namespace
