// Shared helpers of the unit tests: a fresh contest directory with the
// scripted console, a set clock, every module reset and every way out of
// the program thrown as a ProgramExit.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "contest/log_table.h"
#include "platform/console_memory.h"
#include "platform/files_linux.h"
#include "platform/program_clock.h"
#include "platform/sound.h"
#include "testing/contest_files.h"

// The characters of screen row y (1-based), all 80 columns.
std::string RowText(int y);
// Characters of screen row y from column x, count cells.
std::string CellsText(int x, int y, int count);
uint8_t CellAttr(int x, int y);
// Microseconds since 1970 for a UTC date and time.
int64_t UtcMicros(int year, int month, int day, int hour, int minute,
                  int second);

// What the tests' exit handler throws in place of ending the process.
struct ProgramExit {
  int code;
  std::string message;
};
// An exit handler for SetExitHandler that throws ProgramExit.
[[noreturn]] void ThrowProgramExit(int code, const char* message);
// The code RunProgram gives when the body returned, the program still on.
constexpr int kProgramRanOn = -2;
// Runs the body; how the program ended, or kProgramRanOn.
ProgramExit RunProgram(const std::function<void()>& body);
// Runs the body, which must end the program; a failure when it returns.
ProgramExit Ends(const std::function<void()>& body);

class ContestDirTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Writes a file into the contest directory.
  void WriteFile(const std::string& name, std::string_view data);
  // The file's bytes; "" when missing.
  std::string ReadFile(const std::string& name);
  bool Exists(const std::string& name);
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  std::string dir_;
  LinuxFiles files_;
  MemoryConsole console_;
  RecordingSound sound_;
  FixedWallClock wall_;
};

// An empty log of the capacity named "TEST.LOG", the log window current
// and cleared: the entry line as start-up leaves it without files.
void EmptyLogWindow(int capacity = kMaxLogCapacity);

// A contest directory with the log allocated as "TEST.LOG" and the log
// window current and cleared.
class LogWindowTest : public ContestDirTest {
 protected:
  void SetUp() override;
};

// A log window as LogWindowTest's, the rules giving 3 points for CW and 1
// for SSB, and QSOs put into the log as the loader puts them.
class LoggedQsosTest : public LogWindowTest {
 protected:
  void SetUp() override;
  // Puts a logged QSO into the next slot as the loader would.
  QsoRecord& Logged(const std::string& call, int band, int mode,
                    const std::string& exchange = "", int points = 0);
};
