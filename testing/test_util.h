// Shared helpers of the unit tests: a fresh contest directory with the
// scripted console, a set clock and every module reset.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "contest/log_table.h"
#include "platform/console_memory.h"
#include "platform/files_linux.h"
#include "platform/program_clock.h"
#include "platform/sound.h"

// The characters of screen row y (1-based), all 80 columns.
std::string RowText(int y);
// Characters of screen row y from column x, count cells.
std::string CellsText(int x, int y, int count);
uint8_t CellAttr(int x, int y);
// Microseconds since 1970 for a UTC date and time.
int64_t UtcMicros(int year, int month, int day, int hour, int minute,
                  int second);

// A logged QSO numbered n, with reports for its mode ("C" is CW), number
// 012, exchange KR and 3 points.
QsoRecord TestQso(int n, const std::string& call, const std::string& band,
                  const std::string& mode);
// The .LOG bytes of QSOs 1 to count, SP1ABC, SP2ABC, ... on one band.
std::string TestLogBytes(int count, const std::string& band = "3.5",
                         const std::string& mode = "S");
// A call database of `lines` CR LF ended lines: SP0X, SP1X, ... padded to 8,
// each with a two-letter value (AA, BA, ... ZA, AB, ...).
std::string TestDatabaseText(int lines);

// What a test's exit handler throws in place of ending the process.
struct ProgramExit {
  int code;
  std::string message;
};
// An exit handler for SetExitHandler that throws ProgramExit.
[[noreturn]] void ThrowProgramExit(int code, const char* message);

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

// A contest directory with the log allocated as "TEST.LOG" and the log
// window current and cleared.
class LogWindowTest : public ContestDirTest {
 protected:
  void SetUp() override;
};
