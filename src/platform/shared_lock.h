// The one lock between the main program and the tick thread.
#pragma once

// The tick takes the lock for its whole step; the main program takes it
// around each change of state the tick reads (the send buffer, counters,
// screen cells, port registers). The lock is recursive, so a guarded
// operation may call another guarded one, and priority-inheriting, so a
// real-time tick thread is never stalled behind a preempted main thread.
void LockShared();
void UnlockShared();

struct SharedGuard {
  SharedGuard() { LockShared(); }
  ~SharedGuard() { UnlockShared(); }
  SharedGuard(const SharedGuard&) = delete;
  SharedGuard& operator=(const SharedGuard&) = delete;
};
