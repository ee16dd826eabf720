#include "app/screen_saver.h"

#include <string>

#include "platform/console_memory.h"
#include "platform/console_screen.h"
#include "testing/test_util.h"

namespace {

// A console on which a key arrives after the screen saver has looked for
// one `steps` times.
class CountdownConsole : public MemoryConsole {
 public:
  explicit CountdownConsole(int steps) : steps_(steps) {}
  bool WaitForKey(int timeout_ms) override {
    if (timeout_ms == 0 && KeysLeft() == 0 && --steps_ <= 0)
      PushKeys("x");
    return MemoryConsole::WaitForKey(timeout_ms);
  }

 private:
  int steps_;
};

class ScreenSaverTest : public ContestDirTest {
 protected:
  // Where the text is on the screen: its row and first column (1-based);
  // both 0 when it is nowhere.
  void FindText(const std::string& text, int* row, int* column) {
    *row = 0;
    *column = 0;
    // Earlier steps leave their characters behind, unseen.
    for (int y = 1; y <= kScreenRows; ++y) {
      std::string line = RowText(y);
      for (size_t at = line.find(text); at != std::string::npos;
           at = line.find(text, at + 1)) {
        if (CellAttr(static_cast<int>(at) + 1, y) != 0) {
          *row = y;
          *column = static_cast<int>(at) + 1;
        }
      }
    }
  }
};

TEST_F(ScreenSaverTest, TheTextFallsARowAStepSlowingNearTheTop) {
  const std::string text(30, 'Z');
  for (unsigned seed = 1; seed <= 40; ++seed) {
    Saver.random.seed(seed);
    CountdownConsole console(3);
    ScreenInit(&console, &sound_);
    FallingText(text);
    int row, column;
    FindText(text, &row, &column);
    ASSERT_EQ(row, 3) << seed;
    int p = column - 2;  // cells p + 1 on of row 1 (0-based), then rows on
    EXPECT_GE(p, 1) << seed;
    EXPECT_LE(p, 49) << seed;  // never wraps into the next row
    // Every other cell is black on black.
    int coloured = 0;
    for (int y = 1; y <= kScreenRows; ++y) {
      for (int x = 1; x <= kScreenColumns; ++x)
        coloured += CellAttr(x, y) != 0;
    }
    EXPECT_EQ(coloured, 30) << seed;
    uint8_t colour = CellAttr(column, row);
    EXPECT_GE(colour, 1);
    EXPECT_LE(colour, 14);
    // 2500 div p + 140 ms at each of the three steps.
    EXPECT_EQ(console.paused_ms(),
              2500 / p + 2500 / (p + 80) + 2500 / (p + 160) + 3 * 140)
        << seed;
  }
}

TEST_F(ScreenSaverTest, AfterTheBottomRowItStartsAgainAtTheTop) {
  CountdownConsole console(26);
  ScreenInit(&console, &sound_);
  FallingText("ZELMONT");
  int row, column;
  FindText("ZELMONT", &row, &column);
  EXPECT_EQ(row, 1);  // 25 rows down, then a new start in the top row
}

TEST_F(ScreenSaverTest, TheScreenComesBackAndTheKeyStaysWaiting) {
  for (int y = 1; y <= kScreenRows; ++y) {
    MoveCursor(1, y);
    SetTextAttr(static_cast<uint8_t>(y));
    WriteText(std::string(y, 'A' + y % 26));
  }
  uint8_t before[kScreenBytes];
  CopyScreenBuffer(before);
  console_.PushKeys("q");
  ScreenSaver("ZELMONT ver 2.52  op.SP9ABC");
  uint8_t after[kScreenBytes];
  CopyScreenBuffer(after);
  EXPECT_EQ(std::string(before, before + kScreenBytes),
            std::string(after, after + kScreenBytes));
  EXPECT_EQ(console_.KeysLeft(), 1);
  EXPECT_EQ(TextAttr(), 7);
}

TEST_F(ScreenSaverTest, ATextLongerThanARowIsCutToStartInTheFirstColumn) {
  std::string text(100, 'L');
  console_.PushKeys("q");
  FallingText(text);
  EXPECT_EQ(CellsText(3, 1, 78), std::string(78, 'L'));
  EXPECT_NE(CellAttr(80, 1), 0);  // to the row's end, not beyond
  EXPECT_EQ(CellAttr(2, 1), 0);
  EXPECT_EQ(CellAttr(1, 2), 0);
}

}  // namespace
