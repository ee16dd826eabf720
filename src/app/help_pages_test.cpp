/*
 * Checks the help screen on a simulated console: the text's size, the scroll limits, the look of
 * the pages and what is left on the screen afterwards. Keys are queued before the help is started,
 * because it returns only after Esc. To see the screen while the help is open, the page test hooks
 * the moment when the queued keys run out, collects rows and attributes there and compares them
 * once the help has closed.
 */
#include "app/help_pages.h"

#include <cstring>
#include <string>
#include <vector>

#include "app/log_window.h"
#include "platform/console_screen.h"
#include "platform/keys.h"
#include "testing/test_util.h"
#include "ui/screen_toolkit.h"

namespace {

class HelpPagesTest : public LogWindowTest {};

// The help window's inside starts at screen (2, 2); text at inside column 6.
std::string HelpRow(int i) {
  return CellsText(7, 1 + i, 72);
}

// The line must be at most 72 characters long: the subtraction is unsigned and would wrap round
// for a longer one. The first test checks that limit for every line.
std::string Padded(const char* line) {
  std::string text = line;
  return text + std::string(72 - text.size(), ' ');
}

}  // namespace

TEST_F(HelpPagesTest, TextHasItsFortyNineLinesWithinTheWindow) {
  for (int i = 1; i <= kHelpLines; ++i)
    EXPECT_LE(std::strlen(HelpText[i]), 72u) << i;
  EXPECT_EQ(std::string(HelpText[1]),
            "  K O M E N D Y :             STRONA 1           "
            "ESC,PgUp,PgDn,\x18,\x19");
  EXPECT_EQ(std::string(HelpText[25]).substr(0, 21), "  K L A W I S Z E :  ");
  EXPECT_EQ(std::string(HelpText[47]),
            "+                  -  zapisz QSO + F3 (na koncu linii");
  EXPECT_EQ(std::string(HelpText[48]), "");
  EXPECT_EQ(std::string(HelpText[49]), "");
}

TEST_F(HelpPagesTest, ScrollingStopsAtBothEnds) {
  static const struct {
    int t, key, next;
  } cases[] = {
      {0, kKeyUp, 0},     {1, kKeyUp, 0},     {26, kKeyDown, 26},
      {25, kKeyDown, 26}, {0, kKeyPgDn, 23},  {2, kKeyPgDn, 25},
      {3, kKeyPgDn, 26},  {23, kKeyPgDn, 26}, {26, kKeyPgUp, 3},
      {24, kKeyPgUp, 1},  {23, kKeyPgUp, 0},  {5, kKeyPgUp, 0},
      {10, kKeyHome, 10}, {10, 'x', 10},
  };
  for (const auto& c : cases)
    EXPECT_EQ(HelpScroll(c.t, c.key), c.next) << c.t << " " << c.key;
}

namespace {

// Fills the screen with a pattern of characters and colours.
void FillScreenPattern() {
  FullScreenWindow();
  for (int y = 1; y <= 25; ++y) {
    // Neighbouring cells in a row get different letters, so a picture put back one column off
    // would not compare equal. The mask keeps the top bit of the attribute clear.
    for (int x = 1; x <= 80; ++x)
      WriteCharsAt(x, y, static_cast<char>('A' + (x + y) % 26), 1,
                   static_cast<uint8_t>((x * 7 + y) & 0x7F));
  }
}

}  // namespace

TEST_F(HelpPagesTest, PagesInTheirColoursAndTheScreenRestoredOnEsc) {
  FillScreenPattern();
  SelectLogWindow();
  MoveCursor(13, 4);
  uint8_t before[kScreenBytes];
  CopyScreenBuffer(before);
  WindowState state = SaveWindowState();

  // The script: nothing (the first page), then PgDn twice (the last
  // position). When the help waits for a key the script does not have, the
  // screen is read and the console gives it Esc, which closes it.
  static const struct {
    int pgdn;
    int first_line;
  } cases[] = {{0, 1}, {1, 24}, {2, 27}};
  for (const auto& c : cases) {
    std::vector<std::string> rows;
    std::vector<uint8_t> attrs;
    console_.OnExhausted([&] {
      EXPECT_EQ(CellsText(1, 1, 1), "\xC9");
      EXPECT_EQ(CellsText(35, 1, 11), " P O M O C ");
      EXPECT_EQ(CellsText(80, 25, 1), "\xBC");
      // ShowHelp changes just the background, so the foreground 15 of the log window's 0x2F stays
      // and gives 0x1F.
      EXPECT_EQ(CellAttr(2, 2), 0x1F);     // blue, cleared
      EXPECT_EQ(Screen.cursor_start, 32);  // hidden
      for (int i = 1; i <= kHelpWindowRows; ++i) {
        rows.push_back(HelpRow(i));
        attrs.push_back(CellAttr(7, 1 + i));
      }
    });
    for (int i = 0; i < c.pgdn; ++i)
      console_.PushKey(kKeyPgDn);
    ShowHelp();
    ASSERT_EQ(rows.size(), static_cast<size_t>(kHelpWindowRows)) << c.pgdn;
    for (int i = 1; i <= kHelpWindowRows; ++i) {
      const char* line = HelpText[c.first_line + i - 1];
      EXPECT_EQ(rows[i - 1], Padded(line)) << c.pgdn << " row " << i;
      // An empty line puts no characters on its row, so the cells keep the cleared 0x1F and have
      // no line colour to check.
      if (line[0] != '\0') {
        EXPECT_EQ(attrs[i - 1], line[0] == ' ' ? 0x1B : 0x1E) << i;
      }
    }

    uint8_t after[kScreenBytes];
    CopyScreenBuffer(after);
    EXPECT_EQ(std::memcmp(before, after, kScreenBytes), 0) << c.pgdn;
    WindowState now = SaveWindowState();
    EXPECT_EQ(now.x1, state.x1);
    EXPECT_EQ(now.y1, state.y1);
    EXPECT_EQ(now.x2, state.x2);
    EXPECT_EQ(now.cursor_x, state.cursor_x);
    EXPECT_EQ(now.cursor_y, state.cursor_y);
    EXPECT_EQ(now.attr, state.attr);
  }
}

TEST_F(HelpPagesTest, HelpCommandGivesBackTheEditingCursor) {
  for (bool insert : {false, true}) {
    console_.PushKeys("\x1b");
    HelpCommand(insert);
    // The help hides the cursor with start 32, so either value shows that HelpCommand has set a
    // shape again.
    EXPECT_EQ(Screen.cursor_start, insert ? 0 : 30);
    EXPECT_EQ(Screen.window.x1, 2);
    EXPECT_EQ(Screen.window.y1, 10);
    EXPECT_EQ(TextAttr(), 0x2F);
  }
}
