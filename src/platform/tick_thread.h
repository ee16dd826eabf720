// The 200.30 Hz tick: a thread that sleeps to absolute deadlines and calls
// the tick handler with the shared lock held.
#pragma once

#include <cstdint>

// 1193182 / 5957 ticks a second, as the reprogrammed PC timer gives.
constexpr int64_t kTickNumerator = 5957LL * 1000000000LL;  // ns x 1193182
constexpr int64_t kTickDenominator = 1193182LL;

// CLOCK_MONOTONIC nanoseconds of tick n of a run that started at t0_ns:
// t0_ns + n * 5957 * 10^9 / 1193182 rounded down, exact (split so that no
// product leaves 64 bits), so no error adds up. REQUIRES: n >= 0.
int64_t TickDeadline(int64_t t0_ns, int64_t n);
// The number of the last tick due at now_ns (the inverse of TickDeadline);
// -1 before t0_ns.
int64_t TickDue(int64_t t0_ns, int64_t now_ns);

// What the running (or last) tick thread did; read at any time.
struct TickStats {
  int64_t t0_ns = 0;          // CLOCK_MONOTONIC of tick 0
  int64_t ticks = 0;          // handler calls
  int64_t late_wakeups = 0;   // woke more than one tick period late
  int64_t skipped_ticks = 0;  // dropped after a stall (see StartTickThread)
  int64_t max_late_ns = 0;    // the latest wake-up
  // How long the thread waited for the shared lock before a tick or a
  // change: the longest wait, and the waits over 100 us.
  int64_t max_lock_wait_ns = 0;
  int64_t long_lock_waits = 0;
};

// Runs tick `tick` of the grid (1, 2, ... from the start) and returns the
// number of the next tick it must run, greater than `tick`: tick + 1 while
// it has work on every tick, a later one when it can sleep until then.
using TickHandler = int64_t (*)(int64_t tick);
// Makes the changes due by grid_ns (nanoseconds after tick 0 of the grid,
// tick n at TickDeadline(0, n)) and returns the moment of the next one, or
// -1 when none is scheduled. Called with the shared lock held after each
// tick and at each moment it returned that falls before the next tick.
using ChangeHandler = int64_t (*)(int64_t grid_ns);

// Starts the thread; the handler runs with the shared lock held, at the
// deadline of each tick it asks for (a tick number jumps after a sleep it
// asked for, a wake-up, or a stall). With try_realtime, asks for real-time
// scheduling (SCHED_FIFO at a low priority) and falls back quietly to normal
// scheduling when refused; with normal scheduling the thread asks for a
// short slice and, where allowed, a lower nice value, so that it still
// wakes promptly beside busy threads. A thread that wakes far behind its
// schedule (the process was stopped or starved) skips the ticks it missed
// instead of running them in a burst. Signals other than the crash signals are
// left to the other threads. With `changes`, the thread also sleeps to the
// moments it names between two ticks (absolute deadlines on the same clock) and
// runs it there. Returns 0, EBUSY when a thread runs already, or an errno
// value.
int StartTickThread(TickHandler handler, bool try_realtime = true,
                    ChangeHandler changes = nullptr);
// Ends a sleep the handler asked for: the thread runs the next tick of its
// grid instead. Call after a change that gives the handler work (text to
// send, Caps Lock pressed in SSB); any thread, not from a signal handler;
// nothing when none runs.
void WakeTickThread();
// Stops the thread and waits for it (at most one tick); nothing when none
// runs. REQUIRES: the caller does not hold the shared lock.
void StopTickThread();
bool TickThreadRunning();
// Whether the running thread got real-time (SCHED_FIFO) scheduling.
bool TickThreadRealtime();
// Why real-time scheduling was refused (an errno value, EPERM for an
// ordinary user without an rtprio limit); 0 when granted or not asked.
int TickRealtimeRefusal();
TickStats TickThreadStats();
// The number of the last tick of the running thread's grid that is due now
// (whether or not the handler was asked to run it); -1 when none runs.
int64_t TickThreadDueTick();
// True on the tick thread: code shared with the main program uses it to
// leave slow work (opening a device) to the main thread.
bool OnTickThread();
