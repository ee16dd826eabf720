#include "testing/test_util.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/log_window.h"
#include "contest/log_table.h"
#include "platform/files.h"
#include "platform/text_screen.h"
#include "testing/module_resets.h"

std::string RowText(int y) { return ScreenRowText(y); }

std::string CellsText(int x, int y, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += ScreenChar(x + i, y);
  return text;
}

uint8_t CellAttr(int x, int y) { return ScreenAttr(x, y); }

int64_t UtcMicros(int year, int month, int day, int hour, int minute,
                  int second) {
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

void ContestDirTest::SetUp() {
  const char* tmp = getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") +
                        "/zelmont-test-XXXXXX";
  char* made = mkdtemp(pattern.data());
  ASSERT_NE(made, nullptr);
  dir_ = made;
  ResetAllModules();
  FilesInit(&files_);
  FilesSetDirectory(dir_);
  ScreenInit(&console_, &sound_);
  wall_.now = UtcMicros(2026, 12, 22, 10, 0, 0);
  ClockInit(&wall_);
}

void ContestDirTest::TearDown() {
  std::error_code ec;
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

void LogWindowTest::SetUp() {
  ContestDirTest::SetUp();
  AllocateLog(kMaxLogCapacity);
  Log.file_name = "TEST.LOG";
  SelectLogWindow();
  ClearWindow();
}

QsoRecord TestQso(int n, const std::string& call, const std::string& band,
                  const std::string& mode) {
  QsoRecord q{};
  q.number.Set(SlotNumberText(n));
  q.date.Set("221226");
  q.time.Set("1004");
  q.band.Set(band);
  q.call.Set(call);
  q.rst_sent.Set(mode == "C" ? "599" : "59 ");
  q.rst_received.Set(mode == "C" ? "579" : "57 ");
  q.number_received.Set("012");
  q.exchange.Set("KR");
  q.mode.Set(mode);
  q.points = 3;
  return q;
}

std::string TestLogBytes(int count, const std::string& band,
                     const std::string& mode) {
  std::string data;
  for (int n = 1; n <= count; ++n) {
    QsoRecord q = TestQso(n, "SP" + std::to_string(n) + "ABC", band, mode);
    data.append(reinterpret_cast<const char*>(&q), sizeof q);
  }
  return data;
}

std::string TestDatabaseText(int lines) {
  std::string data;
  data.reserve(static_cast<size_t>(lines) * 12);
  for (int n = 0; n < lines; ++n) {
    std::string line = "SP" + std::to_string(n) + "X";
    if (line.size() < 8) line.resize(8, ' ');
    line += static_cast<char>('A' + n % 26);
    line += static_cast<char>('A' + n / 26 % 26);
    data += line + "\r\n";
  }
  return data;
}
