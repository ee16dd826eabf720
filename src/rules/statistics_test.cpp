/*
 * Checks the recount and the collected record against small hand-written logs, with no screen
 * involved. The first test fills the global log row by row, sets band, mode and working time,
 * recounts, collects and compares the numbers. The second works on one QSO to show that collecting
 * reads the counters as they stand. Both start by resetting the modules and allocating the log,
 * because the code under test works on globals.
 */
#include "rules/statistics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contest/band_mode.h"
#include "contest/log_table.h"
#include "contest/settings.h"
#include "rules/call_database.h"
#include "rules/multipliers.h"
#include "rules/scoring.h"
#include "testing/module_resets.h"

namespace {

// One QSO of a case, cut down to what the expected counts depend on; an empty multiplier stands
// for a QSO that brings none.
struct Logged {
  int band;
  const char* mode;
  int points;
  const char* multiplier;
};

// The column's numbers for small logs, counted and collected without a
// screen.
TEST(StatisticsCollectTest, NumbersOfSmallLogs) {
  // In the HF case the modes' points are 1, 3 + 0 + 3 and 5, so 12 in all. The row with mode X
  // adds nothing to that sum, yet it is one of the six QSOs and its 9 is the longest distance. KR
  // and WA make band 2's two multipliers; the KR on band 3 is not among them.
  static const struct {
    const char* name;
    std::vector<Logged> log;
    int band, mode;
    int32_t working_time;
    int want_ssb[2], want_cw[2], want_fm[2];  // QSOs, points
    int want_qsos;
    long want_points;
    int want_longest, want_multipliers;
  } cases[] = {
      {"empty", {}, 2, kModeSsb, 0, {0, 0}, {0, 0}, {0, 0}, 0, 0, 0, 0},
      {"HF with a dupe and a damaged mode",
       {{2, "S", 1, "KR"},
        {2, "C", 3, "WA"},
        {2, "C", 0, ""},
        {3, "C", 3, "KR"},
        {2, "F", 5, ""},
        {2, "X", 9, ""}},
       2,
       kModeCw,
       1000,
       {1, 1},
       {3, 6},
       {1, 5},
       6,
       12,
       9,
       2},
      {"another band's multipliers",
       {{2, "S", 1, "KR"}, {3, "C", 3, "KR"}, {3, "C", 3, "WA"}},
       3,
       kModeCw,
       70000,
       {1, 1},
       {2, 6},
       {0, 0},
       3,
       7,
       3,
       2},
      {"VHF distances",
       {{8, "C", 312, "JO"}, {8, "S", 1200, ""}},
       8,
       kModeFm,
       -5,
       {1, 1200},
       {1, 312},
       {0, 0},
       2,
       1512,
       1200,
       1},
      {"an unknown band has no multipliers",
       {{2, "S", 1, "KR"}},
       0,
       kModeSsb,
       0,
       {1, 1},
       {0, 0},
       {0, 0},
       1,
       1,
       1,
       0},
  };
  for (const auto& c : cases) {
    ResetAllModules();
    AllocateLog(kMaxLogCapacity);
    for (const Logged& l : c.log) {
      // The slot is filled first and next_qso raised afterwards, so the recount gets an index one
      // past the last QSO.
      QsoRecord& q = Slot(Log.next_qso);
      q.call.Set("SP1ABC");
      q.band.Set(BandLabel(l.band));
      q.mode.Set(l.mode);
      q.points = static_cast<int16_t>(l.points);
      q.multiplier.Set(l.multiplier);
      ++Log.next_qso;
    }
    SwitchBand(c.band);
    SetCurrentMode(c.mode);
    WorkingTime = c.working_time;
    RecountStatistics(Log.next_qso);
    StatisticsRecord s = CollectStatistics(Log.next_qso);
    EXPECT_EQ(s.band, c.band) << c.name;
    EXPECT_EQ(s.mode, c.mode) << c.name;
    EXPECT_EQ(s.modes[kModeSsb].qso_count, c.want_ssb[0]) << c.name;
    EXPECT_EQ(s.modes[kModeSsb].points_total, c.want_ssb[1]) << c.name;
    EXPECT_EQ(s.modes[kModeCw].qso_count, c.want_cw[0]) << c.name;
    EXPECT_EQ(s.modes[kModeCw].points_total, c.want_cw[1]) << c.name;
    EXPECT_EQ(s.modes[kModeFm].qso_count, c.want_fm[0]) << c.name;
    EXPECT_EQ(s.modes[kModeFm].points_total, c.want_fm[1]) << c.name;
    EXPECT_EQ(s.qsos, c.want_qsos) << c.name;
    EXPECT_EQ(s.points, c.want_points) << c.name;
    EXPECT_EQ(s.longest_distance, c.want_longest) << c.name;
    EXPECT_EQ(s.multipliers, c.want_multipliers) << c.name;
    // The VHF case sets -5 to reach the clamp to 0.
    EXPECT_EQ(s.working_time, c.working_time < 0 ? 0 : c.working_time)
        << c.name;
    // The recount is what the scoring keeps too.
    EXPECT_EQ(Counters.modes[kModeCw].qso_count, c.want_cw[0]) << c.name;
  }
}

// Collecting reads the counts as last recounted and changes nothing; the
// database's size shows only while the database is on.
TEST(StatisticsCollectTest, CollectingChangesNothingAndReadsTheDatabaseSize) {
  ResetAllModules();
  AllocateLog(kMaxLogCapacity);
  QsoRecord& q = Slot(Log.next_qso++);
  q.band.Set(BandLabel(2));
  q.mode.Set("C");
  q.points = 3;
  q.multiplier.Set("KR");
  SwitchBand(2);
  StatisticsRecord before = CollectStatistics(Log.next_qso);
  EXPECT_EQ(before.modes[kModeCw].qso_count, 0) << "not recounted yet";
  EXPECT_EQ(before.multipliers, 0);
  RecountStatistics(Log.next_qso);
  // The log holds only 3 points, so finding 40 shows that the record came from the counter and not
  // from another pass over the log.
  Counters.modes[kModeCw].points_total = 40;  // as scoring a new QSO adds
  StatisticsRecord s = CollectStatistics(Log.next_qso);
  EXPECT_EQ(s.modes[kModeCw].points_total, 40);
  EXPECT_EQ(s.multipliers, 1);
  EXPECT_EQ(Counters.modes[kModeCw].points_total, 40);
  CallDatabase.line_count = 1234;
  CallDatabaseOn = false;
  EXPECT_FALSE(CollectStatistics(Log.next_qso).database_on);
  EXPECT_EQ(CollectStatistics(Log.next_qso).database_lines, 0);
  CallDatabaseOn = true;
  EXPECT_TRUE(CollectStatistics(Log.next_qso).database_on);
  EXPECT_EQ(CollectStatistics(Log.next_qso).database_lines, 1234);
}

}  // namespace
