// The QSO record, the in-memory log table and the contest's .LOG file.
#pragma once

#include <cstdint>
#include <string>

#include "contest/counted_text.h"

#pragma pack(push, 1)
struct QsoRecord {
  CountedText<4> number;  // slot number, right-aligned in 4
  CountedText<6> date;    // DDMMYY
  CountedText<4> time;    // HHMM
  CountedText<3> band;    // band label, "3.5", "14 ", ...
  CountedText<14> call;
  CountedText<3> rst_sent;
  CountedText<3> rst_received;
  CountedText<9> number_received;
  CountedText<6> exchange;    // on VHF/UHF the other locator
  CountedText<1> mode;        // "S", "C" or "F"
  CountedText<6> multiplier;  // empty when none or a duplicate
  int16_t points;             // little-endian on disk
};
#pragma pack(pop)
static_assert(sizeof(QsoRecord) == 72, "a QSO record is 72 bytes on disk");

constexpr int kQsoRecordSize = 72;
constexpr int kMaxLogCapacity = 1000;
// The rows of the log window, over which the entry line moves.
constexpr int kLogRows = 9;

// How a step of the cursor went: nowhere (at the end of the log), to the
// next row, or to the next slot on the same edge row, which scrolls.
enum CursorStep { kStepNone = 0, kStepRow = 1, kStepScroll = 2 };

// Slots 1 to capacity; slot `next_qso` holds the QSO being typed.
struct LogTable {
  QsoRecord* slots = nullptr;  // slots[0] unused, capacity + 1 spare
  int capacity = 0;
  int next_qso = 1;
  std::string file_name;  // "<BASE>.LOG"
  // What the .LOG holds as far as this run read or wrote it: records 1 to
  // file_records, at the same indexes as the slots.
  QsoRecord* in_file = nullptr;
  int file_records = 0;

  // The slot on the entry line, and its row (1 to kLogRows) in the log
  // window. They move only through the cursor operations below.
  int current() const { return current_; }
  int current_row() const { return current_row_; }

 private:
  int current_ = 1;
  int current_row_ = 1;

  friend void AllocateLog(int capacity);
  friend int LoadLog(std::string* err);
  friend void PlaceLogCursor(int slot, int row);
  friend void AdvanceAfterLogging();
  friend CursorStep StepCursorUp();
  friend CursorStep StepCursorDown();
};
extern LogTable Log;

// Puts slot `slot` on the entry line, shown on row `row` of the log window.
// REQUIRES: 1 <= slot <= Log.next_qso, 1 <= row <= kLogRows.
void PlaceLogCursor(int slot, int row);
// After a QSO is logged: the entry line moves to the next slot, one row
// down until the last row, and a new QSO there raises next_qso.
void AdvanceAfterLogging();
// One slot back (never before slot 1) or on (never past next_qso); the row
// follows up to the window's first or last row.
CursorStep StepCursorUp();
CursorStep StepCursorDown();

// The record of slot n. REQUIRES: 1 <= n <= Log.capacity + 1; the slot
// behind capacity is the entry line of a full log, which is never logged.
QsoRecord& Slot(int n);
// The record on the entry line.
QsoRecord& CurrentQso();

// Creates slots 1 to capacity (at most 1000), each blank but for its number.
void AllocateLog(int capacity);
// Releases the slots (the confirmed exit).
void FreeLog();
void QsoLogReset();
// A blank record holding only its slot number.
void BlankSlot(int n);
// The slot number right-aligned in 4 characters.
std::string SlotNumberText(int n);

enum LoadLogResult {
  kLoadLogOk = 0,
  kLoadLogTooMany = 1,  // more records than capacity
  kLoadLogPartial = 2,  // length not a multiple of 72
};
// Reads the .LOG file into slots 1.. and sets next_qso and current.
// Returns a code; on failure *err says what is wrong and the table is
// unchanged.
int LoadLog(std::string* err = nullptr);
// Whether a .LOG of `size` bytes fits a table of `capacity` slots:
// kLoadLogPartial or kLoadLogTooMany with *err saying why, else kLoadLogOk.
int CheckLogSize(int64_t size, int capacity, std::string* err);
// After loading (and re-scoring): the current band becomes that of the last
// QSO and the current mode that of the last QSO with a mode; the entry
// line's reports follow the mode.
void TakeBandAndModeFromLog();
// Writes one slot at its place in the .LOG file and flushes it; a failure
// ends the program with its runtime error.
void WriteLogRecord(int slot);
// Whether logged slot n holds what its record in the .LOG holds.
bool SlotMatchesFile(int n);
// Writes every logged slot that differs from its record in the .LOG (a
// correction and what its re-scoring changed), as one flushed write from
// the first of them to the last, whole records only; nothing when none
// differs. A failure ends the program with its runtime error.
void WriteChangedRecords();
// Writes slots 1 to next_qso - 1 as the whole .LOG file (atomically).
void SaveLog();
// Called with the first and last slot each time records reach the disk
// (a new QSO, a correction, the whole log at the exit), after the write.
// What must never go ahead of the .LOG hangs on it: the network, the
// broadcasts. The hooks run in the order they were added; adding one that
// is there already changes nothing. At most kMaxLogWrittenHooks.
using LogWrittenHook = void (*)(int first, int last);
constexpr int kMaxLogWrittenHooks = 4;
void AddLogWrittenHook(LogWrittenHook hook);
