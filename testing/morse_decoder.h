// Reads keyed marks back as Morse text, as a listener hears them: the
// silences measured in dot lengths, the letters and the word gaps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A key-down of the key line, in engine ticks or in microseconds.
struct KeyMark {
  int64_t down;  // when the key went down
  int64_t up;    // when it went up again
  int64_t length() const { return up - down; }
};

struct DecodedWord {
  std::string letters;    // "*" for a pattern outside the table
  double gap_before = 0;  // silence before its first mark, in dots
};

struct DecodedMorse {
  std::string text;  // the words, one blank between two
  std::vector<DecodedWord> words;
  // Each silence between two marks, in dots, in order.
  std::vector<double> silences;
};

// The marks read with a dot of `dot` units: a mark of more than 2 dots is
// a dash; a silence of more than 2 dots ends a letter, one of 4 dots or
// more also a word (this keyer's blank makes 39 periods of a 9-period dot
// between two words at 32 WPM, 4.33 dots, its letter gap 31, 3.44 dots).
DecodedMorse DecodeMorse(const std::vector<KeyMark>& marks, double dot);
