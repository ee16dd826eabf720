// The one lock between the main program and the tick thread.
#pragma once

// The tick takes the lock for its whole step; the main program takes it
// around each change of state the tick reads (the send buffer, counters,
// screen cells, port registers). The lock is recursive, so a guarded
// operation may call another guarded one, and priority-inheriting, so a
// real-time tick thread is never stalled behind a preempted main thread.
void LockShared();
void UnlockShared();
// Whether the calling thread holds the lock.
bool SharedLockHeld();

// Work that must follow a change made under the lock but must not be done
// while holding it: hook runs on the thread that made the change, right
// after its outermost UnlockShared. The ports use it for driver calls that
// may block for milliseconds (a USB adapter's modem lines). Null removes
// the hook. Set once at start-up, before other threads run.
void SetAfterUnlockHook(void (*hook)());

struct SharedGuard {
  SharedGuard() { LockShared(); }
  ~SharedGuard() { UnlockShared(); }
  SharedGuard(const SharedGuard&) = delete;
  SharedGuard& operator=(const SharedGuard&) = delete;
};
