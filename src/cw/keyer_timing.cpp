/*
 * Turns the speed, dash and gap settings into element lengths: whole engine ticks for classic
 * timing, nanoseconds for standard timing. The settings live in Timing, and ComputeElementTicks
 * derives the tick lengths in Keyer from them, so it has to run again after a setting changes. It
 * takes no lock itself; the setters here hold SharedLock around it.
 */
#include "cw/keyer_timing.h"

#include "cw/keyer_state.h"

namespace {

// Changes the setting of the step within its limits; returns its kind.
TimingKeyKind ChangeSetting(TimingStep step) REQUIRES(SharedLock) {
  KeyerTiming& t = Timing;
  switch (step) {
    case kSpeedUp:
      // From the default 32, steps of 2 and 10 keep the speed even, so this step lands on an even
      // limit exactly.
      if (t.cw_speed < kMaxCwSpeed)
        t.cw_speed += 2;
      return kSpeedKey;
    case kSpeedDown:
      if (t.cw_speed > kMinCwSpeed)
        t.cw_speed -= 2;
      return kSpeedKey;
    case kSpeedUpTen:
      t.cw_speed =
          t.cw_speed + 10 > kMaxCwSpeed ? kMaxCwSpeed : t.cw_speed + 10;
      return kSpeedKey;
    case kSpeedDownTen:
      t.cw_speed =
          t.cw_speed - 10 < kMinCwSpeed ? kMinCwSpeed : t.cw_speed - 10;
      return kSpeedKey;
    case kDashLonger:
      if (t.dash_factor < 1500)
        t.dash_factor += 50;
      return kDashKey;
    case kDashShorter:
      if (t.dash_factor > 600)
        t.dash_factor -= 50;
      return kDashKey;
    case kGapLonger:
      if (t.gap_tenths < 15)
        ++t.gap_tenths;
      return kGapKey;
    case kGapShorter:
      if (t.gap_tenths > 6)
        --t.gap_tenths;
      return kGapKey;
    case kNoTimingStep:
      break;
  }
  return kNotTimingKey;
}

}  // namespace

// Multiplies before dividing to keep the fraction; s must not be 0. At 32 WPM with factors 900 and
// 10, dot and gap are 37.5 ms, dash and letter gap 112.5 ms.
StandardLengths ComputeStandardLengths(int s, int dash_factor, int gap_tenths) {
  constexpr int64_t kDotTimesSpeed = 1200LL * 1000000;  // ns x WPM
  StandardLengths l;
  l.dot = kDotTimesSpeed / s;
  l.dash = kDotTimesSpeed * dash_factor / (300LL * s);
  l.gap = kDotTimesSpeed * gap_tenths / (10LL * s);
  l.letter_gap = 3 * kDotTimesSpeed / s;
  l.blank = 4 * kDotTimesSpeed / s;
  return l;
}

StandardLengths StandardLengthsNow() {
  return ComputeStandardLengths(Keyer.speed, Timing.dash_factor,
                                Timing.gap_tenths);
}

void ComputeElementTicks(int s) {
  if (s <= 0)
    return;
  Keyer.speed = s;
  // Dot and dash round down: at 32 WPM 300 / 32 gives 9 and 900 / 32 gives 28.
  Keyer.dot_ticks = 300 / s;
  Keyer.dash_ticks = Timing.dash_factor / s;
  // gap_factor x 200 / s to the nearest, halves up: exact in whole numbers
  // with the factor in tenths.
  int twice = Timing.gap_tenths * 20 * 2;
  // At 32 WPM and factor 1.0: (400 + 32) / 64 = 6.
  Keyer.gap_ticks = (twice + s) / (2 * s);
  Keyer.letter_gap_ticks = Keyer.dash_ticks;
}

void SetCwSpeed(int s) {
  {
    SharedGuard guard;
    ComputeElementTicks(s);
  }
}

void SetCwTimingDefaults() {
  SharedGuard guard;
  bool standard = Timing.standard;
  Timing = KeyerTiming{};
  Timing.standard = standard;
  ComputeElementTicks(Timing.cw_speed);
}

void SetStandardTiming(bool on) {
  SharedGuard guard;
  Timing.standard = on;
}

bool StandardTiming() {
  SharedGuard guard;
  return Timing.standard;
}

int CwSpeed() {
  SharedGuard guard;
  return Timing.cw_speed;
}

int DashFactor() {
  SharedGuard guard;
  return Timing.dash_factor;
}

double GapFactor() {
  SharedGuard guard;
  return Timing.gap_tenths / 10.0;
}

TimingChange AdjustKeyerTiming(TimingStep step) {
  SharedGuard guard;
  TimingChange change;
  change.kind = ChangeSetting(step);
  change.cw_speed = Timing.cw_speed;
  change.dash_factor = Timing.dash_factor;
  change.gap_tenths = Timing.gap_tenths;
  // Runs even when nothing changed, so a speed set through SetCwSpeed, which leaves Timing alone,
  // falls back to the setting.
  ComputeElementTicks(Timing.cw_speed);
  return change;
}
