/*
 * Folds clock_gettime's two fields into one count, widened before multiplying.
 */
#include "platform/monotonic_clock.h"

#include <time.h>

int64_t MonotonicNanos() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}
