/*
 * Paints the log window, nine rows of log slots inside a double frame, and keeps the picture in
 * step with the current slot. Log.current() and Log.current_row() tie rows to slots: a step first
 * moves the cursor, and only a step that scrolls repaints the rows. The frame is drawn in
 * full-screen coordinates, everything else relative to the current window, so SelectLogWindow()
 * has to come after DrawLogFrame() and before any line is drawn.
 */
#include "app/log_window.h"

#include <cstdio>
#include <string>

#include "contest/log_table.h"
#include "platform/console_screen.h"

void SelectLogWindow() {
  SetWindow(kLogWindowX1, kLogWindowY1, kLogWindowX2, kLogWindowY2);
  // Background 2 and foreground 15 make the attribute 0x2F, which later WriteText calls use.
  TextBackground(2);
  TextColor(15);
}

void DrawLogFrame() {
  // The full screen and grey on black stay current on return; the caller selects its window again.
  FullScreenWindow();
  TextBackground(0);
  TextColor(7);
  const char top[] = "\xC9\xCD\xBB";
  const char side = '\xBA';
  WriteStringAt(
      1, 9,
      std::string(1, top[0]) + std::string(59, top[1]) + std::string(1, top[2]),
      0x07);
  // Window row r lies on screen row 9 + r, so these are log rows 1 to 9.
  for (int y = 10; y <= 18; ++y) {
    WriteStringAt(1, y, std::string(1, side), 0x07);
    WriteStringAt(61, y, std::string(1, side), 0x07);
  }
  WriteStringAt(1, 19, "\xC8" + std::string(59, '\xCD') + "\xBC", 0x07);
  // Screen columns, one more than the window columns of ColumnOf(). The labels overwrite the top
  // edge, so they are written after it.
  static const struct {
    int column;
    const char* label;
  } kHeader[] = {{6, "#"},   {9, "UTC"}, {16, "ZNAK"}, {29, "MHz"},
                 {33, "RS"}, {37, "RR"}, {41, "NR"},   {45, "Wymian"},
                 {52, "Em"}, {56, "Pk"}, {59, "M"}};
  for (const auto& h : kHeader)
    WriteStringAt(h.column, 9, h.label, 0x0B);
}

void ShowField(LogColumn field, int row, const std::string& text) {
  MoveCursor(ColumnOf(field), row);
  // Blanking first removes the rest of a longer old text. The new text is not cut to the width.
  WriteText(std::string(WidthOf(field) + 1, ' '));
  MoveCursor(ColumnOf(field), row);
  WriteText(text);
}

namespace {

void ShowScore(const QsoRecord& q, int row) {
  char points[16];
  std::snprintf(points, sizeof points, "%4d", q.points);
  MoveCursor(ColumnOf(kColPoints), row);
  WriteText(points);
  MoveCursor(ColumnOf(kColMark), row);
  // The blank matters as much as the star: it wipes a mark that no longer holds.
  WriteChar(q.multiplier.Empty() ? ' ' : '*');
}

}  // namespace

void ShowLogLine(int slot, int row) {
  // Tested before Log.slots is indexed, because callers compute slot: with slot 3 current, a
  // bottom anchor starts at 3 - 8 = -5.
  if (slot < 1 || slot > Log.capacity + 1) {
    MoveCursor(1, row);
    ClearToLineEnd();
    return;
  }
  const QsoRecord& q = Log.slots[slot];
  ShowField(kColNumber, row, q.number.Get());
  ShowField(kColTime, row, q.time.Get());
  ShowField(kColCall, row, q.call.Get());
  ShowField(kColBand, row, q.band.Get());
  ShowField(kColRstSent, row, q.rst_sent.Get());
  ShowField(kColRstReceived, row, q.rst_received.Get());
  // A longer number from the file runs on under the exchange, which is
  // written after it.
  ShowField(kColNumberReceived, row, q.number_received.Get());
  ShowField(kColExchange, row, q.exchange.Get());
  ShowField(kColMode, row, q.mode.Get());
  ShowScore(q, row);
}

void ShowRescoredLines() {
  int x = CursorColumn(), y = CursorRow();
  for (int row = 1; row <= kLogRows; ++row) {
    // With slot 21 current on row 9, row 1 is slot 21 - 9 + 1 = 13.
    int slot = Log.current() - Log.current_row() + row;
    // The entry line at Log.next_qso and rows without a slot are left alone.
    if (slot >= 1 && slot < Log.next_qso && slot <= Log.capacity)
      ShowScore(Log.slots[slot], row);
  }
  MoveCursor(x, y);
}

void ShowMultiplierMark(bool multiplier) {
  WindowState saved = SaveWindowState();
  MoveCursor(ColumnOf(kColMark), Log.current_row());
  WriteChar(multiplier ? '*' : ' ');
  RestoreWindowState(saved);
}

void RedrawLogWindow(LogAnchor anchor) {
  // Slot 12 at the top shows 12 to 20; slot 21 at the bottom shows 13 to 21.
  int first =
      anchor == kAnchorTop ? Log.current() : Log.current() - (kLogRows - 1);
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
  // Within the window the cursor move is enough; after a scroll the current slot is on row 1,
  // hence the top anchor.
  if (StepCursorUp() == kStepScroll)
    RedrawLogWindow(kAnchorTop);
}

void StepCurrentDown() {
  if (StepCursorDown() == kStepScroll)
    RedrawLogWindow(kAnchorBottom);
}

void ShowLastLines() {
  int logged = Log.next_qso - 1;
  // The entry line below the last QSOs, on the last row but one at most.
  int r = logged + 1 < kLogRows - 1 ? logged + 1 : kLogRows - 1;
  for (int row = 1; row <= kLogRows; ++row) {
    if (row <= r) {
      // With 30 logged, r is 8 and the rows show slots 24 to 31; with 6 logged, r is 7 and they
      // start at slot 1.
      ShowLogLine(logged + 2 - r + row - 1, row);
    } else {
      MoveCursor(1, row);
      ClearToLineEnd();
    }
  }
  // Comes last, since drawing the lines moves the cursor.
  PlaceLogCursor(Log.next_qso, r);
}
