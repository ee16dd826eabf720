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

// Slots 1 to capacity; slot `next_qso` holds the QSO being typed.
struct LogTable {
  QsoRecord* slots = nullptr;  // slots[0] unused, capacity + 1 spare
  int capacity = 0;
  int next_qso = 1;
  int current = 1;
  int current_row = 1;    // CurrentRow: row of `current` in the window
  std::string file_name;  // "<BASE>.LOG"
  // What the .LOG holds as far as this run read or wrote it: records 1 to
  // file_records, at the same indexes as the slots.
  QsoRecord* in_file = nullptr;
  int file_records = 0;
};
extern LogTable Log;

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
