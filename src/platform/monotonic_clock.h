// The program's one monotonic clock, for intervals, deadlines and traces.
#pragma once

#include <cstdint>

// CLOCK_MONOTONIC in nanoseconds: never set, never jumps with the wall
// clock. Async-signal-safe.
int64_t MonotonicNanos();
inline int64_t MonotonicMicros() {
  return MonotonicNanos() / 1000;
}
inline int64_t MonotonicMillis() {
  return MonotonicNanos() / 1000000;
}
