/*
 * Holds the shared keyer state and two optional tick callbacks, which a state reset leaves
 * installed.
 */
#include "cw/keyer_state.h"

#include <atomic>

CwKeyer Keyer;
KeyerTiming Timing;
CqRepeatState CqRepeat;
KeyerInputs Inputs;
KeyLine Key;

namespace {
std::atomic<void (*)()> tick_wake{nullptr};
std::atomic<void (*)()> tick_catch_up{nullptr};
}  // namespace

void WakeTicks() {
  // One load serves both the test and the call, so a concurrent clearing cannot slip a null
  // pointer in between.
  if (auto wake = tick_wake.load())
    wake();
}

void SetTickWake(void (*wake)()) {
  tick_wake.store(wake);
}

void CatchUpTicks() {
  if (auto catch_up = tick_catch_up.load())
    catch_up();
}

void SetTickCatchUp(void (*catch_up)()) {
  tick_catch_up.store(catch_up);
}

void KeyerStateReset() {
  SharedGuard guard;
  Keyer = CwKeyer{};
  Timing = KeyerTiming{};
  CqRepeat = CqRepeatState{};
  Inputs = KeyerInputs{};
  Key = KeyLine{};
}
