/*
 * Checks the log window by drawing it on the test console and reading characters and attributes
 * back from the screen. Most tests write a small TEST.LOG, load it, place the entry line with
 * ShowLastLines() and then step or redraw. Expected positions are screen coordinates: window row r
 * is screen row 9 + r, and a window column is one less than its screen column.
 */
#include "app/log_window.h"

#include "contest/log_table.h"
#include "platform/console_screen.h"
#include "testing/test_util.h"

namespace {

class LogWindowDrawTest : public LogWindowTest {};

}  // namespace

TEST_F(LogWindowDrawTest, ShowLastLinesPutsTheEntryLineBelowTheLog) {
  // The entry row grows with the log until 7 QSOs put it on row 8. With 30 it stays there, and row
  // 1 shows slot 31 - 7 = 24.
  static const struct {
    int logged, entry_row, first_shown;
  } cases[] = {{0, 1, 1}, {6, 7, 1}, {7, 8, 1}, {30, 8, 24}};
  for (const auto& c : cases) {
    // Each case starts from an empty log; the file name has to be set again before LoadLog() reads
    // it.
    QsoLogReset();
    AllocateLog(kMaxLogCapacity);
    Log.file_name = "TEST.LOG";
    WriteFile("TEST.LOG", TestLogBytes(c.logged));
    SelectLogWindow();
    ClearWindow();
    ASSERT_EQ(LoadLog(), kLoadLogOk);
    ShowLastLines();
    EXPECT_EQ(Log.current_row(), c.entry_row) << c.logged;
    EXPECT_EQ(Log.current(), c.logged + 1) << c.logged;
    // Window row r is screen row 9 + r; the number sits at window column 3.
    EXPECT_EQ(CellsText(4, 10, 4), SlotNumberText(c.first_shown)) << c.logged;
    EXPECT_EQ(CellsText(4, 9 + c.entry_row, 4), SlotNumberText(c.logged + 1))
        << c.logged;
    // Screen row 18 is window row 9, which stays blank below the entry line.
    EXPECT_EQ(RowText(18).substr(1, 59), std::string(59, ' ')) << c.logged;
  }
}

TEST_F(LogWindowDrawTest, LogLineShowsFieldsAtTheirColumns) {
  Slot(1) = TestQso(1, "SP9XYZ", "3.5", "S");
  // A multiplier that is not empty is what puts the star in the mark column.
  Slot(1).multiplier.Set("KR");
  ShowLogLine(1, 1);
  // Screen column = window column + 1.
  EXPECT_EQ(RowText(10).substr(1, 59),
            "     1 1004 SP9XYZ         3.5 59  57  012 KR     S    3 * ");
}

TEST_F(LogWindowDrawTest, FullLogKeepsItsEntryLineWhenRedrawn) {
  QsoLogReset();
  // Ten QSOs fill this log, so the entry line is slot 11, one past capacity.
  AllocateLog(10);
  Log.file_name = "TEST.LOG";
  SelectLogWindow();
  ClearWindow();
  WriteFile("TEST.LOG", TestLogBytes(10));
  ASSERT_EQ(LoadLog(), kLoadLogOk);
  ShowLastLines();  // slots 4 to 11, the spare slot 11 the entry line
  // Seven steps go from slot 11 on row 8 to slot 4 on row 1; the eighth scrolls.
  for (int i = 0; i < 8; ++i)
    StepCurrentUp();  // redrawn from slot 3
  EXPECT_EQ(Log.current(), 3);
  EXPECT_EQ(CellsText(4, 18, 4), "  11");
  RedrawLogWindow(kAnchorTop);  // slots 3 to 11
  EXPECT_EQ(CellsText(4, 18, 4), "  11");
  // Makes slot 11 current without drawing, so the bottom anchor starts at 11 - 8 = 3.
  PlaceLogCursor(11, Log.current_row());
  RedrawLogWindow(kAnchorBottom);
  EXPECT_EQ(CellsText(4, 10, 4), "   3");
  EXPECT_EQ(CellsText(4, 18, 4), "  11");
  // Beyond the entry line nothing exists.
  PlaceLogCursor(5, Log.current_row());
  RedrawLogWindow(kAnchorTop);
  // From slot 5 at the top, slot 11 falls on window row 7; rows 8 and 9 would be slots 12 and 13.
  EXPECT_EQ(CellsText(4, 16, 4), "  11");
  EXPECT_EQ(RowText(17).substr(1, 59), std::string(59, ' '));
  EXPECT_EQ(RowText(18).substr(1, 59), std::string(59, ' '));
}

TEST_F(LogWindowDrawTest, SteppingScrollsAtTheWindowEdges) {
  WriteFile("TEST.LOG", TestLogBytes(20));
  ASSERT_EQ(LoadLog(), kLoadLogOk);
  ShowLastLines();  // entry line, slot 21, on row 8
  // Slot 14 is reached on row 1 after seven steps, and the eighth scrolls to 13.
  for (int i = 0; i < 8; ++i)
    StepCurrentUp();
  EXPECT_EQ(Log.current(), 13);
  EXPECT_EQ(Log.current_row(), 1);
  StepCurrentUp();  // redrawn from the top
  EXPECT_EQ(Log.current(), 12);
  EXPECT_EQ(Log.current_row(), 1);
  EXPECT_EQ(CellsText(4, 10, 4), "  12");
  EXPECT_EQ(CellsText(4, 18, 4), "  20");
  // Eight steps reach slot 20 on row 9, the ninth scrolls to 21, and the other eleven change
  // nothing.
  for (int i = 0; i < 20; ++i)
    StepCurrentDown();
  EXPECT_EQ(Log.current(), 21);  // stops at the new QSO
  EXPECT_EQ(Log.current_row(), 9);
  EXPECT_EQ(CellsText(4, 18, 4), "  21");
}

TEST_F(LogWindowDrawTest, FrameAndHeaderAsDrawnAtStartUp) {
  DrawLogFrame();
  // Index 5 is screen column 6, where the first label starts.
  EXPECT_EQ(RowText(9).substr(5, 54),
            "#\xCD\xCDUTC\xCD\xCD\xCD\xCDZNAK\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
            "\xCD\xCD"
            "MHz\xCDRS\xCD\xCDRR\xCD\xCDNR\xCD\xCDWymian\xCD"
            "Em\xCD\xCDPk\xCDM");
  // Frame cells keep 0x07 right up to the labels: "Wymian" fills columns 45 to 50 in 0x0B, and
  // column 51 is frame again.
  static const struct {
    int x, y;
    char c;
    uint8_t attr;
  } cases[] = {
      {1, 9, '\xC9', 0x07},   {61, 9, '\xBB', 0x07},  {1, 19, '\xC8', 0x07},
      {61, 19, '\xBC', 0x07}, {1, 14, '\xBA', 0x07},  {61, 18, '\xBA', 0x07},
      {2, 9, '\xCD', 0x07},   {60, 19, '\xCD', 0x07}, {6, 9, '#', 0x0B},
      {7, 9, '\xCD', 0x07},   {45, 9, 'W', 0x0B},     {50, 9, 'n', 0x0B},
      {51, 9, '\xCD', 0x07},  {59, 9, 'M', 0x0B},     {60, 9, '\xCD', 0x07},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ScreenChar(c.x, c.y), c.c) << c.x << "," << c.y;
    EXPECT_EQ(CellAttr(c.x, c.y), c.attr) << c.x << "," << c.y;
  }
}

TEST_F(LogWindowDrawTest, MultiplierMarkOnTheEntryLineKeepsTheCursor) {
  PlaceLogCursor(Log.current(), 3);
  // Column 20 is away from the mark, so a cursor left behind at the mark would show.
  MoveCursor(20, 3);
  ShowMultiplierMark(true);
  EXPECT_EQ(CellsText(59, 12, 1), "*");
  // The mark takes the log window's white on green.
  EXPECT_EQ(CellAttr(59, 12), 0x2F);
  EXPECT_EQ(CursorColumn(), 20);
  ShowMultiplierMark(false);
  EXPECT_EQ(CellsText(59, 12, 1), " ");
}
