#include "app/worked_before.h"

#include <string>
#include <vector>

#include "contest/band_mode.h"
#include "contest/contest_params.h"
#include "contest/log_table.h"
#include "cw/morse_sender.h"
#include "platform/console_screen.h"
#include "platform/keys.h"
#include "rules/contest_rules.h"
#include "rules/scoring.h"
#include "testing/test_util.h"

namespace {

class WorkedBeforeTest : public LoggedQsosTest {};

TEST_F(WorkedBeforeTest, WorkedBeforeWindowListsEarlierQsosOnHf) {
  Logged("SP1ABC", 2, kModeCw, "KRA", 3).multiplier.Set("KR");
  Logged("SP2XYZ", 2, kModeCw, "WAW", 3);
  Logged("SP1ABC/P", 3, kModeSsb, "KRB", 1);
  PlaceLogCursor(Log.current(), 4);
  SwitchBand(2);
  MoveCursor(20, 4);
  SetMessage(9, "QSO B4");
  AppendToSendBuffer("TEST");  // the keyer has something to send
  EXPECT_TRUE(CheckDuplicate("SP1ABC", "3.5", "C"));
  const char* labels[] = {"1.8", "3.5", "7.0", "14 ", "21 ", "28 "};
  for (int row = 1; row <= 6; ++row)
    EXPECT_EQ(CellsText(1, 19 + row, 3), labels[row - 1]) << row;
  EXPECT_EQ(CellsText(6, 21, 42), "   1 1200 SP1ABC CW  599 579 001 KRA  3 * ");
  EXPECT_EQ(CellAttr(6, 21), 0x1C) << "a dupe in light red on blue";
  EXPECT_EQ(CellsText(6, 22, 44),
            "   3 1200 SP1ABC/P SSB 599 579 001 KRB  1   ");
  EXPECT_EQ(CellAttr(6, 22), 0x1C) << "lines after a dupe stay red";
  EXPECT_EQ(CellAttr(1, 20), 0x1B);
  // The entry line's call in light red, the log window current again.
  EXPECT_EQ(CellsText(14, 13, 6), "SP1ABC");
  EXPECT_EQ(CellAttr(14, 13), 0x2C);
  EXPECT_EQ(TextAttr(), 0x2F);
  EXPECT_EQ(CursorColumn(), 20);
  EXPECT_EQ(CursorRow(), 4);
  EXPECT_EQ(SendBufferCopy(), "  QSO B4") << "the dupe stops the keyer";

  EXPECT_FALSE(CheckDuplicate("SP1ABC", "7.0", "C"));
  EXPECT_EQ(CellAttr(6, 21), 0x1F) << "not a dupe: white";
}

TEST_F(WorkedBeforeTest, WorkedBeforeWindowOnVhfListsTheSameBandByMode) {
  Logged("SP1ABC", 8, kModeCw, "JO90AA", 120);
  Logged("SP1ABC", 9, kModeSsb, "JO90AA", 120);
  SwitchBand(8);
  EXPECT_TRUE(CheckDuplicate("SP1ABC", "144", "S"));
  EXPECT_EQ(CellsText(1, 20, 3), "   ");
  EXPECT_EQ(CellsText(1, 21, 3), "SSB");
  EXPECT_EQ(CellsText(1, 22, 3), "CW ");
  EXPECT_EQ(CellsText(1, 23, 3), "FM ");
  EXPECT_EQ(CellsText(6, 22, 48),
            "   1 1200 SP1ABC CW  599 579 001 CW  JO90AA 120 ");
  EXPECT_EQ(CellsText(6, 21, 10), "          ") << "432 is another band";
}

TEST_F(WorkedBeforeTest, PartialSearchListsCallsContainingTheFragment) {
  Logged("SP1ABC", 2, kModeCw, "", 3);
  Logged("DL1XY", 2, kModeSsb, "", 1);
  Logged("SP2ABD", 2, kModeSsb, "", 12);
  TextBackground(1);
  PartialSearch("AB");
  EXPECT_EQ(CellsText(1, 20, 37), "    1  1200 SP1ABC 599 579 001 CW  3 ");
  EXPECT_EQ(CellsText(1, 21, 39), "    3  1200 SP2ABD 599 579 001 SSB 12  ");
  EXPECT_EQ(CellAttr(16, 20), 0x1B) << "the fragment in light cyan";
  EXPECT_EQ(CellAttr(15, 20), 0x1F);
  EXPECT_EQ(CellAttr(18, 20), 0x1F);
  EXPECT_EQ(CellsText(1, 22, 10), "          ");
  EXPECT_EQ(TextAttr(), 0x2F);

  PartialSearch("");
  EXPECT_EQ(CellsText(1, 20, 10), "          ") << "empty text: nothing";
}

TEST_F(WorkedBeforeTest, PartialSearchWaitsAfterEveryFifthAndEscEnds) {
  for (int i = 0; i < 12; ++i)
    Logged("SP" + std::to_string(i) + "K", 2, 1);
  console_.PushKeys(" \x1b");
  PartialSearch("K");
  // The first page, a key, the second page, Esc: the second page stays.
  EXPECT_EQ(CellsText(1, 20, 16), "    6  1200 SP5K");
  EXPECT_EQ(CellsText(1, 24, 17), "   10  1200 SP9K ");
  EXPECT_EQ(CellsText(1, 25, 5), "     ");
}

TEST_F(WorkedBeforeTest, PartialSearchTakesAnExtendedKeyAsOnePageKey) {
  for (int i = 0; i < 12; ++i)
    Logged("SP" + std::to_string(i) + "K", 2, 1);
  console_.PushKey(kKeyDown);  // the next page, not two
  console_.PushKeys("\x1b");
  PartialSearch("K");
  EXPECT_EQ(CellsText(1, 20, 16), "    6  1200 SP5K");
  EXPECT_EQ(console_.KeysLeft(), 0);
}

}  // namespace
