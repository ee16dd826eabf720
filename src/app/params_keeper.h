// Keeps the contest's .PAR on disk in step with the settings it holds while
// the contest runs, so that a crash loses none of them.
#pragma once

#include <cstdint>

// Operating time between writes of the .PAR while it counts, in user ticks
// (one minute): a crash loses at most that much of it.
constexpr int32_t kWorkingTimeSaveTicks = 1092;

struct ParamsKeeperState {
  bool running = false;  // start-up is done: changes are written
};
extern ParamsKeeperState ParamsKeeper;

void ParamsKeeperReset();
// From now on KeepParams writes (start-up calls it once everything the .PAR
// feeds is in place).
void StartKeepingParams();
// Writes the .PAR (atomically) when a setting it holds changed since it was
// last read or written, or the operating time has grown by
// kWorkingTimeSaveTicks; otherwise, and before StartKeepingParams, nothing.
void KeepParams();
// Writes the .PAR whatever changed (the confirmed exit). The points per QSO
// are the rules' in both writes, which the .CFG may have changed.
void SaveParams();
