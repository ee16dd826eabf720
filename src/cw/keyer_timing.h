// The keyer's speed and weighting, and the element lengths they give.
#pragma once

#include <cstdint>

#include "platform/shared_lock.h"

constexpr int kMinCwSpeed = 20;
constexpr int kMaxCwSpeed = 60;

// The lengths of standard timing at s words per minute of the word PARIS,
// in nanoseconds: a dot 1200/s ms, a dash dash_factor / 300 dots, the gap
// inside a character gap_tenths / 10 dots, the gap between characters 3
// dots and a blank what makes 7 dots of silence between two words (4 after
// the letter gap). Each is computed from s alone, so no error adds up.
struct StandardLengths {
  int64_t dot, dash, gap, letter_gap, blank;
};
StandardLengths ComputeStandardLengths(int s, int dash_factor, int gap_tenths);
// Those of the speed the sender is at, with the weighting in force.
StandardLengths StandardLengthsNow() REQUIRES(SharedLock);

// The element lengths of speed s (1-255) in engine ticks: dot 300 div s,
// dash dash_factor div s, element gap gap_factor x 200 / s rounded (halves
// away from zero), letter gap = dash.
void ComputeElementTicks(int s) REQUIRES(SharedLock);
// The lengths of speed s (a speed of 0 keeps the lengths as they are).
void SetCwSpeed(int s) EXCLUDES(SharedLock);
// The start-up timing: 32 WPM, dash factor 900, gap factor 1.0.
void SetCwTimingDefaults() EXCLUDES(SharedLock);
// Switches standard timing on or off (off at start-up). A character under
// way is finished in the timing it began in.
void SetStandardTiming(bool on) EXCLUDES(SharedLock);
bool StandardTiming() EXCLUDES(SharedLock);
// The speed and weighting now in force, for the status panel.
int CwSpeed() EXCLUDES(SharedLock);
int DashFactor() EXCLUDES(SharedLock);
double GapFactor() EXCLUDES(SharedLock);

// Which setting a timing step is for, and the settings after it.
enum TimingKeyKind { kNotTimingKey, kSpeedKey, kDashKey, kGapKey };
struct TimingChange {
  TimingKeyKind kind = kNotTimingKey;
  int cw_speed = 0;
  int dash_factor = 0;
  int gap_tenths = 0;
};
// The steps of the timing keys: speed +/- 2 and +/- 10 WPM, dash factor
// +/- 50, gap factor +/- 0.1.
enum TimingStep {
  kNoTimingStep,
  kSpeedUp,
  kSpeedDown,
  kSpeedUpTen,
  kSpeedDownTen,
  kDashLonger,
  kDashShorter,
  kGapLonger,
  kGapShorter,
};
// Takes one step, within the setting's limits. Every step, also one that
// changes nothing, sets the lengths of cw_speed again, ending a speed
// raised by "+". Returns what the caller shows.
TimingChange AdjustKeyerTiming(TimingStep step) EXCLUDES(SharedLock);
