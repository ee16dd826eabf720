// The keyer's tick: of every 11 ticks of the 200.30 Hz timer, 10 step the
// Morse engine and the 11th is the user tick of the clock, the CQ repeat,
// the operating time and PTT by Caps Lock.
#pragma once

#include <cstdint>
#include <string>

struct TickEngine {
  uint8_t private_vector = 0;
  uint32_t tick_divider = 0;   // timer ticks since the last user tick
  uint8_t clock_divider = 0;   // user ticks since the clock was drawn
  uint32_t engine_steps = 0;   // engine steps so far
  uint32_t user_ticks = 0;     // user ticks so far
  bool taken_over = false;
  bool use_thread = true;      // tests step the ticks by hand instead
};
extern TickEngine Ticks;

// Counting of WorkingTime; off while the screen saver runs.
extern bool WorkingTimeCounting;

void TickEngineReset();
// The vector the engine would use on a PC; kept for the shape of the
// start-up, nothing on this platform depends on it.
uint8_t FindFreeVector();
// Starts the tick thread (the last step before the entry loop).
void TakeOverTimer();
// Stops the tick thread (on the confirmed exit, after the key line).
void RestoreTimer();
// One timer tick. Called by the tick thread with the shared lock held, or
// by tests one tick at a time.
void TimerInterrupt();
// One user tick, about 18.21 a second.
void ClockTick();
// "HH:MM:SS" of the time-of-day count T.
std::string ClockText(uint32_t t);
