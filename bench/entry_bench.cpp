// Completing a QSO on a log of 999 QSOs, from the Enter keys of the entry
// line to the record flushed into the .LOG file, with the call database off
// and on (an HF.DAT of 100,000 lines that knows none of the calls, so each
// QSO looks its call up and appends it), and with rig control on. The
// flushes dominate the wall time, so the figure to read is the CPU time
// per QSO.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "app/entry_loop.h"
#include "app/log_window.h"
#include "app/rig_follow.h"
#include "contest/frequency_log.h"
#include "contest/log_table.h"
#include "contest/settings.h"
#include "platform/console_memory.h"
#include "platform/console_screen.h"
#include "platform/files_linux.h"
#include "platform/program_clock.h"
#include "platform/rig.h"
#include "platform/rig_thread.h"
#include "platform/sound.h"
#include "rules/call_database.h"
#include "rules/contest_rules.h"
#include "testing/module_resets.h"
#include "testing/test_util.h"

namespace {

constexpr int kFullLog = 999;
constexpr int kDatabaseLines = 100000;

// A contest directory with a log of `logged` QSOs, in memory and on disk.
class BenchContest {
 public:
  explicit BenchContest(int logged) {
    const char* tmp = getenv("TMPDIR");
    std::string pattern =
        std::string(tmp && *tmp ? tmp : "/tmp") + "/zelmont-bench-XXXXXX";
    dir_ = mkdtemp(pattern.data()) ? pattern : "";
    ResetAllModules();
    FilesInit(&files_);
    FilesSetDirectory(dir_);
    ScreenInit(&console_, &sound_);
    wall_.now = 1798884000LL * 1000000;  // 2027-01-02 10:00 UTC
    ClockInit(&wall_);
    AllocateLog(kMaxLogCapacity);
    Log.file_name = "BENCH.LOG";
    for (int n = 1; n <= logged; ++n) {
      FillEntry(&Slot(n), n);
      Slot(n).time.Set("1000");
      Slot(n).date.Set("020127");
    }
    Log.next_qso = logged + 1;
    SaveLog();
    SelectLogWindow();
  }
  ~BenchContest() {
    std::error_code ec;
    if (!dir_.empty())
      std::filesystem::remove_all(dir_, ec);
    FilesReset();
    FilesSetDirectory(".");
  }

  // The fields the operator typed; the Enter keys take them as they are.
  static void FillEntry(QsoRecord* q, int n) {
    q->call.Set("SP" + std::to_string(n % 10) + "A" +
                std::to_string(100 + n % 900));
    q->band.Set("3.5");
    q->mode.Set("S");
    q->rst_sent.Set("59 ");
    q->rst_received.Set("59 ");
    q->number_received.Set(std::to_string(100 + n % 900));
    q->exchange.Set("KR");
  }

  // Writes an HF.DAT of `lines` lines and switches the database on.
  void UseDatabase(int lines) {
    {
      std::ofstream out(dir_ + "/HF.DAT", std::ios::binary);
      out << TestDatabaseText(lines);
    }
    Rules.multiplier_start = 1;
    Rules.multiplier_length = 2;
    CallDatabaseOn = true;
    OpenCallDatabase();
  }

  // Makes `slot` current on the last row but one and queues its Enters.
  void StartAt(int slot) {
    PlaceLogCursor(slot, 8);
    FillEntry(&Slot(slot), slot);
    console_.PushKeys("\r\r\r\r\r");
  }

  // Times the entry line of QSO 999, the last one the log takes; the
  // table is wound back to 998 QSOs between iterations, and prepare (not
  // timed) may change the typed fields before each.
  void TimeLastQso(benchmark::State& state,
                   const std::function<void(QsoRecord*)>& prepare = nullptr) {
    for (auto _ : state) {
      state.PauseTiming();
      Log.next_qso = kFullLog;
      StartAt(kFullLog);
      if (prepare)
        prepare(&Slot(kFullLog));
      state.ResumeTiming();
      RunEntryLine();
    }
    if (Log.next_qso != kFullLog + 1)
      state.SkipWithError("QSO not logged");
  }

 private:
  std::string dir_;
  LinuxFiles files_;
  MemoryConsole console_;
  SilentSound sound_;
  FixedWallClock wall_;
};

// The 999th QSO of a log that holds 1000 slots, the last one the log takes;
// the table is wound back to 998 QSOs between iterations.
void BM_CompleteNewQso(benchmark::State& state) {
  BenchContest contest(kFullLog - 1);
  contest.TimeLastQso(state);
}
BENCHMARK(BM_CompleteNewQso)->Unit(benchmark::kMicrosecond);

// The same with the database on: each QSO a station it does not know yet.
void BM_CompleteNewQsoWithDatabase(benchmark::State& state) {
  BenchContest contest(kFullLog - 1);
  contest.UseDatabase(kDatabaseLines);
  int n = 0;
  contest.TimeLastQso(state, [&n](QsoRecord* q) {
    q->call.Set("SP9" + std::to_string(++n) + "Y");
  });
  if (CallDatabaseLineCount() != kDatabaseLines + n)
    state.SkipWithError("not every station was appended");
}
BENCHMARK(BM_CompleteNewQsoWithDatabase)->Unit(benchmark::kMicrosecond);

// The same with rig control on: the band and mode taken from the radio at
// the start of the line, its frequency appended to BENCH.FRQ (one flush
// more), the rig thread polling a radio in memory meanwhile.
void BM_CompleteNewQsoWithRig(benchmark::State& state) {
  BenchContest contest(kFullLog - 1);
  MemoryRig radio;
  RigConfig config;
  config.model = 1;
  if (StartRigControl(&radio, config) != 0) {
    state.SkipWithError("no rig thread");
    return;
  }
  while (!RigStatusCopy().connected)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  OpenFrequencyLog("BENCH.FRQ", kFullLog - 1);
  contest.TimeLastQso(state);
  StopRigThread();
  if (QsoFrequency(kFullLog) != radio.Reading().hz)
    state.SkipWithError("no frequency for the QSO");
}
BENCHMARK(BM_CompleteNewQsoWithRig)->Unit(benchmark::kMicrosecond);

// Correcting the last QSO of the full log: rewritten in place, and the whole
// log scored again.
void BM_CompleteCorrection(benchmark::State& state) {
  BenchContest contest(kFullLog);
  for (auto _ : state) {
    state.PauseTiming();
    contest.StartAt(kFullLog);
    state.ResumeTiming();
    RunEntryLine();
  }
  if (Log.current() != kFullLog + 1)
    state.SkipWithError("QSO not completed");
}
BENCHMARK(BM_CompleteCorrection)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
