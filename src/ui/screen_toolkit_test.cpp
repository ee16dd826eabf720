#include "ui/screen_toolkit.h"

#include <cstring>
#include <string>

#include "platform/console_screen.h"
#include "platform/keys.h"
#include "testing/test_util.h"

namespace {

class ScreenToolkitTest : public ContestDirTest {
 protected:
  // Fills the screen with a pattern of characters and attributes so that
  // any cell not restored shows.
  void PaintScreen() {
    for (int y = 1; y <= kScreenRows; ++y) {
      for (int x = 1; x <= kScreenColumns; ++x) {
        WriteStringAt(x, y,
                      std::string(1, static_cast<char>('A' + (x + y) % 26)),
                      static_cast<uint8_t>((x * 7 + y) & 0x7F));
      }
    }
  }
  // A clean screen, console and directory for the next case of a table.
  void Fresh() {
    TearDown();
    SetUp();
  }
  void Snapshot(uint8_t* out) { CopyScreenBuffer(out); }
  bool SameScreen(const uint8_t* a, const uint8_t* b) {
    return std::memcmp(a, b, kScreenBytes) == 0;
  }
};

std::string Chars(std::initializer_list<int> codes) {
  std::string s;
  for (int c : codes)
    s += static_cast<char>(c);
  return s;
}

TEST_F(ScreenToolkitTest, NestedWindowsRestoreEveryCellAndState) {
  PaintScreen();
  SetTextAttr(0x1E);
  MoveCursor(7, 9);
  uint8_t before[kScreenBytes];
  Snapshot(before);
  WindowState outer_state = SaveWindowState();

  OpenFramedWindow(10, 5, 40, 15, " ONE ", 11, 10);
  EXPECT_EQ(WindowStackDepth(), 1);
  WindowState one = SaveWindowState();
  EXPECT_EQ(one.x1, 11);
  EXPECT_EQ(one.y1, 6);
  EXPECT_EQ(one.x2, 39);
  EXPECT_EQ(one.y2, 14);
  // Active: double frame, title in its attribute, centred.
  EXPECT_EQ(CellsText(10, 5, 1), Chars({201}));
  EXPECT_EQ(CellsText(40, 15, 1), Chars({188}));
  EXPECT_EQ(CellAttr(10, 5), 10);
  int title_col = 10 + (31 - 5) / 2;  // column (W - len) div 2 + 1 of row 1
  EXPECT_EQ(CellsText(title_col, 5, 5), " ONE ");
  EXPECT_EQ(CellAttr(title_col, 5), 11);
  ClearWindow();
  WriteText("inside");
  uint8_t with_one[kScreenBytes];
  Snapshot(with_one);

  OpenFramedWindow(20, 8, 60, 20, " TWO ", 14, 12);
  EXPECT_EQ(WindowStackDepth(), 2);
  // The window beneath is shown inactive: single frame, all in its frame
  // attribute, the title too.
  EXPECT_EQ(CellsText(10, 5, 1), Chars({218}));
  EXPECT_EQ(CellsText(11, 5, 1), Chars({196}));
  EXPECT_EQ(CellsText(10, 6, 1), Chars({179}));
  EXPECT_EQ(CellsText(title_col, 5, 5), " ONE ");
  EXPECT_EQ(CellAttr(title_col, 5), 10);
  EXPECT_EQ(CellsText(20, 8, 1), Chars({201}));
  ClearWindow();
  WriteText("second");

  CloseFramedWindow();
  EXPECT_EQ(WindowStackDepth(), 1);
  uint8_t after_two[kScreenBytes];
  Snapshot(after_two);
  EXPECT_TRUE(SameScreen(with_one, after_two));
  WindowState back = SaveWindowState();
  EXPECT_EQ(back.x1, one.x1);
  EXPECT_EQ(back.y2, one.y2);
  EXPECT_EQ(back.cursor_x, 7);  // after "inside"
  EXPECT_EQ(back.cursor_y, 1);

  CloseFramedWindow();
  EXPECT_EQ(WindowStackDepth(), 0);
  uint8_t after[kScreenBytes];
  Snapshot(after);
  EXPECT_TRUE(SameScreen(before, after));
  WindowState restored = SaveWindowState();
  EXPECT_EQ(restored.x1, outer_state.x1);
  EXPECT_EQ(restored.y2, outer_state.y2);
  EXPECT_EQ(restored.cursor_x, 7);
  EXPECT_EQ(restored.cursor_y, 9);
  EXPECT_EQ(restored.attr, 0x1E);
}

TEST_F(ScreenToolkitTest, ClosingAnEmptyStackChangesNothing) {
  PaintScreen();
  MoveCursor(3, 4);
  uint8_t before[kScreenBytes];
  Snapshot(before);
  CloseFramedWindow();
  uint8_t after[kScreenBytes];
  Snapshot(after);
  EXPECT_TRUE(SameScreen(before, after));
  EXPECT_EQ(CursorColumn(), 3);
  EXPECT_EQ(CursorRow(), 4);
  EXPECT_EQ(WindowStackDepth(), 0);
}

TEST_F(ScreenToolkitTest, TitlesAreCutTo63AndThenToTheWidth) {
  std::string long_title(70, 'T');
  long_title[62] = 'E';  // the 63rd character, the last one kept
  OpenFramedWindow(1, 1, 80, 5, long_title, 11, 10);
  // 63 characters fit the 78 inner cells: centred at (80 - 63) div 2 + 1.
  EXPECT_EQ(CellsText(9, 1, 63), long_title.substr(0, 63));
  EXPECT_EQ(CellsText(72, 1, 1), Chars({205}));
  CloseFramedWindow();

  OpenFramedWindow(30, 2, 39, 6, "ABCDEFGHIJKL", 11, 10);
  // Width 10: the title is cut to 8 and written from column 2.
  EXPECT_EQ(CellsText(30, 2, 10), Chars({201}) + "ABCDEFGH" + Chars({187}));
  CloseFramedWindow();
}

TEST_F(ScreenToolkitTest, BoxBlanksFramesAndRestores) {
  PaintScreen();
  SetTextAttr(0x1F);
  uint8_t before[kScreenBytes];
  Snapshot(before);
  BoxHandle box;
  OpenBox(50, 10, 72, 13, " CZAS OK? ", SingleFrame, &box);
  EXPECT_TRUE(box.open);
  EXPECT_EQ(CellsText(50, 10, 1), Chars({218}));
  EXPECT_EQ(CellAttr(50, 10), 0x1F);
  EXPECT_EQ(CellsText(56, 10, 10), " CZAS OK? ");
  EXPECT_EQ(CellAttr(56, 10), 112);
  EXPECT_EQ(CellsText(51, 11, 21), std::string(21, ' '));
  EXPECT_EQ(CellAttr(51, 11), 0x1F);
  EXPECT_EQ(WindowWidth(), 21);
  EXPECT_EQ(WindowHeight(), 2);
  SetTextAttr(0x4F);
  WriteText("changed");
  CloseBox(&box);
  EXPECT_FALSE(box.open);
  uint8_t after[kScreenBytes];
  Snapshot(after);
  EXPECT_TRUE(SameScreen(before, after));
  EXPECT_EQ(TextAttr(), 0x1F);
  EXPECT_EQ(WindowWidth(), 80);
  CloseBox(&box);  // a second close is harmless
  Snapshot(after);
  EXPECT_TRUE(SameScreen(before, after));
}

TEST_F(ScreenToolkitTest, InputLineCases) {
  static const struct {
    const char* initial;
    int m;
    const char* keys;
    const char* result;
  } cases[] = {
      {"OLD", 8, "\x1b", ""},       // Esc first
      {"OLD", 8, "AB\x1b", ""},     // Esc later
      {"OLD", 8, "\r", "OLD"},      // Enter first keeps the text
      {"OLD", 8, "XY\r", "XY"},     // first key replaces
      {"OLD", 8, "\bZ\r", "OLDZ"},  // Backspace first only redraws
      {"OLD", 8, "\b\b\r", "OL"},   // the second Backspace edits
      {"OLD", 8, "A\b\bB\r", "B"},  // Backspace on empty text
      {"", 3, "ABCDE\r", "CDE"},    // keeps the last m characters
      {"", 3, "ABC\r", "ABC"},      // exactly m characters
  };
  for (const auto& c : cases) {
    Fresh();
    console_.PushKeys(c.keys);
    EXPECT_EQ(InputLine(5, 5, c.m, c.initial), c.result)
        << c.initial << " " << c.keys;
    EXPECT_EQ(console_.KeysLeft(), 0) << c.keys;
  }
}

TEST_F(ScreenToolkitTest, InputLineExtendedKeysFlushTheKeyboard) {
  SetTextAttr(0x17);
  // Keys typed ahead of an extended key are flushed with it, so the script
  // hands out one batch each time the input waits.
  int batch = 0;
  console_.OnExhausted([&] {
    ++batch;
    if (batch == 1) {
      console_.PushKeys("\bN");
      console_.PushKey(kKeyF1);
    } else if (batch == 2) {
      console_.PushKeys("X\r");
    }
  });
  console_.PushKey(kKeyLeft);  // first key extended: keeps the initial text
  console_.PushKeys("Q");      // typed ahead: flushed
  EXPECT_EQ(InputLine(3, 2, 6, "ABC"), "ABNX");
  EXPECT_EQ(batch, 2);
  // The final field: the text without "_", then full blocks in the
  // background colour.
  EXPECT_EQ(CellsText(3, 2, 8), "ABNX" + Chars({219, 219, 219}) + " ");
  EXPECT_EQ(CellAttr(3, 2), 0x17);
  EXPECT_EQ(CellAttr(8, 2), 0x01);
}

TEST_F(ScreenToolkitTest, InputLineShowsUnderscoreWhileEditing) {
  std::string shown;
  console_.OnExhausted([&] { shown = CellsText(1, 1, 6); });
  console_.PushKeys("QR");
  // The script ends in the middle: the field as it stands while waiting,
  // then the exhausted console's Esc.
  EXPECT_EQ(InputLine(1, 1, 4, "AB"), "");
  EXPECT_EQ(shown, "QR_" + Chars({219, 219}) + " ");
  EXPECT_EQ(CellsText(1, 1, 5), std::string(5, '\xDB'));
}

TEST_F(ScreenToolkitTest, ChooseRowKeys) {
  static const struct {
    int initial;
    std::vector<int> keys;
    int result;
  } cases[] = {
      {2, {kKeyEnter}, 2},
      {-1, {kKeyEnter}, 0},
      {1, {kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyEnter}, 3},
      {1, {kKeyUp, kKeyUp, kKeyUp, kKeyEnter}, 0},
      {0, {kKeyDown, kKeyPgDn, kKeyEnter}, 1},
      {0, {'c', kKeyEnter}, 2},
      {0, {'C', 'q', kKeyEnter}, 2},
      {0, {'E', kKeyEnter}, 0},  // beyond the last row: ignored
      {1, {kKeyDown, kKeyDown, kKeyEsc}, 1},
      {1, {'D', kKeyEsc}, 1},
      {-1, {kKeyDown, kKeyEsc}, -1},
  };
  for (const auto& c : cases) {
    Fresh();
    for (int k : c.keys)
      console_.PushKey(k);
    EXPECT_EQ(ChooseRow(3, 2, 10, 5, c.initial, 0x77, "ABCDE"), c.result)
        << "initial " << c.initial << " keys " << c.keys.size();
    // No highlight is left anywhere.
    for (int y = 1; y <= 6; ++y) {
      for (int x = 1; x <= 12; ++x) {
        ASSERT_EQ(CellAttr(x, y), 7) << x << "," << y;
      }
    }
    EXPECT_EQ(Screen.cursor_start, 6);
    EXPECT_EQ(Screen.cursor_end, 7);
  }
}

TEST_F(ScreenToolkitTest, ChooseRowHighlightsTheCurrentRowWithTheMask) {
  console_.PushKey(kKeyDown);
  int highlighted_attr = -1;
  int other_attr = -1;
  int cursor_start = -1;
  console_.OnExhausted([&] {
    highlighted_attr = CellAttr(3, 3);
    other_attr = CellAttr(3, 2);
    cursor_start = Screen.cursor_start;
  });
  EXPECT_EQ(ChooseRow(3, 2, 10, 5, 0, 0x70, ""), 0);  // exhausted: Esc
  EXPECT_EQ(highlighted_attr, 7 ^ 0x70);
  EXPECT_EQ(other_attr, 7);
  EXPECT_EQ(cursor_start, 32);
  // The width is x2 - x1 cells.
  console_.PushKey(kKeyDown);
  int last_in = -1, first_out = -1;
  console_.OnExhausted([&] {
    last_in = CellAttr(9, 3);
    first_out = CellAttr(10, 3);
  });
  ChooseRow(3, 2, 10, 5, 0, 0x70, "");
  EXPECT_EQ(last_in, 0x77);
  EXPECT_EQ(first_out, 7);
}

TEST_F(ScreenToolkitTest, InvertCellsKeepsCharactersAndClipsAtTheWindow) {
  SetWindow(1, 1, 10, 3);
  WriteStringAt(8, 2, "XYZ", 0x1E);
  MoveCursor(1, 1);
  InvertCells(8, 2, 5, 0xFF);
  EXPECT_EQ(CellsText(8, 2, 3), "XYZ");
  EXPECT_EQ(CellAttr(8, 2), 0xE1);
  EXPECT_EQ(CellAttr(10, 2), 0xE1);
  EXPECT_EQ(CellAttr(11, 2), 7);  // outside the window
  EXPECT_EQ(CellAttr(1, 1), 7);   // the cell under the old cursor too
}

TEST_F(ScreenToolkitTest, DrawDoubleFrameUsesTheColourAndWindowCoordinates) {
  SetWindow(11, 6, 30, 12);
  SetTextAttr(0x10);
  DrawDoubleFrame(1, 1, 20, 7, 14);
  EXPECT_EQ(TextAttr(), 0x1E);
  EXPECT_EQ(CellsText(11, 6, 3), Chars({201, 205, 205}));
  EXPECT_EQ(CellsText(30, 6, 1), Chars({187}));
  EXPECT_EQ(CellsText(11, 9, 1), Chars({186}));
  EXPECT_EQ(CellsText(29, 12, 2), Chars({205, 188}));
  EXPECT_EQ(CellAttr(30, 12), 0x1E);
  // Drawing into the window's last cell must not scroll it.
  EXPECT_EQ(CellsText(11, 6, 1), Chars({201}));
}

TEST_F(ScreenToolkitTest, CursorShapes) {
  static const struct {
    void (*set)();
    int start, end;
  } cases[] = {{CursorThin, 30, 31},
               {CursorBlock, 0, 31},
               {CursorHidden, 32, 32},
               {CursorNormal, 6, 7}};
  for (const auto& c : cases) {
    c.set();
    EXPECT_EQ(Screen.cursor_start, c.start);
    EXPECT_EQ(Screen.cursor_end, c.end);
  }
}

TEST_F(ScreenToolkitTest, KeyRoutines) {
  console_.PushKey(kKeyUp);
  console_.PushKeys("a");
  console_.PushKey(kKeyDown);
  EXPECT_EQ(ReadKeyCode(), 0x4800);
  EXPECT_EQ(ReadKeyCode(), 'a');
  EXPECT_EQ(ReadKeyChar(), 0);  // the scan code waits
  FlushKeys();                  // and is dropped with the rest
  console_.PushKeys("x\r");
  FlushKeys();
  EXPECT_EQ(console_.KeysLeft(), 0);
  console_.PushKeys("z");
  EXPECT_EQ(ReadKeyCode(), 'z');
}

TEST(ScreenToolkitPure, HotkeyIndex) {
  EXPECT_EQ(HotkeyIndex("ABC", 'a'), 1);
  EXPECT_EQ(HotkeyIndex("ABC", 'C'), 3);
  EXPECT_EQ(HotkeyIndex("ABC", 'd'), 0);
  EXPECT_EQ(HotkeyIndex("ABC", kKeyUp), 0);
  EXPECT_EQ(HotkeyIndex("12", '2'), 2);
  EXPECT_EQ(HotkeyIndex("", 'A'), 0);
}

TEST(ScreenToolkitPure, FormatNumber) {
  static const struct {
    double value;
    int width, decimals;
    const char* text;
  } cases[] = {
      {12.5, 5, 0, "   13"},
      {-12.5, 5, 0, "  -13"},
      {2.5, 1, 0, "3"},
      {123456.0, 3, 0, "123456"},  // never cut
      {3.14159, 8, 2, "    3.14"},
      {-0.005, 6, 2, " -0.01"},
      {1234.5678, 4, 1, "1234.6"},
      {12.3456789, 2, 2, " 1.2345678900E+01"},
      {-0.005, 3, 5, "-5.0000000000E-03"},
      {0.0, 20, 20, "    0.0000000000E+00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatNumber(c.value, c.width, c.decimals), c.text)
        << c.value << " " << c.width << " " << c.decimals;
  }
}

TEST(ScreenToolkitPure, IsValidFileName) {
  static const struct {
    const char* name;
    bool valid;
  } cases[] = {
      {"", false},
      {"SP2000", true},
      {"zawody", true},
      {"A-B_C!", true},
      {"ZAWODY.PAR", false},
      {"TWO WORDS", false},
      {"A(B", false},
      {"A)B", false},
      {"A*B", false},
      {"A+B", false},
      {"A,B", false},
      {"A/B", false},
      {"A:B", false},
      {"A;B", false},
      {"A<B", false},
      {"A=B", false},
      {"A>B", false},
      {"A?B", false},
      {"A[B", false},
      {"A\\B", false},
      {"A]B", false},
      {"ABCDEFGHIJK.", false},  // the 12th character is examined
      {"ABCDEFGHIJKL.", true},  // the 13th is not
      {"ABCDEFGHIJKL MN", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsValidFileName(c.name), c.valid) << c.name;
  }
}

TEST_F(ScreenToolkitTest, BeepAndFields) {
  Beep(1000, 50);
  EXPECT_EQ(sound_.calls, (std::vector<int>{1000, 0}));
  EXPECT_EQ(console_.paused_ms(), 50);
  SetTextAttr(0x9E);  // blink, blue background
  BlankField(2, 3, 3);
  EXPECT_EQ(CellsText(2, 3, 4), Chars({219, 219, 219}) + " ");
  EXPECT_EQ(CellAttr(2, 3), 0x09);
  WriteAtCurrent(79, 4, "XYZ");  // clipped at the window's edge
  EXPECT_EQ(CellsText(79, 4, 2), "XY");
  EXPECT_EQ(CellAttr(80, 4), 0x9E);
  EXPECT_EQ(CellsText(1, 5, 1), " ");
}

}  // namespace
