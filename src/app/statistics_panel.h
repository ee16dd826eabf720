// The statistics column at the right edge of the screen, drawn from the
// numbers the statistics collect.
#pragma once

#include <string>

struct StatisticsRecord;

// Redraws the column (screen columns 62-80, rows 2-23) from the record;
// keeps the cursor and returns to the log window.
void DrawStatistics(const StatisticsRecord& s);
// Recounts the log (it changed), collects the numbers and draws them.
void ShowRecountedStatistics();
// Collects the numbers of the log as last counted and draws them: for a
// change of the current band or mode, which leaves the log as it is.
void ShowStatistics();
// Writes up to three characters in the large 3 x 3 digits, character i at
// column x + 4 * i, rows y to y + 2 of the current window; a blank leaves
// its cell untouched.
void DrawBigLabel(int x, int y, const std::string& label);
