#include "platform/tick_thread.h"

#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <ctime>

#include "platform/monotonic_clock.h"
#include "platform/quiet_thread.h"
#include "platform/shared_lock.h"

namespace {

constexpr int64_t kNanosPerSecond = 1000000000;
// One tick period, rounded down: a wake-up later than this is counted.
constexpr int64_t kTickPeriodNanos = kTickNumerator / kTickDenominator;
// A modest real-time priority: above every normal thread, below the
// kernel's interrupt threads and the audio server's.
constexpr int kRealtimePriority = 10;
// Later than this behind the schedule, the missed ticks are dropped. A few
// late ticks are run back to back, so the average rate stays exact; after
// a long stall a burst would key hundreds of elements in an instant.
constexpr int64_t kMaxLateNanos = 100 * 1000000;
// Without real-time scheduling, the slice the tick thread asks the fair
// scheduler for (its smallest), and the nice value it takes where allowed.
constexpr uint64_t kShortSliceNanos = 100 * 1000;
constexpr int kBoostedNice = -10;
// A wait for the lock longer than this is counted.
constexpr int64_t kLongLockWaitNanos = 100 * 1000;

struct TickThread {
  pthread_t thread{};
  TickHandler handler = nullptr;
  ChangeHandler changes = nullptr;
  bool try_realtime = false;
  // The sleep between ticks the handler skipped, cut short by a wake-up.
  pthread_mutex_t sleep_mutex = PTHREAD_MUTEX_INITIALIZER;
  pthread_cond_t sleep_cond{};
  bool woken = false;  // guarded by sleep_mutex
  std::atomic<bool> running{false};
  std::atomic<bool> stop{false};
  std::atomic<bool> realtime{false};
  std::atomic<int> refusal{0};
  std::atomic<bool> scheduled{false};  // the thread has set its scheduling
  std::atomic<int64_t> t0_ns{0};
  std::atomic<int64_t> ticks{0};
  std::atomic<int64_t> late_wakeups{0};
  std::atomic<int64_t> skipped_ticks{0};
  std::atomic<int64_t> max_late_ns{0};
  std::atomic<int64_t> max_lock_wait_ns{0};
  std::atomic<int64_t> long_lock_waits{0};
};
TickThread Ticker;
pthread_once_t sleep_cond_once = PTHREAD_ONCE_INIT;

// The sleep's timeout is an absolute CLOCK_MONOTONIC time, as the ticks'.
void InitSleepCond() {
  pthread_condattr_t attr;
  pthread_condattr_init(&attr);
  pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
  pthread_cond_init(&Ticker.sleep_cond, &attr);
  pthread_condattr_destroy(&attr);
}
thread_local bool on_tick_thread = false;

void CountLateness(int64_t late) {
  if (late > kTickPeriodNanos)
    Ticker.late_wakeups.fetch_add(1, std::memory_order_relaxed);
  if (late > Ticker.max_late_ns.load(std::memory_order_relaxed))
    Ticker.max_late_ns.store(late, std::memory_order_relaxed);
}

// Takes the shared lock and counts how long the main program kept it.
void LockForTick() ACQUIRE(SharedLock) {
  int64_t asked = MonotonicNanos();
  LockShared();
  int64_t wait = MonotonicNanos() - asked;
  if (wait > kLongLockWaitNanos)
    Ticker.long_lock_waits.fetch_add(1, std::memory_order_relaxed);
  if (wait > Ticker.max_lock_wait_ns.load(std::memory_order_relaxed))
    Ticker.max_lock_wait_ns.store(wait, std::memory_order_relaxed);
}

timespec ToTimespec(int64_t ns) {
  return {static_cast<time_t>(ns / kNanosPerSecond),
          static_cast<long>(ns % kNanosPerSecond)};
}

// Sleeps until tick `next` is due, or until woken; returns the tick to run:
// `next`, or after a wake-up the first tick of the grid not yet passed.
int64_t SleepUntilTick(int64_t t0, int64_t next) {
  timespec ts = ToTimespec(TickDeadline(t0, next));
  pthread_mutex_lock(&Ticker.sleep_mutex);
  while (!Ticker.woken && !Ticker.stop.load(std::memory_order_acquire)) {
    if (pthread_cond_timedwait(&Ticker.sleep_cond, &Ticker.sleep_mutex, &ts) ==
        ETIMEDOUT) {
      break;
    }
  }
  bool woken = Ticker.woken;
  pthread_mutex_unlock(&Ticker.sleep_mutex);
  if (!woken)
    return next;
  int64_t due = TickDue(t0, MonotonicNanos()) + 1;
  return due < next ? due : next;
}

// Sleeps to each change due before tick `before` and runs it there; the
// lock is not held while sleeping.
void RunChangesBefore(int64_t t0, int64_t change, int64_t before) {
  int64_t limit = TickDeadline(0, before);
  while (change >= 0 && change < limit &&
         !Ticker.stop.load(std::memory_order_acquire)) {
    // To the moment itself: waking early and spinning the rest made the
    // later wake-ups under the fair scheduler come later still, which cost
    // more than the spin saved.
    timespec ts = ToTimespec(t0 + change);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) ==
           EINTR) {
    }
    LockForTick();
    change = Ticker.changes(change);
    UnlockShared();
  }
}

// SCHED_FIFO needs CAP_SYS_NICE or an RLIMIT_RTPRIO above 0; an ordinary
// user gets EPERM and the thread runs with normal scheduling. Returns 0 or
// the refusal.
int TryRealtime(pthread_t thread) {
  int priority = kRealtimePriority;
  rlimit limit;
  if (getrlimit(RLIMIT_RTPRIO, &limit) == 0 && limit.rlim_cur > 0 &&
      limit.rlim_cur < static_cast<rlim_t>(priority)) {
    priority = static_cast<int>(limit.rlim_cur);
  }
  sched_param param{};
  param.sched_priority = priority;
  return pthread_setschedparam(thread, SCHED_FIFO, &param);
}

// sched_setattr's argument (its first version); glibc has no wrapper.
struct SchedAttr {
  uint32_t size;
  uint32_t policy;
  uint64_t flags;
  int32_t nice;
  uint32_t priority;
  uint64_t runtime;  // for normal scheduling: the slice asked for
  uint64_t deadline;
  uint64_t period;
};

// The fair scheduler lets a thread that wakes run at once only when its
// slice ends before what the running thread has left of its own, so with
// the default slice of some milliseconds the tick woke up to 4 ms late
// beside a thread drawing the screen and a busy one on the same CPUs.
// Since Linux 6.12 any thread may ask for a shorter slice (older kernels
// ignore the request); a lower nice value, where the system allows it
// (CAP_SYS_NICE or an RLIMIT_NICE), gives it more weight too. Refusals
// leave the thread as it was.
void AskForPromptWakeUps() {
  SchedAttr attr{};
  attr.size = sizeof attr;
  attr.policy = SCHED_OTHER;
  attr.runtime = kShortSliceNanos;
  attr.nice = kBoostedNice;
  if (syscall(SYS_sched_setattr, 0, &attr, 0) == 0)
    return;
  errno = 0;
  int nice = getpriority(PRIO_PROCESS, 0);  // this thread's
  if (errno != 0 || nice <= kBoostedNice)
    return;
  attr.nice = nice;
  syscall(SYS_sched_setattr, 0, &attr, 0);
}

// Run on the thread itself before its first tick, so that even the first
// sleep has the scheduling the thread keeps.
void SetUpScheduling() {
  int refusal = Ticker.try_realtime ? TryRealtime(pthread_self()) : 0;
  bool realtime = Ticker.try_realtime && refusal == 0;
  if (!realtime)
    AskForPromptWakeUps();
  Ticker.refusal.store(refusal);
  Ticker.realtime.store(realtime);
  Ticker.scheduled.store(true);
  Ticker.scheduled.notify_all();
}

void* RunTicks(void*) {
  on_tick_thread = true;
  SetUpScheduling();
  // A normal thread's sleeps end up to 50 us late by default, so that the
  // kernel can merge wake-ups; the key-line changes want their moment.
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
  int64_t t0 = Ticker.t0_ns.load();
  int64_t n = 1;
  while (!Ticker.stop.load(std::memory_order_acquire)) {
    int64_t deadline = TickDeadline(t0, n);
    timespec ts = ToTimespec(deadline);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) ==
           EINTR) {
    }
    if (Ticker.stop.load(std::memory_order_acquire))
      break;
    int64_t now = MonotonicNanos();
    CountLateness(now - deadline);
    // Skip to the last tick due and stay on the original grid of deadlines.
    if (now - deadline > kMaxLateNanos) {
      int64_t due = TickDue(t0, now);
      Ticker.skipped_ticks.fetch_add(due - n, std::memory_order_relaxed);
      n = due;
    }
    // A wake-up from here on finds the handler's answer still to come, so
    // it is not lost: the sleep below sees it.
    pthread_mutex_lock(&Ticker.sleep_mutex);
    Ticker.woken = false;
    pthread_mutex_unlock(&Ticker.sleep_mutex);
    LockForTick();
    int64_t next = Ticker.handler(n);
    int64_t change = Ticker.changes ? Ticker.changes(TickDeadline(0, n)) : -1;
    UnlockShared();
    Ticker.ticks.fetch_add(1, std::memory_order_relaxed);
    if (next <= n)
      next = n + 1;
    RunChangesBefore(t0, change, next);
    n = next == n + 1 ? next : SleepUntilTick(t0, next);
  }
  return nullptr;
}

}  // namespace

// n * num / den as q * num + r * num / den with n = q * den + r: r * num
// stays below 1193182 * 5957 * 10^9 < 2^63, and q * num is small for any
// run shorter than centuries. 32-bit machines have no 128-bit integers.
int64_t TickDeadline(int64_t t0_ns, int64_t n) {
  int64_t q = n / kTickDenominator;
  int64_t r = n % kTickDenominator;
  return t0_ns + q * kTickNumerator + r * kTickNumerator / kTickDenominator;
}

// The largest n with n * num / den (rounded down) <= now - t0, that is
// n * num < e * den with e = now - t0 + 1, so n = (e * den - 1) div num.
// With e = a * num + b: e * den - 1 = a * den * num + (b * den - 1), and
// b * den < 2^63 again.
int64_t TickDue(int64_t t0_ns, int64_t now_ns) {
  if (now_ns < t0_ns)
    return -1;
  int64_t e = now_ns - t0_ns + 1;
  int64_t a = e / kTickNumerator;
  int64_t b = e % kTickNumerator;
  if (b == 0)
    return a * kTickDenominator - 1;
  return a * kTickDenominator + (b * kTickDenominator - 1) / kTickNumerator;
}

int StartTickThread(TickHandler handler, bool try_realtime,
                    ChangeHandler changes) {
  if (Ticker.running.load())
    return EBUSY;
  pthread_once(&sleep_cond_once, InitSleepCond);
  Ticker.handler = handler;
  Ticker.changes = changes;
  Ticker.try_realtime = try_realtime;
  Ticker.scheduled.store(false);
  Ticker.stop.store(false);
  Ticker.ticks.store(0);
  Ticker.late_wakeups.store(0);
  Ticker.skipped_ticks.store(0);
  Ticker.max_late_ns.store(0);
  Ticker.max_lock_wait_ns.store(0);
  Ticker.long_lock_waits.store(0);
  Ticker.t0_ns.store(MonotonicNanos());
  int result = StartQuietThread(&Ticker.thread, RunTicks, nullptr);
  if (result != 0)
    return result;
  Ticker.scheduled.wait(false);
  Ticker.running.store(true);
  return 0;
}

void WakeTickThread() {
  if (!Ticker.running.load())
    return;
  pthread_mutex_lock(&Ticker.sleep_mutex);
  Ticker.woken = true;
  pthread_cond_signal(&Ticker.sleep_cond);
  pthread_mutex_unlock(&Ticker.sleep_mutex);
}

void StopTickThread() {
  if (!Ticker.running.load())
    return;
  Ticker.stop.store(true, std::memory_order_release);
  WakeTickThread();
  pthread_join(Ticker.thread, nullptr);
  Ticker.running.store(false);
  Ticker.realtime.store(false);
}

bool TickThreadRunning() {
  return Ticker.running.load();
}

bool TickThreadRealtime() {
  return Ticker.realtime.load();
}

int TickRealtimeRefusal() {
  return Ticker.refusal.load();
}

TickStats TickThreadStats() {
  TickStats stats;
  stats.t0_ns = Ticker.t0_ns.load();
  stats.ticks = Ticker.ticks.load();
  stats.late_wakeups = Ticker.late_wakeups.load();
  stats.skipped_ticks = Ticker.skipped_ticks.load();
  stats.max_late_ns = Ticker.max_late_ns.load();
  stats.max_lock_wait_ns = Ticker.max_lock_wait_ns.load();
  stats.long_lock_waits = Ticker.long_lock_waits.load();
  return stats;
}

int64_t TickThreadDueTick() {
  if (!Ticker.running.load())
    return -1;
  return TickDue(Ticker.t0_ns.load(), MonotonicNanos());
}

bool OnTickThread() {
  return on_tick_thread;
}
