/*
 * Starts a thread with signals masked around pthread_create, because a new thread inherits its
 * creator's mask, then restores the caller's mask, even on failure.
 */
#include "platform/quiet_thread.h"

#include <signal.h>

#include <initializer_list>

int StartQuietThread(pthread_t* thread, void* (*run)(void*), void* arg) {
  sigset_t all, old;
  sigfillset(&all);
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS})
    sigdelset(&all, sig);
  pthread_sigmask(SIG_SETMASK, &all, &old);
  int result = pthread_create(thread, nullptr, run, arg);
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return result;
}
