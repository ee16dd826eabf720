/*
 * Gives fuzz targets an in-memory program environment and turns program exits into C++ exceptions.
 * FuzzFreshSystem must come first, since the file and key helpers go through the System pointer it
 * sets. Code that may exit or wait for keys belongs inside FuzzRun, which catches the exception
 * and hands back its code.
 */
#include "fuzz/fuzz_support.h"

#include <memory>
#include <string>

#include "contest/log_table.h"
#include "platform/console_memory.h"
#include "platform/console_screen.h"
#include "platform/exit_path.h"
#include "platform/files.h"
#include "platform/files_memory.h"
#include "platform/program_clock.h"
#include "platform/sound.h"
#include "testing/module_resets.h"

namespace {

struct FuzzExit {
  int code;
};

// Throwing satisfies [[noreturn]] while still unwinding to FuzzRun; the message is dropped.
[[noreturn]] void ThrowExit(int code, const char*) {
  throw FuzzExit{code};
}

// Files live in memory, so a run costs no disk I/O and leaves nothing.
constexpr char kFuzzDir[] = "/fuzz";

struct FuzzSystem {
  std::unique_ptr<MemoryConsole> console;
  RecordingSound sound;
  FixedWallClock wall;
  std::unique_ptr<MemoryFiles> files;
};
// Created on the first run and kept for the life of the process; later runs replace just its
// console and files.
FuzzSystem* System = nullptr;

}  // namespace

void FuzzFreshSystem() {
  if (!System) {
    System = new FuzzSystem;
    SetExitHandler(ThrowExit);
  }
  ResetAllModules();
  System->console = std::make_unique<MemoryConsole>();
  // A dialog that waits for more keys than the input gave ends the run.
  System->console->OnExhausted([] { throw FuzzExit{-1}; });
  System->files = std::make_unique<MemoryFiles>();
  FilesInit(System->files.get());
  FilesSetDirectory(kFuzzDir);
  ScreenInit(System->console.get(), &System->sound);
  // Counted in microseconds since 1970, here 1797933600 s.
  System->wall.now = 1797933600000000;  // 2026-12-22 10:00 UTC
  ClockInit(&System->wall);
}

void FuzzWriteFile(const std::string& name, std::string_view data) {
  System->files->Put(std::string(kFuzzDir) + "/" + name, std::string(data));
}

void FuzzPushKeys(std::string_view keys) {
  System->console->PushKeys(keys);
}

void FuzzSmallLog() {
  // Row 3 repeats row 1, while row 2 differs from it in mode alone; the last row has an empty
  // call.
  static const struct {
    const char *call, *band, *mode, *exchange;
  } kQsos[] = {
      {"SP9ABC", "3.5", "S", "KR"},     {"SP9ABC", "3.5", "C", "KR"},
      {"SP9ABC", "3.5", "S", "KR"},     {"DL1AA/P", "14 ", "C", "15"},
      {"SQ5XYZ", "144", "F", "JO91CC"}, {"9A2B", "7.0", "S", "AG"},
      {"SP5ZZZ", "432", "C", "KO02MD"}, {"", "28 ", "X", "??"},
  };
  AllocateLog(kMaxLogCapacity);
  Log.file_name = "FUZZ.LOG";
  int n = 0;
  for (const auto& q : kQsos) {
    QsoRecord& r = Slot(++n);
    r.call.Set(q.call);
    r.band.Set(q.band);
    r.mode.Set(q.mode);
    r.exchange.Set(q.exchange);
    r.rst_sent.Set("599");
    r.rst_received.Set("579");
    r.number_received.Set(std::to_string(n));
  }
  // Slots count from 1, so after eight rows n is 8 and the next QSO is 9.
  Log.next_qso = n + 1;
  PlaceLogCursor(Log.next_qso, Log.current_row());
}

// A plain function pointer takes no capturing lambda, so callers pass data through statics.
// Running out of keys returns -1.
int FuzzRun(void (*f)()) {
  try {
    f();
  } catch (const FuzzExit& e) {
    return e.code;
  }
  return 0;
}
