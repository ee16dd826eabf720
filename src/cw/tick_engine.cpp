#include "cw/tick_engine.h"

#include <time.h>

#include <atomic>
#include <cstdio>

#include "contest/band_mode.h"
#include "contest/settings.h"
#include "contest/contest_params.h"
#include "cw/cw_messages.h"
#include "cw/key_line.h"
#include "cw/morse_sender.h"
#include "platform/exit_path.h"
#include "platform/program_clock.h"
#include "platform/shared_lock.h"
#include "platform/text_screen.h"
#include "platform/tick_thread.h"

TickEngine Ticks;
bool WorkingTimeCounting = true;

namespace {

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

void ThreadTick() {
  tick_under_way = true;
  if (!ticks_silenced) TimerInterrupt();
  tick_under_way = false;
}

// TODO: the Morse engine's step comes with the keyer.
void EngineTick() { ++Ticks.engine_steps; }

}  // namespace

void TickEngineReset() {
  Ticks = TickEngine{};
  WorkingTimeCounting = true;
  ticks_silenced = false;
}

uint8_t FindFreeVector() { return 0xFD; }

void TakeOverTimer() {
  AddExitCleanup(SilenceTicks);
  ticks_silenced = false;
  if (Ticks.use_thread && !Ticks.taken_over &&
      StartTickThread(ThreadTick) == 0) {
    Ticks.taken_over = true;
  }
}

void RestoreTimer() {
  if (!Ticks.taken_over) return;
  StopTickThread();
  Ticks.taken_over = false;
}

void TimerInterrupt() {
  SharedGuard guard;
  if (++Ticks.tick_divider >= 11) {
    Ticks.tick_divider = 0;
    ClockTick();
  } else {
    EngineTick();
  }
}

void ClockTick() {
  SharedGuard guard;
  ++Ticks.user_ticks;
  if (Current.current_mode == kModeSsb) {
    if (KeyboardFlags() & 0x40) {
      PttOn();
    } else {
      PttOff();
    }
  }
  ++Ticks.clock_divider;
  if (CqRepeat.on && !CqRepeat.paused) ++CqRepeat.counter;
  if (WorkingTimeCounting) ++WorkingTime;
  if (CqRepeat.counter > CqRepeat.delay && Keyer.send_buffer.empty() &&
      !CqRepeat.paused) {
    Keyer.element_ticks = 0;
    Keyer.step = 0;
    ReplaceSendBuffer(Params.messages[1] + kRepeatMarker);
    CqRepeat.paused = false;
  }
  if (Ticks.clock_divider > 8) {
    std::string text = ClockText(TimeOfDayTicks());
    for (int i = 0; i < 8; ++i) PutScreenCharAt(70 + i, text[i]);
    Ticks.clock_divider = 0;
    if (Screen.terminal) Screen.terminal->ScreenChangedAsync();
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
    if (c == ' ') c = '0';
  }
  return text;
}
