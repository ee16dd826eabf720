// The QSO record, the in-memory log table and the contest's .LOG file, and
// the log window in which the log scrolls past the entry line.
#pragma once

#include <cstdint>
#include <string>

#include "core/counted_text.h"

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
};
extern LogTable Log;

// Log window: screen columns 2-60, rows 10-18, white on green.
constexpr int kLogWindowX1 = 2, kLogWindowY1 = 10;
constexpr int kLogWindowX2 = 60, kLogWindowY2 = 18;
constexpr int kLogRows = 9;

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

// Makes the log window current with white on green.
void SelectLogWindow();
// Draws the double frame from (1, 9) to (61, 19) and the column header.
void DrawLogFrame();
// Writes width + 1 blanks at (column, row) of the log window and then text.
void ShowField(int column, int row, int width, const std::string& text);
// Draws slot on window row; a slot outside 1 to capacity + 1 leaves the row
// blank.
void ShowLogLine(int slot, int row);
enum LogAnchor { kAnchorTop, kAnchorBottom };
// Rows 1 to 9 show slots current to current + 8 (top anchor) or current - 8
// to current (bottom anchor); rows of slots that do not exist stay blank.
void RedrawLogWindow(LogAnchor anchor);
void StepCurrentUp();
void StepCurrentDown();

enum LoadLogResult {
  kLoadLogOk = 0,
  kLoadLogTooMany = 1,  // more records than capacity
  kLoadLogPartial = 2,  // length not a multiple of 72
};
// Reads the .LOG file into slots 1.. and sets next_qso and current; then
// calls rescore (the scoring's RescoreLog, which also takes the current band
// from the last QSO; may be null) and takes the current mode from the log.
// Returns a code; on failure *err says what is wrong and the table is
// unchanged.
int LoadLog(void (*rescore)(), std::string* err = nullptr);
// Draws the last QSOs with the entry line below them.
void ShowLastLines();
// Writes one slot at its place in the .LOG file and flushes it; a failure
// ends the program with its runtime error.
void WriteLogRecord(int slot);
// Writes slots 1 to next_qso - 1 as the whole .LOG file (atomically).
void SaveLog();
