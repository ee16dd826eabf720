// The one lock between the main program and the tick thread, annotated for
// clang's thread-safety analysis.
#pragma once

#if defined(__clang__)
#define ZELMONT_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define ZELMONT_THREAD_ANNOTATION(x)
#endif

#define CAPABILITY(x) ZELMONT_THREAD_ANNOTATION(capability(x))
#define SCOPED_CAPABILITY ZELMONT_THREAD_ANNOTATION(scoped_lockable)
#define GUARDED_BY(x) ZELMONT_THREAD_ANNOTATION(guarded_by(x))
#define PT_GUARDED_BY(x) ZELMONT_THREAD_ANNOTATION(pt_guarded_by(x))
#define REQUIRES(...) \
  ZELMONT_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
#define EXCLUDES(...) ZELMONT_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
#define ACQUIRE(...) ZELMONT_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define RELEASE(...) ZELMONT_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
#define ASSERT_CAPABILITY(x) ZELMONT_THREAD_ANNOTATION(assert_capability(x))
#define NO_THREAD_SAFETY_ANALYSIS \
  ZELMONT_THREAD_ANNOTATION(no_thread_safety_analysis)

// The tick takes the lock for its whole step; the main program takes it
// around each change of state the tick reads (the send buffer, counters,
// screen cells, port registers). The mutex is recursive, so that code the
// analysis cannot follow (a handler called through a pointer) may lock
// again, and priority-inheriting, so a real-time tick thread is never
// stalled behind a preempted main thread. Code the analysis sees takes it
// once: a function that runs with it held says REQUIRES(SharedLock).
class CAPABILITY("mutex") SharedMutex {
 public:
  void Lock() ACQUIRE();
  void Unlock() RELEASE();
  // Tells the analysis that the caller holds the lock (the tick handler,
  // called by the tick thread with it held). Checks nothing at run time.
  void AssertHeld() ASSERT_CAPABILITY(this) {}
};
extern SharedMutex SharedLock;

void LockShared() ACQUIRE(SharedLock);
void UnlockShared() RELEASE(SharedLock);
// Whether the calling thread holds the lock.
bool SharedLockHeld();

// Work that must follow a change made under the lock but must not be done
// while holding it: hook runs on the thread that made the change, right
// after its outermost UnlockShared. The ports use it for driver calls that
// may block for milliseconds (a USB adapter's modem lines). Null removes
// the hook. Set once at start-up, before other threads run.
void SetAfterUnlockHook(void (*hook)());

class SCOPED_CAPABILITY SharedGuard {
 public:
  SharedGuard() ACQUIRE(SharedLock) { SharedLock.Lock(); }
  ~SharedGuard() RELEASE() { SharedLock.Unlock(); }
  SharedGuard(const SharedGuard&) = delete;
  SharedGuard& operator=(const SharedGuard&) = delete;
};
