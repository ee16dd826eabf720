#include "app/screen_saver.h"

#include <cstdint>
#include <random>
#include <vector>

#include "platform/console_screen.h"
#include "platform/program_clock.h"

ScreenSaverState Saver;

namespace {

constexpr int kCells = kScreenColumns * kScreenRows;
constexpr size_t kMaxFallingText = kScreenColumns - 2;

int RandomBetween(int low, int high) {
  return std::uniform_int_distribution<int>(low, high)(Saver.random);
}

// One picture of the animation: every cell black on black but the text's,
// which are in `colour` on black. The characters under them stay as they
// were, unseen.
void DrawStep(const std::string& text, int p, int colour) {
  uint8_t cells[kScreenBytes];
  CopyScreenBuffer(cells);
  for (int i = 0; i < kCells; ++i)
    cells[2 * i + 1] = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    int cell = p + 1 + static_cast<int>(i);
    if (cell >= kCells)
      break;
    cells[2 * cell] = static_cast<uint8_t>(text[i]);
    cells[2 * cell + 1] = static_cast<uint8_t>(colour);
  }
  RestoreScreenBuffer(cells);
}

}  // namespace

void ScreenSaverReset() {
  Saver = ScreenSaverState{};
}

void FallingText(const std::string& full_text) {
  // A text as long as a row or longer leaves no column to start in: it is
  // cut so that it starts in the first one.
  std::string text = full_text.substr(0, kMaxFallingText);
  int n = static_cast<int>(text.size());
  int p = kCells + 1;
  int colour = 1;
  do {
    if (p > kCells) {
      p = RandomBetween(1, kScreenColumns - 1 - n);
      colour = RandomBetween(1, 14);
    }
    DrawStep(text, p, colour);
    BiosWait(static_cast<uint32_t>(2500 / p + 140) * 1000);
    p += kScreenColumns;
  } while (!KeyWaiting());
}

void ScreenSaver(const std::string& text) {
  std::vector<uint8_t> saved(kScreenBytes);
  CopyScreenBuffer(saved.data());
  FallingText(text.substr(0, 255));
  RestoreScreenBuffer(saved.data());
  NormalVideo();
}
