// Threads beside the main one that leave the signals to it.
#pragma once

#include <pthread.h>

// pthread_create with the asynchronous signals blocked in the new thread,
// so that their handlers and the main thread's interrupted waits see
// them; crash signals stay deliverable, so a fault there still releases
// the key line. Returns 0 or an errno value.
int StartQuietThread(pthread_t* thread, void* (*run)(void*), void* arg);
