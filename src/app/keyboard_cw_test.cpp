#include "app/keyboard_cw.h"

#include <string>

#include "contest/band_mode.h"
#include "contest/contest_params.h"
#include "contest/log_table.h"
#include "cw/cw_messages.h"
#include "cw/keyer_timing.h"
#include "cw/morse_sender.h"
#include "platform/console_screen.h"
#include "platform/keys.h"
#include "testing/test_util.h"
#include "ui/screen_toolkit.h"

namespace {

class KeyboardCwTest : public LogWindowTest {
 protected:
  // Runs keyboard CW on the keys, ended by Alt-K; returns the buffer.
  std::string Send(const std::string& keys, std::vector<int> extended = {}) {
    console_.PushKeys(keys);
    for (int scan : extended)
      console_.PushKey(ExtendedKey(scan));
    console_.PushKey(ExtendedKey(kScanAltK));
    KeyboardCw();
    EXPECT_EQ(console_.KeysLeft(), 0);
    return SendBufferCopy();
  }
};

TEST_F(KeyboardCwTest, TypedCharactersAreSentAsCapitals) {
  EXPECT_EQ(Send("cq de sp9abc/p?="), "CQ DE SP9ABC/P?=");  // words apart
  ReplaceSendBuffer("");
  EXPECT_EQ(Send(",.!+-%#"), "");
}

TEST_F(KeyboardCwTest, EscStopsTheSendingFirstAndEndsTheModeSecond) {
  ReplaceSendBuffer("TEST");  // stopped on the way in
  console_.PushKeys(
      "ab\x1b"
      "cd\x1b\x1b");
  KeyboardCw();
  EXPECT_EQ(SendBufferCopy(), "");
  EXPECT_EQ(console_.KeysLeft(), 0);
  EXPECT_TRUE(CqRepeatCopy().paused);
}

// F2 and Ins send the serial of the QSO on the entry line, the one the log
// gives it, whatever message key was pressed before.
TEST(KeyboardSerialTest, TheNumberPaddedToThreeDigits) {
  static const struct {
    const char* number;
    const char* serial;
  } cases[] = {
      {"   5", "005"}, {"  42", "042"}, {" 999", "999"}, {"1000", "1000"}};
  for (const auto& c : cases)
    EXPECT_EQ(KeyboardSerial(c.number), c.serial) << c.number;
}

// Each message is a word of its own on the air.
TEST_F(KeyboardCwTest, FunctionKeysAppendMessagesAndTheQsosFields) {
  for (int k = 1; k <= 10; ++k)
    SetMessage(k, "M" + std::to_string(k));
  EXPECT_EQ(Send("", {kScanF1 + 1}), "5NN 001 ");
  ReplaceSendBuffer("");
  Log.next_qso = 7;
  PlaceLogCursor(7, Log.current_row());
  CurrentQso().call.Set("SP 9XY");
  EXPECT_EQ(Send("", {kScanF1, kScanF1 + 1, kScanF1 + 2, kScanF1 + 4,
                      kScanF1 + 8, kScanF1 + 9}),
            "M1 5NN 007 M3 SP9XY M9");  // F1 without the marker; F10 nothing
}

TEST_F(KeyboardCwTest, InsReplacesTheBufferWithCallReportSerialAndExchange) {
  SetParamText(kParamOwnExchange, "KR");
  SetParamText(kParamOwnLocator, "JO90KK");
  Log.next_qso = 12;
  PlaceLogCursor(12, Log.current_row());
  CurrentQso().call.Set("SP5XYZ");
  EXPECT_EQ(Send("abc", {kScanIns}), "+SP5XYZ 5NN -012 KR");
  SwitchBand(kBand144);
  EXPECT_EQ(Send("", {kScanIns}), "+SP5XYZ 5NN -012 JO90KK");
}

// A speed key drops the keys typed after it (here Alt-K; the script's end
// then gives the Esc that ends the mode).
TEST_F(KeyboardCwTest, SpeedKeysWorkQuietlyAndTheBoxCloses) {
  std::string row21 = RowText(21);
  EXPECT_EQ(Send("", {kScanCtrlRight}), "");
  EXPECT_EQ(CwSpeed(), 34);
  EXPECT_EQ(RowText(6), std::string(80, ' '));  // not shown
  Send("", {kScanCtrlPgUp});
  EXPECT_EQ(CwSpeed(), 44);
  Send("", {kScanCtrlF1});
  EXPECT_EQ(DashFactor(), 900);  // not one of keyboard CW's keys
  EXPECT_EQ(RowText(21), row21);
}

TEST_F(KeyboardCwTest, TheBoxSaysKeyboardWhileTheModeRuns) {
  std::string box;
  uint8_t attr = 0;
  console_.OnExhausted([&] {
    box = CellsText(25, 21, 15);
    attr = CellAttr(25, 21);
  });
  KeyboardCw();  // the script's end gives Esc, which ends the mode
  EXPECT_EQ(box, "CW = KLAWIATURA");
  EXPECT_EQ(attr, 139);
}

}  // namespace
