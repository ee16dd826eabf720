/*
 * Keeps one process-wide recursive mutex, created by whichever thread locks first, and a
 * per-thread depth that answers SharedLockHeld and tells Unlock when the outermost hold ends.
 */
#include "platform/shared_lock.h"

#include <pthread.h>

#include <atomic>

namespace {

pthread_mutex_t shared_mutex;
pthread_once_t shared_once = PTHREAD_ONCE_INIT;
std::atomic<void (*)()> after_unlock{nullptr};
// How deep the calling thread holds the lock.
thread_local int held_depth = 0;

void InitSharedMutex() {
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutexattr_setprotocol(&attr, PTHREAD_PRIO_INHERIT);
  pthread_mutex_init(&shared_mutex, &attr);
  pthread_mutexattr_destroy(&attr);
}

}  // namespace

SharedMutex SharedLock;

void SharedMutex::Lock() {
  pthread_once(&shared_once, InitSharedMutex);
  pthread_mutex_lock(&shared_mutex);
  ++held_depth;
}

void SharedMutex::Unlock() {
  // Two nested locks count 1, 2 and then 1, 0 on the way out, so the hook runs once, with the
  // mutex already released.
  int depth = --held_depth;
  pthread_mutex_unlock(&shared_mutex);
  if (depth == 0) {
    if (void (*hook)() = after_unlock.load(std::memory_order_acquire))
      hook();
  }
}

void LockShared() {
  SharedLock.Lock();
}

void UnlockShared() {
  SharedLock.Unlock();
}

void SetAfterUnlockHook(void (*hook)()) {
  // Release pairs with the acquire in Unlock: a thread that sees the hook also sees what was
  // written before it was set.
  after_unlock.store(hook, std::memory_order_release);
}

bool SharedLockHeld() {
  return held_depth > 0;
}
