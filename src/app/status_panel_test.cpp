#include "app/status_panel.h"

#include <string>

#include "contest/contest_params.h"
#include "contest/settings.h"
#include "cw/cw_messages.h"
#include "cw/keyer_timing.h"
#include "platform/console_screen.h"
#include "platform/keys.h"
#include "rules/contest_rules.h"
#include "testing/test_util.h"

namespace {

class StatusPanelTest : public LogWindowTest {
 protected:
  void SetUp() override {
    LogWindowTest::SetUp();
    SetParamText(kParamOwnCall, "SP9ABC");
    Rules.cw_points = 3;
    Rules.ssb_points = 1;
    QrqIncrement = 6;
    SidetoneOn = true;  // as start-up sets it
    SidetoneHz = 700;
  }
};

// Status panel position (x, y) is screen column x + 1 of row y.
std::string PanelText(int x, int y, int count) {
  return CellsText(x + 1, y, count);
}

// The timing keys show the new value: the speed on the panel, the ratios in
// their windows below the log; the log window and cursor stay, and keys
// typed ahead are dropped.
TEST_F(StatusPanelTest, TimingKeysShowTheirValues) {
  SetCwTimingDefaults();
  SetWindow(2, 10, 60, 18);
  MoveCursor(7, 3);
  console_.PushKeys("abc");
  TakeTimingKey(kScanCtrlRight, true);
  EXPECT_EQ(console_.KeysLeft(), 0);
  EXPECT_EQ(CellsText(47, 6, 3), "34 ");  // panel column 46, white on red
  EXPECT_EQ(CellAttr(47, 6), 0x4F);
  for (int i = 0; i < 13; ++i)
    TakeTimingKey(kScanCtrlF1, true);
  EXPECT_EQ(CellsText(35, 22, 22), " Dot / dash ratio    :");
  EXPECT_EQ(CellsText(35, 23, 18), "          1 : 5.00");
  EXPECT_EQ(CellAttr(35, 23), 0x6F);
  for (int i = 0; i < 5; ++i)
    TakeTimingKey(kScanCtrlF1 + 3, true);  // Ctrl-F4 down to 0.6
  EXPECT_EQ(CellsText(35, 25, 18), "          1 : 0.60");
  EXPECT_EQ(CellAttr(35, 25), 0x7F);
  WindowState w = SaveWindowState();
  EXPECT_EQ(w.x1, 2);
  EXPECT_EQ(w.y1, 10);
  EXPECT_EQ(w.x2, 60);
  EXPECT_EQ(w.y2, 18);
  EXPECT_EQ(CursorColumn(), 7);
  EXPECT_EQ(CursorRow(), 3);
  EXPECT_EQ(TextAttr() >> 4, 2);
  // Without show nothing is drawn, and the keys are dropped all the same.
  std::string panel = RowText(6);
  console_.PushKeys("x");
  TakeTimingKey(kScanCtrlLeft, false);
  EXPECT_EQ(RowText(6), panel);
  EXPECT_EQ(CwSpeed(), 32);
  EXPECT_EQ(console_.KeysLeft(), 0);
}

}  // namespace

TEST_F(StatusPanelTest, EveryLabelAndValueInItsCell) {
  SetParamText(kParamOwnLocator, "JO90KC");
  DrawStatusPanel("COM2", "test");
  EXPECT_EQ(CellsText(62, 1, 19), " Czas -            ");
  EXPECT_EQ(CellAttr(62, 1), 0x3F);
  EXPECT_EQ(CellAttr(80, 1), 0x3F);
  EXPECT_EQ(CellsText(62, 24, 19), "   Alt-H   POMOC   ");
  EXPECT_EQ(CellAttr(80, 25), 0x3F);
  // The frame from panel (5, 1) to (54, 3) with the title inside it.
  EXPECT_EQ(PanelText(5, 1, 1), "\xC9");
  EXPECT_EQ(PanelText(54, 3, 1), "\xBC");
  EXPECT_EQ(PanelText(12, 2, 38), "Z A W O D Y   Z E L M O N T   ver 2.52");
  static const struct {
    int x, y;
    const char* text;
  } cells[] = {
      {5, 4, "P L I K    :  TEST"},    {5, 5, "Z N A K    :  SP9ABC "},
      {5, 6, "LOKATOR    :  JO90KC"},  {5, 7, "PORT CW    :  COM2"},
      {5, 8, "CW AKCEL.  :  6 WPM"},   {33, 4, "PUNK.CW/SSB: 3/1"},
      {33, 5, "TON CW     : 700 Hz"},  {33, 6, "SZYBK.CW   : 32 WPM"},
      {33, 7, "SKROTY CW  : WLACZ. "}, {33, 8, "PETLA F1   : WYLACZ      "},
  };
  for (const auto& c : cells) {
    std::string text = c.text;
    EXPECT_EQ(PanelText(c.x, c.y, static_cast<int>(text.size())), text)
        << c.text;
    EXPECT_EQ(CellAttr(c.x + 1, c.y), 0x4F) << c.text;
  }
  EXPECT_EQ(CellAttr(2, 1), 0x4F);   // the panel is cleared in red
  EXPECT_EQ(CellAttr(61, 8), 0x07);  // and no wider
  EXPECT_EQ(Screen.window.x1, 2);    // the log window is current again
  EXPECT_EQ(Screen.window.y1, 10);
  EXPECT_EQ(TextAttr(), 0x2F);
}

TEST_F(StatusPanelTest, NoLocatorShowsAQuestionMark) {
  DrawStatusPanel("", "TEST");
  // One cell more than the text is read, to show that a blank follows the question mark.
  EXPECT_EQ(PanelText(5, 6, 16), "LOKATOR    :  ? ");
  EXPECT_EQ(PanelText(5, 7, 15), "PORT CW    :   ");
}

TEST_F(StatusPanelTest, CqRepeatShowsItsDelayInSeconds) {
  SetCqRepeat(true, 60);
  CutNumbers = false;
  DrawStatusPanel("LPT1", "TEST");
  EXPECT_EQ(PanelText(33, 8, 22), "PETLA F1   : WLACZ/3s ");
  EXPECT_EQ(PanelText(33, 7, 20), "SKROTY CW  : WYLACZ.");
  static const struct {
    int delay;
    const char* text;
  } cases[] = {{60, "WLACZ/3s"},
               {180, "WLACZ/10s"},
               {27, "WLACZ/2s"},
               {26, "WLACZ/1s"},
               {1782, "WLACZ/99s"}};
  for (const auto& c : cases)
    EXPECT_EQ(CqRepeatText(true, c.delay), c.text);
  EXPECT_EQ(CqRepeatText(false, 60), "WYLACZ      ");
}

TEST_F(StatusPanelTest, ValuesAreRewrittenInPlace) {
  DrawStatusPanel("COM2", "TEST");
  // The labels start at column 33 and take 13 characters, hence values at 46. The six characters
  // written just cover "700 Hz".
  WriteStatusValue(kPanelRightValue, 5, "WYL   ");
  EXPECT_EQ(PanelText(33, 5, 19), "TON CW     : WYL   ");
  EXPECT_EQ(CellAttr(47, 5), 0x4F);
  EXPECT_EQ(Screen.window.x1, 2);
  EXPECT_EQ(TextAttr(), 0x2F);
}
