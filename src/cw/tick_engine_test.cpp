#include "cw/tick_engine.h"

#include "contest/band_mode.h"
#include "contest/contest_params.h"
#include "contest/settings.h"
#include "cw/cw_messages.h"
#include "cw/key_line.h"
#include "cw/morse_sender.h"
#include "platform/console_screen.h"
#include "platform/ports.h"
#include "platform/shared_lock.h"
#include "testing/keyer_fixture.h"
#include "testing/module_resets.h"
#include "testing/test_util.h"

class TickEngineTest : public ContestDirTest {
 protected:
  void SetUp() override {
    ContestDirTest::SetUp();
    TickEngineReset();
  }
};

TEST_F(TickEngineTest, TenOfElevenTicksStepTheEngine) {
  for (int i = 0; i < 10; ++i)
    StepTick();
  EXPECT_EQ(Ticks.engine_steps, 10u);  // the first ten step the engine
  EXPECT_EQ(Ticks.user_ticks, 0u);
  StepTick();  // the eleventh is the user tick
  EXPECT_EQ(Ticks.engine_steps, 10u);
  EXPECT_EQ(Ticks.user_ticks, 1u);
  for (int i = 11; i < 22; ++i)
    StepTick();
  EXPECT_EQ(Ticks.engine_steps, 20u);
  EXPECT_EQ(Ticks.user_ticks, 2u);
}

TEST(TickEngineClockTest, ClockTextFromTheTimeOfDayCount) {
  static const struct {
    uint32_t t;
    const char* text;
  } cases[] = {
      {0, "00:00:00"},     {18, "00:00:00"},
      {19, "00:00:01"},    {1092, "00:01:00"},
      {65535, "01:00:00"}, {23 * 65535 + 59 * 1092 + 1091, "23:59:59"}};
  for (const auto& c : cases)
    EXPECT_EQ(ClockText(c.t), c.text) << c.t;
}

TEST_F(TickEngineTest, UserTickDrawsTheClockAndCountsWorkingTime) {
  wall_.now = UtcMicros(2026, 12, 22, 14, 5, 9);
  WorkingTime = 100;
  for (int i = 0; i < 8; ++i)
    ClockTick();
  EXPECT_EQ(CellsText(71, 1, 8), "        ");  // drawn on every 9th user tick
  ClockTick();
  EXPECT_EQ(CellsText(71, 1, 8), "14:05:09");
  EXPECT_EQ(WorkingTime, 109);
  SetWorkingTimeCounting(false);
  ClockTick();
  EXPECT_EQ(WorkingTime, 109);
}

TEST_F(TickEngineTest, CqRepeatQueuesMessageOneWhenTheBufferIsEmpty) {
  SetMessage(1, "CQ TEST SP9ABC");
  LoadKeyerMessages();
  CqRepeat.on = true;
  CqRepeat.delay = 90;
  for (int i = 0; i < 90; ++i)
    ClockTick();
  EXPECT_EQ(SendBufferCopy(), "");
  ReplaceSendBuffer("TU");
  ClockTick();  // counter 91, but the buffer is busy
  EXPECT_EQ(SendBufferCopy(), "TU");
  ReplaceSendBuffer("");
  ClockTick();
  EXPECT_EQ(SendBufferCopy(), std::string("CQ TEST SP9ABC") + kRepeatMarker);
}

TEST_F(TickEngineTest, CapsLockSwitchesPttInSsbOnly) {
  PortOptions sim;
  sim.simulated = true;
  ASSERT_EQ(ReadPortList(sim), 0);
  SetKeyPort(Ports.com_base[2] + 4);
  EXPECT_EQ(SelectKeyLine(Params.key_port), "COM2");
  ClearCapsLockFlag();
  SetKeyerMode(kModeSsb);
  console_.SetCapsLock(true);
  ClockTick();
  EXPECT_TRUE(ReadRegister(Key.key_port) & 0x02);
  console_.SetCapsLock(false);
  ClockTick();
  EXPECT_FALSE(ReadRegister(Key.key_port) & 0x02);
  SetKeyerMode(kModeCw);
  console_.SetCapsLock(true);
  ClockTick();
  EXPECT_FALSE(ReadRegister(Key.key_port) & 0x02);
  PortsReset();
}

namespace {

class TickKeyerTest : public KeyerTest {
 protected:
  // Timer ticks until the send buffer is empty or holds text (as `text`
  // says); returns the user ticks that passed, -1 when it never happened.
  int UserTicksUntil(bool text, int max_ticks = 100000) {
    uint64_t start = UserTicks();
    for (int i = 0; i < max_ticks; ++i) {
      if (SendBufferCopy().empty() != text)
        return static_cast<int>(UserTicks() - start);
      StepTick();
    }
    return -1;
  }
  uint64_t UserTicks() {
    SharedGuard guard;
    return Ticks.user_ticks;
  }
};

TEST_F(TickKeyerTest, CqRepeatStartsAfterSixUserTicksThenWaits91) {
  SetMessage(1, "E");
  LoadKeyerMessages();
  EXPECT_TRUE(ToggleCqRepeat(90));
  EXPECT_EQ(UserTicksUntil(true), 6);
  EXPECT_EQ(SendBufferCopy(), std::string("E") + kRepeatMarker);
  for (int round = 0; round < 3; ++round) {
    ASSERT_GE(UserTicksUntil(false), 0);
    EXPECT_EQ(CqRepeatCopy().counter, 0);  // the marker ends the message
    EXPECT_EQ(UserTicksUntil(true), 91) << round;
  }
  EXPECT_FALSE(ToggleCqRepeat(90));
  ASSERT_GE(UserTicksUntil(false), 0);
  EXPECT_EQ(UserTicksUntil(true, 20000), -1);
}

TEST_F(TickKeyerTest, EscPausesTheRepeatAndF1ResumesWithAnImmediateCq) {
  SetMessage(1, "E");
  LoadKeyerMessages();
  ToggleCqRepeat(90);
  ASSERT_EQ(UserTicksUntil(true), 6);
  StopSending();  // Esc
  EXPECT_EQ(UserTicksUntil(true, 11 * 200), -1);
  EXPECT_EQ(CqRepeatCopy().counter, 0);
  // F1: resumed 5 ticks early, with message 1 queued at once.
  ResumeCqRepeat();
  AppendToSendBuffer(std::string("E") + kRepeatMarker);
  EXPECT_EQ(CqRepeatCopy().counter, 85);
  ASSERT_GE(UserTicksUntil(false), 0);
  EXPECT_EQ(UserTicksUntil(true), 91);
  // Another message key pauses it between repetitions.
  ASSERT_GE(UserTicksUntil(false), 0);
  PauseCqRepeat();
  AppendToSendBuffer("T");
  ASSERT_GE(UserTicksUntil(false), 0);
  EXPECT_EQ(UserTicksUntil(true, 11 * 200), -1);
}

// A job-control stop in the middle of a CQ in CW, the lines released; the
// keyer may go on in the background for a while (bg) before the program is
// the foreground job again. The CQ is cut short as Esc cuts it: nothing
// comes back on the air, and the next message starts with PTT.
TEST_F(TickKeyerTest, AStopCutsTheSendingShortAsEscDoes) {
  static const struct {
    const char* what;
    int before;      // ticks sent before the stop
    int background;  // ticks run before the foreground again
  } cases[] = {
      {"key down, straight to fg", 40, 0},
      {"in a gap, straight to fg", 33, 0},
      {"key down, on in the background", 40, 30},
      {"in a gap, on in the background", 33, 200},
  };
  SetKeyerMode(kModeCw);
  ASSERT_EQ(StartTicks(kManualTicks), 0);
  for (const auto& c : cases) {
    RecordPortEvents(true);
    ReplaceSendBuffer("CQ TEST");
    TimerTicks(c.before);
    ASSERT_EQ(ReadRegister(reg_) & 0x02, 0x02) << c.what;  // PTT on
    NoteJobStop();  // the stop hooks, as the signal runs them
    ReleaseAllPorts();
    TimerTicks(c.background);
    size_t at_resume = PortEvents().size();
    ResumeAllPorts();  // the foreground job again
    TimerTicks(400);
    EXPECT_EQ(SendBufferCopy(), "") << c.what;
    EXPECT_TRUE(CqRepeatCopy().paused) << c.what;
    std::vector<PortEvent> after = PortEvents();
    for (size_t i = at_resume; i < after.size(); ++i)
      EXPECT_EQ(after[i].level, 0) << c.what << ": line " << after[i].line;
    EXPECT_EQ(ReadRegister(reg_) & 0x03, 0) << c.what;

    ReplaceSendBuffer("E");  // the next message
    ASSERT_LT(TicksUntilEmpty(400), 400) << c.what;
    TimerTicks(20);
    int lines = 0;  // COM2's lines as the events leave them
    for (const PortEvent& e : PortEvents()) {
      if (e.port != "COM2")
        continue;
      lines = e.level ? lines | (1 << e.line) : lines & ~(1 << e.line);
      EXPECT_FALSE((lines & 0x01) && !(lines & 0x02))
          << c.what << ": key down without PTT at tick " << e.tick;
    }
    EXPECT_FALSE(Marks().empty()) << c.what;
    EXPECT_EQ(ReadRegister(reg_) & 0x03, 0) << c.what;
  }
  StopTicks();
}

// What the tick keeps, for comparing two runs.
struct TickRecord {
  int32_t working_time;
  uint64_t user_ticks, engine_steps;
  uint32_t tick_divider;
  uint8_t clock_divider;
  int32_t cq_counter;
  std::string clock;
  std::vector<PortEvent> events;
  bool operator==(const TickRecord&) const = default;
};

// Runs `ticks` timer ticks with a message queued just before tick 7000 and
// the wall clock moved at tick 9000, either every tick or only those the
// engine asks for (as the thread does, woken at tick 7000). Counts the
// handler's calls.
TickRecord RunTicks(bool only_needed, int64_t ticks, FixedWallClock* wall,
                    int64_t* calls) {
  *calls = 0;
  int64_t tick = 1;
  bool moved = false;
  while (tick <= ticks) {
    if (tick == 7000)
      ReplaceSendBuffer("TEST");
    if (tick >= 9000 && !moved) {
      wall->now += 30 * 1000000;
      moved = true;
    }
    int64_t next;
    {
      SharedGuard guard;
      next = RunTick(tick);
    }
    ++*calls;
    if (!only_needed)
      next = tick + 1;
    else if (tick < 7000 && next > 7000)
      next = 7000;  // woken by the text
    else if (tick < ticks && next > ticks)
      next = ticks;  // the end of the run: the last tick runs
    tick = next;
  }
  SharedGuard guard;
  return {WorkingTime,         Ticks.user_ticks,    Ticks.engine_steps,
          Ticks.tick_divider,  Ticks.clock_divider, CqRepeat.counter,
          CellsText(71, 1, 8), PortEvents()};
}

TEST_F(TickKeyerTest, IdleTicksAreSkippedWithTheCountersExact) {
  SetKeyerMode(kModeCw);
  WorkingTime = 1000;
  ToggleCqRepeat(90);
  PauseCqRepeat();               // paused: not counting
  const int64_t kTicks = 40000;  // about 200 s
  int64_t every_calls = 0, needed_calls = 0;
  TickRecord every = RunTicks(false, kTicks, &wall_, &every_calls);
  ASSERT_GT(every.events.size(), 10u);

  ResetAllModules();
  SetUp();
  SetKeyerMode(kModeCw);
  WorkingTime = 1000;
  ToggleCqRepeat(90);
  PauseCqRepeat();
  TickRecord needed = RunTicks(true, kTicks, &wall_, &needed_calls);
  EXPECT_EQ(needed, every);
  EXPECT_EQ(every.working_time, 1000 + static_cast<int32_t>(kTicks / 11));
  EXPECT_EQ(every.clock, "10:00:30");
  // Idle, the tick runs about twice a second: once per clock update.
  EXPECT_EQ(every_calls, kTicks);
  EXPECT_LT(needed_calls, kTicks / 10);
}

TEST_F(TickKeyerTest, EveryTickRunsWhileSendingCountingOrCapsLockHeld) {
  auto next_after = [](int64_t tick) {
    SharedGuard guard;
    return RunTick(tick) - tick;
  };
  int64_t tick = 1;
  EXPECT_GT(next_after(tick++), 1);  // nothing to do
  ReplaceSendBuffer("E");
  EXPECT_EQ(next_after(tick++), 1);
  ToggleCqRepeat(900);
  StopSending();  // paused, and the buffer empty
  // That engine step lets PTT go; nothing is left to do after it.
  EXPECT_GT(next_after(tick++), 1);
  ResumeCqRepeat();
  EXPECT_EQ(next_after(tick++), 1);
  PauseCqRepeat();
  SetKeyerMode(kModeSsb);
  console_.SetCapsLock(true);
  EXPECT_EQ(next_after(tick++), 1);
  console_.SetCapsLock(false);
  // The PTT that Caps Lock put on goes off on the next user tick.
  while (next_after(tick) == 1 && tick < 100)
    ++tick;
  EXPECT_LT(tick, 100);
  EXPECT_EQ(ReadRegister(reg_) & 0x02, 0);
}

// The ticks an idle thread slept through count as key-up time: a text queued
// long after the last one starts at once, with no word gap waited for.
TEST_F(TickKeyerTest, TextAfterAnIdleSleepStartsAtOnce) {
  SetKeyerMode(kModeCw);
  ReplaceSendBuffer("E");
  int64_t tick = 1;
  for (;;) {
    SharedGuard guard;
    int64_t next = RunTick(tick);
    if (next > tick + 1)
      break;  // idle: the thread sleeps
    tick = next;
  }
  tick += 2000;  // woken by the text, ten seconds on
  AppendToSendBuffer("E");
  for (int64_t last = tick + 2; tick <= last; ++tick) {
    SharedGuard guard;
    RunTick(tick);
  }
  std::vector<KeyMark> marks = Marks();
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_LE(marks[1].down, tick);  // within two ticks (one may be a user tick)
}

// Idle in SSB the tick still runs every user tick, where Caps Lock is
// sampled: pressed during the sleep, PTT is on at the next user tick.
TEST_F(TickKeyerTest, IdleInSsbCapsLockStillSwitchesPttWithinAUserTick) {
  SetKeyerMode(kModeSsb);
  int64_t tick = 1;
  int64_t next = 0;
  for (int i = 0; i < 30; ++i) {
    SharedGuard guard;
    next = RunTick(tick);
    EXPECT_LE(next - tick, 11) << tick;
    tick = next;
  }
  console_.SetCapsLock(true);
  {
    SharedGuard guard;
    RunTick(tick);
    EXPECT_EQ(Ticks.tick_divider, 0u);  // a user tick
  }
  EXPECT_EQ(ReadRegister(reg_) & 0x02, 0x02);
}

}  // namespace

namespace {

// A tick source standing for the thread: the test says which tick is due.
int64_t fake_due_tick = 0;
const TickSource kFakeThread = {
    [](int64_t (*)(int64_t), int64_t (*)(int64_t)) { return 0; }, [] {},
    nullptr, [] { return fake_due_tick; }};

// The tick on which message 1 is queued when the CQ repeat is switched on
// at tick `switch_at`, the ticks run either all or as an idle thread runs
// them (woken at the switch).
int64_t CqQueuedAt(bool only_needed, int64_t switch_at) {
  int64_t tick = 1;
  while (tick < 5000) {
    if (tick >= switch_at && !CqRepeatCopy().on) {
      fake_due_tick = switch_at;
      ToggleCqRepeat(90);
      if (only_needed)
        tick = switch_at + 1;  // woken: the next tick of the grid
    }
    int64_t next;
    {
      SharedGuard guard;
      next = RunTick(tick);
    }
    if (!SendBufferCopy().empty())
      return tick;
    tick = only_needed ? next : tick + 1;
  }
  return -1;
}

TEST_F(TickKeyerTest, ASwitchDuringAnIdleSleepCountsFromTheSwitch) {
  SetMessage(1, "E");
  LoadKeyerMessages();
  SetKeyerMode(kModeCw);  // idle, the tick sleeps from clock to clock
  ASSERT_EQ(StartTicks(kFakeThread), 0);
  int64_t every = CqQueuedAt(false, 340);
  StopTicks();
  ResetAllModules();
  SetUp();
  SetMessage(1, "E");
  LoadKeyerMessages();
  SetKeyerMode(kModeCw);
  ASSERT_EQ(StartTicks(kFakeThread), 0);
  int64_t needed = CqQueuedAt(true, 340);
  StopTicks();
  EXPECT_GT(every, 340);
  EXPECT_EQ(needed, every);
  // The sixth user tick after tick 340 (user ticks fall on multiples of 11).
  EXPECT_EQ(every, (340 / 11 + 6) * 11);
}

}  // namespace
