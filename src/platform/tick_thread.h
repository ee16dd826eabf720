// The 200.30 Hz tick: a thread that sleeps to absolute deadlines and calls
// the tick handler with the shared lock held.
#pragma once

// 1193182 / 5957 ticks a second, as the reprogrammed PC timer gives.
constexpr long long kTickNumerator = 5957LL * 1000000000LL;  // ns x 1193182
constexpr long long kTickDenominator = 1193182LL;

// Starts the thread; handler runs once per tick. Tries real-time scheduling
// first and falls back quietly. Returns 0, or an errno value.
int StartTickThread(void (*handler)());
// Stops the thread and waits for it; nothing when none runs.
void StopTickThread();
bool TickThreadRunning();
// Whether the running thread got real-time (SCHED_FIFO) scheduling.
bool TickThreadRealtime();
