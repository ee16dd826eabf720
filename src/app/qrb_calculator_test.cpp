#include "app/qrb_calculator.h"

#include <string>

#include "contest/contest_params.h"
#include "platform/console_screen.h"
#include "platform/keys.h"
#include "rules/locator.h"
#include "testing/test_util.h"

namespace {

// The box spans (48, 2)-(77, 8); its inside starts at screen (49, 3), so the
// results at window column 17 are at screen column 65, rows 4 to 7.
constexpr int kResultX = 65;

class QrbCalculatorTest : public ContestDirTest {
 protected:
  void SetUp() override {
    ContestDirTest::SetUp();
    SetParamText(kParamOwnLocator, "JO90AA");
    SetOwnLocator(Params.own_locator);
    // The rows of the box as the calculator shows them when the script has
    // run out, i.e. while it waits for the next locator.
    console_.OnExhausted([this] {
      for (int y = 1; y <= kScreenRows; ++y)
        seen_[y] = RowText(y);
    });
  }
  std::string Seen(int x, int y, int count) const {
    return seen_[y].substr(x - 1, count);
  }
  std::string seen_[kScreenRows + 1];
};

TEST_F(QrbCalculatorTest, ShowsBoxLabelsAndResult) {
  console_.PushKeys("KO00AA\r");
  QrbCalculator();
  EXPECT_EQ(Seen(58, 2, 10), " z JO90AA ");
  EXPECT_EQ(Seen(52, 3, 11), "Do LOC    -");
  EXPECT_EQ(Seen(52, 4, 11), "QRB (km)  -");
  EXPECT_EQ(Seen(52, 5, 11), "Azymut    -");
  EXPECT_EQ(Seen(52, 6, 11), "Szerokosc -");
  EXPECT_EQ(Seen(52, 7, 11), "Dlugosc   -");
  EXPECT_EQ(Seen(kResultX, 3, 6), "KO00AA");
  EXPECT_EQ(Seen(kResultX, 4, 7), "143    ");
  EXPECT_EQ(Seen(kResultX, 5, 6), "89\xF8   ");
  EXPECT_EQ(Seen(kResultX, 6, 11), "50.0\xF8 N    ");
  EXPECT_EQ(Seen(kResultX, 7, 10), "20.0\xF8 E   ");
  EXPECT_EQ(Seen(48, 2, 1), "\xC9");
  EXPECT_EQ(Seen(77, 8, 1), "\xBC");
}

TEST_F(QrbCalculatorTest, SouthernAndWesternHemispheres) {
  console_.PushKeys("RE78AA\r");
  QrbCalculator();
  EXPECT_EQ(Seen(kResultX, 4, 5), "17962");
  EXPECT_EQ(Seen(kResultX, 6, 7), "42.0\xF8 S");
  EXPECT_EQ(Seen(kResultX, 7, 8), "174.0\xF8 E");

  console_.PushKeys("FN20AA\r");
  QrbCalculator();
  EXPECT_EQ(Seen(kResultX, 6, 7), "40.0\xF8 N");
  EXPECT_EQ(Seen(kResultX, 7, 7), "76.0\xF8 W");
}

// An invalid locator is asked for again with the text kept and the cursor
// on its first character, so typing overwrites it.
TEST_F(QrbCalculatorTest, InvalidLocatorAskedAgain) {
  console_.PushKeys("jo9\rKO00AA\r");
  QrbCalculator();
  EXPECT_EQ(Seen(kResultX, 3, 7), "KO00AA ");
  EXPECT_EQ(Seen(kResultX, 4, 7), "143    ");
}

// The key that ends the wait is not swallowed: it is the first character of
// the next locator. Shorter results wipe longer ones.
TEST_F(QrbCalculatorTest, NextKeyStartsNextLocator) {
  console_.PushKeys("FN20AA\rJO80AA\r");
  QrbCalculator();
  EXPECT_EQ(Seen(kResultX, 3, 7), "JO80AA ");
  EXPECT_EQ(Seen(kResultX, 4, 7), "143    ");
  EXPECT_EQ(Seen(kResultX, 5, 7), "271\xF8   ");
}

TEST_F(QrbCalculatorTest, EscRestoresScreenAndGreenBackground) {
  FillWindow('#', 0x1E);
  TextBackground(0);
  console_.PushKeys("KO00");
  console_.PushKey(kKeyEsc);
  QrbCalculator();
  for (int y = 2; y <= 8; ++y) {
    EXPECT_EQ(CellsText(48, y, 30), std::string(30, '#')) << y;
  }
  EXPECT_EQ(CellAttr(60, 5), 0x1E);
  EXPECT_EQ((TextAttr() >> 4) & 7, 2);
  EXPECT_EQ(console_.KeysLeft(), 0);
}

TEST_F(QrbCalculatorTest, TitleWithEmptyOwnLocator) {
  SetParamText(kParamOwnLocator, "");
  console_.PushKeys("KO00AA\r");
  QrbCalculator();
  EXPECT_EQ(Seen(60, 2, 6), "\xCD z  \xCD");
}

}  // namespace
