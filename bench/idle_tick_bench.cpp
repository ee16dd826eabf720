// Idle cost of the tick: the real tick thread runs with nothing to send, no
// CQ repeat and PTT off, once waking on every tick of the 200.30 Hz grid
// (as the tick did before it could sleep) and then only when the engine
// asks: in CW about twice a second for the on-screen clock, in SSB on each
// user tick (18.21 a second), where Caps Lock is sampled for PTT. Prints the
// wake-ups a second and the CPU time the process used, and checks that the
// counters (user ticks, operating time) came out the same as on every tick.
//
//   idle_tick_bench [SECONDS]     (10 by default, each run)
#include <sys/resource.h>
#include <sys/utsname.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>

#include "contest/band_mode.h"
#include "contest/settings.h"
#include "cw/morse_sender.h"
#include "cw/tick_engine.h"
#include "platform/console_screen.h"
#include "platform/shared_lock.h"
#include "platform/sound.h"
#include "platform/tick_thread.h"
#include "testing/module_resets.h"
#include "testing/test_util.h"

namespace {

// The tick as it was: every tick of the grid runs.
int64_t EveryTick(int64_t tick) {
  RunTick(tick);
  return tick + 1;
}

int64_t NeededTicks(int64_t tick) {
  return RunTick(tick);
}

double CpuSeconds() {
  rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void Pause(double seconds) {
  timespec ts = {
      static_cast<time_t>(seconds),
      static_cast<long>((seconds - static_cast<time_t>(seconds)) * 1e9)};
  while (nanosleep(&ts, &ts) != 0) {
  }
}

struct IdleRun {
  double wakeups_per_second;
  double cpu_percent;
  int64_t last_tick;
  uint64_t user_ticks;
  int32_t working_time;
};

IdleRun Run(TickHandler handler, int mode, double seconds) {
  ResetAllModules();
  SetKeyerMode(mode);
  double cpu0 = CpuSeconds();
  if (StartTickThread(handler, false) != 0) {
    std::fprintf(stderr, "the tick thread did not start\n");
    std::exit(1);
  }
  Pause(seconds);
  StopTickThread();
  double cpu = CpuSeconds() - cpu0;
  TickStats stats = TickThreadStats();
  IdleRun run;
  run.wakeups_per_second = stats.ticks / seconds;
  run.cpu_percent = 100.0 * cpu / seconds;
  SharedGuard guard;
  run.last_tick = Ticks.tick;
  run.user_ticks = Ticks.user_ticks;
  run.working_time = WorkingTime;
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = argc > 1 ? std::atof(argv[1]) : 10;
  if (seconds <= 0)
    seconds = 10;
  MemoryConsole console;
  SilentSound silent;
  FixedWallClock wall;
  ScreenInit(&console, &silent);
  ClockInit(&wall);
  utsname host;
  uname(&host);
  std::printf("idle tick, %.0f s each, on %s %s %s\n", seconds, host.nodename,
              host.release, host.machine);
  static const struct {
    const char* name;
    TickHandler handler;
    int mode;
  } passes[] = {{"every tick (before):", EveryTick, kModeCw},
                {"CW, when needed:", NeededTicks, kModeCw},
                {"SSB, when needed:", NeededTicks, kModeSsb}};
  for (const auto& pass : passes) {
    IdleRun run = Run(pass.handler, pass.mode, seconds);
    // Counted as if every tick up to the last one run had run.
    bool exact = run.user_ticks == static_cast<uint64_t>(run.last_tick / 11) &&
                 run.working_time == static_cast<int32_t>(run.user_ticks);
    std::printf(
        "%-22s %8.2f wake-ups/s  CPU %6.3f %%  ticks %lld  user ticks %llu"
        "  working time %d  %s\n",
        pass.name, run.wakeups_per_second, run.cpu_percent,
        static_cast<long long>(run.last_tick),
        static_cast<unsigned long long>(run.user_ticks), run.working_time,
        exact ? "counters exact" : "COUNTERS WRONG");
  }
  return 0;
}
