// The 200.30 Hz tick: a thread that sleeps to absolute deadlines and calls
// the tick handler with the shared lock held.
#pragma once

#include <cstdint>

// 1193182 / 5957 ticks a second, as the reprogrammed PC timer gives.
constexpr long long kTickNumerator = 5957LL * 1000000000LL;  // ns x 1193182
constexpr long long kTickDenominator = 1193182LL;

// CLOCK_MONOTONIC nanoseconds of tick n of a run that started at t0_ns:
// t0_ns + n * 5957 * 10^9 / 1193182, exact in 128 bits, so no error adds up.
int64_t TickDeadline(int64_t t0_ns, int64_t n);
// The number of the last tick due at now_ns (the inverse of TickDeadline).
int64_t TickDue(int64_t t0_ns, int64_t now_ns);

// Starts the thread; handler runs once per tick with the shared lock held.
// Tries real-time scheduling first and falls back quietly. A thread that
// wakes far behind its schedule (the process was stopped or starved) skips
// the ticks it missed instead of running them in a burst. Signals other than
// the crash signals are left to the other threads. Returns 0, EBUSY when a
// thread runs already, or an errno value.
int StartTickThread(void (*handler)());
// Stops the thread and waits for it (at most one tick); nothing when none
// runs. REQUIRES: the caller does not hold the shared lock.
void StopTickThread();
bool TickThreadRunning();
// Whether the running thread got real-time (SCHED_FIFO) scheduling.
bool TickThreadRealtime();
