/*
 * Keeps the log in one array of fixed-size records, moves it to and from the .LOG file and scrolls
 * it through a nine-row window. AllocateLog has to run before a slot is used; LoadLog then fills
 * the table, and ShowLastLines draws its end and makes the entry line current. The functions share
 * the global Log, in which current and current_row must be kept in step. Log lines are drawn in
 * coordinates of the current window, so SelectLogWindow must follow DrawLogFrame, which leaves the
 * full screen selected.
 */
#include "core/qso_log.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/band_mode.h"
#include "core/command_words.h"
#include "platform/exit_path.h"
#include "platform/files.h"
#include "platform/text_screen.h"

LogTable Log;

namespace {

constexpr uint8_t kLogAttr = 0x2F;  // white on green

void ShowText(int column, int row, int width, const std::string& text) {
  ShowField(column, row, width, text);
}

}  // namespace

QsoRecord& Slot(int n) {
  return Log.slots[n];
}
QsoRecord& CurrentQso() {
  return Log.slots[Log.current];
}

std::string SlotNumberText(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%4d", n);
  return buf;
}

// Zero bytes make the text fields empty, as their counts become 0, and the points 0. With
// FixedPrefixOn the call is not empty but holds "SP".
void BlankSlot(int n) {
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
  Log.capacity = capacity;
  for (int n = 0; n <= capacity + 1; ++n)
    BlankSlot(n);
  Log.next_qso = 1;
  Log.current = 1;
  Log.current_row = 1;
}

void FreeLog() {
  delete[] Log.slots;
  Log.slots = nullptr;
  Log.capacity = 0;
}

void QsoLogReset() {
  FreeLog();
  Log = LogTable{};
}

void SelectLogWindow() {
  SetWindow(kLogWindowX1, kLogWindowY1, kLogWindowX2, kLogWindowY2);
  TextBackground(2);
  TextColor(15);
}

void DrawLogFrame() {
  FullScreenWindow();
  TextBackground(0);
  TextColor(7);
  const char top[] = "\xC9\xCD\xBB";
  const char side = '\xBA';
  WriteStringAt(
      1, 9,
      std::string(1, top[0]) + std::string(59, top[1]) + std::string(1, top[2]),
      0x07);
  for (int y = 10; y <= 18; ++y) {
    WriteStringAt(1, y, std::string(1, side), 0x07);
    WriteStringAt(61, y, std::string(1, side), 0x07);
  }
  WriteStringAt(1, 19, "\xC8" + std::string(59, '\xCD') + "\xBC", 0x07);
  // These are screen columns, one more than the window's: UTC at 9 stands over window column 8.
  // The labels overwrite the frame's top edge, so they are drawn last.
  static const struct {
    int column;
    const char* label;
  } kHeader[] = {{6, "#"},   {9, "UTC"}, {16, "ZNAK"}, {29, "MHz"},
                 {33, "RS"}, {37, "RR"}, {41, "NR"},   {45, "Wymian"},
                 {52, "Em"}, {56, "Pk"}, {59, "M"}};
  for (const auto& h : kHeader)
    WriteStringAt(h.column, 9, h.label, 0x0B);
}

void ShowField(int column, int row, int width, const std::string& text) {
  MoveCursor(column, row);
  WriteText(std::string(width + 1, ' '));
  MoveCursor(column, row);
  WriteText(text);
}

void ShowLogLine(int slot, int row) {
  if (slot < 1 || slot > Log.capacity + 1) {
    MoveCursor(1, row);
    ClearToLineEnd();
    return;
  }
  const QsoRecord& q = Log.slots[slot];
  ShowText(3, row, 4, q.number.Get());
  ShowText(8, row, 4, q.time.Get());
  ShowText(13, row, 14, q.call.Get());
  ShowText(28, row, 3, q.band.Get());
  ShowText(32, row, 3, q.rst_sent.Get());
  ShowText(36, row, 3, q.rst_received.Get());
  // The received number blanks columns 40 to 49, then the exchange blanks and writes from 44. The
  // order matters: of a longer number only the first four characters stay visible.
  ShowText(40, row, 9, q.number_received.Get());
  ShowText(44, row, 6, q.exchange.Get());
  ShowText(51, row, 3, q.mode.Get());
  char points[16];
  std::snprintf(points, sizeof points, "%4d", q.points);
  MoveCursor(53, row);
  WriteText(points);
  MoveCursor(58, row);
  WriteChar(q.multiplier.Empty() ? ' ' : '*');
}

void RedrawLogWindow(LogAnchor anchor) {
  // Near the start of the log the bottom anchor gives slots below 1, which ShowLogLine leaves
  // blank: with current 3 the rows begin at slot -5.
  int first = anchor == kAnchorTop ? Log.current : Log.current - 8;
  for (int row = 1; row <= kLogRows; ++row) {
    int slot = first + row - 1;
    // The spare slot behind capacity exists only as the entry line of a
    // full log.
    if (slot <= Log.capacity || slot == Log.next_qso) {
      ShowLogLine(slot, row);
    } else {
      MoveCursor(1, row);
      ClearToLineEnd();
    }
  }
}

void StepCurrentUp() {
  if (Log.current < 2)
    return;
  --Log.current;
  if (Log.current_row >= 2) {
    --Log.current_row;
  } else {
    RedrawLogWindow(kAnchorTop);
  }
}

void StepCurrentDown() {
  if (Log.current >= Log.next_qso)
    return;
  ++Log.current;
  if (Log.current_row <= 8) {
    ++Log.current_row;
  } else {
    RedrawLogWindow(kAnchorBottom);
  }
}

int LoadLog(void (*rescore)(), std::string* err) {
  std::string data;
  int rc = ReadWholeFile(Log.file_name, &data, err);
  if (rc != kFileOk)
    return rc;
  size_t records = data.size() / kQsoRecordSize;
  // Both length checks come before the copy, so a refused file leaves the table as it was. With
  // 219 bytes, records is 3 and the message names byte 216.
  if (data.size() % kQsoRecordSize != 0) {
    if (err) {
      *err = "incomplete record at byte " +
             std::to_string(records * kQsoRecordSize) + " (file length " +
             std::to_string(data.size()) + " is not a multiple of 72)";
    }
    return kLoadLogPartial;
  }
  if (static_cast<int>(records) > Log.capacity) {
    if (err) {
      *err =
          "record " + std::to_string(Log.capacity + 1) + " at byte " +
          std::to_string(static_cast<size_t>(Log.capacity) * kQsoRecordSize) +
          " is more than the log can take (" + std::to_string(Log.capacity) +
          " QSOs)";
    }
    return kLoadLogTooMany;
  }
  for (size_t i = 0; i < records; ++i) {
    std::memcpy(&Log.slots[i + 1], data.data() + i * kQsoRecordSize,
                kQsoRecordSize);
  }
  // While rescore runs, current is the last QSO and not the entry line; an empty file makes it 0
  // until ShowLastLines moves it.
  Log.current = static_cast<int>(records);
  Log.next_qso = Log.current + 1;
  if (rescore)
    rescore();
  // Searches backwards for the last QSO with a recognised mode. If there is none, the current mode
  // stays and decides the reports below.
  for (int n = Log.next_qso - 1; n >= 1; --n) {
    int mode = ModeFromLetter(Slot(n).mode.Get());
    if (mode != 0) {
      Current.current_mode = mode;
      break;
    }
  }
  QsoRecord& entry = Slot(Log.next_qso);
  entry.rst_sent.Set(DefaultReport(Current.current_mode));
  entry.rst_received.Set(DefaultReport(Current.current_mode));
  return kLoadLogOk;
}

void ShowLastLines() {
  int logged = Log.next_qso - 1;
  // Shows at most seven QSOs and the entry line. With 12 logged, r is 8 and rows 1 to 8 take slots
  // 6 to 13; with 2 logged, r is 3 and rows 1 to 3 take slots 1 to 3.
  int r = logged + 1 < 8 ? logged + 1 : 8;
  for (int row = 1; row <= kLogRows; ++row) {
    if (row <= r) {
      ShowLogLine(logged + 2 - r + row - 1, row);
    } else {
      MoveCursor(1, row);
      ClearToLineEnd();
    }
  }
  Log.current_row = r;
  Log.current = Log.next_qso;
}

void WriteLogRecord(int slot) {
  std::string err;
  int rc =
      WriteAt(Log.file_name, static_cast<uint64_t>(slot - 1) * kQsoRecordSize,
              std::string_view(reinterpret_cast<const char*>(&Log.slots[slot]),
                               kQsoRecordSize),
              &err);
  if (rc != kFileOk)
    RuntimeError(rc, Log.file_name, err);
}

void SaveLog() {
  // The packed records lie one behind the other, so they are taken as one block. It ends before
  // next_qso, which keeps the entry line out; without QSOs the file becomes empty.
  std::string data(reinterpret_cast<const char*>(&Log.slots[1]),
                   static_cast<size_t>(Log.next_qso - 1) * kQsoRecordSize);
  std::string err;
  int rc = ReplaceFile(Log.file_name, data, &err);
  if (rc != kFileOk)
    RuntimeError(rc, Log.file_name, err);
}
