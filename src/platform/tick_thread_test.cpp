#include "platform/tick_thread.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>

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

void CountTick() {
  // The handler runs inside the shared lock, which is recursive: taking it
  // again, as the tick's own steps do, must not block.
  SharedGuard guard;
  std::lock_guard<std::mutex> lock(counter.mutex);
  ++counter.calls;
  counter.changed.notify_all();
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
