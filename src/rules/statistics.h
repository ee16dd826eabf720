// The numbers of the statistics column at the right edge of the screen:
// QSOs and points per mode, the longest distance, the operating time, the
// current band's multipliers and the call database's size.
#pragma once

#include <cstdint>

#include "rules/scoring.h"

// What the column shows, as numbers.
struct StatisticsRecord {
  int band = 0;  // the current band, whose label and multipliers are shown
  int mode = 0;  // the current mode, whose row is highlighted
  ModeCounter modes[4];      // 1 SSB, 2 CW, 3 FM; 0 unused
  int qsos = 0;              // logged QSOs, damaged modes too
  long points = 0;           // the sum of the three modes' points
  int longest_distance = 0;  // the highest points of any logged QSO
  int multipliers = 0;       // the current band's
  int32_t working_time = 0;  // user ticks, never below 0
  bool database_on = false;
  int database_lines = 0;
  // The whole station: this position's QSOs and points with those the
  // other positions logged (the column shows this position's own).
  int station_qsos = 0;
  long station_points = 0;
};

// Recounts slots 1 to next_qso - 1 into Counters, the bands' multiplier
// counts and the longest distance: at start-up and after the log was
// re-scored. A QSO logged or changed on its own is counted by RecountSlot.
void RecountStatistics(int next_qso);
// The column's numbers for a log of next_qso - 1 QSOs, from the counts as
// kept; changes nothing.
StatisticsRecord CollectStatistics(int next_qso);
