// The statistics column at the right edge of the screen: QSOs and points
// per mode, the longest distance, the rate, the current band's multipliers,
// the average points and the operating time.
#pragma once

#include <cstdint>
#include <string>

struct StatisticsState {
  uint16_t longest_distance = 0;  // the highest points of any logged QSO
};
extern StatisticsState Statistics;

void StatisticsReset();
// Where the column takes the call database's line count from (the app
// passes the database's count in; none shows 0).
void SetDatabaseLineCount(int (*line_count)());

// Recounts slots 1 to next_qso - 1 into Counters and the bands' multiplier
// counts and redraws the column; keeps the cursor and returns to the log
// window.
void DrawStatistics(int next_qso);
// Writes up to three characters in the large 3 x 3 digits, character i at
// column x + 4 * i, rows y to y + 2 of the current window; a blank leaves
// its cell untouched.
void DrawBigLabel(int x, int y, const std::string& label);
