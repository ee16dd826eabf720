// The layout of the log window and its entry line: where each field of a
// QSO stands and how wide it is, one table for every writer of the line.
#pragma once

#include "contest/log_table.h"

// Log window: screen columns 2-60, rows 10-18, white on green.
constexpr int kLogWindowX1 = 2, kLogWindowY1 = 10;
constexpr int kLogWindowX2 = 60, kLogWindowY2 = 18;
static_assert(kLogWindowY2 - kLogWindowY1 + 1 == kLogRows,
              "the log window has a row for each place of the cursor");

// The fields of a line, in the order of the table below.
enum LogColumn {
  kColNumber,
  kColTime,
  kColCall,
  kColBand,
  kColRstSent,
  kColRstReceived,
  kColNumberReceived,
  kColExchange,
  kColMode,
  kColPoints,
  kColMark,  // "*" for a multiplier
  kColumnCount,
};

// A field's first column in the log window and its width on the line:
// what its editor takes, and what a log line blanks (with one cell more)
// before writing it.
struct FieldColumn {
  int column;
  int width;
};
constexpr FieldColumn kLogColumns[kColumnCount] = {
    {3, 4},  {8, 4},  {13, 14}, {28, 3}, {32, 3}, {36, 3},
    {40, 3}, {44, 6}, {51, 1},  {53, 4}, {58, 1},
};

constexpr int ColumnOf(LogColumn field) {
  return kLogColumns[field].column;
}
constexpr int WidthOf(LogColumn field) {
  return kLogColumns[field].width;
}

// Each field ends before the next begins, with a blank between, and the
// last ends inside the window.
constexpr bool ColumnsApart() {
  for (int f = 0; f + 1 < kColumnCount; ++f) {
    if (kLogColumns[f].column + kLogColumns[f].width >=
        kLogColumns[f + 1].column) {
      return false;
    }
  }
  const FieldColumn& last = kLogColumns[kColumnCount - 1];
  return last.column + last.width - 1 <= kLogWindowX2 - kLogWindowX1 + 1;
}
static_assert(ColumnsApart(), "the fields of a log line overlap");
