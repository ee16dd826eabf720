#include "platform/shared_lock.h"

#include <pthread.h>

namespace {

pthread_mutex_t shared_mutex;
pthread_once_t shared_once = PTHREAD_ONCE_INIT;

void InitSharedMutex() {
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutexattr_setprotocol(&attr, PTHREAD_PRIO_INHERIT);
  pthread_mutex_init(&shared_mutex, &attr);
  pthread_mutexattr_destroy(&attr);
}

}  // namespace

void LockShared() {
  pthread_once(&shared_once, InitSharedMutex);
  pthread_mutex_lock(&shared_mutex);
}

void UnlockShared() { pthread_mutex_unlock(&shared_mutex); }
