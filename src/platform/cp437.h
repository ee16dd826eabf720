// Code page 437, the PC's character set, as Unicode and back.
#pragma once

#include <cstdint>

// The Unicode character that shows code page 437 byte c on a terminal:
// pictographs for 0x01-0x1F and 0x7F, a blank for 0x00 and 0xFF.
char32_t Cp437ToUnicode(uint8_t c);

// The code page 437 byte of a typed character: ASCII as it is, the
// characters of 0x80-0xFE by their glyphs, U+00A0 as 0xFF. Returns -1 for
// a character the code page lacks.
int UnicodeToCp437(char32_t u);

// The plain letter of a Polish letter with a diacritic (U+0105 a-ogonek is
// 'a', U+0141 L-stroke is 'L'), keeping its case; 0 for any other
// character. Contest files are plain ASCII, so these are typed as their
// base letters.
char PolishBaseLetter(char32_t u);
