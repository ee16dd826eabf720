#include "app/log_navigation.h"

#include <string>

#include "app/log_window.h"
#include "contest/band_mode.h"
#include "contest/log_table.h"
#include "platform/console_screen.h"
#include "platform/keys.h"
#include "testing/test_util.h"

namespace {

class LogNavigationTest : public LogWindowTest {
 protected:
  // A log of `count` QSOs on 3.5 MHz SSB, SP<n>ABC at 10:<n>, shown as at
  // start-up with the new QSO's line below them.
  void Logged(int count, const std::string& band = "3.5") {
    for (int n = 1; n <= count; ++n) {
      QsoRecord& q = Slot(n);
      q.call.Set("SP" + std::to_string(n) + "ABC");
      q.band.Set(band);
      q.mode.Set("S");
      q.time.Set("1000");
      q.date.Set("221226");
      q.rst_sent.Set("59 ");
      q.rst_received.Set("57 ");
    }
    Log.next_qso = count + 1;
    ShowLastLines();
  }
  // The number shown on window row r.
  std::string NumberOnRow(int row) { return CellsText(4, 9 + row, 4); }
};

}  // namespace

TEST_F(LogNavigationTest, StartAndEndNeedEightLoggedQsos) {
  Logged(7);
  ShowLogStart();
  EXPECT_EQ(Log.current(), 8);
  ShowLogEnd();
  EXPECT_EQ(Log.current(), 8);
  EXPECT_EQ(Log.current_row(), 8);

  Logged(20);
  ShowLogStart();
  EXPECT_EQ(Log.current(), 1);
  EXPECT_EQ(Log.current_row(), 1);
  EXPECT_EQ(NumberOnRow(1), "   1");
  EXPECT_EQ(NumberOnRow(9), "   9");
  EXPECT_EQ(CursorColumn(), 13);
  EXPECT_EQ(CursorRow(), 1);
  ShowLogEnd();
  EXPECT_EQ(Log.current(), 21);
  EXPECT_EQ(Log.current_row(), 9);
  EXPECT_EQ(NumberOnRow(1), "  13");
  EXPECT_EQ(NumberOnRow(9), "  21");
  EXPECT_EQ(CursorRow(), 9);
}

TEST_F(LogNavigationTest, JumpTakesOnlyTheNumberOfALoggedQso) {
  static const struct {
    const char* typed;
    int current;
  } cases[] = {
      {"12\r", 12}, {"1\r", 1},   {"007\r", 7}, {" 5 \r", 5},
      {"0\r", 21},  {"21\r", 21}, {"22\r", 21}, {"AB\r", 21},
      {"1A\r", 21}, {"\r", 21},   {"-3\r", 21}, {"99999\r", 21},
  };
  for (const auto& c : cases) {
    Logged(20);
    console_.PushKeys(c.typed);
    JumpToQso();
    EXPECT_EQ(Log.current(), c.current) << c.typed;
    if (c.current != 21) {
      EXPECT_EQ(Log.current_row(), 1) << c.typed;
      EXPECT_EQ(NumberOnRow(1), SlotNumberText(c.current)) << c.typed;
      EXPECT_EQ(NumberOnRow(9), SlotNumberText(c.current + 8)) << c.typed;
    } else {
      EXPECT_EQ(Log.current_row(), 8) << c.typed;
    }
    // The box is gone and the log window is current again.
    EXPECT_EQ(CellsText(23, 22, 19), std::string(19, ' ')) << c.typed;
    EXPECT_EQ(Screen.window.x1, kLogWindowX1) << c.typed;
  }
}

TEST_F(LogNavigationTest, SearchStepsBackToTheFirstMatch) {
  static const struct {
    int from;
    const char* typed;
    int stops_at;
  } cases[] = {
      {21, "12\r", 15},  // the call SP9X12 comes first going back
      {15, "12\r", 12},  // starts with the QSO before the current one
      {12, "12\r", 1},  {21, "sp1a\r", 1},  // lower case is taken as upper case
      {21, "P7A\r", 7}, {21, "NONE\r", 1},
      {21, "\r", 1},  // an empty text matches nothing
      {1, "1\r", 1},
  };
  for (const auto& c : cases) {
    Logged(20);
    Slot(15).call.Set("SP9X12");
    while (Log.current() > c.from)
      StepCurrentUp();
    console_.PushKeys(c.typed);
    console_.PushKeys("zz");  // typed ahead during the search: dropped
    SetCursorShape(30, 31);
    SearchLog();
    EXPECT_EQ(Screen.cursor_start, 30) << "the editing cursor is back";
    EXPECT_EQ(Log.current(), c.stops_at) << c.typed << " from " << c.from;
    EXPECT_EQ(console_.KeysLeft(), c.from > 1 ? 0 : 2) << c.typed;
    EXPECT_EQ(Screen.window.x1, kLogWindowX1);
    EXPECT_EQ(TextAttr(), 0x2F);
  }
}

TEST(LogSearchMatchTest, NumberOrCallFragment) {
  QsoRecord q{};
  q.number.Set("  12");
  q.call.Set("SP9ABC");
  EXPECT_TRUE(SearchMatches(q, "12"));
  EXPECT_TRUE(SearchMatches(q, "9AB"));
  EXPECT_FALSE(SearchMatches(q, "1"));
  EXPECT_FALSE(SearchMatches(q, ""));
  q.number.Set("    ");
  EXPECT_TRUE(SearchMatches(q, ""));
}

TEST_F(LogNavigationTest, TimeAndDateOfALoggedQso) {
  static const struct {
    const char* keys;
    bool up_in_date;  // Up in the date field, then Enter in the time again
    const char* time;
    const char* date;
  } cases[] = {
      {"\x1b", false, "1000", "221226"},
      {"\b\b15\r\b\b27\r", false, "1015", "221227"},
      {"\b\b15\x1b", false, "1000", "221226"},
      {"\b\b15\r\x1b", false, "1015", "221226"},
      {"\b\b15\t\b\b27\r", false, "1000", "221227"},  // Tab keeps the time
      {"\b\b15\t\b\b27\t", false, "1000", "221226"},
      {"\b\b15\t", true, "1015", "221226"},
      {"9\r\x1b", false, "9000", "221226"},  // typing overwrites
      {"\b\b\b\b\r\b\r", false, "", "22122"},
      {"\b\b99999\r\r", false, "1099", "221226"},  // as typed, cut to 4
  };
  for (const auto& c : cases) {
    Logged(5);
    StepCurrentUp();
    StepCurrentUp();
    console_.PushKeys(c.keys);
    if (c.up_in_date) {
      console_.PushKey(kKeyUp);
      console_.PushKeys("\r\x1b");
    }
    EditTimeDate();
    EXPECT_EQ(console_.KeysLeft(), 0) << c.keys;
    EXPECT_EQ(Slot(4).time.Get(), c.time) << c.keys;
    EXPECT_EQ(Slot(4).date.Get(), c.date) << c.keys;
    EXPECT_EQ(CellsText(40, 10, 23).find("CZAS"), std::string::npos);
  }
}

TEST_F(LogNavigationTest, TimeAndDateBoxShowsTheQso) {
  Logged(5);
  StepCurrentUp();
  console_.OnExhausted([] {
    EXPECT_NE(CellsText(40, 10, 23).find(" SP5ABC "), std::string::npos);
    EXPECT_EQ(CellsText(41, 11, 18), " CZAS : 1000      ");
    EXPECT_EQ(CellsText(41, 12, 16), " DATA : 221226  ");
    EXPECT_EQ(CellAttr(45, 11) >> 4, 5);
  });
  EditTimeDate();  // the console's Esc ends it
  EXPECT_EQ(Slot(5).time.Get(), "1000");
  // The new QSO has no time to change.
  StepCurrentDown();
  EditTimeDate();
  EXPECT_EQ(console_.KeysLeft(), 0);
}

TEST_F(LogNavigationTest, ModeKeysOnTheNewQsoAndOnALoggedOne) {
  static const struct {
    int band;  // current band; the logged QSO is on it too
    int scan;
    bool on_logged;
    int want_mode;            // current mode afterwards
    const char* want_letter;  // the logged QSO's letter afterwards
    const char* want_report;
  } cases[] = {
      {2, kScanAltF1 + 1, false, kModeCw, "S", "59 "},
      {2, kScanAltF1 + 2, false, kModeSsb, "S", "59 "},  // no FM on HF
      {8, kScanAltF1 + 2, false, kModeFm, "S", "59 "},
      {7, kScanAltF1 + 2, false, kModeFm, "S", "59 "},
      {2, kScanAltF1 + 1, true, kModeSsb, "C", "599"},
      {2, kScanAltF1 + 2, true, kModeSsb, "S", "59 "},
      {9, kScanAltF1 + 2, true, kModeSsb, "F", "59 "},
      {9, kScanAltF1, true, kModeSsb, "S", "59 "},
  };
  for (const auto& c : cases) {
    Logged(3, BandLabel(c.band));
    SwitchBand(c.band);
    SetCurrentMode(kModeSsb);
    if (c.on_logged) {
      StepCurrentUp();
      Slot(3).rst_received.Set("57 ");
    }
    SetMode(c.scan);
    EXPECT_EQ(Current.current_mode, c.want_mode) << c.scan << c.on_logged;
    EXPECT_EQ(Slot(3).mode.Get(), c.want_letter) << c.scan << c.on_logged;
    if (c.on_logged && std::string(c.want_letter) != "S") {
      EXPECT_EQ(Slot(3).rst_sent.Get(), c.want_report);
      EXPECT_EQ(Slot(3).rst_received.Get(), c.want_report);
    }
  }
}

TEST(SteppedBandTest, StepsWrapWithinTheGroup) {
  static const struct {
    int band;
    bool up;
    int fallback;
    int want;
  } cases[] = {
      {6, true, 2, 1},
      {1, false, 2, 6},
      {2, true, 2, 3},
      {3, false, 2, 2},
      {7, false, 8, 9},
      {9, true, 8, 7},
      {8, true, 8, 9},
      {8, false, 8, 7},
      // A QSO outside the current band's group stays within its own.
      {8, true, 2, 9},
      {9, true, 2, 7},
      {6, true, 8, 1},
      // A band that is none of the nine enters the fallback's group.
      {0, true, 2, 1},
      {0, false, 2, 6},
      {0, false, 8, 9},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SteppedBand(c.band, c.up, c.fallback), c.want)
        << c.band << (c.up ? " up" : " down") << " in " << c.fallback;
  }
}

TEST_F(LogNavigationTest, BandKeysStepTheCurrentBandOrTheLoggedQso) {
  Logged(3, "28 ");
  SwitchBand(6);
  StepBand(true);
  EXPECT_EQ(Current.current_band, 1);
  StepBand(false);
  EXPECT_EQ(Current.current_band, 6);

  // A logged VHF QSO while working HF stays on VHF.
  Slot(2).band.Set("432");
  StepCurrentUp();
  StepCurrentUp();
  StepBand(true);
  EXPECT_EQ(Slot(2).band.Get(), "50 ");
  EXPECT_EQ(Current.current_band, 6);
  StepBand(false);
  StepBand(false);
  EXPECT_EQ(Slot(2).band.Get(), "144");
  StepCurrentUp();
  StepBand(true);
  EXPECT_EQ(Slot(1).band.Get(), "1.8");
}
