// LookupCall in an HF.DAT of 100,000 lines, in wall time: the file is read
// from its start on every lookup, as the entry sequence does when a call is
// completed with the database on. The call is found in the last line (every
// line is read and one hit shown) or in none.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "contest/log_table.h"
#include "platform/console_memory.h"
#include "platform/files.h"
#include "platform/files_linux.h"
#include "platform/sound.h"
#include "platform/text_screen.h"
#include "rules/call_database.h"
#include "rules/contest_rules.h"
#include "testing/module_resets.h"

namespace {

constexpr int kLines = 100000;

// Calls of 5 to 8 characters with a two-letter value, CR LF ended.
std::string DatabaseText() {
  std::string data;
  char line[32];
  for (int n = 0; n < kLines; ++n) {
    std::snprintf(line, sizeof line, "SP%dX", n);
    std::string call = line;
    data += DatabaseLine(call, std::string(1, 'A' + n % 26) +
                                   std::string(1, 'A' + n / 26 % 26)) +
            "\r\n";
  }
  return data;
}

void BM_LookupCall(benchmark::State& state) {
  char pattern[] = "/tmp/zelmont-bench-XXXXXX";
  std::string dir = mkdtemp(pattern);
  {
    std::ofstream out(dir + "/HF.DAT", std::ios::binary);
    out << DatabaseText();
  }
  MemoryConsole console;
  SilentSound sound;
  LinuxFiles files;
  ResetAllModules();
  FilesInit(&files);
  FilesSetDirectory(dir);
  ScreenInit(&console, &sound);
  Rules.multiplier_length = 2;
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
  FilesSetDirectory(".");
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LookupCall)
    ->Arg(1)
    ->Arg(0)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
