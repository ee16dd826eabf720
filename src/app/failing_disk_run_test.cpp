// Whole runs on a disk that fails while F1 holds the key down: the QSO's
// record, the .PAR at the exit or an export cannot be written. Each ends
// with the runtime error naming the file, the key and PTT lines released
// and the files as they were, nothing left behind.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/startup.h"
#include "contest/log_table.h"
#include "cw/tick_engine.h"
#include "platform/console_screen.h"
#include "platform/exit_path.h"
#include "platform/files.h"
#include "platform/files_memory.h"
#include "platform/keys.h"
#include "platform/ports.h"
#include "testing/contest_run.h"
#include "testing/module_resets.h"

namespace {

constexpr uint16_t kCom1Control = 0x3F8 + 4;  // DTR: the key, RTS: PTT

// F1 sends a long message, so the key is down when the disk fails.
std::string ParFile(const char* database = "FALSE") {
  TestPar par;
  par.cw_points = "1";
  par.ssb_points = "2";
  par.messages[1] = "0000000000";
  par.call_database = database;
  return par.Text();
}

std::string ThreeRecords() {
  return LogBytes(3, [](int n) {
    QsoRecord q = TestQso(n, "SP" + std::to_string(n) + "OLD", "3.5", "C");
    q.time.Set("1000");
    q.rst_received.Set("599");
    q.number_received.Set("001");
    q.points = 0;
    return q;
  });
}

bool KeyDown() {
  return (ReadRegister(kCom1Control) & 1) != 0;
}

// The files and their contents, the lock aside.
std::vector<std::string> Snapshot(const MemoryFiles& mem) {
  std::vector<std::string> all;
  for (const std::string& path : mem.Paths()) {
    if (path.size() < 4 || path.compare(path.size() - 4, 4, ".LCK") != 0)
      all.push_back(path + "=" + mem.Get(path));
  }
  return all;
}

// Each run has a console of its own, for the keys its disk's failure
// brings.
class FailingDiskRunTest : public ContestRunTest {};

}  // namespace

TEST_F(FailingDiskRunTest, AFailedWriteEndsWithTheKeyUpAndTheFilesKept) {
  static const struct {
    const char* disk;
    void (*fail)(MemoryFiles*);
    int code;
  } disks[] = {
      {"full", [](MemoryFiles* m) { m->DiskFullAfter(0); }, kErrWrite},
      {"short write", [](MemoryFiles* m) { m->ShortWriteNext(); }, kErrWrite},
      {"read-only", [](MemoryFiles* m) { m->SetReadOnly(true); },
       kErrAccessDenied},
  };
  static const struct {
    const char* step;
    const char* file;
    void (*keys)(MemoryConsole*);
  } steps[] = {
      {"QSO", "TEST.LOG",
       [](MemoryConsole* c) { c->PushKeys("sp7new\r\r\r1\rkr\r"); }},
      {"exit", "TEST.PAR",
       [](MemoryConsole* c) {
         c->PushKey(kKeyAltX);
         c->PushKeys("T");
       }},
      {"export", "TEST.ADI", [](MemoryConsole* c) { c->PushKeys("ADIF\r"); }},
  };
  for (const auto& step : steps) {
    for (const auto& disk : disks) {
      std::string what = std::string(step.step) + ", " + disk.disk;
      ResetAllModules();
      MemoryFiles mem;
      UseMemoryFiles(&mem);
      mem.Put("/c/TEST.PAR", ParFile());
      mem.Put("/c/TEST.LOG", ThreeRecords());
      MemoryConsole console;
      ScreenInit(&console, &sound_);
      ClockInit(&wall_);
      // The help and the clock closed, CW, F1; once F1 keys, the disk fails
      // and the step's keys come.
      console.PushKeys("\x1b\x1b");
      console.PushKey(ExtendedKey(kScanAltF1 + 1));
      console.PushKey(kKeyF1);
      std::vector<std::string> before;
      bool keyed = false, failed = false;
      console.OnExhausted([&] {
        if (failed)
          throw ProgramExit{-1, "script ran out"};
        for (int i = 0; i < 1000 && !KeyDown(); ++i)
          StepTick();
        keyed = KeyDown();
        before = Snapshot(mem);
        disk.fail(&mem);
        failed = true;
        step.keys(&console);
      });
      ProgramExit end = RunProgram([&] { RunLogger(cmd_); });
      EXPECT_TRUE(keyed) << what;
      EXPECT_EQ(end.code, disk.code) << what << ": " << end.message;
      std::string says =
          "Runtime error " + std::to_string(disk.code) + " " + step.file + ": ";
      EXPECT_EQ(end.message.rfind(says, 0), 0u) << what << ": " << end.message;
      EXPECT_EQ(ReadRegister(kCom1Control) & 3, 0) << what;
      EXPECT_EQ(Snapshot(mem), before) << what;
      FilesReset();
    }
  }
}

// The new station's database line is written after the QSO: a disk that
// fills up between the two ends the program with the QSO kept.
TEST_F(FailingDiskRunTest, AQsoIsOnDiskBeforeItsDatabaseLine) {
  MemoryFiles mem;
  UseMemoryFiles(&mem);
  mem.Put("/c/TEST.PAR", ParFile("TRUE"));
  mem.Put("/c/TEST.LOG", ThreeRecords());
  mem.Put("/c/HF.DAT", "SP1OLD   KR\r\n");
  MemoryConsole console;
  ScreenInit(&console, &sound_);
  ClockInit(&wall_);
  console.PushKeys("\x1b\x1bsp7new\r\r\r1\rkr");
  console.OnExhausted([&] {
    mem.DiskFullAfter(kQsoRecordSize);  // the record, and not a byte more
    console.PushKeys("\r");
    console.OnExhausted([] { throw ProgramExit{-1, "script ran out"}; });
  });
  ProgramExit end = RunProgram([&] { RunLogger(cmd_); });
  EXPECT_EQ(end.code, kErrWrite) << end.message;
  EXPECT_NE(end.message.find("HF.DAT"), std::string::npos) << end.message;
  std::string log = mem.Get("/c/TEST.LOG");
  ASSERT_EQ(log.size(), 4u * kQsoRecordSize);
  QsoRecord fourth;
  std::memcpy(&fourth, log.data() + 3 * kQsoRecordSize, sizeof fourth);
  EXPECT_EQ(fourth.call.Get(), "SP7NEW");
  EXPECT_EQ(mem.Get("/c/HF.DAT"), "SP1OLD   KR\r\n");
  FilesReset();
}
