// The program run in process: start-up on the contest TEST with the
// simulated ports, the scripted console and the files of the contest
// directory (or a file system in memory), keys typed into the entry loop,
// ticks stepped by hand, and the confirmed exit or any other way out caught
// as a ProgramExit. A scenario is a few lines:
//
//   Start(TestPar(), Crlf({"pkt_za_qso_cw=3"}), TestLogBytes(3));
//   Type("SP9ABC\r\r\r1\rKR\r");
//   Exit();
#pragma once

#include <functional>
#include <string>

#include "app/command_line.h"
#include "platform/files_memory.h"
#include "testing/test_util.h"

// Thrown by the console when the keys of Start or Type run out; a hook the
// program calls while it waits for a key may throw it to end Type too.
struct ScriptEnd {};

class ContestRunTest : public ContestDirTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Writes TEST.PAR, and TEST.CFG and TEST.LOG when they are not empty,
  // then starts as Start() does.
  void Start(const TestPar& par, const std::string& cfg = "",
             const std::string& log = "");
  // Every module reset, then start-up on cmd_ up to the entry loop (the
  // help and the clock dialog closed), reading the files as they are: run
  // again after Exit() it is the next session, without it a start after a
  // crash.
  void Start();
  // The entry loop without start-up and without files: every module reset,
  // an empty log of the capacity named TEST.LOG (none on disk), the log
  // window current and cleared.
  void StartEntryLoop(int capacity = kMaxLogCapacity);
  // Runs entry lines on the keys until they run out; waiting_column_ is
  // then the cursor's column. Ending the program here is a failure.
  void Type(const std::string& keys);
  // One new QSO on the band and mode: call, both reports, number, exchange.
  void Qso(int band, int mode, const std::string& call,
           const std::string& exchange);
  // n timer ticks, as the tick thread would run them.
  void Ticks(int n);
  // The confirmed exit; a failure unless it ends with 0.
  void Exit();
  // Runs the body; the exit code the program ended with (message_ is its
  // message), or kProgramRanOn when the body returned.
  int Run(const std::function<void()>& body);
  // The runs read and write the file system in memory, under "/c", until
  // the test ends.
  void UseMemoryFiles(MemoryFiles* mem);

  CommandLine cmd_;  // the contest TEST on the simulated ports
  std::string message_;
  int waiting_column_ = 0;
  std::string run_dir_;  // where the runs find the contest's files
};
