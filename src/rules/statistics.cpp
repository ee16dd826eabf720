/*
 * Copies the kept counts and the totals received from the other positions into one plain record
 * for the screen. Collecting never recounts, so RecountStatistics must have run first after a
 * re-score.
 */
#include "rules/statistics.h"

#include "contest/band_mode.h"
#include "contest/net_log.h"
#include "contest/settings.h"
#include "rules/call_database.h"
#include "rules/multipliers.h"
#include "rules/scoring.h"

void RecountStatistics(int next_qso) {
  RecountLog(next_qso);
}

StatisticsRecord CollectStatistics(int next_qso) {
  StatisticsRecord s;
  s.band = Current.current_band;
  s.mode = Current.current_mode;
  for (int mode = kModeSsb; mode <= kModeFm; ++mode) {
    s.modes[mode] = Counters.modes[mode];
    s.points += Counters.modes[mode].points_total;
  }
  s.qsos = next_qso - 1;
  s.longest_distance = KeptCounts().highest_points;
  // Any other band, such as 0, has no entry to index, so the record keeps its default of 0
  // multipliers.
  if (s.band >= 1 && s.band <= kBandCount)
    s.multipliers = Multipliers.bands[s.band].count;
  int32_t time = WorkingTime.load();
  s.working_time = time < 0 ? 0 : time;
  s.database_on = CallDatabaseOn;
  if (s.database_on)
    s.database_lines = CallDatabaseLineCount();
  s.station_qsos = s.qsos + static_cast<int>(Received.qsos.size());
  s.station_points = s.points + Received.points;
  return s;
}
