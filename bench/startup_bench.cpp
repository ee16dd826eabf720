// Start-up to the first drawn screen with a full log of 1000 QSOs, in CPU
// time: parameters read, log loaded and drawn, panels and clock dialog.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "contest/log_table.h"
#include "app/startup.h"
#include "cw/tick_engine.h"
#include "platform/console_memory.h"
#include "platform/files_linux.h"
#include "platform/program_clock.h"
#include "platform/sound.h"
#include "platform/text_screen.h"
#include "testing/module_resets.h"

namespace {

// The three streams close on return, which flushes the files before the benchmark loop starts.
void WriteContest(const std::string& dir) {
  std::ofstream par(dir + "/BENCH.PAR", std::ios::binary);
  // An empty string still writes its CR LF, so each later value keeps its line number; the count
  // must match the strings, or the loop would stream a null pointer.
  const char* lines[23] = {"SP9ABC", "", "OP", "A", "B", "1", "1", "1020", "",
                           "CQ", "", "TU", "SP9ABC", "", "QRZ", "RST?", "?",
                           "SRI", "", "0", "0", "FALSE", "BENCH"};
  for (const char* l : lines) par << l << "\r\n";
  std::ofstream log(dir + "/BENCH.LOG", std::ios::binary);
  for (int n = 1; n <= 1000; ++n) {
    // Zeroed first, so the fields not set below do not reach the disk as stack leftovers.
    QsoRecord q{};
    q.number.Set(SlotNumberText(n));
    q.call.Set("SP" + std::to_string(n) + "X");
    q.band.Set("3.5");
    q.mode.Set("S");
    // Records go out as raw memory images with no header, so the file is 1000 * sizeof q bytes and
    // follows any change to QsoRecord.
    log.write(reinterpret_cast<const char*>(&q), sizeof q);
  }
  std::ofstream cfg(dir + "/BENCH.CFG", std::ios::binary);
}

void BM_StartUpWithFullLog(benchmark::State& state) {
  // A writable array, because mkdtemp replaces the X's in place.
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
  for (auto _ : state) {
    // The timer is not paused, so this reset and the setup below count in the figure.
    ResetAllModules();
    FilesInit(&files);
    FilesSetDirectory(dir);
    ScreenInit(&console, &sound);
    ClockInit(&wall);
    // Queued before StartUp runs, one Esc for each pass.
    console.PushKeys("\x1b");  // leaves the clock dialog
    StartUp(cmd);
    benchmark::DoNotOptimize(Log.next_qso);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StartUpWithFullLog)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
