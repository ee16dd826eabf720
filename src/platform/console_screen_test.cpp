#include "platform/console_screen.h"

#include "testing/test_util.h"

class ConsoleScreenTest : public ContestDirTest {};

TEST_F(ConsoleScreenTest, WritesWrapAndScrollOnlyTheWindow) {
  FillWindow('x', 7);
  SetWindow(2, 10, 5, 11);  // 4 x 2
  SetTextAttr(0x2F);
  ClearWindow();
  WriteText("abcdefghij");  // wraps twice; the third line scrolls
  EXPECT_EQ(CellsText(1, 10, 6), "xefghx");
  EXPECT_EQ(CellsText(1, 11, 6), "xij  x");
  EXPECT_EQ(CellsText(1, 9, 6), "xxxxxx");
  EXPECT_EQ(CellsText(1, 12, 6), "xxxxxx");
  EXPECT_EQ(CellAttr(2, 10), 0x2F);
  EXPECT_EQ(CursorColumn(), 3);
  EXPECT_EQ(CursorRow(), 2);
  WriteText("\rZ\bYk");  // movements amid the characters of a run
  EXPECT_EQ(CellsText(1, 11, 6), "xYk  x");
  EXPECT_EQ(CursorColumn(), 3);
}

TEST_F(ConsoleScreenTest, CellWritesClipAtTheWindow) {
  SetWindow(10, 5, 14, 5);
  WriteStringAt(3, 1, "ABCDEFG", 0x1E);
  WriteStringAt(1, 2, "zz", 0x1E);  // below the window: nothing
  EXPECT_EQ(CellsText(9, 5, 8), "   ABC  ");
  EXPECT_EQ(RowText(6), std::string(80, ' '));
  EXPECT_EQ(CellAttr(12, 5), 0x1E);
}

TEST_F(ConsoleScreenTest, AttributesAsOnThePc) {
  SetTextAttr(0);
  TextColor(14);
  TextBackground(1);
  EXPECT_EQ(TextAttr(), 0x1E);
  TextColor(14 + 16);  // blink
  EXPECT_EQ(TextAttr(), 0x9E);
  NormalVideo();
  EXPECT_EQ(TextAttr(), 7);
}

TEST_F(ConsoleScreenTest, ExtendedKeysReadAsZeroThenScan) {
  console_.PushKey(ExtendedKey(0x3B));
  console_.PushKeys("a");
  EXPECT_TRUE(KeyWaiting());
  EXPECT_EQ(ReadKeyChar(), 0);
  EXPECT_EQ(ReadKeyChar(), 0x3B);
  EXPECT_EQ(ReadKeyChar(), 'a');
  EXPECT_FALSE(KeyWaiting());
}

TEST_F(ConsoleScreenTest, WindowCellsAndStateRoundTrip) {
  SetWindow(3, 3, 6, 4);
  WriteText("1234567");
  std::vector<uint8_t> saved;
  SaveWindowCells(&saved);
  WindowState state = SaveWindowState();
  ClearWindow();
  SetWindow(1, 1, 80, 25);
  RestoreWindowState(state);
  RestoreWindowCells(saved);
  EXPECT_EQ(CellsText(3, 3, 4), "1234");
  EXPECT_EQ(CellsText(3, 4, 4), "567 ");
  EXPECT_EQ(SaveWindowState().x1, 3);
}

TEST_F(ConsoleScreenTest, ReadLineEchoesAndKeepsAtMostTheMaximum) {
  static const struct {
    const char* keys;
    int max;
    const char* line;
    const char* echo;
  } cases[] = {
      {"abc\r", 8, "abc", "abc     "},
      {"abc\bd\r", 8, "abd", "abd     "},
      {"\b\bx\r", 8, "x", "x       "},
      {"abcdefgh\r", 3, "abc", "abc     "},
      {"ab\x1b\tc\r", 8, "abc", "abc     "},  // control keys are dropped
  };
  for (const auto& c : cases) {
    SetWindow(11, 5, 30, 6);
    ClearWindow();
    console_.PushKeys(c.keys);
    EXPECT_EQ(ReadLine(c.max), c.line) << c.keys;
    EXPECT_EQ(CellsText(11, 5, 8), c.echo) << c.keys;
    EXPECT_EQ(CursorColumn(), 1) << c.keys;  // Enter ends the line
    EXPECT_EQ(CursorRow(), 2) << c.keys;
  }
  console_.PushKey(ExtendedKey(0x4B));  // Left: no effect
  console_.PushKeys("z\r");
  EXPECT_EQ(ReadLine(8), "z");
  EXPECT_EQ(ScreenChar(0, 1), ' ');  // off the screen: no cell
  EXPECT_EQ(ScreenAttr(81, 26), 0);
}

// A warning sounds on the sound card; with no sound at all (--no-sound, no
// device) it rings the terminal's bell instead of staying silent.
TEST_F(ConsoleScreenTest, BeepsSoundOrRingTheBell) {
  BeepTone(600, 500);
  EXPECT_EQ(sound_.calls, (std::vector<int>{600, 0}));
  EXPECT_EQ(console_.bells(), 0);
  SilentSound silent;
  Screen.sound = &silent;
  BeepTone(600, 500);
  WriteChar('\a');
  EXPECT_EQ(console_.bells(), 2);
  EXPECT_EQ(console_.paused_ms(), 1100);  // the pause is kept either way
  Screen.sound = &sound_;
}
