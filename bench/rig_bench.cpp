// Rig control against a real rigctld (Hamlib's dummy radio on 127.0.0.1):
// the CPU the rig thread uses while it polls four times a second, and how
// long a move of the radio takes to be published, measured by moving it
// from a second Hamlib connection as rigctl would. The band on screen is
// drawn from the published value at the next key wait (every kKeyWaitMs),
// so it follows within the publishing time plus that period.
#include <benchmark/benchmark.h>
#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <vector>

#include "app/startup.h"
#include "platform/monotonic_clock.h"
#include "platform/rig_hamlib.h"
#include "platform/rig_thread.h"
#include "testing/rigctld.h"

namespace {

RigConfig NetRig(const Rigctld& rigctld) {
  RigConfig config;
  config.model = 2;
  config.port = rigctld.Address();
  return config;
}

void SleepMs(int ms) {
  timespec t{ms / 1000, (ms % 1000) * 1000000L};
  nanosleep(&t, nullptr);
}

double ProcessCpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

// Ten seconds of polling while the main thread sleeps: the process's CPU
// time is the rig thread's.
void BM_RigThreadCpu(benchmark::State& state) {
  Rigctld rigctld;
  if (!rigctld.Start()) {
    state.SkipWithError("rigctld cannot run here");
    return;
  }
  HamlibRig rig;
  for (auto _ : state) {
    if (StartRigThread(&rig, NetRig(rigctld)) != 0) {
      state.SkipWithError("no rig thread");
      return;
    }
    while (!RigStatusCopy().connected)
      SleepMs(10);
    uint32_t before = RigStatusCopy().readings;
    double cpu0 = ProcessCpuSeconds();
    int64_t t0 = MonotonicNanos();
    SleepMs(10000);
    double cpu = ProcessCpuSeconds() - cpu0;
    double wall = (MonotonicNanos() - t0) / 1e9;
    uint32_t readings = RigStatusCopy().readings - before;
    StopRigThread();
    state.counters["cpu_percent"] = 100.0 * cpu / wall;
    state.counters["readings_per_s"] = readings / wall;
    state.counters["cpu_us_per_reading"] =
        readings > 0 ? 1e6 * cpu / readings : 0;
  }
}
BENCHMARK(BM_RigThreadCpu)->Iterations(1)->Unit(benchmark::kSecond);

// Forty moves of the radio between 3.5, 7 and 14 MHz, each made by a second
// connection to rigctld; the time from the move's answer to the rig
// thread's reading of it.
void BM_MovePublished(benchmark::State& state) {
  Rigctld rigctld;
  if (!rigctld.Start()) {
    state.SkipWithError("rigctld cannot run here");
    return;
  }
  HamlibRig rig, mover;
  std::string err;
  if (mover.Open(NetRig(rigctld), &err) != kRigOk) {
    state.SkipWithError(err.c_str());
    return;
  }
  const int64_t kBands[] = {3525000, 7025000, 14250000};
  std::vector<double> ms;
  for (auto _ : state) {
    StartRigThread(&rig, NetRig(rigctld));
    while (!RigStatusCopy().connected)
      SleepMs(10);
    for (int i = 0; i < 40; ++i) {
      int64_t hz = kBands[i % 3] + i;
      mover.SetFrequency(hz, &err);
      int64_t t0 = MonotonicNanos();
      while (RigStatusCopy().hz != hz && MonotonicNanos() - t0 < 2000000000LL)
        SleepMs(1);
      ms.push_back((MonotonicNanos() - t0) / 1e6);
      SleepMs(37 * (i % 7));  // moves at any moment of the poll
    }
    StopRigThread();
  }
  std::sort(ms.begin(), ms.end());
  double worst = ms.back();
  state.counters["published_median_ms"] = ms[ms.size() / 2];
  state.counters["published_max_ms"] = worst;
  state.counters["on_screen_max_ms"] = worst + kKeyWaitMs;
}
BENCHMARK(BM_MovePublished)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
