/*
 * Checks the dupe rules, the points and multipliers of a QSO, the rescoring of a whole log, and
 * the on-screen lists of earlier QSOs. Records reach the global Log by two routes: Logged stores a
 * finished record without scoring it, while Enter runs the dupe check and then ScoreQso. Results
 * are read back from the slots, from Counters and Multipliers, or from the cells of the text
 * screen. Rules, Current, Log and the reaction counter are shared globals, so a test sets the
 * rules it depends on before it enters or rescores a QSO.
 */
#include "rules/scoring.h"

#include <string>
#include <vector>

#include "contest/band_mode.h"
#include "contest/log_table.h"
#include "platform/text_screen.h"
#include "rules/contest_rules.h"
#include "rules/locator.h"
#include "rules/multipliers.h"
#include "testing/test_util.h"

namespace {

// Counts how often the dupe check called its reaction. The variable outlives a single test, so
// SetUp puts it back to zero.
int reactions = 0;
void CountReaction() { ++reactions; }

class ScoringTest : public LogWindowTest {
 protected:
  void SetUp() override {
    LogWindowTest::SetUp();
    // CW and SSB earn different points so that a sum shows where it came from: one QSO in each
    // mode gives 4, two in CW give 6.
    Rules.cw_points = 3;
    Rules.ssb_points = 1;
    reactions = 0;
    SetDupeReaction(CountReaction);
  }

  // Puts a logged QSO into the next slot as the loader would.
  QsoRecord& Logged(const std::string& call, int band, int mode,
                    const std::string& exchange = "", int points = 0) {
    // Log.next_qso is the first free slot and stays put until the record is complete. The returned
    // reference lets a test add what the parameters leave out, such as a multiplier.
    QsoRecord& q = Slot(Log.next_qso);
    q.number.Set(SlotNumberText(Log.next_qso));
    q.time.Set("1200");
    q.call.Set(call);
    q.band.Set(BandLabel(band));
    q.mode.Set(ModeLetter(mode));
    q.rst_sent.Set("599");
    q.rst_received.Set("579");
    q.number_received.Set("001");
    q.exchange.Set(exchange);
    q.points = static_cast<int16_t>(points);
    ++Log.next_qso;
    // Both indexes now name the slot behind the record, as when the entry line waits for a new
    // call, so a following IsDuplicate meets the record as an earlier QSO.
    Log.current = Log.next_qso;
    return q;
  }

  // Enters a new QSO the way the entry line does: the dupe check when the
  // call is complete, scoring when the line is.
  QsoRecord& Enter(const std::string& call, int band, int mode,
                   const std::string& exchange = "") {
    Current.current_band = band;
    Current.current_mode = mode;
    Log.current = Log.next_qso;
    QsoRecord& q = CurrentQso();
    // Blanking has to come before the fields are set, since it would wipe them. It also clears
    // whatever the slot held before.
    BlankSlot(Log.current);
    q.band.Set(BandLabel(band));
    q.mode.Set(ModeLetter(mode));
    q.call.Set(call);
    // The check runs while the exchange is still blank, as it would during typing. Its answer is
    // kept because ScoreQso takes it as an argument.
    bool dupe = IsDuplicate(call, q.band.Get(), q.mode.Get());
    q.exchange.Set(exchange);
    ScoreQso(dupe);
    // ScoreQso works on slot Log.current, so the index may move on only after scoring.
    ++Log.current;
    Log.next_qso = Log.current;
    return q;
  }
};

// The position of the slash decides what goes. After two or three characters the slash alone is
// dropped, so SP1/ABC gives SP1ABC; after four or more it goes together with all that follows, so
// SP1A/BC gives SP1A. A leading slash stays. The last case has 16 characters and comes back cut to
// 14.
TEST(CallMatchTest, NormalizeCallDropsPortableMarks) {
  static const struct {
    const char *call, *want;
  } cases[] = {
      {"SP1ABC/P", "SP1ABC"},      {"SP1ABC/QRP", "SP1ABC"},
      {"DL/SP1ABC", "DLSP1ABC"},   {"DL/SP1ABC/P", "DLSP1ABC"},
      {"/SP1ABC", "/SP1ABC"},      {"SP1/ABC", "SP1ABC"},
      {"SP1A/BC", "SP1A"},         {"", ""},
      {"SP1ABCDEFGHIJKLM", "SP1ABCDEFGHIJK"},
  };
  for (const auto& c : cases) EXPECT_EQ(NormalizeCall(c.call), c.want) << c.call;
}

// Call and pattern must have the same length: **2ABC fits SP2ABC but not K2ABC, which is one
// character short. Letters are compared with regard to case, and an empty pattern fits nothing but
// an empty call.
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

// Bands 2 and 3 are HF, where another mode makes a new QSO unless dupe_across_modes is set. On
// bands 8 and 9 the mode does not count even with the rule off, and another band is no dupe even
// with it on. SP1ABC/P is the same station as SP1ABC, but DL/SP1ABC normalizes to DLSP1ABC and so
// is a different one.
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
    // SetUp runs once for the whole table, so each case empties the log and zeroes the counter
    // itself; otherwise the QSOs of earlier cases would turn later calls into dupes.
    QsoLogReset();
    AllocateLog(kMaxLogCapacity);
    reactions = 0;
    Rules.dupe_across_modes = c.across;
    Logged(c.earlier, c.earlier_band, c.earlier_mode);
    Current.current_band = c.band;
    bool dupe = IsDuplicate(c.call, BandLabel(c.band), ModeLetter(c.mode));
    EXPECT_EQ(dupe, c.want) << c.call << " band " << c.band << " mode "
                            << c.mode << " across " << c.across;
    // The reaction is part of the contract: one call for a dupe, none for a new QSO.
    EXPECT_EQ(reactions, c.want ? 1 : 0) << c.call;
  }
}

// On HF the window has a row for each of bands 1 to 6, at screen row 19 + band, so QSO 1 on band 2
// lands in row 21 and QSO 3 on band 3 in row 22. QSO 2 has another call and is not listed.
TEST_F(ScoringTest, WorkedBeforeWindowListsEarlierQsosOnHf) {
  // A stored multiplier is what puts the star at the end of the listed line; QSO 3 has none and
  // ends in blanks.
  Logged("SP1ABC", 2, kModeCw, "KRA", 3).multiplier.Set("KR");
  Logged("SP2XYZ", 2, kModeCw, "WAW", 3);
  Logged("SP1ABC/P", 3, kModeSsb, "KRB", 1);
  Log.current_row = 4;
  Current.current_band = 2;
  // The cursor is parked at a known place in the log window, so that the checks below can tell
  // whether the list gave it back.
  MoveCursor(20, 4);
  EXPECT_TRUE(IsDuplicate("SP1ABC", "3.5", "C"));
  const char* labels[] = {"1.8", "3.5", "7.0", "14 ", "21 ", "28 "};
  for (int row = 1; row <= 6; ++row)
    EXPECT_EQ(CellsText(1, 19 + row, 3), labels[row - 1]) << row;
  EXPECT_EQ(CellsText(6, 21, 42), "   1 1200 SP1ABC CW  599 579 001 KRA  3 * ");
  EXPECT_EQ(CellAttr(6, 21), 0x1C) << "a dupe in light red on blue";
  EXPECT_EQ(CellsText(6, 22, 44), "   3 1200 SP1ABC/P SSB 599 579 001 KRB  1   ");
  EXPECT_EQ(CellAttr(6, 22), 0x1C) << "lines after a dupe stay red";
  EXPECT_EQ(CellAttr(1, 20), 0x1B);
  // The entry line's call in light red, the log window current again.
  EXPECT_EQ(CellsText(14, 13, 6), "SP1ABC");
  EXPECT_EQ(CellAttr(14, 13), 0x2C);
  EXPECT_EQ(TextAttr(), 0x2F);
  EXPECT_EQ(CursorColumn(), 20);
  EXPECT_EQ(CursorRow(), 4);
  EXPECT_EQ(reactions, 1);

  // The QSO on 7.0 was in SSB, so CW there is new. The second call must also repaint the old
  // lines, or they would keep the red of the first.
  EXPECT_FALSE(IsDuplicate("SP1ABC", "7.0", "C"));
  EXPECT_EQ(CellAttr(6, 21), 0x1F) << "not a dupe: white";
}

// On VHF the rows stand for modes instead of bands, SSB, CW and FM in rows 21 to 23. The CW QSO
// makes the SSB call a dupe and is listed in the CW row. The 432 QSO is in SSB and would appear in
// row 21 if the band were not compared.
TEST_F(ScoringTest, WorkedBeforeWindowOnVhfListsTheSameBandByMode) {
  Logged("SP1ABC", 8, kModeCw, "JO90AA", 120);
  Logged("SP1ABC", 9, kModeSsb, "JO90AA", 120);
  Current.current_band = 8;
  EXPECT_TRUE(IsDuplicate("SP1ABC", "144", "S"));
  EXPECT_EQ(CellsText(1, 20, 3), "   ");
  EXPECT_EQ(CellsText(1, 21, 3), "SSB");
  EXPECT_EQ(CellsText(1, 22, 3), "CW ");
  EXPECT_EQ(CellsText(1, 23, 3), "FM ");
  EXPECT_EQ(CellsText(6, 22, 48),
            "   1 1200 SP1ABC CW  599 579 001 CW  JO90AA 120 ");
  EXPECT_EQ(CellsText(6, 21, 10), "          ") << "432 is another band";
}

// The two numbers of a special station are its SSB and CW points, and the first fitting entry
// wins: SP9ABD also fits SP9AB* but earns 10 in CW, not 4. In FM the station is still reported as
// special although the points stay as they were. An ordinary station gets the mode's points under
// the call, exchange and no-multiplier fields, while the other two fields leave them untouched.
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
    // 77 is no value that the rules here could give, so finding it afterwards proves that the
    // function wrote nothing.
    int16_t points = 77;
    EXPECT_EQ(SpecialStationPoints(c.call, c.mode, &points), c.special)
        << c.call << " field " << c.field;
    EXPECT_EQ(points, c.want) << c.call << " field " << c.field;
  }
}

// A dupe earns neither points nor a multiplier, even with an exchange not heard before: WAW would
// otherwise have given one. The same call in SSB is a new QSO, so the totals end at 3 for CW and 1
// for SSB, with one reaction in all.
TEST_F(ScoringTest, NewQsoAddsItsPointsAndADupeScoresNothing) {
  Rules.multiplier_field = kMultExchange;
  QsoRecord& first = Enter("SP1ABC", 2, kModeCw, "KRA");
  EXPECT_EQ(first.points, 3);
  EXPECT_EQ(first.multiplier.Get(), "KR");
  EXPECT_EQ(first.number.Get(), "   1");
  EXPECT_EQ(CellsText(59, 10, 1), "*") << "the entry line's mark";
  QsoRecord& dupe = Enter("SP1ABC", 2, kModeCw, "WAW");
  EXPECT_EQ(dupe.points, 0);
  EXPECT_TRUE(dupe.multiplier.Empty());
  // Enter does not move Log.current_row, so this is the cell that held the star of the first QSO;
  // scoring a dupe has to clear it.
  EXPECT_EQ(CellsText(59, 10, 1), " ");
  Enter("SP1ABC", 2, kModeSsb, "KRA");
  EXPECT_EQ(Counters.modes[kModeCw].points_total, 3);
  EXPECT_EQ(Counters.modes[kModeSsb].points_total, 1);
  EXPECT_EQ(reactions, 1);
}

TEST_F(ScoringTest, VhfPointsAreKilometresFromTheOwnLocator) {
  ASSERT_TRUE(SetOwnLocator("JO90AA"));
  Rules.multiplier_field = kMultNone;
  // The two locators lie two degrees of longitude apart near latitude 50, roughly 140 km.
  EXPECT_GT(Enter("SP1ABC", 8, kModeCw, "KO00AA").points, 100);
  EXPECT_EQ(Enter("SP2ABC", 8, kModeCw, "JO90AA").points, 0);
  // A locator that cannot be used falls back to points by mode, 3 in CW here and 1 in FM below.
  // The own locator is different: it is valid and gives 0 km.
  EXPECT_EQ(Enter("SP3ABC", 8, kModeCw, "XX").points, 3);
  EXPECT_EQ(Enter("SP4ABC", 8, kModeFm, "").points, 1);
  // A station in the special list earns no special points on VHF.
  Rules.special_stations = {{"SP5ABC", 50, 50}};
  // The station sends the own locator, so the distance is 0 and either of its special values would
  // show up as 50.
  EXPECT_EQ(Enter("SP5ABC", 8, kModeSsb, "JO90AA").points, 0);
}

TEST_F(ScoringTest, CorrectionRescoresLaterDupes) {
  Rules.multiplier_field = kMultExchange;
  Enter("SP1ABC", 2, kModeCw, "KRA");
  Enter("SP2XYZ", 2, kModeCw, "WAW");
  QsoRecord& third = Enter("SP1ABC", 2, kModeCw, "KRA");
  // The rest of the test is about this dupe becoming a valid QSO, so there is no use going on if
  // it was not one.
  ASSERT_EQ(third.points, 0);
  // QSO 1 was really SP3AAA: QSO 3 is no dupe any more, and takes KR.
  Log.current = 1;
  Slot(1).call.Set("SP3AAA");
  // Slot 1 is scored as the current QSO, and the later slots are judged anew against its changed
  // call. QSO 3 gains 3 points but no multiplier, and the CW total is 3 + 3 + 3 = 9.
  ScoreQso(false);
  EXPECT_EQ(Slot(3).points, 3);
  EXPECT_TRUE(Slot(1).multiplier.Get() == "KR");
  EXPECT_TRUE(Slot(3).multiplier.Empty()) << "QSO 1 still has KR";
  EXPECT_EQ(Counters.modes[kModeCw].points_total, 9);
  // And back: QSO 3 is a dupe again.
  Slot(1).call.Set("SP1ABC");
  ScoreQso(false);
  EXPECT_EQ(Slot(3).points, 0);
  // The total falls from 9 to 6, so the points that QSO 3 loses must leave the counters too, not
  // just its slot.
  EXPECT_EQ(Counters.modes[kModeCw].points_total, 6);
  EXPECT_EQ(Slot(1).number.Get(), "   1");
  // A correction made while on another band leaves the station on the band
  // of its latest QSO.
  Current.current_band = 5;
  ScoreQso(false);
  EXPECT_EQ(Current.current_band, 2);
}

// The stored 99 points and XX multipliers are stale on purpose, so a value that survives the
// rescoring shows up. Multipliers count per band: SP1 is credited on bands 2, 4 and 5, but not to
// the dupe in slot 2.
TEST_F(ScoringTest, RescoreReplacesStoredPointsAndIsStable) {
  Rules.multiplier_field = kMultCall;
  Rules.multiplier_length = 3;
  Logged("SP1ABC", 2, kModeCw, "", 99).multiplier.Set("XX");
  Logged("SP1ABC", 2, kModeCw, "", 99).multiplier.Set("XX");
  Logged("SP1XYZ", 4, kModeSsb, "", 99);
  Logged("SP1XYZ", 5, kModeSsb, "", 99);
  Current.current_band = 2;
  // The second pass starts from the results of the first. Counters or multiplier lists that were
  // not cleared would double, or would deny slot 1 its SP1.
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
    // The dupe counts as a QSO though it adds no points, hence two QSOs with 3 points.
    EXPECT_EQ(Counters.modes[kModeCw].qso_count, 2);
    EXPECT_EQ(Multipliers.bands[2].count, 1);
  }
  EXPECT_EQ(Current.current_band, 2) << "the caller sets the band";
}

// A table row holds points, the multiplier's name and a prefix pattern. Longer prefixes win
// wherever they stand, so DL1AB takes DL1 rather than DL; with equal length the earlier row wins,
// so SP9ABC takes S* with 5 points rather than SP with 1. A call without a match, such as ZZ1ZZ or
// the too short S, gets no points. DL2ABC keeps the multiplier DL but takes its 9 points from the
// special list.
TEST_F(ScoringTest, RescoreWithDxccMatchesTheLookupAtEntry) {
  Rules.multiplier_field = kMultDxcc;
  Rules.dxcc_table = {{"5", "S*", "S*"},   {"1", "SP", "SP"},
                      {"2", "DL", "DL"},   {"3", "DA", "D*"},
                      {"4", "DL1", "DL1"}, {"6", "K", "K"}};
  Rules.special_stations = {{"DL2ABC", 9, 9}};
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
  // Entry scores one QSO at a time and rescoring walks the whole log; both have to reach the same
  // names and points.
  RescoreLog();
  for (size_t i = 0; i < std::size(calls); ++i) {
    EXPECT_EQ(Slot(static_cast<int>(i) + 1).multiplier.Get(), names[i])
        << calls[i];
    EXPECT_EQ(Slot(static_cast<int>(i) + 1).points, points[i]) << calls[i];
  }
}

// Band 0 is the answer when there is no usable last band, both for an empty log and for a label
// that names no band.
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

// Fills the log with pseudo-random bytes under each multiplier field and checks that lists and
// counts stay within their limits. The generator starts from a fixed seed, so a failure repeats on
// the next run.
TEST_F(ScoringTest, GarbageRecordsAreScoredWithoutHarm) {
  uint32_t seed = 7;
  auto next = [&seed] {
    // Unsigned arithmetic wraps by definition, so the overflow here is intended and well defined.
    seed = seed * 1103515245u + 12345u;
    return static_cast<uint8_t>(seed >> 16);
  };
  for (MultiplierField field : {kMultCall, kMultExchange, kMultDxcc,
                                kMultSpecial, kMultNone}) {
    QsoLogReset();
    AllocateLog(kMaxLogCapacity);
    ClearMultipliers();
    Rules.multiplier_field = field;
    Rules.multiplier_length = 6;
    Rules.dxcc_table = {{"\xFF", "A*", "A*"}, {"9", "\x01", ""}};
    Rules.special_multipliers = {{"\x80", 1, 2}};
    Rules.special_stations = {{"**", 7, 7}};
    for (int n = 1; n < kMaxLogCapacity; ++n) {
      // Raw bytes go in past the Set methods, so the fields can hold contents that no entry would
      // produce.
      uint8_t* bytes = reinterpret_cast<uint8_t*>(&Slot(n));
      for (size_t i = 0; i < sizeof(QsoRecord); ++i) bytes[i] = next();
      Slot(n).band.Set(BandLabel(1 + n % 9));  // most land on a real band
      // Every seventh record gets a random first character in its band label, which brings unknown
      // bands into the mix.
      if (n % 7 == 0) Slot(n).band.text[0] = static_cast<char>(next());
    }
    Log.next_qso = kMaxLogCapacity;
    Log.current = Log.next_qso;
    RescoreLog();
    for (int b = 1; b <= kBandCount; ++b)
      EXPECT_LE(MultiplierEntryCount(b), kMaxMultipliersPerBand) << field;
    int sum = 0;
    for (int m = kModeSsb; m <= kModeFm; ++m) sum += Counters.modes[m].qso_count;
    // Slots 1 to kMaxLogCapacity - 1 hold records. The sum may be lower, because a record with an
    // unknown mode is counted under none.
    EXPECT_LE(sum, kMaxLogCapacity - 1) << field;
    // The results of these two calls do not matter; they have to get through the same records and
    // return.
    IsDuplicate(Slot(5).call.Get(), Slot(5).band.Get(), Slot(5).mode.Get());
    PartialSearch("A");
  }
}

TEST_F(ScoringTest, PartialSearchListsCallsContainingTheFragment) {
  Logged("SP1ABC", 2, kModeCw, "", 3);
  Logged("DL1XY", 2, kModeSsb, "", 1);
  Logged("SP2ABD", 2, kModeSsb, "", 12);
  // A background other than the log window's is set first, so that 0x2F at the end shows the
  // search putting the colours back.
  TextBackground(1);
  PartialSearch("AB");
  EXPECT_EQ(CellsText(1, 20, 37), "    1  1200 SP1ABC 599 579 001 CW  3 ");
  EXPECT_EQ(CellsText(1, 21, 39), "    3  1200 SP2ABD 599 579 001 SSB 12  ");
  // The call starts in column 13, so AB of SP1ABC fills columns 16 and 17; the neighbours in 15
  // and 18 must stay white.
  EXPECT_EQ(CellAttr(16, 20), 0x1B) << "the fragment in light cyan";
  EXPECT_EQ(CellAttr(15, 20), 0x1F);
  EXPECT_EQ(CellAttr(18, 20), 0x1F);
  EXPECT_EQ(CellsText(1, 22, 10), "          ");
  EXPECT_EQ(TextAttr(), 0x2F);

  // The rows of the previous search have to disappear as well, since an empty fragment would
  // otherwise leave them standing.
  PartialSearch("");
  EXPECT_EQ(CellsText(1, 20, 10), "          ") << "empty text: nothing";
}

// Twelve hits make pages of 5, 5 and 2. The space brings up QSOs 6 to 10 in rows 20 to 24, and Esc
// ends the search before QSOs 11 and 12 are shown.
TEST_F(ScoringTest, PartialSearchWaitsAfterEveryFifthAndEscEnds) {
  for (int i = 0; i < 12; ++i) Logged("SP" + std::to_string(i) + "K", 2, 1);
  console_.PushKeys(" \x1b");
  PartialSearch("K");
  // The first page, a key, the second page, Esc: the second page stays.
  EXPECT_EQ(CellsText(1, 20, 16), "    6  1200 SP5K");
  EXPECT_EQ(CellsText(1, 24, 17), "   10  1200 SP9K ");
  EXPECT_EQ(CellsText(1, 25, 5), "     ");
}

}  // namespace
