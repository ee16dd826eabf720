// The keyer's tick: of every 11 ticks of the 200.30 Hz timer, 10 step the
// Morse engine and the 11th is the user tick of the clock, the CQ repeat,
// the operating time and PTT by Caps Lock.
#pragma once

#include <cstdint>
#include <string>

#include "platform/shared_lock.h"

struct TickEngine {
  uint32_t tick_divider = 0;  // timer ticks since the last user tick, 0-10
  uint8_t clock_divider = 0;  // user ticks since the clock was drawn, 0-8
  int64_t tick = 0;           // the last timer tick run, from 1
  uint64_t engine_steps = 0;  // engine steps so far
  uint64_t user_ticks = 0;    // user ticks so far
  bool caps_ptt = false;      // the last user tick in SSB put PTT on
  bool started = false;       // StartTicks ran and StopTicks has not since
};
extern TickEngine Ticks GUARDED_BY(SharedLock);

// Where the ticks come from: the real 200.30 Hz thread, or nowhere (tests
// call StepTick themselves). main() passes the real one.
struct TickSource {
  // Starts calling the handler (see platform/tick_thread.h); 0 or an errno.
  // `changes` is run at the moment of each key-line change between ticks.
  int (*start)(int64_t (*handler)(int64_t tick),
               int64_t (*changes)(int64_t grid_ns));
  void (*stop)();
  void (*wake)();
  // The last tick of the grid that is due now (see CatchUpTicks).
  int64_t (*due_tick)();
};
extern const TickSource kThreadTicks;
extern const TickSource kManualTicks;

void TickEngineReset();

// What the tick shows and reads of the console, passed in by the
// application so that the keyer draws nothing itself. Both are called by
// the tick with the shared lock held; null does without.
struct TickConsole {
  // Shows the clock's 8 characters ("HH:MM:SS") on the screen.
  void (*show_clock)(const std::string& text) = nullptr;
  // Whether Caps Lock is on: in SSB it holds PTT.
  bool (*caps_lock)() = nullptr;
};
// Kept over TickEngineReset, as the console is.
void ConnectTickConsole(const TickConsole& console) EXCLUDES(SharedLock);
// Starts the ticks from `source` (the last step before the entry loop).
// Returns 0, or the errno value of a tick thread that could not start.
int StartTicks(const TickSource& source);
// Stops the ticks (on the confirmed exit, after the key line).
void StopTicks();
// A job-control stop (SIGTSTP, SIGTTIN, SIGTTOU): once the program is the
// foreground job again, whatever was being sent is cut short as Esc cuts
// it (and PTT let go in CW) before the lines follow the keyer again, so
// the rest of a text never comes back keyed. The stop hook StartTicks
// registers; async-signal-safe.
void NoteJobStop();

// Switches the counting of WorkingTime (off while the screen saver runs).
void SetWorkingTimeCounting(bool on) EXCLUDES(SharedLock);

// One timer tick, the next of the grid, under the shared lock: ticks
// stepped by hand (tests, a dry run). The key-line changes of standard
// timing due before it are made first, each stamped with its moment.
void StepTick() EXCLUDES(SharedLock);
// Timer tick `tick` of the grid (greater than the last one run): the ticks
// skipped since the last one, while the keyer had nothing to do or the
// thread was stalled, are counted as if each had run (the user ticks'
// counters, the clock), then tick `tick` runs. Returns the next tick that
// must run: the next one while anything is sent, the CQ repeat counts or
// PTT is held; otherwise in SSB the next user tick (Caps Lock is sampled
// there), in CW and FM the one of the next clock update.
int64_t RunTick(int64_t tick) REQUIRES(SharedLock);
// One user tick, about 18.21 a second.
void ClockTick() REQUIRES(SharedLock);
// "HH:MM:SS" of the time-of-day count T.
std::string ClockText(uint32_t t);
