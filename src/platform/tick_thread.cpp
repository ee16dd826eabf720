#include "platform/tick_thread.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>

#include "platform/shared_lock.h"

namespace {

constexpr int64_t kNanosPerSecond = 1000000000;
// A modest real-time priority: above every normal thread, below the
// kernel's interrupt threads and the audio server's.
constexpr int kRealtimePriority = 10;
// Later than this behind the schedule, the missed ticks are dropped. A few
// late ticks are run back to back, so the average rate stays exact; after
// a long stall a burst would key hundreds of elements in an instant.
constexpr int64_t kMaxLateNanos = 100 * 1000000;

struct TickThread {
  pthread_t thread{};
  void (*handler)() = nullptr;
  std::atomic<bool> running{false};
  std::atomic<bool> stop{false};
  std::atomic<bool> realtime{false};
};
TickThread Tick;

int64_t MonotonicNanos() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * kNanosPerSecond + ts.tv_nsec;
}

void* RunTicks(void*) {
  int64_t t0 = MonotonicNanos();
  int64_t n = 0;
  while (!Tick.stop.load(std::memory_order_acquire)) {
    int64_t deadline = TickDeadline(t0, ++n);
    timespec ts = {static_cast<time_t>(deadline / kNanosPerSecond),
                   static_cast<long>(deadline % kNanosPerSecond)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) ==
           EINTR) {
    }
    if (Tick.stop.load(std::memory_order_acquire))
      break;
    int64_t now = MonotonicNanos();
    // Skip to the last tick due and stay on the original grid of deadlines.
    if (now - deadline > kMaxLateNanos)
      n = TickDue(t0, now);
    LockShared();
    Tick.handler();
    UnlockShared();
  }
  return nullptr;
}

// SCHED_FIFO needs CAP_SYS_NICE or an RLIMIT_RTPRIO above 0; an ordinary
// user gets EPERM and the thread runs with normal scheduling.
bool TryRealtime(pthread_t thread) {
  int priority = kRealtimePriority;
  rlimit limit;
  if (getrlimit(RLIMIT_RTPRIO, &limit) == 0 && limit.rlim_cur > 0 &&
      limit.rlim_cur < static_cast<rlim_t>(priority)) {
    priority = static_cast<int>(limit.rlim_cur);
  }
  sched_param param{};
  param.sched_priority = priority;
  return pthread_setschedparam(thread, SCHED_FIFO, &param) == 0;
}

}  // namespace

int64_t TickDeadline(int64_t t0_ns, int64_t n) {
  __int128 offset =
      static_cast<__int128>(n) * kTickNumerator / kTickDenominator;
  return t0_ns + static_cast<int64_t>(offset);
}

int64_t TickDue(int64_t t0_ns, int64_t now_ns) {
  if (now_ns < t0_ns)
    return -1;
  // The largest n with n * num / den (rounded down) <= now - t0, that is
  // n * num < (now - t0 + 1) * den.
  __int128 elapsed = static_cast<__int128>(now_ns - t0_ns) + 1;
  return static_cast<int64_t>((elapsed * kTickDenominator - 1) /
                              kTickNumerator);
}

int StartTickThread(void (*handler)()) {
  if (Tick.running.load())
    return EBUSY;
  Tick.handler = handler;
  Tick.stop.store(false);
  // The thread starts with the asynchronous signals blocked, so that their
  // handlers and the main thread's interrupted waits see them; crash
  // signals stay deliverable so a fault in a tick still releases the lines.
  sigset_t all, old;
  sigfillset(&all);
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS}) {
    sigdelset(&all, sig);
  }
  pthread_sigmask(SIG_SETMASK, &all, &old);
  int result = pthread_create(&Tick.thread, nullptr, RunTicks, nullptr);
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  if (result != 0)
    return result;
  Tick.realtime.store(TryRealtime(Tick.thread));
  Tick.running.store(true);
  return 0;
}

void StopTickThread() {
  if (!Tick.running.load())
    return;
  Tick.stop.store(true, std::memory_order_release);
  pthread_join(Tick.thread, nullptr);
  Tick.running.store(false);
  Tick.realtime.store(false);
}

bool TickThreadRunning() {
  return Tick.running.load();
}

bool TickThreadRealtime() {
  return Tick.realtime.load();
}
