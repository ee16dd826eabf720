/*
 * Checks the speed and weighting keys and the engine tick lengths they give. Tests change the
 * shared timing through its setters and key steps, then read settings through the getters and
 * lengths from a copy of Keyer. Each starts at 32 WPM, dash factor 900 and gap factor 1.0, and
 * later presses build on earlier ones.
 */
#include "cw/keyer_timing.h"

#include "cw/keyer_state.h"
#include "cw/morse_sender.h"
#include "platform/shared_lock.h"
#include "testing/test_util.h"

namespace {

class KeyerTimingTest : public ContestDirTest {
 protected:
  void SetUp() override {
    ContestDirTest::SetUp();
    SetCwTimingDefaults();
  }
  // Copies the keyer under the lock and releases it on return, so setters that exclude the lock
  // can run between reads.
  CwKeyer Lengths() {
    SharedGuard guard;
    return Keyer;
  }
  void Press(TimingStep step, int times = 1) {
    for (int i = 0; i < times; ++i)
      AdjustKeyerTiming(step);
  }
};

TEST_F(KeyerTimingTest, ElementLengthsOfTheDefaultFactors) {
  static const struct {
    int s, dot, dash, gap;
  } cases[] = {{20, 15, 45, 10}, {32, 9, 28, 6}, {40, 7, 22, 5},
               {60, 5, 15, 3},   {80, 3, 11, 3}, {255, 1, 3, 1}};
  // At speed 80 the dot, 300 / 80, truncates to 3, while the gap, 200 / 80 = 2.5, rounds up to 3.
  for (const auto& c : cases) {
    SetCwSpeed(c.s);
    CwKeyer k = Lengths();
    EXPECT_EQ(k.dot_ticks, c.dot) << c.s;
    EXPECT_EQ(k.dash_ticks, c.dash) << c.s;
    EXPECT_EQ(k.gap_ticks, c.gap) << c.s;
    EXPECT_EQ(k.letter_gap_ticks, c.dash) << c.s;
  }
  SetCwSpeed(0);  // keeps the lengths
  EXPECT_EQ(Lengths().dot_ticks, 1);
}

TEST_F(KeyerTimingTest, SpeedKeysStayWithin20And60) {
  Press(kSpeedDownTen);
  EXPECT_EQ(CwSpeed(), 22);
  Press(kSpeedDownTen);
  EXPECT_EQ(CwSpeed(), 20);
  Press(kSpeedDown);
  EXPECT_EQ(CwSpeed(), 20);
  Press(kSpeedUp, 16);
  EXPECT_EQ(CwSpeed(), 52);
  // 52 + 10 passes the limit, so the step lands on 60 rather than being refused.
  Press(kSpeedUpTen);
  EXPECT_EQ(CwSpeed(), 60);
  Press(kSpeedUp);
  EXPECT_EQ(CwSpeed(), 60);
  EXPECT_EQ(Lengths().dot_ticks, 5);
}

TEST_F(KeyerTimingTest, WeightingKeysStayWithinTheirLimits) {
  Press(kDashLonger, 12);
  EXPECT_EQ(DashFactor(), 1500);
  Press(kDashLonger);
  EXPECT_EQ(DashFactor(), 1500);
  EXPECT_EQ(Lengths().dash_ticks, 1500 / 32);
  // 1500 - 18 x 50 = 600, the lower limit.
  Press(kDashShorter, 18);
  EXPECT_EQ(DashFactor(), 600);
  Press(kDashShorter);
  EXPECT_EQ(DashFactor(), 600);

  Press(kGapShorter, 4);
  EXPECT_DOUBLE_EQ(GapFactor(), 0.6);
  Press(kGapShorter);
  EXPECT_DOUBLE_EQ(GapFactor(), 0.6);
  Press(kGapLonger, 9);  // from 0.6
  EXPECT_DOUBLE_EQ(GapFactor(), 1.5);
  Press(kGapLonger);
  EXPECT_DOUBLE_EQ(GapFactor(), 1.5);
  EXPECT_EQ(Lengths().gap_ticks, 9);  // 1.5 x 200 / 32 = 9.375
}

TEST_F(KeyerTimingTest, AnyKeyEndsARaisedSpeed) {
  {
    // Changes the lengths but not cw_speed, still 32; the block frees the lock before
    // AdjustKeyerTiming, which excludes it.
    SharedGuard guard;
    ComputeElementTicks(40);  // as a "+" leaves it
  }
  TimingChange change = AdjustKeyerTiming(kNoTimingStep);
  EXPECT_EQ(change.kind, kNotTimingKey);
  EXPECT_EQ(change.cw_speed, 32);
  EXPECT_EQ(Lengths().dot_ticks, 9);
}

}  // namespace
