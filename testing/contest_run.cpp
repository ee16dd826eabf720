/*
 * Drives the program on scripted keys and turns each way it can stop into something a test can
 * check. When the keys run out, the console hook throws ScriptEnd, which unwinds the waiting code
 * back to Start or Type; a program that ends itself comes back from RunProgram as a ProgramExit.
 * Start or StartEntryLoop comes first, since Type, Qso, Ticks and Exit work on the module state
 * they leave.
 */
#include "testing/contest_run.h"

#include <cstdio>

#include "app/confirm_exit.h"
#include "app/entry_loop.h"
#include "app/startup.h"
#include "contest/band_mode.h"
#include "cw/tick_engine.h"
#include "platform/console_screen.h"
#include "platform/files.h"
#include "testing/module_resets.h"

void ContestRunTest::SetUp() {
  ContestDirTest::SetUp();
  run_dir_ = dir_;
  cmd_.has_contest = true;
  cmd_.contest = "TEST";
  cmd_.ports.simulated = true;
}

void ContestRunTest::TearDown() {
  StopTicks();
  // A file system in memory may be gone by now: what it held is no handle
  // of the directory's.
  FilesInit(&files_);
  ContestDirTest::TearDown();
}

// An empty cfg or log writes nothing, so a file left by an earlier session stays in place.
void ContestRunTest::Start(const TestPar& par, const std::string& cfg,
                           const std::string& log) {
  WriteFile("TEST.PAR", par.Text());
  if (!cfg.empty())
    WriteFile("TEST.CFG", cfg);
  if (!log.empty())
    WriteFile("TEST.LOG", log);
  Start();
}

void ContestRunTest::Start() {
  ResetAllModules();
  // run_dir_ belongs to the fixture and survives the module reset, so a restart finds the same
  // files.
  FilesSetDirectory(run_dir_);
  ScreenInit(&console_, &sound_);
  ClockInit(&wall_);
  console_.OnExhausted([] { throw ScriptEnd{}; });
  console_.PushKeys("\x1b\x1b");  // close the help, leave the clock
  try {
    ProgramExit end = RunProgram([this] { StartUp(cmd_); });
    if (end.code != kProgramRanOn)
      ADD_FAILURE() << "start-up ended with " << end.code << ": "
                    << end.message;
  } catch (const ScriptEnd&) {
    ADD_FAILURE() << "start-up wanted more keys";
  }
}

void ContestRunTest::StartEntryLoop(int capacity) {
  ResetAllModules();
  FilesSetDirectory(run_dir_);
  ScreenInit(&console_, &sound_);
  ClockInit(&wall_);
  EmptyLogWindow(capacity);
  std::remove(Path("TEST.LOG").c_str());
  sound_.calls.clear();
}

void ContestRunTest::Type(const std::string& keys) {
  console_.OnExhausted([this] {
    // The column is read while the program still waits, before the throw unwinds the entry line.
    waiting_column_ = CursorColumn();
    throw ScriptEnd{};
  });
  console_.PushKeys(keys);
  try {
    ProgramExit end = RunProgram([] {
      for (;;)
        RunEntryLine();
    });
    ADD_FAILURE() << "the program ended with " << end.code << ": "
                  << end.message;
  } catch (const ScriptEnd&) {
  }
}

void ContestRunTest::Qso(int band, int mode, const std::string& call,
                         const std::string& exchange) {
  SwitchBand(band);
  SetCurrentMode(mode);
  // The two bare Enters pass over both reports, leaving them as offered; 1 is the number received.
  Type(call + "\r\r\r1\r" + exchange + "\r");
}

void ContestRunTest::Ticks(int n) {
  for (int i = 0; i < n; ++i)
    StepTick();
}

void ContestRunTest::Exit() {
  console_.PushKeys("t");
  ProgramExit end = Ends([] { ConfirmExit(); });
  EXPECT_EQ(end.code, 0) << end.message;
}

// ScriptEnd is not caught here, so a body that outruns its keys while the hook of Start or Type is
// set throws it to the caller.
int ContestRunTest::Run(const std::function<void()>& body) {
  ProgramExit end = RunProgram(body);
  message_ = end.message;
  return end.code;
}

void ContestRunTest::UseMemoryFiles(MemoryFiles* mem) {
  FilesInit(mem);
  // Later starts take their directory from run_dir_, so it has to change along with the file
  // system.
  run_dir_ = "/c";
  FilesSetDirectory(run_dir_);
}
