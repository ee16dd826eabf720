#include "platform/tick_thread.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <vector>

#include "platform/monotonic_clock.h"
#include "platform/shared_lock.h"

namespace {

TEST(TickThreadTest, DeadlinesFollowTheTimerExactly) {
  const int64_t t0 = 123456789;
  static const struct {
    int64_t n;
    int64_t offset;
  } cases[] = {
      {0, 0},
      {1, 4992532},              // 5957e9 / 1193182, rounded down
      {1193181, 5956995007467},  // both sides of the 64-bit split
      {1193182, 5957000000000},  // exactly 5957 s: no error adds up
      {1193183, 5957004992532},
      {2 * 1193182, 11914000000000},
      {63072000000, 314889014416912088},  // ten years: beyond 64-bit products
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TickDeadline(t0, c.n), t0 + c.offset) << c.n;
  }
}

TEST(TickThreadTest, TickDueIsTheLastDeadlinePassed) {
  const int64_t t0 = 5000000000;
  EXPECT_EQ(TickDue(t0, t0 - 1), -1);
  for (int64_t n :
       {0LL, 1LL, 2LL, 200LL, 1193181LL, 1193182LL, 63072000000LL}) {
    int64_t at = TickDeadline(t0, n);
    EXPECT_EQ(TickDue(t0, at), n) << n;
    EXPECT_EQ(TickDue(t0, TickDeadline(t0, n + 1) - 1), n) << n;
    if (n > 0) {
      EXPECT_EQ(TickDue(t0, at - 1), n - 1) << n;
    }
  }
}

struct Counter {
  std::mutex mutex;
  std::condition_variable changed;
  int calls = 0;
};
Counter counter;

int64_t CountTick(int64_t tick) {
  // The handler runs inside the shared lock, which is recursive: taking it
  // again, as the tick's own steps do, must not block.
  SharedGuard guard;
  std::lock_guard<std::mutex> lock(counter.mutex);
  ++counter.calls;
  counter.changed.notify_all();
  return tick + 1;
}

// Waits (not a timing assertion: the bound is only there so a broken
// thread fails the test instead of hanging it) until the handler has run
// `calls` times in all.
bool WaitForCalls(int calls) {
  std::unique_lock<std::mutex> lock(counter.mutex);
  return counter.changed.wait_for(lock, std::chrono::seconds(10),
                                  [&] { return counter.calls >= calls; });
}

TEST(TickThreadTest, RunsTheHandlerUntilStopped) {
  ASSERT_FALSE(TickThreadRunning()) << "an earlier test left a tick running";
  ASSERT_EQ(StartTickThread(CountTick), 0);
  EXPECT_TRUE(TickThreadRunning());
  EXPECT_EQ(StartTickThread(CountTick), EBUSY);
  EXPECT_TRUE(WaitForCalls(20));
  RecordProperty("realtime", TickThreadRealtime() ? "SCHED_FIFO" : "normal");
  StopTickThread();
  EXPECT_FALSE(TickThreadRunning());
  EXPECT_FALSE(TickThreadRealtime());
  StopTickThread();  // nothing runs: harmless

  // The thread starts again after a stop.
  int before;
  {
    std::lock_guard<std::mutex> lock(counter.mutex);
    before = counter.calls;
  }
  ASSERT_EQ(StartTickThread(CountTick), 0);
  EXPECT_TRUE(WaitForCalls(before + 5));
  StopTickThread();
  EXPECT_FALSE(TickThreadRunning());
}

}  // namespace

namespace {

struct Sleeper {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<int64_t> ticks;
};
Sleeper sleeper;

// Asks after every tick to sleep for about an hour and a half.
int64_t SleepLong(int64_t tick) {
  std::lock_guard<std::mutex> lock(sleeper.mutex);
  sleeper.ticks.push_back(tick);
  sleeper.changed.notify_all();
  return tick + 1000000;
}

bool WaitForTicks(size_t count) {
  std::unique_lock<std::mutex> lock(sleeper.mutex);
  return sleeper.changed.wait_for(lock, std::chrono::seconds(10), [&] {
    return sleeper.ticks.size() >= count;
  });
}

TEST(TickThreadTest, AWakeUpEndsTheSleepOnTheNextTickOfTheGrid) {
  ASSERT_FALSE(TickThreadRunning()) << "an earlier test left a tick running";
  ASSERT_EQ(StartTickThread(SleepLong), 0);
  ASSERT_TRUE(WaitForTicks(1));
  WakeTickThread();
  ASSERT_TRUE(WaitForTicks(2));
  StopTickThread();  // ends the second sleep at once
  std::lock_guard<std::mutex> lock(sleeper.mutex);
  EXPECT_EQ(sleeper.ticks[0], 1);
  // The woken tick is a later one of the same grid, long before the one
  // asked for.
  EXPECT_GT(sleeper.ticks[1], 1);
  EXPECT_LT(sleeper.ticks[1], 1000001);
}

}  // namespace

namespace {

// After each tick asks for a change 2 ms later, and at that change for
// none: the thread must sleep to each and call it there, between ticks.
struct ChangeLog {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<int64_t> ticks;  // grid times of the ticks' calls
  std::vector<std::pair<int64_t, int64_t>> changes;  // asked for, run at
};
ChangeLog change_log;
constexpr int64_t kChangeAfterTick = 2000000;

int64_t EveryTick(int64_t tick) {
  return tick + 1;
}

int64_t ChangeAfterEachTick(int64_t grid_ns) {
  int64_t now = MonotonicNanos() - TickThreadStats().t0_ns;
  std::lock_guard<std::mutex> lock(change_log.mutex);
  bool on_tick = (grid_ns - TickDeadline(0, TickDue(0, grid_ns))) == 0;
  if (on_tick) {
    change_log.ticks.push_back(grid_ns);
    return grid_ns + kChangeAfterTick;
  }
  change_log.changes.push_back({grid_ns, now});
  change_log.changed.notify_all();
  return -1;
}

TEST(TickThreadTest, SleepsToEachChangeBetweenTheTicks) {
  ASSERT_FALSE(TickThreadRunning()) << "an earlier test left a tick running";
  ASSERT_EQ(StartTickThread(EveryTick, false, ChangeAfterEachTick), 0);
  {
    std::unique_lock<std::mutex> lock(change_log.mutex);
    ASSERT_TRUE(change_log.changed.wait_for(lock, std::chrono::seconds(10), [] {
      return change_log.changes.size() >= 20;
    }));
  }
  StopTickThread();
  std::lock_guard<std::mutex> lock(change_log.mutex);
  for (size_t i = 0; i < change_log.changes.size(); ++i) {
    auto [asked, ran] = change_log.changes[i];
    EXPECT_EQ(asked, change_log.ticks[i] + kChangeAfterTick) << i;
    EXPECT_GE(ran, asked) << i;  // never early
  }
}

}  // namespace

namespace {

// What the tick thread's scheduling was while it ran a tick.
struct SeenScheduling {
  std::atomic<int> policy{-1};
  std::atomic<uint64_t> slice_ns{0};
  std::atomic<int> nice{0};
};
SeenScheduling seen;

int64_t NoteScheduling(int64_t tick) {
  struct {
    uint32_t size, policy;
    uint64_t flags;
    int32_t nice;
    uint32_t priority;
    uint64_t runtime, deadline, period;
  } attr{};
  if (syscall(SYS_sched_getattr, 0, &attr, sizeof attr, 0) == 0) {
    seen.slice_ns = attr.runtime;
    seen.nice = attr.nice;
  }
  seen.policy = sched_getscheduler(0);
  return tick + 1;
}

// Linux 6.12 and later keep the slice a normal thread asks for.
bool KernelKeepsSlices() {
  utsname u;
  int major = 0, minor = 0;
  return uname(&u) == 0 &&
         std::sscanf(u.release, "%d.%d", &major, &minor) == 2 &&
         (major > 6 || (major == 6 && minor >= 12));
}

TEST(TickThreadTest, WithoutRealTimeTheThreadAsksForPromptWakeUps) {
  for (bool try_realtime : {false, true}) {
    ASSERT_FALSE(TickThreadRunning()) << "an earlier test left a tick running";
    seen.policy = -1;
    ASSERT_EQ(StartTickThread(NoteScheduling, try_realtime), 0);
    bool realtime = TickThreadRealtime();
    int64_t start = MonotonicNanos();  // bound only, so a hang fails
    while (seen.policy == -1 && MonotonicNanos() - start < 10000000000) {
      sched_yield();
    }
    StopTickThread();
    SCOPED_TRACE(try_realtime ? "real-time asked" : "not asked");
    if (realtime) {
      // The fallback must not undo what was granted.
      EXPECT_EQ(seen.policy, SCHED_FIFO);
      continue;
    }
    EXPECT_EQ(seen.policy, SCHED_OTHER);
    EXPECT_LE(seen.nice, getpriority(PRIO_PROCESS, 0));
    if (KernelKeepsSlices()) {
      EXPECT_EQ(seen.slice_ns, 100000u);
    }
  }
}

}  // namespace
