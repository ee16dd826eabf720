#include "app/log_window.h"

#include <cstdio>
#include <string>

#include "contest/log_table.h"
#include "platform/console_screen.h"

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

namespace {

void ShowScore(const QsoRecord& q, int row) {
  char points[16];
  std::snprintf(points, sizeof points, "%4d", q.points);
  MoveCursor(53, row);
  WriteText(points);
  MoveCursor(58, row);
  WriteChar(q.multiplier.Empty() ? ' ' : '*');
}

}  // namespace

void ShowLogLine(int slot, int row) {
  if (slot < 1 || slot > Log.capacity + 1) {
    MoveCursor(1, row);
    ClearToLineEnd();
    return;
  }
  const QsoRecord& q = Log.slots[slot];
  ShowField(3, row, 4, q.number.Get());
  ShowField(8, row, 4, q.time.Get());
  ShowField(13, row, 14, q.call.Get());
  ShowField(28, row, 3, q.band.Get());
  ShowField(32, row, 3, q.rst_sent.Get());
  ShowField(36, row, 3, q.rst_received.Get());
  ShowField(40, row, 9, q.number_received.Get());
  ShowField(44, row, 6, q.exchange.Get());
  ShowField(51, row, 3, q.mode.Get());
  ShowScore(q, row);
}

void ShowRescoredLines() {
  int x = CursorColumn(), y = CursorRow();
  for (int row = 1; row <= kLogRows; ++row) {
    int slot = Log.current() - Log.current_row() + row;
    if (slot >= 1 && slot < Log.next_qso && slot <= Log.capacity)
      ShowScore(Log.slots[slot], row);
  }
  MoveCursor(x, y);
}

void ShowMultiplierMark(bool multiplier) {
  WindowState saved = SaveWindowState();
  MoveCursor(58, Log.current_row());
  WriteChar(multiplier ? '*' : ' ');
  RestoreWindowState(saved);
}

void RedrawLogWindow(LogAnchor anchor) {
  int first = anchor == kAnchorTop ? Log.current() : Log.current() - 8;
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
  if (StepCursorUp() == kStepScroll)
    RedrawLogWindow(kAnchorTop);
}

void StepCurrentDown() {
  if (StepCursorDown() == kStepScroll)
    RedrawLogWindow(kAnchorBottom);
}

void ShowLastLines() {
  int logged = Log.next_qso - 1;
  int r = logged + 1 < 8 ? logged + 1 : 8;
  for (int row = 1; row <= kLogRows; ++row) {
    if (row <= r) {
      ShowLogLine(logged + 2 - r + row - 1, row);
    } else {
      MoveCursor(1, row);
      ClearToLineEnd();
    }
  }
  PlaceLogCursor(Log.next_qso, r);
}
