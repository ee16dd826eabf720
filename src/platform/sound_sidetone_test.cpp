#include "platform/sound_sidetone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

struct Run {
  bool on;
  int hz;
  int frames;
};

// The samples of a sequence of key states, in periods of 128 frames as the
// stream writes them.
std::vector<int16_t> Play(const std::vector<Run>& runs) {
  SidetoneGenerator gen;
  std::vector<int16_t> out;
  for (const Run& run : runs) {
    for (int done = 0; done < run.frames; done += 128) {
      int16_t period[128];
      FillSidetone(&gen, run.on, run.hz, period, 128);
      out.insert(out.end(), period, period + 128);
    }
  }
  return out;
}

int LargestStep(const std::vector<int16_t>& s, size_t from, size_t to) {
  int largest = 0;
  for (size_t i = from + 1; i < to && i < s.size(); ++i)
    largest = std::max(largest, std::abs(s[i] - s[i - 1]));
  return largest;
}

int Peak(const std::vector<int16_t>& s, size_t from, size_t to) {
  int peak = 0;
  for (size_t i = from; i < to && i < s.size(); ++i)
    peak = std::max(peak, std::abs(static_cast<int>(s[i])));
  return peak;
}

TEST(SidetoneTest, KeyDownAndUpHaveNoClick) {
  // 500 Hz: a full sine changes at most 2 pi 500 / 48000 of its amplitude
  // from one sample to the next; the ramps must add nothing to that.
  const int sine_step =
      static_cast<int>(
          std::ceil(2 * M_PI * 500 / kSidetoneRate * kSidetoneAmplitude)) +
      2;
  std::vector<int16_t> s =
      Play({{false, 500, 512}, {true, 500, 2048}, {false, 500, 1024}});
  EXPECT_EQ(Peak(s, 0, 512), 0);
  // Key-down: the first samples barely leave 0.
  EXPECT_LE(std::abs(s[512]), 5);
  EXPECT_LE(LargestStep(s, 512, 512 + 16), 40);
  EXPECT_LE(LargestStep(s, 0, s.size()), sine_step);
  // Full amplitude once the rise of 240 samples is over.
  EXPECT_LT(Peak(s, 512, 512 + 48), kSidetoneAmplitude / 10);
  EXPECT_GE(Peak(s, 512 + 240, 512 + 400), kSidetoneAmplitude * 99 / 100);
  // Key-up: fades within 240 samples and then is exactly silent.
  size_t up = 512 + 2048;
  EXPECT_LE(LargestStep(s, up - 8, up + 8), sine_step);
  EXPECT_GT(Peak(s, up, up + 48), kSidetoneAmplitude / 2);
  EXPECT_EQ(Peak(s, up + 240, s.size()), 0);
}

TEST(SidetoneTest, ShortElementsAndFrequencyChanges) {
  // A key-up in the middle of the rise falls back from where it was; a new
  // frequency continues the phase.
  std::vector<int16_t> s = Play({{true, 700, 128},
                                 {false, 700, 128},
                                 {true, 700, 512},
                                 {true, 400, 512}});
  const int sine_step =
      static_cast<int>(
          std::ceil(2 * M_PI * 700 / kSidetoneRate * kSidetoneAmplitude)) +
      2;
  EXPECT_LE(LargestStep(s, 0, s.size()), sine_step);
  EXPECT_LT(Peak(s, 0, 256), kSidetoneAmplitude);
  // 18 Hz and less is silence, as on the PC speaker.
  EXPECT_EQ(Peak(Play({{true, 18, 1024}}), 0, 1024), 0);
}

TEST(SidetoneTest, SilentOnlyAfterTheFall) {
  SidetoneGenerator gen;
  int16_t period[128];
  EXPECT_TRUE(SidetoneSilent(gen));
  FillSidetone(&gen, true, 500, period, 128);
  FillSidetone(&gen, true, 500, period, 128);
  EXPECT_FALSE(SidetoneSilent(gen));
  FillSidetone(&gen, false, 500, period, 128);
  EXPECT_FALSE(SidetoneSilent(gen));  // 112 of 240 samples to go
  FillSidetone(&gen, false, 500, period, 128);
  EXPECT_TRUE(SidetoneSilent(gen));
}

}  // namespace
