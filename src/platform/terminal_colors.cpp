#include "platform/terminal_colors.h"

namespace {

// PC colour numbers are BGR, ANSI ones RGB.
constexpr short kPcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

short AnsiColor(int pc) {
  return static_cast<short>(kPcToAnsi[pc & 7] + (pc & 8));
}

int Foregrounds(ColorMode mode) {
  return mode == kColor16 ? 16 : 8;
}
int FirstPair(ColorMode mode) {
  return mode == kColor8Tight ? 0 : 1;
}

}  // namespace

ColorMode ChooseColorMode(bool has_colors, int colors, int pairs) {
  if (!has_colors || colors < 8 || pairs < 64)
    return kColorMono;
  if (colors >= 16 && pairs > 128)
    return kColor16;
  return pairs > 64 ? kColor8 : kColor8Tight;
}

int PairCount(ColorMode mode) {
  if (mode == kColorMono)
    return 0;
  return FirstPair(mode) + 8 * Foregrounds(mode);
}

bool PairColors(ColorMode mode, int pair, short* fg, short* bg) {
  int index = pair - FirstPair(mode);
  // Pair 0 is the terminal's own default and cannot be set.
  if (mode == kColorMono || pair <= 0 || pair >= PairCount(mode))
    return false;
  *fg = AnsiColor(index % Foregrounds(mode));
  *bg = AnsiColor(index / Foregrounds(mode));
  return true;
}

CellLook LookOfAttr(uint8_t attr, ColorMode mode) {
  int fg = attr & 15;
  int bg = (attr >> 4) & 7;
  CellLook look;
  look.blink = (attr & 0x80) != 0;
  switch (mode) {
    case kColor16:
      look.pair = static_cast<short>(1 + bg * 16 + fg);
      break;
    case kColor8:
    case kColor8Tight:
      look.pair = static_cast<short>(FirstPair(mode) + bg * 8 + (fg & 7));
      look.bold = (fg & 8) != 0;
      if (look.pair == 0) {
        // Black on black without a pair of its own: blank on the pair of
        // grey on black, and dark grey as dim grey.
        look.pair = 7;
        look.dim = look.bold;
        look.blank = !look.bold;
        look.bold = false;
      }
      break;
    case kColorMono:
      look.reverse = bg != 0;
      look.bold = (fg & 8) != 0;
      look.blank = fg == 0 && bg == 0;
      break;
  }
  return look;
}
