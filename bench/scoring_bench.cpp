// Re-scoring a full log of 1000 QSOs and drawing the statistics column over
// it, in CPU time. The rules are at full size: 501 special stations that no
// call matches before the last, and for the DXCC case 3000 prefixes.
#include <benchmark/benchmark.h>

#include <string>

#include "app/statistics_panel.h"
#include "contest/band_mode.h"
#include "contest/log_table.h"
#include "platform/console_memory.h"
#include "platform/console_screen.h"
#include "platform/sound.h"
#include "rules/contest_rules.h"
#include "rules/multipliers.h"
#include "rules/scoring.h"
#include "rules/statistics.h"
#include "testing/module_resets.h"

namespace {

constexpr int kQsos = 1000;

// Calls repeat every 700 QSOs, so the log holds dupes; bands and modes
// alternate, exchanges give about 300 different multipliers.
void FillLog() {
  AllocateLog(kMaxLogCapacity);
  for (int n = 1; n <= kQsos; ++n) {
    QsoRecord& q = Slot(n);
    q.number.Set(SlotNumberText(n));
    q.call.Set("SP" + std::to_string(n % 700) + "XY" +
               (n % 5 == 0 ? "/P" : ""));
    q.band.Set(BandLabel(1 + n % 6));
    q.mode.Set(n % 3 == 0 ? "C" : "S");
    q.exchange.Set(std::string(1, 'A' + n % 26) +
                   std::string(1, 'A' + (n / 26) % 12) + "X");
    q.points = 0;
  }
  Log.next_qso = kQsos + 1;
  PlaceLogCursor(Log.next_qso, Log.current_row());
}

void FullRules(MultiplierField field) {
  Rules.cw_points = 3;
  Rules.ssb_points = 1;
  Rules.multiplier_field = field;
  for (int i = 0; i < kMaxSpecialStations; ++i)
    Rules.special_stations.push_back({"SP*Z" + std::to_string(i), 5, 10});
  if (field != kMultDxcc)
    return;
  for (int i = 0; i < kMaxDxccEntries; ++i) {
    std::string prefix = std::string(1, 'A' + i % 26) +
                         std::to_string(i / 26 % 10) +
                         std::string(i / 260 % 4, 'Q');
    Rules.dxcc_table.push_back({"2", "C" + std::to_string(i % 300), prefix});
  }
  Rules.dxcc_table.push_back({"1", "SP", "SP"});
}

struct Setup {
  MemoryConsole console;
  SilentSound sound;
  explicit Setup(MultiplierField field) {
    ResetAllModules();
    ScreenInit(&console, &sound);
    FillLog();
    FullRules(field);
  }
};

void BM_RescoreLog(benchmark::State& state) {
  Setup setup(static_cast<MultiplierField>(state.range(0)));
  for (auto _ : state) {
    RescoreLog();
    benchmark::DoNotOptimize(Counters.modes[kModeSsb].points_total);
  }
  state.counters["qsos"] = kQsos;
  state.counters["special_stations"] = Rules.special_stations.size();
  state.counters["dxcc_entries"] = Rules.dxcc_table.size();
  state.SetLabel(state.range(0) == kMultDxcc ? "dxcc" : "exchange");
}
BENCHMARK(BM_RescoreLog)
    ->Arg(kMultExchange)
    ->Arg(kMultDxcc)
    ->Unit(benchmark::kMicrosecond);

void BM_DrawStatistics(benchmark::State& state) {
  Setup setup(kMultExchange);
  RescoreLog();
  for (auto _ : state) {
    // What the column costs after each logged QSO: counting it and the
    // drawing.
    RecountSlot(kQsos);
    ShowStatistics();
    benchmark::DoNotOptimize(Counters.modes[kModeSsb].points_total);
  }
  state.counters["qsos"] = kQsos;
}
BENCHMARK(BM_DrawStatistics)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
