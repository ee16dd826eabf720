/*
 * Holds the QSOs in an array of 72-byte records laid out in memory as they are in the file, so
 * loading and saving are plain byte copies. Record n sits in slot n and at byte (n - 1) * 72 of
 * the file. A second array, in_file, mirrors what was last read or written, and comparing the two
 * finds what still has to be stored. AllocateLog and a file name must be in place before LoadLog.
 * Writes go through WriteSlots or SaveLog, which update the mirror before they run the hooks, so a
 * hook sees the log as already stored.
 */
#include "contest/log_table.h"

#include <cassert>
#include <cstdio>
#include <cstring>
#include <string>

#include "contest/band_mode.h"
#include "contest/settings.h"
#include "platform/exit_path.h"
#include "platform/files.h"

LogTable Log;

namespace {

LogWrittenHook WrittenHooks[kMaxLogWrittenHooks] = {};
int WrittenHookCount = 0;

// The count alone decides which entries are live, so old pointers may stay in the array.
void ClearLogWrittenHooks() {
  WrittenHookCount = 0;
}

void RunLogWrittenHooks(int first, int last) {
  for (int i = 0; i < WrittenHookCount; ++i)
    WrittenHooks[i](first, last);
}

}  // namespace

QsoRecord& Slot(int n) {
  return Log.slots[n];
}
QsoRecord& CurrentQso() {
  return Log.slots[Log.current()];
}

std::string SlotNumberText(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%4d", n);
  return buf;
}

void BlankSlot(int n) {
  // Zero bytes make each length byte 0, so all texts read as empty and the points are 0.
  std::memset(&Log.slots[n], 0, sizeof(QsoRecord));
  Log.slots[n].number.Set(SlotNumberText(n));
  if (FixedPrefixOn)
    Log.slots[n].call.Set("SP");
}

void AllocateLog(int capacity) {
  FreeLog();
  if (capacity > kMaxLogCapacity)
    capacity = kMaxLogCapacity;
  if (capacity < 1)
    capacity = 1;
  // One spare slot beyond capacity stays blank, so that the entry line of
  // a full log has a record to show without ever being logged.
  Log.slots = new QsoRecord[capacity + 2];
  // Left unfilled: file_records = 0 keeps SlotMatchesFile from looking into it.
  Log.in_file = new QsoRecord[capacity + 2];
  Log.file_records = 0;
  Log.capacity = capacity;
  for (int n = 0; n <= capacity + 1; ++n)
    BlankSlot(n);
  Log.next_qso = 1;
  Log.current_ = 1;
  Log.current_row_ = 1;
}

// The null pointers make a second call harmless, as when QsoLogReset follows an earlier release.
void FreeLog() {
  delete[] Log.slots;
  delete[] Log.in_file;
  Log.slots = nullptr;
  Log.in_file = nullptr;
  Log.file_records = 0;
  Log.capacity = 0;
}

void PlaceLogCursor(int slot, int row) {
  Log.current_ = slot;
  Log.current_row_ = row;
}

void AdvanceAfterLogging() {
  ++Log.current_;
  // True only when the entry line stood on the newest slot: from 12 of 12 both become 13, while a
  // correction on slot 3 leaves next_qso alone.
  if (Log.current_ > Log.next_qso)
    Log.next_qso = Log.current_;
  if (Log.current_row_ < kLogRows)
    ++Log.current_row_;
}

CursorStep StepCursorUp() {
  if (Log.current_ < 2)
    return kStepNone;
  --Log.current_;
  if (Log.current_row_ < 2)
    return kStepScroll;
  --Log.current_row_;
  return kStepRow;
}

CursorStep StepCursorDown() {
  if (Log.current_ >= Log.next_qso)
    return kStepNone;
  ++Log.current_;
  if (Log.current_row_ >= kLogRows)
    return kStepScroll;
  ++Log.current_row_;
  return kStepRow;
}

void QsoLogReset() {
  // Must come before the assignment, which would overwrite the only pointers to the arrays.
  FreeLog();
  Log = LogTable{};
  ClearLogWrittenHooks();
}

int CheckLogSize(int64_t size, int capacity, std::string* err) {
  size_t bytes = size > 0 ? static_cast<size_t>(size) : 0;
  size_t records = bytes / kQsoRecordSize;
  // A partial record is reported only when the whole records fit. With capacity 5, 363 bytes are
  // five records and a rest at byte 360, hence partial; 435 bytes are six and a rest, hence too
  // many.
  if (bytes % kQsoRecordSize != 0 && records <= static_cast<size_t>(capacity)) {
    if (err) {
      *err = "incomplete record at byte " +
             std::to_string(records * kQsoRecordSize) + " (file length " +
             std::to_string(bytes) + " is not a multiple of 72)";
    }
    return kLoadLogPartial;
  }
  if (records > static_cast<size_t>(capacity)) {
    if (err) {
      *err = "record " + std::to_string(capacity + 1) + " at byte " +
             std::to_string(static_cast<size_t>(capacity) * kQsoRecordSize) +
             " is more than the log can take (" + std::to_string(capacity) +
             " QSOs)";
    }
    return kLoadLogTooMany;
  }
  return kLoadLogOk;
}

int LoadLog(std::string* err) {
  // The length is checked before anything is read, so a huge file costs
  // nothing and a damaged one is refused whole.
  int64_t size = FileSize(Log.file_name);
  if (int rc = CheckLogSize(size, Log.capacity, err))
    return rc;
  size_t bytes = size > 0 ? static_cast<size_t>(size) : 0;
  size_t records = bytes / kQsoRecordSize;
  std::string data;
  int rc = ReadWholeFile(Log.file_name, bytes, &data, err);
  if (rc != kFileOk)
    return rc;
  // No slot has been touched yet, so returning here leaves the table as it was.
  if (data.size() != bytes) {  // changed while it was read
    if (err)
      *err = "the file changed while it was read";
    return kLoadLogPartial;
  }
  for (size_t i = 0; i < records; ++i) {
    std::memcpy(&Log.slots[i + 1], data.data() + i * kQsoRecordSize,
                kQsoRecordSize);
  }
  std::memcpy(&Log.in_file[1], data.data(), records * kQsoRecordSize);
  Log.file_records = static_cast<int>(records);
  Log.current_ = static_cast<int>(records);
  // A full log of 1000 records gives 1001, the spare slot.
  Log.next_qso = Log.current_ + 1;
  return kLoadLogOk;
}

void TakeBandAndModeFromLog() {
  if (Log.next_qso > 1) {
    int band = BandFromLabel(Slot(Log.next_qso - 1).band.Get());
    if (band != 0)
      SwitchBand(band);
  }
  // The band looks only at the last QSO, but the mode search goes back past records whose letter
  // is not recognised.
  for (int n = Log.next_qso - 1; n >= 1; --n) {
    int mode = ModeFromLetter(Slot(n).mode.Get());
    if (mode != 0) {
      SetCurrentMode(mode);
      break;
    }
  }
  // Done last, because the default reports depend on the mode just chosen.
  QsoRecord& entry = Slot(Log.next_qso);
  entry.rst_sent.Set(DefaultReport(Current.current_mode));
  entry.rst_received.Set(DefaultReport(Current.current_mode));
}

namespace {

// Slots first to last in one write at their place, flushed; the file then
// holds what they hold.
void WriteSlots(int first, int last) {
  std::string err;
  int rc = WriteFileAt(
      Log.file_name, static_cast<uint64_t>(first - 1) * kQsoRecordSize,
      std::string_view(reinterpret_cast<const char*>(&Log.slots[first]),
                       static_cast<size_t>(last - first + 1) * kQsoRecordSize),
      &err);
  if (rc != kFileOk)
    RuntimeError(rc, Log.file_name, err);
  // Reached only after a successful write, so the mirror never claims more than the file got.
  std::memcpy(&Log.in_file[first], &Log.slots[first],
              static_cast<size_t>(last - first + 1) * sizeof(QsoRecord));
  if (last > Log.file_records)
    Log.file_records = last;
  RunLogWrittenHooks(first, last);
}

}  // namespace

void WriteLogRecord(int slot) {
  WriteSlots(slot, slot);
}

bool SlotMatchesFile(int n) {
  // The count is tested first because the mirror beyond it was never filled. The comparison is of
  // raw bytes, so characters left behind a shortened text count as a difference too.
  return n <= Log.file_records &&
         std::memcmp(&Log.slots[n], &Log.in_file[n], sizeof(QsoRecord)) == 0;
}

void WriteChangedRecords() {
  int first = 0, last = 0;
  // The cap keeps the spare slot out of the file even if next_qso has moved past it.
  int logged =
      Log.next_qso - 1 < Log.capacity ? Log.next_qso - 1 : Log.capacity;
  for (int n = 1; n <= logged; ++n) {
    if (SlotMatchesFile(n))
      continue;
    if (first == 0)
      first = n;
    // One span is enough: if slots 2 and 5 differ, 2 to 5 are written, and 3 and 4 go out
    // unchanged.
    last = n;
  }
  if (first != 0)
    WriteSlots(first, last);
}

void SaveLog() {
  size_t records = static_cast<size_t>(Log.next_qso - 1);
  std::string data(reinterpret_cast<const char*>(&Log.slots[1]),
                   records * kQsoRecordSize);
  std::string err;
  int rc = ReplaceFile(Log.file_name, data, &err);
  if (rc != kFileOk)
    RuntimeError(rc, Log.file_name, err);
  std::memcpy(&Log.in_file[1], &Log.slots[1], records * sizeof(QsoRecord));
  Log.file_records = static_cast<int>(records);
  // An empty log still replaces the file with an empty one, but there is no first record to
  // report.
  if (records > 0)
    RunLogWrittenHooks(1, static_cast<int>(records));
}

void AddLogWrittenHook(LogWrittenHook hook) {
  for (int i = 0; i < WrittenHookCount; ++i) {
    if (WrittenHooks[i] == hook)
      return;
  }
  assert(WrittenHookCount < kMaxLogWrittenHooks);
  // Without asserts, a hook beyond the limit is left out and not stored past the array.
  if (WrittenHookCount < kMaxLogWrittenHooks)
    WrittenHooks[WrittenHookCount++] = hook;
}
