/*
 * Gives each test its own directory and puts test objects in place of the program's surroundings.
 * ContestDirTest::SetUp makes the directory, resets the modules, and then connects files, screen,
 * clock and exit handler, in that order; the derived fixtures call it first and add a log on top.
 * An attempt to end the program arrives as a thrown ProgramExit, which RunProgram turns into a
 * return value.
 */
#include "testing/test_util.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/log_window.h"
#include "contest/band_mode.h"
#include "contest/log_table.h"
#include "platform/console_screen.h"
#include "platform/exit_path.h"
#include "platform/files.h"
#include "rules/contest_rules.h"
#include "testing/module_resets.h"

std::string RowText(int y) {
  return ScreenRowText(y);
}

std::string CellsText(int x, int y, int count) {
  std::string text;
  for (int i = 0; i < count; ++i)
    text += ScreenChar(x + i, y);
  return text;
}

uint8_t CellAttr(int x, int y) {
  return ScreenAttr(x, y);
}

int64_t UtcMicros(int year, int month, int day, int hour, int minute,
                  int second) {
  // tm counts years from 1900 and months from 0, so March 2024 becomes 124 and 2. timegm reads the
  // fields as UTC, whatever the local time zone.
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  return static_cast<int64_t>(timegm(&tm)) * 1000000;
}

void ThrowProgramExit(int code, const char* message) {
  throw ProgramExit{code, message};
}

// Only ProgramExit is caught; another exception passes through to the caller.
ProgramExit RunProgram(const std::function<void()>& body) {
  try {
    body();
  } catch (const ProgramExit& e) {
    return e;
  }
  return {kProgramRanOn, ""};
}

ProgramExit Ends(const std::function<void()>& body) {
  ProgramExit end = RunProgram(body);
  if (end.code == kProgramRanOn)
    ADD_FAILURE() << "the program did not end";
  return end;
}

void ContestDirTest::SetUp() {
  const char* tmp = getenv("TMPDIR");
  // An empty TMPDIR counts as unset. mkdtemp replaces the six X in place, so the string must be
  // writable.
  std::string pattern =
      std::string(tmp && *tmp ? tmp : "/tmp") + "/zelmont-test-XXXXXX";
  char* made = mkdtemp(pattern.data());
  ASSERT_NE(made, nullptr);
  dir_ = made;
  ResetAllModules();
  FilesInit(&files_);
  FilesSetDirectory(dir_);
  ScreenInit(&console_, &sound_);
  wall_.now = UtcMicros(2026, 12, 22, 10, 0, 0);
  ClockInit(&wall_);
  SetExitHandler(ThrowProgramExit);
}

void ContestDirTest::TearDown() {
  SetExitHandler(nullptr);
  std::error_code ec;
  // With the error_code, a failed removal is not thrown out of TearDown.
  std::filesystem::remove_all(dir_, ec);
  FilesReset();
  FilesSetDirectory(".");
}

void ContestDirTest::WriteFile(const std::string& name, std::string_view data) {
  std::ofstream out(Path(name), std::ios::binary);
  out.write(data.data(), data.size());
}

std::string ContestDirTest::ReadFile(const std::string& name) {
  std::ifstream in(Path(name), std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool ContestDirTest::Exists(const std::string& name) {
  struct stat st;
  return stat(Path(name).c_str(), &st) == 0;
}

void EmptyLogWindow(int capacity) {
  AllocateLog(capacity);
  Log.file_name = "TEST.LOG";
  SelectLogWindow();
  ClearWindow();
}

void LogWindowTest::SetUp() {
  ContestDirTest::SetUp();
  EmptyLogWindow();
}

void LoggedQsosTest::SetUp() {
  LogWindowTest::SetUp();
  Rules.cw_points = 3;
  Rules.ssb_points = 1;
}

// Fills the slot directly and leaves the counters and multiplier lists alone; fields not set here,
// such as date and multiplier, keep what the slot held. The returned reference is to the log's own
// record, so a test can change it further.
QsoRecord& LoggedQsosTest::Logged(const std::string& call, int band, int mode,
                                  const std::string& exchange, int points) {
  QsoRecord& q = Slot(Log.next_qso);
  q.number.Set(SlotNumberText(Log.next_qso));
  q.time.Set("1200");
  q.call.Set(call);
  q.band.Set(BandLabel(band));
  q.mode.Set(ModeLetter(mode));
  q.rst_sent.Set("599");
  q.rst_received.Set("579");
  q.number_received.Set("001");
  q.exchange.Set(exchange);
  q.points = static_cast<int16_t>(points);
  ++Log.next_qso;
  PlaceLogCursor(Log.next_qso, Log.current_row());
  return q;
}
