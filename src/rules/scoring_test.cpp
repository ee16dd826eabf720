/*
 * Drives scoring, dupe queries, partial searches and counting on an in-memory log and compares the
 * results with worked values. Most tests set the global Rules first, then fill slots either
 * through Enter, which scores a QSO as it is logged, or through Logged, which stores a record for
 * a later query or re-score. The current band, the log cursor, Counters and the multiplier lists
 * are global too, so a test must place the cursor and the band before it asks. The last tests swap
 * hand-picked cases for seeded random data and check bounds, or that two ways of counting agree.
 */
#include "rules/scoring.h"

#include <random>
#include <string>
#include <vector>

#include "contest/band_mode.h"
#include "contest/log_table.h"
#include "rules/contest_rules.h"
#include "rules/locator.h"
#include "rules/multipliers.h"
#include "testing/test_util.h"

namespace {

class ScoringTest : public LoggedQsosTest {
 protected:
  // Enters a new QSO the way the entry line does: the dupe check when the
  // call is complete, scoring and counting when the line is.
  QsoRecord& Enter(const std::string& call, int band, int mode,
                   const std::string& exchange = "") {
    // Scoring works in the current band and mode, and the dupe query picks HF or VHF rules by the
    // current band, so both are switched before anything is asked.
    SwitchBand(band);
    SetCurrentMode(mode);
    // The cursor goes to the slot behind the last logged QSO. With current equal to next_qso,
    // ScoreQso takes this as a new QSO; a smaller slot would count as a correction and re-score
    // the log.
    PlaceLogCursor(Log.next_qso, Log.current_row());
    QsoRecord& q = CurrentQso();
    BlankSlot(Log.current());
    q.band.Set(BandLabel(band));
    q.mode.Set(ModeLetter(mode));
    q.call.Set(call);
    // The query needs only call, band and mode, so it runs before the exchange is known. It looks
    // at slots before the current one, which keeps the half-filled slot from matching itself.
    bool dupe = FindDuplicates(call, q.band.Get(), q.mode.Get()).duplicate;
    if (dupe)
      ++dupes_;
    q.exchange.Set(exchange);
    marked_ = ScoreQso(dupe).multiplier;
    // The recount reads points and multiplier from the record, so it follows ScoreQso, and it
    // precedes the advance, while Log.current() still names this slot.
    RecountSlot(Log.current());
    AdvanceAfterLogging();
    return q;
  }

  int dupes_ = 0;        // the calls Enter found to be dupes
  bool marked_ = false;  // the entry line's mark for the last QSO entered
};

// The place of the slash decides: after two or three characters it is just taken out, so SP1/ABC
// gives SP1ABC, while after four or more the rest is cut off, so SP1A/BC gives SP1A. A leading
// slash stays. The 16-character call shows the cut at 14 characters.
TEST(CallMatchTest, NormalizeCallDropsPortableMarks) {
  static const struct {
    const char *call, *want;
  } cases[] = {
      {"SP1ABC/P", "SP1ABC"},
      {"SP1ABC/QRP", "SP1ABC"},
      {"DL/SP1ABC", "DLSP1ABC"},
      {"DL/SP1ABC/P", "DLSP1ABC"},
      {"/SP1ABC", "/SP1ABC"},
      {"SP1/ABC", "SP1ABC"},
      {"SP1A/BC", "SP1A"},
      {"", ""},
      {"SP1ABCDEFGHIJKLM", "SP1ABCDEFGHIJK"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NormalizeCall(c.call), c.want) << c.call;
}

// Pattern and call must have the same length: **2ABC is six characters, so K2ABC with five fails
// although its ending fits. Case counts, and an empty pattern matches only an empty call.
TEST(CallMatchTest, PatternStarsStandForExactlyOneCharacter) {
  static const struct {
    const char *call, *pattern;
    bool want;
  } cases[] = {
      {"SP2ABC", "**2ABC", true},  {"9A2ABC", "**2ABC", true},
      {"K2ABC", "**2ABC", false},  {"K2ABC", "*2ABC", true},
      {"SP9ABC", "SP9AB*", true},  {"SP9AB", "SP9AB*", false},
      {"sp9abc", "SP9ABC", false}, {"", "", true},
      {"SP9ABC", "", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MatchPattern(c.call, c.pattern), c.want)
        << c.call << " " << c.pattern;
}

// On HF another mode makes a dupe only when dupe_across_modes is set; on VHF (bands 8 and 9 here)
// the mode plays no part. Another band is never a dupe in these cases, even with the setting on.
TEST_F(ScoringTest, DupeRulesByBandModeAndSuffix) {
  static const struct {
    const char* earlier;
    int earlier_band, earlier_mode;
    const char* call;
    int band, mode;
    bool across, want;
  } cases[] = {
      {"SP1ABC", 2, kModeCw, "SP1ABC", 2, kModeSsb, false, false},
      {"SP1ABC", 2, kModeCw, "SP1ABC", 2, kModeSsb, true, true},
      {"SP1ABC", 2, kModeCw, "SP1ABC", 2, kModeCw, false, true},
      {"SP1ABC", 2, kModeCw, "SP1ABC", 3, kModeCw, true, false},
      {"SP1ABC", 2, kModeCw, "SP1ABC/P", 2, kModeCw, false, true},
      {"SP1ABC", 2, kModeCw, "DL/SP1ABC", 2, kModeCw, false, false},
      {"SP1ABC", 8, kModeCw, "SP1ABC", 8, kModeSsb, false, true},
      {"SP1ABC", 8, kModeCw, "SP1ABC", 8, kModeFm, false, true},
      {"SP1ABC", 8, kModeCw, "SP1ABC", 9, kModeCw, true, false},
  };
  for (const auto& c : cases) {
    // Each case gets a fresh log holding one earlier QSO, so a match left by the case before
    // cannot decide the result.
    QsoLogReset();
    AllocateLog(kMaxLogCapacity);
    Rules.dupe_across_modes = c.across;
    Logged(c.earlier, c.earlier_band, c.earlier_mode);
    SwitchBand(c.band);
    DupeCheck check =
        FindDuplicates(c.call, BandLabel(c.band), ModeLetter(c.mode));
    EXPECT_EQ(check.duplicate, c.want)
        << c.call << " band " << c.band << " mode " << c.mode << " across "
        << c.across;
    // The list may be empty or hold one QSO. CW on band 3 after CW on band 2 lists the earlier QSO
    // without the dupe flag, whereas band 9 after band 8 lists nothing, since VHF keeps to the
    // band asked about.
    ASSERT_LE(check.earlier.size(), 1u) << c.call;
    if (!check.earlier.empty()) {
      EXPECT_EQ(check.earlier[0].duplicate, c.want) << c.call;
    }
  }
}

// The earlier QSOs of the station: every band on HF, only the band asked
// about on VHF, each with whether it makes a dupe; only slots before the
// current one count, and nothing is changed.
TEST_F(ScoringTest, DupeQueryListsTheEarlierQsosOfTheStation) {
  struct Want {
    int slot;
    bool duplicate;
  };
  static const struct {
    int current_band;
    const char *call, *band, *mode;
    int current;  // 0: behind the last logged QSO
    bool want_duplicate;
    std::vector<Want> want;
  } cases[] = {
      {2,
       "SP1ABC",
       "3.5",
       "C",
       0,
       true,
       {{1, true}, {3, false}, {5, true}, {6, false}}},
      {2,
       "SP1ABC/P",
       "7.0",
       "S",
       0,
       true,
       {{1, false}, {3, true}, {5, false}, {6, false}}},
      {2,
       "SP1ABC",
       "14 ",
       "C",
       0,
       false,
       {{1, false}, {3, false}, {5, false}, {6, false}}},
      {2, "SP1ABC", "3.5", "C", 3, true, {{1, true}}},
      {2, "SP1ABC", "3.5", "C", 1, false, {}},
      {2, "SP9ZZZ", "3.5", "C", 0, false, {}},
      {8, "SP1ABC", "144", "S", 0, true, {{6, true}}},
      {8, "SP1ABC", "432", "C", 0, false, {}},
  };
  // Bands 2, 3 and 8 carry the labels 3.5, 7.0 and 144. Asking for SP1ABC on 3.5 in CW thus finds
  // slots 1 and 5 as dupes, and lists slots 3 and 6 without the flag because their bands differ.
  Logged("SP1ABC", 2, kModeCw);
  Logged("SP2XYZ", 2, kModeCw);
  Logged("SP1ABC/P", 3, kModeSsb);
  Logged("SP2XYZ", 8, kModeCw);
  Logged("SP1ABC", 2, kModeCw);
  Logged("SP1ABC", 8, kModeCw);
  // A byte copy of the six records, compared again after the queries, shows a change in any field,
  // also in those the cases do not look at.
  std::string before(reinterpret_cast<const char*>(&Slot(1)),
                     6 * sizeof(QsoRecord));
  for (const auto& c : cases) {
    SwitchBand(c.current_band);
    // A case with a slot of its own limits the search: with the cursor on slot 3 only slots 1 and
    // 2 are looked at, so slot 5 is not reported although it would be a dupe.
    PlaceLogCursor(c.current != 0 ? c.current : Log.next_qso,
                   Log.current_row());
    DupeCheck check = FindDuplicates(c.call, c.band, c.mode);
    EXPECT_EQ(check.duplicate, c.want_duplicate) << c.call << " " << c.band;
    EXPECT_EQ(check.hf, c.current_band < 7) << c.call;
    ASSERT_EQ(check.earlier.size(), c.want.size()) << c.call << " " << c.band;
    for (size_t i = 0; i < c.want.size(); ++i) {
      EXPECT_EQ(check.earlier[i].slot, c.want[i].slot) << c.call << " " << i;
      EXPECT_EQ(check.earlier[i].duplicate, c.want[i].duplicate)
          << c.call << " " << c.band << " slot " << c.want[i].slot;
    }
  }
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&Slot(1)),
                        6 * sizeof(QsoRecord)),
            before);
}

TEST_F(ScoringTest, PartialMatchesAreTheLoggedCallsContainingTheFragment) {
  Logged("SP1ABC", 2, kModeCw);
  Logged("DL1XY", 2, kModeSsb);
  Logged("SP2ABD", 2, kModeSsb);
  PlaceLogCursor(
      1, Log.current_row());  // a correction's line searches the whole log too
  EXPECT_EQ(PartialMatches("AB"), (std::vector<int>{1, 3}));
  EXPECT_EQ(PartialMatches("1"), (std::vector<int>{1, 2}));
  EXPECT_EQ(PartialMatches("SP2ABD"), (std::vector<int>{3}));
  EXPECT_TRUE(PartialMatches("SP2ABDX").empty());
  EXPECT_TRUE(PartialMatches("").empty()) << "empty text: nothing";
}

// The first matching entry wins: SP9ABD fits both and earns 10 in CW from the first, while SP9ABC
// falls through to the second and earns 4. SP9AB is one character short for SP9AB*, so it gets the
// ordinary 3.
TEST_F(ScoringTest, SpecialStationsAndOrdinaryPointsByField) {
  Rules.special_stations = {{"SP9ABD", 5, 10}, {"SP9AB*", 2, 4}};
  static const struct {
    MultiplierField field;
    const char* call;
    int mode, want;
    bool special;
  } cases[] = {
      {kMultCall, "SP9ABD", kModeCw, 10, true},
      {kMultCall, "SP9ABD", kModeSsb, 5, true},
      {kMultCall, "SP9ABD", kModeFm, 77, true},
      {kMultCall, "SP9ABC", kModeCw, 4, true},
      {kMultCall, "SP9AB", kModeCw, 3, false},
      {kMultExchange, "SP1XX", kModeSsb, 1, false},
      {kMultNone, "SP1XX", kModeCw, 3, false},
      {kMultNone, "SP1XX", kModeFm, 77, false},
      {kMultDxcc, "SP1XX", kModeCw, 77, false},
      {kMultDxcc, "SP9ABD", kModeCw, 10, true},
      {kMultSpecial, "SP1XX", kModeCw, 77, false},
  };
  for (const auto& c : cases) {
    Rules.multiplier_field = c.field;
    // 77 is a value no rule here gives, so finding it afterwards proves that the points were left
    // alone, as for FM or for an unmatched call under the DXCC and special fields.
    int16_t points = 77;
    EXPECT_EQ(SpecialStationPoints(c.call, c.mode, &points), c.special)
        << c.call << " field " << c.field;
    EXPECT_EQ(points, c.want) << c.call << " field " << c.field;
  }
}

TEST_F(ScoringTest, NewQsoAddsItsPointsAndADupeScoresNothing) {
  Rules.multiplier_field = kMultExchange;
  QsoRecord& first = Enter("SP1ABC", 2, kModeCw, "KRA");
  EXPECT_EQ(first.points, 3);
  EXPECT_EQ(first.multiplier.Get(), "KR");
  EXPECT_EQ(first.number.Get(), "   1");
  EXPECT_TRUE(marked_) << "the entry line's mark";
  // WAW would be a new multiplier, so the empty multiplier field shows that a dupe earns none even
  // with a fresh exchange.
  QsoRecord& dupe = Enter("SP1ABC", 2, kModeCw, "WAW");
  EXPECT_EQ(dupe.points, 0);
  EXPECT_TRUE(dupe.multiplier.Empty());
  EXPECT_FALSE(marked_);
  // The same call in the other mode is no dupe here, so dupes_ stays at 1 and the single SSB point
  // goes into its own total.
  Enter("SP1ABC", 2, kModeSsb, "KRA");
  EXPECT_EQ(Counters.modes[kModeCw].points_total, 3);
  EXPECT_EQ(Counters.modes[kModeSsb].points_total, 1);
  EXPECT_EQ(dupes_, 1);
}

// Distance replaces the ordinary points only when the exchange is a usable locator. XX and an
// empty exchange fall back to 3 points for CW and 1 for FM, and the own locator gives distance 0,
// which is a valid score and no dupe.
TEST_F(ScoringTest, VhfPointsAreKilometresFromTheOwnLocator) {
  ASSERT_TRUE(SetOwnLocator("JO90AA"));
  Rules.multiplier_field = kMultNone;
  EXPECT_GT(Enter("SP1ABC", 8, kModeCw, "KO00AA").points, 100);
  EXPECT_EQ(Enter("SP2ABC", 8, kModeCw, "JO90AA").points, 0);
  EXPECT_EQ(Enter("SP3ABC", 8, kModeCw, "XX").points, 3);
  EXPECT_EQ(Enter("SP4ABC", 8, kModeFm, "").points, 1);
  // A station in the special list earns no special points on VHF.
  Rules.special_stations = {{"SP5ABC", 50, 50}};
  EXPECT_EQ(Enter("SP5ABC", 8, kModeSsb, "JO90AA").points, 0);
}

// A change to one QSO can alter the points and multipliers of later ones, so a correction has to
// re-score the whole log, not just its slot.
TEST_F(ScoringTest, CorrectionRescoresLaterDupes) {
  Rules.multiplier_field = kMultExchange;
  Enter("SP1ABC", 2, kModeCw, "KRA");
  Enter("SP2XYZ", 2, kModeCw, "WAW");
  QsoRecord& third = Enter("SP1ABC", 2, kModeCw, "KRA");
  ASSERT_EQ(third.points, 0);
  // QSO 1 was really SP3AAA: QSO 3 is no dupe any more, and takes KR.
  PlaceLogCursor(1, Log.current_row());
  Slot(1).call.Set("SP3AAA");
  // The cursor is on slot 1 and next_qso is 4, which makes this a correction. With three different
  // calls the CW total becomes 3 x 3 = 9; restoring the old call makes QSO 3 a dupe again and
  // leaves 6.
  ScoreQso(false);
  EXPECT_EQ(Slot(3).points, 3);
  EXPECT_TRUE(Slot(1).multiplier.Get() == "KR");
  EXPECT_TRUE(Slot(3).multiplier.Empty()) << "QSO 1 still has KR";
  EXPECT_EQ(Counters.modes[kModeCw].points_total, 9);
  // And back: QSO 3 is a dupe again.
  Slot(1).call.Set("SP1ABC");
  ScoreQso(false);
  EXPECT_EQ(Slot(3).points, 0);
  EXPECT_EQ(Counters.modes[kModeCw].points_total, 6);
  EXPECT_EQ(Slot(1).number.Get(), "   1");
  // A correction made while on another band names the band of the latest
  // QSO, for the station to stay on; scoring itself switches nothing.
  SwitchBand(5);
  EXPECT_EQ(ScoreQso(false).latest_band, 2);
  EXPECT_EQ(Current.current_band, 5);
}

TEST_F(ScoringTest, RescoreReplacesStoredPointsAndIsStable) {
  // With the Call field and length 3 the multiplier is the first three characters of the call, SP1
  // for all four QSOs. It counts once per band, so slots 3 and 4 on bands 4 and 5 each earn it
  // again.
  Rules.multiplier_field = kMultCall;
  Rules.multiplier_length = 3;
  Logged("SP1ABC", 2, kModeCw, "", 99).multiplier.Set("XX");
  Logged("SP1ABC", 2, kModeCw, "", 99).multiplier.Set("XX");
  Logged("SP1XYZ", 4, kModeSsb, "", 99);
  Logged("SP1XYZ", 5, kModeSsb, "", 99);
  SwitchBand(2);
  // The second pass starts from the results of the first. If the multiplier lists were not
  // rebuilt, SP1 would already be listed on band 2 and slot 1 would lose it.
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_EQ(RescoreLog(), 5) << "the band of the last QSO";
    EXPECT_EQ(Slot(1).points, 3) << pass;
    EXPECT_EQ(Slot(1).multiplier.Get(), "SP1") << pass;
    EXPECT_EQ(Slot(2).points, 0) << "a dupe, pass " << pass;
    EXPECT_TRUE(Slot(2).multiplier.Empty()) << pass;
    EXPECT_EQ(Slot(3).multiplier.Get(), "SP1") << "another band, pass " << pass;
    EXPECT_EQ(Slot(4).multiplier.Get(), "SP1") << pass;
    EXPECT_EQ(Counters.modes[kModeCw].points_total, 3);
    EXPECT_EQ(Counters.modes[kModeSsb].points_total, 2);
    // Dupes count as QSOs, though they add no points: two CW QSOs, 3 points.
    EXPECT_EQ(Counters.modes[kModeCw].qso_count, 2);
    EXPECT_EQ(Multipliers.bands[2].count, 1);
  }
  EXPECT_EQ(Current.current_band, 2) << "the caller sets the band";
}

TEST_F(ScoringTest, RescoreWithDxccMatchesTheLookupAtEntry) {
  Rules.multiplier_field = kMultDxcc;
  // A longer fit beats an earlier one, and among equal lengths the first in the table wins. DL1AB
  // therefore takes DL1 with 4 points although DL stands before it, and SP9ABC takes S* with 5
  // rather than SP with 1.
  Rules.dxcc_table = {{"5", "S*", "S*"}, {"1", "SP", "SP"},   {"2", "DL", "DL"},
                      {"3", "DA", "D*"}, {"4", "DL1", "DL1"}, {"6", "K", "K"}};
  // DL2ABC gets the station's 9 points instead of the 2 of its DXCC entry, but keeps DL as its
  // multiplier.
  Rules.special_stations = {{"DL2ABC", 9, 9}};
  // ZZ1ZZ fits no entry, and S is too short for S*, which needs a second character. Both end with
  // 0 points and no multiplier without being dupes.
  const char* calls[] = {"SP9ABC", "DL2ABC", "DA1X", "DL1AB",
                         "K1AA",   "ZZ1ZZ",  "S",    "SP9ABC/P"};
  std::vector<std::string> names;
  std::vector<int> points;
  for (const char* call : calls) {
    QsoRecord& q = Enter(call, 2, kModeCw);
    names.push_back(q.multiplier.Get());
    points.push_back(q.points);
  }
  // DL before D* in the file; SP9ABC/P is a dupe of SP9ABC.
  EXPECT_EQ(names, (std::vector<std::string>{"S*", "DL", "DA", "DL1", "K", "",
                                             "", ""}));
  EXPECT_EQ(points, (std::vector<int>{5, 9, 3, 4, 6, 0, 0, 0}));
  RescoreLog();
  for (size_t i = 0; i < std::size(calls); ++i) {
    EXPECT_EQ(Slot(static_cast<int>(i) + 1).multiplier.Get(), names[i])
        << calls[i];
    EXPECT_EQ(Slot(static_cast<int>(i) + 1).points, points[i]) << calls[i];
  }
}

TEST_F(ScoringTest, RescoreOfAnEmptyOrDamagedLog) {
  EXPECT_EQ(RescoreLog(), 0) << "no QSO, no band";
  EXPECT_EQ(Counters.modes[kModeSsb].points_total, 0);
  QsoRecord& q = Logged("SP1ABC", 2, kModeCw, "", 5);
  q.band.Set("\xFF\x01?");
  q.mode.Set("X");
  Rules.multiplier_field = kMultCall;
  EXPECT_EQ(RescoreLog(), 0) << "an unknown label is no band";
  EXPECT_EQ(q.points, 5) << "an unknown mode keeps its points";
  EXPECT_TRUE(q.multiplier.Empty()) << "an unknown band has no list";
}

TEST_F(ScoringTest, GarbageRecordsAreScoredWithoutHarm) {
  // The fixed seed makes a failure repeatable. It runs on from one field to the next, so each
  // field meets different bytes. Bits 16 to 23 are used because the low bits of such a generator
  // repeat after short periods.
  uint32_t seed = 7;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<uint8_t>(seed >> 16);
  };
  for (MultiplierField field :
       {kMultCall, kMultExchange, kMultDxcc, kMultSpecial, kMultNone}) {
    QsoLogReset();
    AllocateLog(kMaxLogCapacity);
    ClearMultipliers();
    Rules.multiplier_field = field;
    Rules.multiplier_length = 6;
    Rules.dxcc_table = {{"\xFF", "A*", "A*"}, {"9", "\x01", ""}};
    Rules.special_multipliers = {{"\x80", 1, 2}};
    Rules.special_stations = {{"**", 7, 7}};
    for (int n = 1; n < kMaxLogCapacity; ++n) {
      // Filling the record as raw bytes puts arbitrary values into its texts and numbers alike.
      // The band label is then mostly repaired, since QSOs without a known band would hardly reach
      // the multiplier lists.
      uint8_t* bytes = reinterpret_cast<uint8_t*>(&Slot(n));
      for (size_t i = 0; i < sizeof(QsoRecord); ++i)
        bytes[i] = next();
      Slot(n).band.Set(BandLabel(1 + n % 9));  // most land on a real band
      if (n % 7 == 0)
        Slot(n).band.text[0] = static_cast<char>(next());
    }
    Log.next_qso = kMaxLogCapacity;
    PlaceLogCursor(Log.next_qso, Log.current_row());
    RescoreLog();
    for (int b = 1; b <= kBandCount; ++b)
      EXPECT_LE(MultiplierEntryCount(b), kMaxMultipliersPerBand) << field;
    int sum = 0;
    for (int m = kModeSsb; m <= kModeFm; ++m)
      sum += Counters.modes[m].qso_count;
    // This is an upper bound, not an equality, because records with a damaged mode letter are
    // counted in no mode.
    EXPECT_LE(sum, kMaxLogCapacity - 1) << field;
    // The results of these two calls are not compared; they only have to cope with the garbage and
    // return.
    FindDuplicates(Slot(5).call.Get(), Slot(5).band.Get(), Slot(5).mode.Get());
    PartialMatches("A");
  }
}

// Turning the counts into text lets one comparison cover all of them, and a failure prints which
// mode or band differs. Both loops start at 1 because index 0 is unused.
std::string CountsText(const LogCounts& c) {
  std::string text;
  for (int m = kModeSsb; m <= kModeFm; ++m) {
    text += "mode " + std::to_string(m) + ": " +
            std::to_string(c.modes[m].qso_count) + " QSOs " +
            std::to_string(c.modes[m].points_total) + " points\n";
  }
  for (int b = 1; b <= kBandCount; ++b) {
    text += "band " + std::to_string(b) + ": " +
            std::to_string(c.band_multipliers[b]) + " multipliers\n";
  }
  return text + "highest " + std::to_string(c.highest_points) + "\n";
}

// A long log made of every kind of change, seeded: after each step the
// counts kept as QSOs come and change are those a count of the whole log
// gives.
TEST_F(ScoringTest, KeptCountsAreThoseOfAFullCountAfterEveryStep) {
  static const struct {
    MultiplierField field;
    bool distinguished;
  } cases[] = {
      {kMultExchange, false},
      {kMultCall, false},
      {kMultDxcc, false},
      {kMultExchange, true},
  };
  // Few calls and exchanges make dupes and repeated multipliers frequent. With length 2, WAW and
  // WAA both shorten to WA.
  const std::vector<std::string> calls = {"SP1ABC", "SP2XYZ", "DL1AA",
                                          "OK2ZZ",  "SP3Q",   "DL2BB"};
  const std::vector<std::string> exchanges = {"KRA",    "WAW", "KO00AA",
                                              "JO91BB", "WAA", ""};
  ASSERT_TRUE(SetOwnLocator("JO90AA"));
  for (const auto& c : cases) {
    ScoringReset();
    ClearMultipliers();
    AllocateLog(kMaxLogCapacity);
    Rules.multiplier_field = c.field;
    Rules.multiplier_length = 2;
    Rules.distinguished_on = c.distinguished;
    Rules.distinguished = {"KR", "WA"};
    Rules.dxcc_table = {
        {"2", "SP", "SP"}, {"4", "DL", "DL"}, {"3", "O*", "O*"}};
    // The first and last case share field and seed, and the draws do not depend on the scoring, so
    // they go through the same steps and differ only in the distinguished setting.
    std::mt19937 random(1234 + c.field);
    auto pick = [&](int n) {
      return static_cast<int>(random() % static_cast<unsigned>(n));
    };
    for (int step = 0; step < 1000 && Log.next_qso < kMaxLogCapacity; ++step) {
      int logged = Log.next_qso - 1;
      // The first three steps always log a QSO, so that there is something to change. After that
      // about half the steps add a QSO, a fifth correct one, a fifth change a record and a tenth
      // add a received one.
      int kind = logged < 3 ? 0 : pick(10);
      std::string what;
      if (kind < 5) {
        what = "a new QSO";
        Enter(calls[pick(6)], 1 + pick(kBandCount), 1 + pick(3),
              exchanges[pick(6)]);
      } else if (kind < 7) {
        // Corrected on the entry line: the log is scored again.
        what = "a correction";
        int slot = 1 + pick(logged);
        PlaceLogCursor(slot, Log.current_row());
        QsoRecord& q = Slot(slot);
        q.call.Set(calls[pick(6)]);
        q.band.Set(BandLabel(1 + pick(kBandCount)));
        q.mode.Set(ModeLetter(1 + pick(3)));
        q.exchange.Set(exchanges[pick(6)]);
        // The corrected record may be on another band or in another mode than the station, and
        // both the dupe query and ScoreQso go by the current ones.
        SwitchBand(BandFromLabel(q.band.Get()));
        SetCurrentMode(ModeFromLetter(q.mode.Get()));
        // No RecountSlot follows: a correction re-scores the log, and that alone must leave the
        // kept counts right.
        ScoreQso(
            FindDuplicates(q.call.Get(), q.band.Get(), q.mode.Get()).duplicate);
        PlaceLogCursor(Log.next_qso, Log.current_row());
      } else {
        // A record changed or added on its own, as one received from
        // another station: any band and mode, damaged labels, any points.
        bool added = kind == 9;
        // The slot of an added QSO is read before Logged moves next_qso on.
        int slot = added ? Log.next_qso : 1 + pick(logged);
        QsoRecord& q = added ? Logged(calls[pick(6)], 1, kModeCw) : Slot(slot);
        what = added ? "a received QSO" : "a changed record";
        q.band.Set(pick(8) == 0 ? "X" : BandLabel(1 + pick(kBandCount)));
        q.mode.Set(pick(8) == 0 ? "Z" : ModeLetter(1 + pick(3)));
        // One record in four gets up to 1999 points, the others at most 4. A change therefore
        // often lowers the slot that held the highest points, and the kept maximum must then drop
        // to the next highest.
        q.points = static_cast<int16_t>(pick(4) == 0 ? pick(2000) : pick(5));
        q.multiplier.Set(pick(2) == 0 ? "" : "KR");
        RecountSlot(slot);
      }
      std::string kept = CountsText(KeptCounts());
      std::string full = CountsText(CountLog(Log.next_qso));
      // Stops at the first difference, since later steps would carry it along and hide which kind
      // of change caused it.
      ASSERT_EQ(kept, full)
          << "after " << what << ", step " << step << ", field " << c.field;
    }
    // Six steps in ten add a slot, so 1000 steps give about 600 QSOs unless the log is full
    // earlier. The bound catches a run that ends too soon to test much.
    EXPECT_GT(Log.next_qso, 250) << "a long log";
  }
}

}  // namespace
