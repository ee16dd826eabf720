// How a PC text attribute shows on a terminal: colour pair, bold, blink,
// reverse. Pure, so the mapping is tested without a terminal.
#pragma once

#include <cstdint>

// What the terminal offers, best first from the bottom.
enum ColorMode {
  kColorMono,    // no colours: reverse for a background, bold for bright
  kColor8Tight,  // 8 colours, 64 pairs: pair 0 (black on black) missing
  kColor8,       // 8 colours: bold for the bright foregrounds
  kColor16,      // 16 colours, one pair per background and foreground
};

// Picks the mode for a terminal with `colors` colours and `pairs` pairs.
ColorMode ChooseColorMode(bool has_colors, int colors, int pairs);

// The pairs to set up: pair numbers run from 1 (0 in the tight mode) to
// PairCount(mode) - 1. PairColors gives the ANSI foreground and background
// of pair n, or false for a pair that is not used.
int PairCount(ColorMode mode);
bool PairColors(ColorMode mode, int pair, short* fg, short* bg);

struct CellLook {
  short pair = 0;
  bool bold = false;
  bool dim = false;
  bool blink = false;
  bool reverse = false;
  bool blank = false;  // show a blank whatever the character
};

// The look of attribute attr (bits 0-3 foreground, 4-6 background, 7 blink).
CellLook LookOfAttr(uint8_t attr, ColorMode mode);
