/*
 * Classifies each mark and each silence by its length in dots, gathers marks into a pattern, and
 * turns the pattern into a letter by comparing it with the sender's own MorsePattern.
 */
#include "testing/morse_decoder.h"

#include "cw/morse_sender.h"

namespace {

constexpr double kDashMinDots = 2.0;
constexpr double kLetterGapMinDots = 2.0;
constexpr double kWordGapMinDots = 4.0;

char Letter(const std::string& pattern) {
  static const char kSendable[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/?=";
  for (const char* p = kSendable; *p; ++p) {
    if (pattern == MorsePattern(*p))
      return *p;
  }
  return '*';
}

}  // namespace

DecodedMorse DecodeMorse(const std::vector<KeyMark>& marks, double dot) {
  DecodedMorse out;
  std::string pattern;
  auto end_letter = [&] {
    if (out.words.empty())
      out.words.push_back({});
    out.words.back().letters += Letter(pattern);
    pattern.clear();
  };
  for (size_t i = 0; i < marks.size(); ++i) {
    if (i > 0) {
      double silence = (marks[i].down - marks[i - 1].up) / dot;
      out.silences.push_back(silence);
      // The letter is ended before a new word is opened, so that it joins the old word. This needs
      // the word limit to stay above the letter limit.
      if (silence > kLetterGapMinDots)
        end_letter();
      if (silence >= kWordGapMinDots)
        out.words.push_back({"", silence});
    }
    // With a dot of 9, a mark of 27 is 3 dots and so a dash; exactly 2 dots still counts as a dot.
    pattern += marks[i].length() / dot > kDashMinDots ? '-' : '.';
  }
  if (!pattern.empty())
    end_letter();
  for (const DecodedWord& w : out.words)
    out.text += (out.text.empty() ? "" : " ") + w.letters;
  return out;
}
