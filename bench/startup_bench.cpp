// Start-up to the first drawn screen with a full log of 1000 QSOs, in CPU
// time: parameters read, log loaded and drawn, panels and clock dialog.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/startup.h"
#include "contest/log_table.h"
#include "cw/tick_engine.h"
#include "platform/console_memory.h"
#include "platform/console_screen.h"
#include "platform/files_linux.h"
#include "platform/program_clock.h"
#include "platform/sound.h"
#include "testing/contest_files.h"
#include "testing/module_resets.h"

namespace {

void WriteContest(const std::string& dir) {
  TestPar par;
  par.contest_name = "BENCH";
  std::ofstream(dir + "/BENCH.PAR", std::ios::binary) << par.Text();
  // The callback builds the record for each number it is given; n = 7, say, yields call SP7X on
  // 3.5 in mode S.
  std::ofstream(dir + "/BENCH.LOG", std::ios::binary)
      << LogBytes(1000, [](int n) {
           QsoRecord q{};
           q.number.Set(SlotNumberText(n));
           q.call.Set("SP" + std::to_string(n) + "X");
           q.band.Set("3.5");
           q.mode.Set("S");
           return q;
         });
  // Opening the stream for output is enough to create the file, so the contest gets an empty
  // BENCH.CFG.
  std::ofstream cfg(dir + "/BENCH.CFG", std::ios::binary);
}

void BM_StartUpWithFullLog(benchmark::State& state) {
  // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer to a
  // literal.
  char pattern[] = "/tmp/zelmont-bench-XXXXXX";
  std::string dir = mkdtemp(pattern);
  WriteContest(dir);
  MemoryConsole console;
  SilentSound sound;
  FixedWallClock wall;
  LinuxFiles files;
  CommandLine cmd;
  cmd.has_contest = true;
  cmd.contest = "BENCH";
  cmd.ports.simulated = true;
  // The contest files are written once, outside the timing. The reset and the Init calls are
  // inside it, so their cost counts towards each pass.
  for (auto _ : state) {
    ResetAllModules();
    FilesInit(&files);
    FilesSetDirectory(dir);
    ScreenInit(&console, &sound);
    ClockInit(&wall);
    // The key must be queued before StartUp, which runs the dialog itself and returns here only
    // afterwards.
    console.PushKeys("\x1b");  // leaves the clock dialog
    StartUp(cmd);
    benchmark::DoNotOptimize(Log.next_qso);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StartUpWithFullLog)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
