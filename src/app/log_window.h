// The log window, in which the log scrolls past the entry line.
#pragma once

#include <string>

#include "app/entry_layout.h"

// Makes the log window current with white on green.
void SelectLogWindow();
// Draws the double frame from (1, 9) to (61, 19) and the column header.
void DrawLogFrame();
// Writes the field's width + 1 blanks at its column of the log window's row
// and then text.
void ShowField(LogColumn field, int row, const std::string& text);
// Draws slot on window row; a slot outside 1 to capacity + 1 leaves the row
// blank.
void ShowLogLine(int slot, int row);
enum LogAnchor { kAnchorTop, kAnchorBottom };
// Rows 1 to 9 show slots current to current + 8 (top anchor) or current - 8
// to current (bottom anchor); rows of slots that do not exist stay blank.
void RedrawLogWindow(LogAnchor anchor);
// Rewrites the points and multiplier marks of the logged QSOs shown around
// the entry line, which a re-scoring of the log may have changed.
void ShowRescoredLines();
// The entry line's multiplier mark: "*" when the QSO just scored earned a
// multiplier, a blank otherwise; keeps the window and cursor.
void ShowMultiplierMark(bool multiplier);
void StepCurrentUp();
void StepCurrentDown();

// Draws the last QSOs with the entry line below them.
void ShowLastLines();
