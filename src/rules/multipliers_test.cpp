/*
 * Checks how a QSO earns its multiplier and points: ExtractMultiplier runs on a record built by
 * hand, and the multiplier, the points and the band lists are compared with what is expected. The
 * tests set the global Rules directly and share the global Multipliers lists among their QSOs, so
 * the order within a test matters: what one QSO earns is usually no longer new for the next on the
 * same band. Tables of cases empty the lists before each case for that reason. LookupDxcc and
 * IsNewDxcc are also called on their own.
 */
#include "rules/multipliers.h"

#include <string>
#include <vector>

#include "contest/band_mode.h"
#include "contest/log_table.h"
#include "rules/contest_rules.h"
#include "rules/scoring.h"
#include "testing/test_util.h"

namespace {

class MultipliersTest : public LogWindowTest {
 protected:
  void SetUp() override {
    LogWindowTest::SetUp();
    // The two modes get different values, so that an expected 3 or 1 also shows which mode's
    // points were taken.
    Rules.cw_points = 3;
    Rules.ssb_points = 1;
  }

  // The multiplier a QSO earns, scored as at entry; its points in *points.
  std::string Earn(const std::string& call, const std::string& exchange,
                   int band = 2, int mode = kModeCw, int* points = nullptr,
                   bool is_special = false) {
    QsoRecord q{};
    q.call.Set(call);
    q.exchange.Set(exchange);
    q.band.Set(BandLabel(band));
    q.mode.Set(ModeLetter(mode));
    // A known start value: ExtractMultiplier leaves the points alone for the call and exchange
    // fields and, under the DXCC field, for a special station.
    q.points = 0;
    unknown_prefix_ = ExtractMultiplier(&q, mode, is_special);
    if (points != nullptr)
      *points = q.points;
    return q.multiplier.Get();
  }

  bool unknown_prefix_ = false;  // what the last Earn reported
};

// Start 4 lies past the end of KRA and gives nothing; start 2 leaves only RAKOW of KRAKOW,
// although 9 characters are asked for. SP9XYZ brings no second SP9, while SP8AA does bring SP8. KR
// counts again on band 3 because each band has its own list.
TEST_F(MultipliersTest, ExchangeAndCallPartsAreNewOncePerBand) {
  static const struct {
    MultiplierField field;
    int start, length;
    std::vector<std::string> calls, exchanges;
    std::vector<int> bands;
    std::vector<std::string> want;
  } cases[] = {
      {kMultExchange,
       1,
       2,
       {"A1", "A2", "A3"},
       {"KRA", "KRB", "KRA"},
       {2, 2, 3},
       {"KR", "", "KR"}},
      {kMultExchange, 4, 2, {"A1"}, {"KRA"}, {2}, {""}},
      {kMultExchange, 2, 9, {"A1"}, {"KRAKOW"}, {2}, {"RAKOW"}},
      {kMultExchange, 1, 2, {"A1", "A2"}, {"", ""}, {2, 2}, {"", ""}},
      {kMultCall,
       1,
       3,
       {"SP9ABC", "SP9XYZ", "SP8AA"},
       {"", "", ""},
       {2, 2, 2},
       {"SP9", "", "SP8"}},
      {kMultNone, 1, 2, {"SP9ABC"}, {"KR"}, {2}, {""}},
  };
  for (const auto& c : cases) {
    ClearMultipliers();
    Rules.multiplier_field = c.field;
    Rules.multiplier_start = static_cast<uint8_t>(c.start);
    Rules.multiplier_length = static_cast<uint8_t>(c.length);
    for (size_t i = 0; i < c.calls.size(); ++i) {
      EXPECT_EQ(Earn(c.calls[i], c.exchanges[i], c.bands[i]), c.want[i])
          << c.calls[i] << " " << c.exchanges[i] << " field " << c.field;
    }
  }
}

// The whole field has to equal a distinguished string, so KRA earns nothing although it begins
// with KR. A repeated KR is stored again, which is why band 2 ends with two entries.
TEST_F(MultipliersTest, DistinguishedStringsCountEveryTime) {
  Rules.multiplier_field = kMultExchange;
  Rules.distinguished_on = true;
  Rules.distinguished = {"KR", "WA"};
  EXPECT_EQ(Earn("A1", "KR"), "KR");
  EXPECT_EQ(Earn("A2", "KR"), "KR");
  EXPECT_EQ(Earn("A3", "KRA"), "");
  EXPECT_EQ(Earn("A4", "WA", 3), "WA");
  EXPECT_EQ(MultiplierEntryCount(2), 2);
  EXPECT_EQ(Multipliers.bands[2].entries[1], "KR");
  EXPECT_EQ(MultiplierEntryCount(3), 1);
}

// C0 to C399 fit the multiplier length of 6 and so stay 400 different names. NEW1 then finds no
// gap, and C5 is already listed. Distinguished strings, otherwise credited on every QSO, are
// stopped by the same full list.
TEST_F(MultipliersTest, AFullBandListCreditsNoMore) {
  Rules.multiplier_field = kMultCall;
  Rules.multiplier_length = 6;
  for (int i = 0; i < kMaxMultipliersPerBand; ++i)
    ASSERT_EQ(Earn("C" + std::to_string(i), ""), "C" + std::to_string(i));
  EXPECT_EQ(Earn("NEW1", ""), "");
  EXPECT_EQ(Earn("C5", ""), "");
  EXPECT_EQ(MultiplierEntryCount(2), kMaxMultipliersPerBand);
  Rules.multiplier_field = kMultExchange;
  Rules.distinguished_on = true;
  Rules.distinguished = {"KR"};
  EXPECT_EQ(Earn("A1", "KR"), "");
  EXPECT_EQ(MultiplierEntryCount(2), kMaxMultipliersPerBand);
}

// The call is shortened from its end until a prefix matches, so SP9 is tried before S whatever
// their order in the table. SP and S* are equally long, and there the earlier entry wins. Points
// that are no number count as 0, and a call that is nothing but the prefix still matches.
TEST_F(MultipliersTest, DxccLongestPrefixWinsThenFileOrder) {
  Rules.multiplier_field = kMultDxcc;
  static const struct {
    std::vector<DxccEntry> table;
    const char* call;
    const char* want;
    int points;
  } cases[] = {
      {{{"1", "SP", "SP"}, {"5", "S*", "S*"}}, "SP9ABC", "SP", 1},
      {{{"5", "S*", "S*"}, {"1", "SP", "SP"}}, "SP9ABC", "S*", 5},
      {{{"5", "S", "S"}, {"1", "SP9", "SP9"}}, "SP9ABC", "SP9", 1},
      {{{"x", "OK", "OK"}}, "OK1ABC", "OK", 0},
      {{{"3", "DL", "DL"}}, "DL", "DL", 3},
  };
  for (const auto& c : cases) {
    ClearMultipliers();
    Rules.dxcc_table = c.table;
    int points = -1;
    EXPECT_EQ(Earn(c.call, "", 2, kModeCw, &points), c.want) << c.call;
    EXPECT_EQ(points, c.points) << c.call;
  }
  // A country counts once per band; a special station keeps its points.
  Rules.dxcc_table = {{"4", "DL", "DL"}};
  ClearMultipliers();
  int points = -1;
  EXPECT_EQ(Earn("DL1AA", "", 2, kModeCw, &points), "DL");
  EXPECT_EQ(Earn("DL2AA", "", 2, kModeCw, &points), "");
  // The country's points are set before the check for a new country, so the second DL QSO has them
  // without a multiplier.
  EXPECT_EQ(points, 4);
  EXPECT_EQ(Earn("DL3AA", "", 3, kModeCw, &points, true), "DL");
  EXPECT_EQ(points, 0) << "the special points stand";
  EXPECT_EQ(MultiplierEntryCount(2), 1);
}

// A call without a country gets an empty name; IsNewDxcc meets that at the first gap of the list,
// so it is not new and nothing is recorded.
TEST_F(MultipliersTest, UnknownPrefixScoresNothingAndIsReported) {
  Rules.multiplier_field = kMultDxcc;
  Rules.dxcc_table = {{"1", "SP", "SP"}};
  int points = -1;
  EXPECT_EQ(Earn("K1ABC", "", 2, kModeCw, &points), "");
  EXPECT_EQ(points, 0);
  EXPECT_TRUE(unknown_prefix_);
  EXPECT_EQ(MultiplierEntryCount(2), 0);
  EXPECT_EQ(Earn("SP1ABC", "", 2, kModeCw, &points), "SP");
  EXPECT_FALSE(unknown_prefix_);
  Rules.multiplier_field = kMultCall;
  EXPECT_EQ(Earn("K1ABC", "", 2, kModeCw, &points), "K1");
  EXPECT_FALSE(unknown_prefix_) << "only the DXCC field has prefixes";
  QsoRecord q{};
  q.call.Set("K1ABC");
  EXPECT_FALSE(LookupDxcc(q).matched);
  EXPECT_EQ(LookupDxcc(q).name, "");
  // Scoring draws and sounds nothing.
  EXPECT_TRUE(sound_.calls.empty());
}

// A listed name gives its own points only while it is new on the band: KRB yields KR again, the
// multiplier becomes empty and the ordinary 3 CW points apply. FM takes the SSB value, here 5.
TEST_F(MultipliersTest, SpecialMultipliersScoreTheirPointsOnce) {
  Rules.multiplier_field = kMultSpecial;
  Rules.special_multipliers = {{"KR", 10, 5}};  // name, CW, SSB
  int points = -1;
  EXPECT_EQ(Earn("A1", "KRA", 2, kModeCw, &points), "KR");
  EXPECT_EQ(points, 10);
  EXPECT_EQ(Earn("A2", "KRB", 2, kModeCw, &points), "");
  EXPECT_EQ(points, 3);
  EXPECT_EQ(Earn("A3", "KRC", 3, kModeFm, &points), "KR");
  EXPECT_EQ(points, 5);
  EXPECT_EQ(Earn("A4", "WAW", 2, kModeSsb, &points), "");
  EXPECT_EQ(points, 1);
  // Under this field the special multiplier replaces a station's points.
  EXPECT_EQ(Earn("A5", "KRD", 4, kModeCw, &points, true), "KR");
  EXPECT_EQ(points, 10);
  // The last equal entry wins.
  Rules.special_multipliers.push_back({"KR", 20, 7});
  // KR is still new on band 5, so its points are looked up; both entries match, and the second
  // overwrites 10 with 20.
  EXPECT_EQ(Earn("A6", "KRE", 5, kModeCw, &points), "KR");
  EXPECT_EQ(points, 20);
}

TEST_F(MultipliersTest, MissingSpecialListMeansOrdinaryPointsAndNoMultiplier) {
  Rules.multiplier_field = kMultSpecial;
  int points = -1;
  EXPECT_EQ(Earn("A1", "KRA", 2, kModeCw, &points), "");
  EXPECT_EQ(points, 3);
}

// With recording off the answer is true but band 4 keeps no entry, so the next call still finds SP
// new and stores it; only the third is refused.
TEST_F(MultipliersTest, IsNewDxccRecordsOnlyWhenAsked) {
  QsoRecord q{};
  q.band.Set("14 ");
  EXPECT_TRUE(IsNewDxcc(q, "SP", false));
  EXPECT_EQ(MultiplierEntryCount(4), 0);
  EXPECT_TRUE(IsNewDxcc(q, "SP", true));
  EXPECT_FALSE(IsNewDxcc(q, "SP", true));
  EXPECT_FALSE(IsNewDxcc(q, "", true));
  EXPECT_EQ(MultiplierEntryCount(4), 1);
  ClearMultipliers();
  EXPECT_EQ(MultiplierEntryCount(4), 0);
}

}  // namespace
