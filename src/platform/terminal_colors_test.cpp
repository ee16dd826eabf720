/*
 * Checks the attribute mapping as plain arithmetic, without opening a terminal. One test feeds
 * ChooseColorMode limits such as 64 and 65 pairs; the others pass a mode in directly. ExpectColors
 * takes an attribute through LookOfAttr and its pair number back through PairColors, so both must
 * number pairs alike.
 */
#include "platform/terminal_colors.h"

#include <gtest/gtest.h>

namespace {

// Sixteen colours need more than 128 pairs: their 8 x 16 pairs start at 1, so the highest is 128,
// and a terminal with exactly 128 gets kColor8.
TEST(TerminalColorsTest, ModeByWhatTheTerminalOffers) {
  static const struct {
    bool has_colors;
    int colors, pairs;
    ColorMode mode;
  } cases[] = {
      {true, 256, 65536, kColor16},  // xterm-256color
      {true, 16, 256, kColor16},    {true, 16, 128, kColor8},
      {true, 88, 7744, kColor16},   // rxvt-unicode
      {true, 8, 64, kColor8Tight},  // xterm, screen, linux
      {true, 8, 65, kColor8},       {true, 8, 32, kColorMono},
      {false, 0, 0, kColorMono},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChooseColorMode(c.has_colors, c.colors, c.pairs), c.mode)
        << c.colors << " colours, " << c.pairs << " pairs";
  }
}

// The pair's colours for a PC attribute, in ANSI numbers.
void ExpectColors(ColorMode mode, uint8_t attr, short fg, short bg) {
  CellLook look = LookOfAttr(attr, mode);
  short pair_fg = -1, pair_bg = -1;
  ASSERT_TRUE(PairColors(mode, look.pair, &pair_fg, &pair_bg)) << int(attr);
  EXPECT_EQ(pair_fg, fg) << "attr " << int(attr);
  EXPECT_EQ(pair_bg, bg) << "attr " << int(attr);
}

TEST(TerminalColorsTest, PcColoursInAnsiOrder) {
  // PC blue 1, cyan 3, red 4 and brown 6 are ANSI 4, 6, 1 and 3.
  ExpectColors(kColor16, 0x07, 7, 0);
  // Background 1 and foreground 14 give pair 1 + 16 + 14 = 31; PairColors splits 30 back into 14
  // and 1, which become ANSI 11 and 4.
  ExpectColors(kColor16, 0x1E, 11, 4);  // yellow on blue
  ExpectColors(kColor16, 0x34, 1, 6);   // red on cyan
  ExpectColors(kColor16, 0x46, 3, 1);   // brown on red
  ExpectColors(kColor16, 0x7F, 15, 7);
  ExpectColors(kColor16, 0x08, 8, 0);  // dark grey
  EXPECT_FALSE(LookOfAttr(0x1E, kColor16).bold);
}

TEST(TerminalColorsTest, EveryAttributeHasItsOwnPair) {
  for (ColorMode mode : {kColor16, kColor8}) {
    bool used[256] = {};
    for (int attr = 0; attr < 128; ++attr) {
      // 0x0F, for one, shares the pair of 0x07 and would trip the duplicate check.
      if (mode == kColor8 && (attr & 8))
        continue;  // bold, same pair
      CellLook look = LookOfAttr(static_cast<uint8_t>(attr), mode);
      ASSERT_LT(look.pair, PairCount(mode));
      EXPECT_FALSE(used[look.pair]) << "mode " << mode << " attr " << attr;
      used[look.pair] = true;
    }
  }
}

TEST(TerminalColorsTest, EightColoursShowBrightAsBold) {
  CellLook look = LookOfAttr(0x1E, kColor8);
  EXPECT_TRUE(look.bold);
  ExpectColors(kColor8, 0x1E, 3, 4);
  // Pair 14 here but 15 in kColor8, since tight numbering starts at 0.
  ExpectColors(kColor8Tight, 0x1E, 3, 4);
  EXPECT_TRUE(LookOfAttr(0x9E, kColor8).blink);
  EXPECT_FALSE(LookOfAttr(0x1E, kColor8).blink);
}

TEST(TerminalColorsTest, TightModeDoesWithoutPairZero) {
  for (int pair = 1; pair < PairCount(kColor8Tight); ++pair) {
    short fg, bg;
    EXPECT_TRUE(PairColors(kColor8Tight, pair, &fg, &bg));
  }
  short fg, bg;
  EXPECT_FALSE(PairColors(kColor8Tight, 0, &fg, &bg));
  EXPECT_EQ(PairCount(kColor8Tight), 64);
  CellLook hidden = LookOfAttr(0x00, kColor8Tight);
  EXPECT_TRUE(hidden.blank);
  EXPECT_NE(hidden.pair, 0);
  // The low three bits of foreground 8 give pair 0, so it moves to pair 7 with dim replacing bold.
  CellLook dark_grey = LookOfAttr(0x08, kColor8Tight);
  EXPECT_FALSE(dark_grey.blank);
  EXPECT_TRUE(dark_grey.dim);
  EXPECT_EQ(dark_grey.pair, 7);
}

TEST(TerminalColorsTest, MonochromeUsesReverseAndBold) {
  // Any nonzero background gives reverse; its colour is lost.
  EXPECT_TRUE(LookOfAttr(0x70, kColorMono).reverse);
  EXPECT_FALSE(LookOfAttr(0x07, kColorMono).reverse);
  EXPECT_TRUE(LookOfAttr(0x0F, kColorMono).bold);
  EXPECT_TRUE(LookOfAttr(0x00, kColorMono).blank);
  EXPECT_EQ(PairCount(kColorMono), 0);
}

}  // namespace
