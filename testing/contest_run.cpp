#include "testing/contest_run.h"

#include "app/command_line.h"
#include "app/entry_loop.h"
#include "app/startup.h"
#include "contest/band_mode.h"
#include "platform/exit_path.h"
#include "platform/files.h"
#include "platform/text_screen.h"
#include "testing/module_resets.h"

namespace {

struct ScriptEnd {};

[[noreturn]] void ThrowOnExit(int code, const char* message) {
  throw ProgramExit{code, message};
}

}  // namespace

void ContestRunTest::SetUp() {
  ContestDirTest::SetUp();
  SetExitHandler(ThrowOnExit);
  WriteFile("TEST.PAR", TestPar().Text());
}

void ContestRunTest::TearDown() {
  SetExitHandler(nullptr);
  ContestDirTest::TearDown();
}

void ContestRunTest::Start() {
  ResetAllModules();
  FilesSetDirectory(dir_);
  ScreenInit(&console_, &sound_);
  ClockInit(&wall_);
  console_.OnExhausted([] { throw ScriptEnd{}; });
  CommandLine cmd;
  cmd.has_contest = true;
  cmd.contest = "TEST";
  cmd.ports.simulated = true;
  console_.PushKeys("\x1b\x1b");  // close the help, leave the clock
  try {
    StartUp(cmd);
  } catch (const ScriptEnd&) {
    FAIL() << "start-up wanted more keys";
  }
}

void ContestRunTest::Type(const std::string& keys) {
  console_.PushKeys(keys);
  try {
    for (;;) RunEntryLine();
  } catch (const ScriptEnd&) {
  }
}

void ContestRunTest::Qso(int band, int mode, const std::string& call,
                         const std::string& exchange) {
  Current.current_band = band;
  Current.current_mode = mode;
  Type(call + "\r\r\r1\r" + exchange + "\r");
}

void ContestRunTest::Exit() {
  console_.PushKeys("t");
  try {
    ConfirmExit();
    FAIL() << "the exit did not end the program";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 0) << e.message;
  }
}
