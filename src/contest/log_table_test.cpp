/*
 * Checks the record's byte layout, the limits of the cursor, and what reaches the log file on
 * loading, single and ranged writes, full saves and failing disks. Most cases use the table that
 * the base fixture provides; those needing a small one call QsoLogReset and AllocateLog and then
 * set the file name again, because the reset clears it. FailingLogTest puts in-memory files under
 * the same table so that write errors can be provoked.
 */
#include "contest/log_table.h"

#include <cstddef>
#include <string>
#include <vector>

#include "contest/band_mode.h"
#include "platform/exit_path.h"
#include "platform/files.h"
#include "platform/files_memory.h"
#include "testing/test_util.h"

namespace {

class QsoLogTest : public LogWindowTest {};

}  // namespace

TEST(QsoRecordTest, LayoutMatchesTheFile) {
  // Each text field takes its capacity plus one length byte: number fills 0 to 4, so date starts
  // at 5 and, with 7 bytes, time at 12.
  static const struct {
    size_t offset, expected;
    const char* field;
  } cases[] = {
      {offsetof(QsoRecord, number), 0, "number"},
      {offsetof(QsoRecord, date), 5, "date"},
      {offsetof(QsoRecord, time), 12, "time"},
      {offsetof(QsoRecord, band), 17, "band"},
      {offsetof(QsoRecord, call), 21, "call"},
      {offsetof(QsoRecord, rst_sent), 36, "rst_sent"},
      {offsetof(QsoRecord, rst_received), 40, "rst_received"},
      {offsetof(QsoRecord, number_received), 44, "number_received"},
      {offsetof(QsoRecord, exchange), 54, "exchange"},
      {offsetof(QsoRecord, mode), 61, "mode"},
      {offsetof(QsoRecord, multiplier), 63, "multiplier"},
      {offsetof(QsoRecord, points), 70, "points"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.offset, c.expected) << c.field;
  EXPECT_EQ(sizeof(QsoRecord), 72u);
  QsoRecord q{};
  // Two different bytes, so that a swapped order would show.
  q.points = 0x0102;
  q.call.Set("SP9ABCDEFGHIJKLMNOP");  // cut at 14
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&q);
  EXPECT_EQ(bytes[70], 0x02);  // little-endian
  EXPECT_EQ(bytes[71], 0x01);
  // Offset 21 is the length byte of the call, which holds the cut length and not the 19 characters
  // given.
  EXPECT_EQ(bytes[21], 14);
  EXPECT_EQ(q.call.Get(), "SP9ABCDEFGHIJK");
}

TEST_F(QsoLogTest, AllocatedSlotsHoldTheirNumbers) {
  EXPECT_EQ(Slot(1).number.Get(), "   1");
  // Four digits fill the field, so no padding is left.
  EXPECT_EQ(Slot(1000).number.Get(), "1000");
  // This also needs the fixed prefix to be off, since BlankSlot would otherwise put "SP" here.
  EXPECT_TRUE(Slot(7).call.Empty());
  EXPECT_EQ(Log.next_qso, 1);
  EXPECT_EQ(Log.current(), 1);
}

// The cursor keeps to slots 1 to next_qso and to the window's rows: at an
// edge row a step scrolls, at an end of the log it goes nowhere.
TEST_F(QsoLogTest, TheCursorStaysInTheLogAndTheWindow) {
  // Set directly, so that the cases may place the cursor up to slot 12 without loading a log.
  Log.next_qso = 12;
  // On a scroll the slot changes and the row stays: slot 5 on row 1 goes up to slot 4, still on
  // row 1. Slot 12 is next_qso, so a step down from it changes nothing.
  static const struct {
    int slot, row;
    bool up;
    CursorStep want;
    int want_slot, want_row;
  } cases[] = {
      {5, 3, true, kStepRow, 4, 2},     {5, 1, true, kStepScroll, 4, 1},
      {1, 1, true, kStepNone, 1, 1},    {5, 3, false, kStepRow, 6, 4},
      {5, 9, false, kStepScroll, 6, 9}, {12, 9, false, kStepNone, 12, 9},
  };
  for (const auto& c : cases) {
    PlaceLogCursor(c.slot, c.row);
    EXPECT_EQ(c.up ? StepCursorUp() : StepCursorDown(), c.want) << c.slot;
    EXPECT_EQ(Log.current(), c.want_slot) << c.slot << " " << c.row;
    EXPECT_EQ(Log.current_row(), c.want_row) << c.slot << " " << c.row;
  }
  // Logging the QSO of the entry line moves on to a new one, down to the
  // last row; a correction's line moves on without raising next_qso.
  PlaceLogCursor(12, 8);
  // From slot 12 on row 8 the first call gives slot 13 on row 9, the second slot 14 with the row
  // held at 9.
  AdvanceAfterLogging();
  AdvanceAfterLogging();
  EXPECT_EQ(Log.current(), 14);
  EXPECT_EQ(Log.next_qso, 14);
  EXPECT_EQ(Log.current_row(), kLogRows);
  PlaceLogCursor(3, 2);
  AdvanceAfterLogging();
  EXPECT_EQ(Log.current(), 4);
  EXPECT_EQ(Log.current_row(), 3);
  EXPECT_EQ(Log.next_qso, 14);
}

TEST_F(QsoLogTest, LoadAndSaveRoundTripByteForByte) {
  std::string original = TestLogBytes(12, "14 ", "C");
  WriteFile("TEST.LOG", original);
  // Starts in the other mode, so that the CW expected below can only come from the log.
  SetCurrentMode(kModeSsb);
  ASSERT_EQ(LoadLog(), kLoadLogOk);
  TakeBandAndModeFromLog();
  EXPECT_EQ(Log.next_qso, 13);
  EXPECT_EQ(Current.current_band, 4);
  EXPECT_EQ(Current.current_mode, kModeCw);
  // Slot 13 is the new entry line, whose report follows the CW mode just taken over.
  EXPECT_EQ(Slot(13).rst_sent.Get(), "599");
  // Points are scored again on loading; write the stored ones back to
  // compare the rest of the bytes.
  for (int n = 1; n <= 12; ++n)
    Slot(n).points = 3;
  SaveLog();
  EXPECT_EQ(ReadFile("TEST.LOG"), original);
}

TEST_F(QsoLogTest, DamagedLogIsRefusedAndLeftAlone) {
  std::string partial = TestLogBytes(3) + "xyz";
  WriteFile("TEST.LOG", partial);
  std::string err;
  EXPECT_EQ(LoadLog(&err), kLoadLogPartial);
  // Three whole records end at 3 * 72 = 216, where the incomplete one begins.
  EXPECT_NE(err.find("byte 216"), std::string::npos) << err;
  EXPECT_EQ(Log.next_qso, 1);
  EXPECT_EQ(ReadFile("TEST.LOG"), partial);

  QsoLogReset();
  // With five slots the sixth record is the first too many, at byte 5 * 72 = 360.
  AllocateLog(5);
  Log.file_name = "TEST.LOG";
  WriteFile("TEST.LOG", TestLogBytes(6));
  EXPECT_EQ(LoadLog(&err), kLoadLogTooMany);
  EXPECT_NE(err.find("byte 360"), std::string::npos) << err;
  EXPECT_EQ(Log.next_qso, 1);
}

TEST_F(QsoLogTest, RecordsAreWrittenInPlace) {
  WriteFile("TEST.LOG", TestLogBytes(3));
  ASSERT_EQ(LoadLog(), kLoadLogOk);
  Slot(2).call.Set("SQ9NEW");
  WriteLogRecord(2);
  std::string data = ReadFile("TEST.LOG");
  ASSERT_EQ(data.size(), 3u * 72);
  // Record 2 starts at byte 72; its call has the length byte at 21 and the text from 22.
  EXPECT_EQ(data.substr(72 + 22, 6), "SQ9NEW");
  // Slot 4 lies just behind the three stored records, so writing it makes the file longer.
  Slot(4) = TestQso(4, "SP4A", "3.5", "S");
  WriteLogRecord(4);
  EXPECT_EQ(ReadFile("TEST.LOG").size(), 4u * 72);
}

// Every hook sees each write once, after the record is on disk, in the
// order the hooks were added.
namespace {
std::vector<std::string> HookCalls;
int64_t FileSizeAtHook = 0;
void FirstHook(int first, int last) {
  HookCalls.push_back("a " + std::to_string(first) + "-" +
                      std::to_string(last));
}
void SecondHook(int first, int last) {
  HookCalls.push_back("b " + std::to_string(first) + "-" +
                      std::to_string(last));
  // Measured inside the hook, which is what proves that the record was in the file before the hook
  // ran.
  FileSizeAtHook = FileSize(Log.file_name);
}
}  // namespace

TEST_F(QsoLogTest, EveryWrittenHookFollowsEachWrite) {
  HookCalls.clear();
  WriteFile("TEST.LOG", TestLogBytes(3));
  ASSERT_EQ(LoadLog(), kLoadLogOk);
  AddLogWrittenHook(FirstHook);
  AddLogWrittenHook(SecondHook);
  AddLogWrittenHook(FirstHook);  // once only
  Slot(4) = TestQso(4, "SP4A", "3.5", "S");
  // Slot 4 must count as logged, or WriteChangedRecords and SaveLog would stop at slot 3.
  Log.next_qso = 5;
  WriteLogRecord(4);
  EXPECT_EQ(FileSizeAtHook, 4 * 72);
  Slot(2).call.Set("SQ9NEW");
  Slot(3).points = 7;
  // Slot 4 already matches the file from its own write, so the span is only 2 to 3.
  WriteChangedRecords();
  SaveLog();
  EXPECT_EQ(HookCalls, (std::vector<std::string>{"a 4-4", "b 4-4", "a 2-3",
                                                 "b 2-3", "a 1-4", "b 1-4"}));
  QsoLogReset();
  HookCalls.clear();
  AllocateLog(5);
  Log.file_name = "TEST.LOG";
  // The write itself succeeds; only the hooks are gone.
  WriteLogRecord(1);
  EXPECT_TRUE(HookCalls.empty());  // a reset forgets them
}

// The log on a disk that fails: a record written at QSO completion or the
// whole log at exit.
class FailingLogTest : public QsoLogTest {
 protected:
  void SetUp() override {
    // The base sets up the table first; only then are the files beneath it exchanged.
    QsoLogTest::SetUp();
    FilesInit(&mem_);
    FilesSetDirectory("/c");
  }
  MemoryFiles mem_;
};

TEST_F(FailingLogTest, AFailedWriteKeepsWholeRecordsAndTheOldFile) {
  static const struct {
    const char* what;
    void (*fail)(MemoryFiles*);
  } cases[] = {
      {"disk full", [](MemoryFiles* m) { m->DiskFullAfter(30); }},
      {"short write", [](MemoryFiles* m) { m->ShortWriteNext(); }},
      {"flush", [](MemoryFiles* m) { m->FailFlushes(true); }},
      {"read-only", [](MemoryFiles* m) { m->SetReadOnly(true); }},
  };
  for (const auto& c : cases) {
    // New files for each case, so that one fault cannot carry over into the next; LoadLog then
    // brings the mirror and next_qso back to three records.
    MemoryFiles mem;
    FilesInit(&mem);
    std::string three = TestLogBytes(3);
    mem.Put("/c/TEST.LOG", three);
    ASSERT_EQ(LoadLog(), kLoadLogOk);
    Slot(4).call.Set("SP4NEW");
    Log.next_qso = 5;
    // Set after loading, so that the fault meets the write and not the preparation.
    c.fail(&mem);
    ProgramExit e = Ends([] { WriteLogRecord(4); });
    EXPECT_TRUE(e.code == kErrWrite || e.code == kErrAccessDenied)
        << c.what << ": " << e.message;
    EXPECT_NE(e.message.find("TEST.LOG"), std::string::npos) << e.message;
    // The file must equal the old three records exactly, with no piece of a fourth behind them.
    EXPECT_EQ(mem.Get("/c/TEST.LOG"), three) << c.what;
    // Set again, because the first write may have used the fault up.
    c.fail(&mem);
    EXPECT_NE(RunProgram([] { SaveLog(); }).code, kProgramRanOn)
        << c.what << ": the exit write did not fail";
    EXPECT_EQ(mem.Get("/c/TEST.LOG"), three) << c.what;
    // The log must be the only path left, so a failed replacement may not leave a second file
    // behind.
    EXPECT_EQ(mem.Paths(), std::vector<std::string>{"/c/TEST.LOG"}) << c.what;
  }
  // Each mem lives for one round only, so the file layer is pointed back at the fixture's own
  // files.
  FilesInit(&mem_);
}
