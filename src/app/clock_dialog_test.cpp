#include "app/clock_dialog.h"

#include <cstring>
#include <string>

#include "platform/console_screen.h"
#include "platform/keys.h"
#include "platform/program_clock.h"
#include "testing/test_util.h"
#include "ui/line_editor.h"
#include "ui/screen_toolkit.h"

namespace {

class ClockDialogTest : public ContestDirTest {
 protected:
  void Fresh() {
    TearDown();
    SetUp();
  }
  // The wall clock stands at 2026-12-22 10:00:37 unless a test moves it.
  void SetUp() override {
    ContestDirTest::SetUp();
    wall_.now = UtcMicros(2026, 12, 22, 10, 0, 37);
  }
  int64_t Unchanged() const { return UtcMicros(2026, 12, 22, 10, 0, 37); }
};

TEST(ClockDialogPure, TwoHexDigits) {
  EXPECT_EQ(TwoHexDigits(0x00), "00");
  EXPECT_EQ(TwoHexDigits(0x07), "07");
  EXPECT_EQ(TwoHexDigits(0x59), "59");
  EXPECT_EQ(TwoHexDigits(0x3A), "3A");
  EXPECT_EQ(TwoHexDigits(0xF1), "F1");
}

TEST_F(ClockDialogTest, ReadersFollowTheProgramClock) {
  wall_.now = UtcMicros(2005, 3, 7, 9, 5, 59);
  EXPECT_EQ(RtcDateText(), "070305");
  EXPECT_EQ(ClockHHMM(), "0905");
  wall_.now = UtcMicros(1999, 12, 31, 23, 59, 0);
  EXPECT_EQ(RtcDateText(), "311299");
  EXPECT_EQ(ClockHHMM(), "2359");
  wall_.now = UtcMicros(2000, 1, 1, 0, 0, 0);
  EXPECT_EQ(RtcDateText(), "010100");
  EXPECT_EQ(ClockHHMM(), "0000");
}

TEST_F(ClockDialogTest, KeysTable) {
  static const struct {
    const char* time_keys;  // typed in the time field, ending it
    const char* date_keys;  // then in the date field ("" when not reached)
    int64_t result;         // the program clock afterwards; 0: unchanged
  } cases[] = {
      // Enter on both without typing: the clock keeps its seconds.
      {"\r", "\r", 0},
      {"1430\r", "\r", UtcMicros(2026, 12, 22, 14, 30, 0)},
      {"1430\t", "\r", 0},  // Tab does not apply the time
      {"\r", "010599\r", UtcMicros(1999, 5, 1, 10, 0, 37)},
      {"\r", "010550\r", UtcMicros(2050, 5, 1, 10, 0, 37)},
      {"\r", "010551\r", UtcMicros(1951, 5, 1, 10, 0, 37)},
      {"0905\r", "150126\r", UtcMicros(2026, 1, 15, 9, 5, 0)},
      {"1430\x1b", "", 0},      // Esc on the time: nothing at all
      {"\r", "010599\x1b", 0},  // Esc on the date: no date
      {"\r", "011399\r", 0},    // month 13 refused
      {"\r", "000199\r", 0},    // day 0 refused
      {"\r", "310226\r", 0},    // 31 February refused
      {"2530\r", "\r", 0},      // hour 25 refused
      {"1261\r", "\r", 0},      // minute 61 refused
      {"1\r", "\r", UtcMicros(2026, 12, 22, 10, 0, 0)},     // "1000": 10:00
      {"AB30\r", "\r", UtcMicros(2026, 12, 22, 0, 30, 0)},  // "AB" counts 0
      {"\b\b\b\b-\r", "\r",
       UtcMicros(2026, 12, 22, 0, 0, 0)},  // a lone sign: 0
      {"-130\r", "\r", 0},  // hour -1 is a number the clock refuses
      {"+930\r", "\r", UtcMicros(2026, 12, 22, 9, 30, 0)},
      {"\r", "0101-1\r", UtcMicros(1999, 1, 1, 10, 0, 37)},  // 2000 - 1
      {"\r", "-10199\r", 0},                                 // day -1 refused
  };
  for (const auto& c : cases) {
    Fresh();
    console_.PushKeys(c.time_keys);
    console_.PushKeys(c.date_keys);
    ConfirmClock();
    SCOPED_TRACE(std::string(c.time_keys) + " / " + c.date_keys);
    EXPECT_EQ(ProgramNowMicros(), c.result ? c.result : Unchanged());
    EXPECT_EQ(console_.KeysLeft(), 0);
    EXPECT_EQ(WindowWidth(), 80);
  }
}

TEST_F(ClockDialogTest, UpInTheDateFieldReturnsToTheTime) {
  console_.PushKeys("\r");  // time, unchanged
  console_.PushKey(kKeyUp);
  console_.PushKeys("1215\r");
  console_.PushKey(kKeyDown);  // back to the time again
  console_.PushKey(kKeyUp);    // and on to the date
  console_.PushKeys("010126\r");
  ConfirmClock();
  EXPECT_EQ(ProgramNowMicros(), UtcMicros(2026, 1, 1, 12, 15, 0));
  EXPECT_EQ(console_.KeysLeft(), 0);
}

TEST_F(ClockDialogTest, EnterOnTheDateSetsTheDateShown) {
  // The dialog opens a few seconds before midnight; while the operator
  // looks, the day changes. Enter on the untouched date puts it back.
  wall_.now = UtcMicros(2026, 12, 22, 23, 59, 50);
  console_.PushKeys("\r");
  console_.OnExhausted([&] {
    wall_.now = UtcMicros(2026, 12, 23, 0, 0, 5);
    console_.PushKeys("\r");
  });
  ConfirmClock();
  EXPECT_EQ(ProgramNowMicros(), UtcMicros(2026, 12, 22, 0, 0, 5));
}

TEST_F(ClockDialogTest, TheBoxShowsTimeAndDateAndIsRestored) {
  SetTextAttr(0x2F);
  WriteStringAt(50, 10, "under the box", 0x2F);
  uint8_t before[kScreenBytes];
  CopyScreenBuffer(before);
  std::string time_row, date_row, top_row;
  uint8_t field_attr = 0;
  int cursor_x = 0, cursor_y = 0;
  console_.OnExhausted([&] {
    top_row = CellsText(50, 10, 23);
    time_row = CellsText(50, 11, 23);
    date_row = CellsText(50, 12, 23);
    field_attr = CellAttr(58, 11);
    cursor_x = CursorColumn();
    cursor_y = CursorRow();
  });
  ConfirmClock();  // the exhausted console answers Esc
  EXPECT_EQ(top_row, "\xDA" + std::string(5, '\xC4') + " CZAS OK? " +
                         std::string(6, '\xC4') + "\xBF");
  EXPECT_EQ(time_row, "\xB3 CZAS : 1000" + std::string(9, ' ') + "\xB3");
  EXPECT_EQ(date_row, "\xB3 DATA : 221226" + std::string(7, ' ') + "\xB3");
  EXPECT_EQ(field_attr, 0x1F);  // blue background, the caller's foreground
  EXPECT_EQ(cursor_x, 9);
  EXPECT_EQ(cursor_y, 1);
  uint8_t after[kScreenBytes];
  CopyScreenBuffer(after);
  EXPECT_EQ(std::memcmp(before, after, kScreenBytes), 0);
  EXPECT_EQ(TextAttr(), 0x2F);  // green background again
  EXPECT_EQ(ProgramNowMicros(), Unchanged());
}

TEST_F(ClockDialogTest, ModifiedIsClearedOnOpening) {
  EditModified = true;
  console_.PushKeys("\r\x1b");
  ConfirmClock();
  EXPECT_EQ(ProgramNowMicros(), Unchanged());
}

}  // namespace
