// The call database at full size, an HF.DAT of 100,000 lines: opening it at
// start-up, looking a call up as the entry sequence does when the call is
// completed with the database on (found in the last line, so every entry
// before it is passed over, or in none), appending a new station, and the
// Alt-D search. The figures to read are the CPU times; the append's wall
// time is the flush to the disk.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/database_view.h"
#include "contest/log_table.h"
#include "platform/console_memory.h"
#include "platform/console_screen.h"
#include "platform/files.h"
#include "platform/files_linux.h"
#include "platform/sound.h"
#include "rules/call_database.h"
#include "rules/contest_rules.h"
#include "testing/module_resets.h"
#include "testing/test_util.h"

namespace {

constexpr int kLines = 100000;

// A contest directory holding the HF.DAT, with the modules set up on it.
class BenchDatabase {
 public:
  BenchDatabase() {
    const char* tmp = getenv("TMPDIR");
    std::string pattern =
        std::string(tmp && *tmp ? tmp : "/tmp") + "/zelmont-bench-XXXXXX";
    dir_ = mkdtemp(pattern.data()) ? pattern : "";
    {
      std::ofstream out(dir_ + "/HF.DAT", std::ios::binary);
      out << TestDatabaseText(kLines);
    }
    Reset();
  }
  ~BenchDatabase() {
    std::error_code ec;
    if (!dir_.empty())
      std::filesystem::remove_all(dir_, ec);
    FilesSetDirectory(".");
  }
  // Every module as the program starts, before OpenCallDatabase.
  void Reset() {
    ResetAllModules();
    FilesInit(&files_);
    FilesSetDirectory(dir_);
    ScreenInit(&console_, &sound_);
    Rules.multiplier_length = 2;
  }
  MemoryConsole& console() { return console_; }

 private:
  std::string dir_;
  MemoryConsole console_;
  SilentSound sound_;
  LinuxFiles files_;
};

void BM_OpenCallDatabase(benchmark::State& state) {
  BenchDatabase db;
  for (auto _ : state) {
    state.PauseTiming();
    db.Reset();
    state.ResumeTiming();
    OpenCallDatabase();
  }
  state.counters["lines"] = CallDatabaseLineCount();
  if (CallDatabaseLineCount() != kLines)
    state.SkipWithError("wrong line count");
}
BENCHMARK(BM_OpenCallDatabase)->Unit(benchmark::kMillisecond);

void BM_LookupCall(benchmark::State& state) {
  BenchDatabase db;
  OpenCallDatabase();
  bool hit = state.range(0) != 0;
  std::string call = hit ? "SP" + std::to_string(kLines - 1) + "X" : "SP9ZZZ";
  QsoRecord q{};
  for (auto _ : state) {
    bool found = LookupCall(call, false, &q, true);
    benchmark::DoNotOptimize(found);
  }
  state.counters["lines"] = CallDatabaseLineCount();
  state.SetLabel(hit ? "found in the last line" : "not found");
}
BENCHMARK(BM_LookupCall)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// A station the database does not know: looked up, then appended, as a new
// QSO does.
void BM_LookupAndAppendNewStation(benchmark::State& state) {
  BenchDatabase db;
  OpenCallDatabase();
  QsoRecord q{};
  int n = 0;
  for (auto _ : state) {
    std::string call = "SP9" + std::to_string(++n) + "Y";
    bool found = LookupCall(call, false, &q, true);
    if (!found)
      AppendToDatabase(call, "KR", 2);
  }
  state.counters["lines"] = CallDatabaseLineCount();
  if (CallDatabaseLineCount() != kLines + n)
    state.SkipWithError("wrong line count");
}
BENCHMARK(BM_LookupAndAppendNewStation)->Unit(benchmark::kMicrosecond);

// Alt-D with a text found in one line in ten thousand, listed to its end.
void BM_SearchDatabase(benchmark::State& state) {
  BenchDatabase db;
  OpenCallDatabase();
  for (auto _ : state) {
    db.console().PushKeys("9999X\r ");
    SearchDatabase();
  }
}
BENCHMARK(BM_SearchDatabase)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
