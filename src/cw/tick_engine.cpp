#include "cw/tick_engine.h"

#include <time.h>

#include <atomic>
#include <cstdio>

#include "contest/band_mode.h"
#include "contest/settings.h"
#include "cw/key_line.h"
#include "cw/keyer_state.h"
#include "cw/morse_sender.h"
#include "platform/exit_path.h"
#include "platform/ports.h"
#include "platform/program_clock.h"
#include "platform/tick_thread.h"

TickEngine Ticks;

const TickSource kThreadTicks = {
    [](int64_t (*handler)(int64_t), int64_t (*changes)(int64_t)) {
      return StartTickThread(handler, true, changes);
    },
    StopTickThread, WakeTickThread, TickThreadDueTick};
const TickSource kManualTicks = {nullptr, nullptr, nullptr, nullptr};

namespace {

constexpr uint32_t kTicksPerUserTick = 11;
constexpr uint8_t kUserTicksPerClock = 9;

TickConsole Connected GUARDED_BY(SharedLock);

bool CapsLockOn() REQUIRES(SharedLock) {
  return Connected.caps_lock != nullptr && Connected.caps_lock();
}

// The source that was started, so that StopTicks stops that one.
const TickSource* started_source = nullptr;

// Set by the exit cleanup so that no tick keys anything after the key line
// has been released. The cleanup also waits (briefly, with nothing but
// atomics and nanosleep, so it is safe in a signal handler) for a tick
// that is under way to finish: otherwise its key-down could land after the
// release. A tick that crashed never finishes, hence the bound.
std::atomic<bool> ticks_silenced{false};
std::atomic<bool> tick_under_way{false};

void SilenceTicks() {
  ticks_silenced = true;
  for (int i = 0; i < 200 && tick_under_way; ++i) {
    timespec pause = {0, 100000};  // 0.1 ms, 20 ms at most
    nanosleep(&pause, nullptr);
  }
}

// Set at a job-control stop, taken when the lines are given back.
std::atomic<bool> stopped{false};

void CutSendingAfterStop() {
  if (!stopped.exchange(false))
    return;
  SharedGuard guard;
  StopSendingLocked();
  if (Inputs.mode == kModeCw)
    PttOff();
}

// The tick thread calls this with the shared lock held.
int64_t ThreadTick(int64_t tick) {
  SharedLock.AssertHeld();
  tick_under_way = true;
  int64_t next = tick + 1;
  if (!ticks_silenced)
    next = RunTick(tick);
  tick_under_way = false;
  return next;
}

// The tick thread calls this with the shared lock held, at the moment of
// each key-line change that standard timing puts between two ticks.
int64_t ThreadKeyChanges(int64_t grid_ns) {
  SharedLock.AssertHeld();
  tick_under_way = true;
  int64_t next = kNoChange;
  if (!ticks_silenced)
    next = RunKeyChanges(grid_ns);
  tick_under_way = false;
  return next;
}

void DrawClock() REQUIRES(SharedLock) {
  if (Connected.show_clock != nullptr)
    Connected.show_clock(ClockText(TimeOfDayTicks()));
}

// The ticks skipped while nothing needed them, counted as if each had run:
// of every 11 one is a user tick, which counts the CQ repeat and the
// operating time and moves the clock on. The clock is drawn once if it
// was due within them.
void CountSkippedTicks(int64_t count) REQUIRES(SharedLock) {
  uint64_t total = Ticks.tick_divider + static_cast<uint64_t>(count);
  uint64_t users = total / kTicksPerUserTick;
  Ticks.tick_divider = static_cast<uint32_t>(total % kTicksPerUserTick);
  Ticks.engine_steps += static_cast<uint64_t>(count) - users;
  CountIdleEngineSteps(count - static_cast<int64_t>(users));
  Ticks.user_ticks += users;
  if (users == 0)
    return;
  int32_t user_count = static_cast<int32_t>(users);
  if (CqRepeat.on && !CqRepeat.paused)
    CqRepeat.counter += user_count;
  if (Inputs.working_time_counting)
    WorkingTime += user_count;
  uint64_t clock = Ticks.clock_divider + users;
  Ticks.clock_divider = static_cast<uint8_t>(clock % kUserTicksPerClock);
  if (clock >= kUserTicksPerClock)
    DrawClock();
}

// Whether every tick matters now: something is being sent or the engine
// has still to let PTT go, the CQ repeat counts or is due, or Caps Lock
// holds PTT in SSB (or has just let it go, which the next user tick does).
bool EveryTickNeeded() REQUIRES(SharedLock) {
  if (!EngineIdle())
    return true;
  if (!CqRepeat.paused && (CqRepeat.on || CqRepeat.counter > CqRepeat.delay)) {
    return true;
  }
  if (Inputs.mode == kModeSsb)
    return CapsLockOn() || Ticks.caps_ptt;
  return false;
}

// The tick to wake for when idle. The user ticks come every 11th timer
// tick and the clock is drawn on every 9th of them. In SSB every user tick
// samples Caps Lock, so that PTT follows it within one user tick; otherwise
// the next clock update is the first thing due.
int64_t NextIdleTick() REQUIRES(SharedLock) {
  int64_t next_user = Ticks.tick + kTicksPerUserTick - Ticks.tick_divider;
  if (Inputs.mode == kModeSsb)
    return next_user;
  int64_t more_users = kUserTicksPerClock - 1 - Ticks.clock_divider;
  return next_user + more_users * kTicksPerUserTick;
}

// Counts the ticks an idle thread has slept through up to the one due now,
// so that a change made now applies from now on. Only while idle: a busy
// thread runs every tick itself, and a tick counted here is not run.
void CatchUpIdleTicks() REQUIRES(SharedLock) {
  if (started_source == nullptr || started_source->due_tick == nullptr ||
      EveryTickNeeded()) {
    return;
  }
  int64_t due = started_source->due_tick();
  if (due > Ticks.tick) {
    CountSkippedTicks(due - Ticks.tick);
    Ticks.tick = due;
  }
}

void EngineOrUserTick() REQUIRES(SharedLock) {
  SetPortEventTick(Ticks.tick);
  Keyer.tick = Ticks.tick;
  if (++Ticks.tick_divider >= kTicksPerUserTick) {
    Ticks.tick_divider = 0;
    ClockTick();
  } else {
    ++Ticks.engine_steps;
    EngineTick();
  }
}

}  // namespace

void TickEngineReset() {
  SharedGuard guard;
  Ticks = TickEngine{};
  ticks_silenced = false;
  stopped = false;
}

void ConnectTickConsole(const TickConsole& console) {
  SharedGuard guard;
  Connected = console;
}

int StartTicks(const TickSource& source) {
  AddExitCleanup(SilenceTicks);
  AddJobControlHooks(NoteJobStop, nullptr);
  SetBeforeResumeHook(CutSendingAfterStop);
  ticks_silenced = false;
  {
    SharedGuard guard;
    if (Ticks.started)
      return 0;
    Ticks.started = true;
    Ticks.tick = 0;  // a new thread numbers its grid from 1 again
  }
  started_source = &source;
  if (source.start == nullptr)
    return 0;
  int result = source.start(ThreadTick, ThreadKeyChanges);
  if (result != 0) {
    SharedGuard guard;
    Ticks.started = false;
    started_source = nullptr;
    return result;
  }
  SetTickWake(source.wake);
  SetTickCatchUp(CatchUpIdleTicks);
  return 0;
}

void StopTicks() {
  {
    SharedGuard guard;
    if (!Ticks.started)
      return;
    Ticks.started = false;
  }
  SetTickWake(nullptr);
  SetTickCatchUp(nullptr);
  if (started_source != nullptr && started_source->stop != nullptr)
    started_source->stop();  // waits for the thread: not under the lock
  started_source = nullptr;
}

void NoteJobStop() {
  stopped = true;
}

void SetWorkingTimeCounting(bool on) {
  SharedGuard guard;
  CatchUpTicks();
  Inputs.working_time_counting = on;
}

void StepTick() {
  SharedGuard guard;
  // The changes standard timing puts between the last tick and this one
  // come first, each at its own moment, as the tick thread makes them.
  int64_t tick = Ticks.tick + 1;
  RunKeyChanges(TickDeadline(0, tick) - 1);
  RunTick(tick);
  RunKeyChanges(TickDeadline(0, tick));
}

int64_t RunTick(int64_t tick) {
  if (tick <= Ticks.tick)
    return Ticks.tick + 1;
  if (tick > Ticks.tick + 1)
    CountSkippedTicks(tick - Ticks.tick - 1);
  Ticks.tick = tick;
  EngineOrUserTick();
  return EveryTickNeeded() ? tick + 1 : NextIdleTick();
}

void ClockTick() {
  ++Ticks.user_ticks;
  if (Inputs.mode == kModeSsb) {
    Ticks.caps_ptt = CapsLockOn();
    if (Ticks.caps_ptt) {
      PttOn();
    } else {
      PttOff();
    }
  }
  ++Ticks.clock_divider;
  if (CqRepeat.on && !CqRepeat.paused)
    ++CqRepeat.counter;
  if (Inputs.working_time_counting)
    ++WorkingTime;
  if (CqRepeat.counter > CqRepeat.delay && Keyer.send_buffer.empty() &&
      !CqRepeat.paused) {
    Keyer.element_ticks = 0;
    Keyer.step = 0;
    AppendToSendBufferLocked(Inputs.messages[1] + kRepeatMarker);
    CqRepeat.paused = false;
  }
  if (Ticks.clock_divider >= kUserTicksPerClock) {
    DrawClock();
    Ticks.clock_divider = 0;
  }
}

std::string ClockText(uint32_t t) {
  uint32_t hh = t / kTicksPerHour;
  uint32_t r = t % kTicksPerHour;
  uint32_t mm = r / kTicksPerMinute;
  uint32_t s = r % kTicksPerMinute;
  int ss = static_cast<int>(s / 18.21);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%2u:%2u:%2d", hh % 100, mm % 100, ss % 100);
  std::string text(buf, 8);
  for (char& c : text) {
    if (c == ' ')
      c = '0';
  }
  return text;
}
