/*
 * Checks the code page tables in both directions: sample glyphs, a sweep of all 256 bytes for
 * control characters, and the way back from the upper half.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp437Test, GlyphsOfTheCodePage) {
  static const struct {
    uint8_t code;
    char32_t glyph;
  } cases[] = {
      {0x00, U' '}, {0x01, U'☺'}, {0x18, U'↑'}, {0x19, U'↓'}, {0x1B, U'←'},
      {0x41, U'A'}, {0x7F, U'⌂'}, {0x82, U'é'}, {0xB3, U'│'}, {0xC4, U'─'},
      {0xC9, U'╔'}, {0xBB, U'╗'}, {0xDA, U'┌'}, {0xD9, U'┘'}, {0xDB, U'█'},
      {0xE1, U'ß'}, {0xF8, U'°'}, {0xFE, U'■'}, {0xFF, U' '},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cp437ToUnicode(c.code), c.glyph) << int(c.code);
  }
}

TEST(Cp437Test, NoControlCharacterReachesTheTerminal) {
  for (int c = 0; c < 256; ++c) {
    char32_t u = Cp437ToUnicode(static_cast<uint8_t>(c));
    // Control characters would act on the terminal instead of being drawn.
    EXPECT_TRUE(u >= 0x20 && u != 0x7F && !(u >= 0x80 && u < 0xA0)) << c;
  }
}

TEST(Cp437Test, EveryHighGlyphMapsBack) {
  // Stops short of 0xFF, whose blank glyph reads back as 0x20.
  for (int c = 0x80; c < 0xFF; ++c) {
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<uint8_t>(c))), c);
  }
  EXPECT_EQ(UnicodeToCp437(U'a'), 'a');
  EXPECT_EQ(UnicodeToCp437(0x00A0), 0xFF);
  EXPECT_EQ(UnicodeToCp437(U'ą'), -1);  // not in the code page
  EXPECT_EQ(UnicodeToCp437(U'€'), -1);
}

}  // namespace
