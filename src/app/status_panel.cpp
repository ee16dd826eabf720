/*
 * Draws the red settings panel with the clock label and help hint, and updates single values in it
 * later without a full redraw. It also gives the tick engine its callbacks for showing the clock
 * and reading Caps Lock, and turns keyer timing keys into adjustments with their on-screen
 * feedback. Drawing routines here switch the shared window and colours for their own use, then
 * return to the log window, where editing goes on.
 */
#include "app/status_panel.h"

#include "app/log_window.h"
#include "contest/contest_params.h"
#include "contest/settings.h"
#include "cw/cw_messages.h"
#include "cw/keyer_timing.h"
#include "cw/tick_engine.h"
#include "export/printed_log.h"
#include "platform/ascii_text.h"
#include "platform/console_screen.h"
#include "platform/keys.h"
#include "rules/contest_rules.h"
#include "ui/screen_toolkit.h"

namespace {

constexpr int kCyan = 3, kRed = 4, kWhite = 15;

// Cell writes that clip at the window's edge, so that a long value on the
// panel's last row never scrolls it.
void WriteAt(int x, int y, const std::string& text) {
  WriteAtCurrent(x, y, text);
}

void DrawClockLabelAndHint() {
  TextBackground(kCyan);
  TextColor(kWhite);
  SetWindow(62, 1, 80, 1);
  ClearWindow();
  WriteAt(1, 1, " Czas -");
  SetWindow(62, 24, 80, 25);
  ClearWindow();
  WriteAt(1, 1, "   Alt-H   POMOC");
}

std::string Number(long value) {
  return std::to_string(value);
}

}  // namespace

// The trailing blanks matter when the text is written over an earlier value: "WYL" with three
// blanks is as wide as "600 Hz" and covers it.
std::string SidetoneText() {
  return SidetoneOn ? std::to_string(SidetoneHz) + " Hz  " : "WYL   ";
}

std::string CutNumbersText(bool on) {
  return on ? "WLACZ. " : "WYLACZ.";
}

// Five blanks rather than an empty string, so that writing them erases an earlier PARIS.
std::string TimingText(bool standard) {
  return standard ? "PARIS" : "     ";
}

// The delay runs at 18 ticks to the second. For 45 ticks, (90 + 18) / 36 gives 3 seconds, while 44
// ticks give 2.
std::string CqRepeatText(bool on, int delay_ticks) {
  if (!on)
    return "WYLACZ      ";
  // Rounded to the nearest second, halves up, as the delay is never
  // negative here.
  long seconds = (2L * delay_ticks + 18) / 36;
  return "WLACZ/" + Number(seconds) + "s";
}

void DrawStatusPanel(const std::string& port_name,
                     const std::string& base_name) {
  DrawClockLabelAndHint();
  TextBackground(kRed);
  SetWindow(kPanelX1, kPanelY1, kPanelX2, kPanelY2);
  ClearWindow();
  DrawDoubleFrame(5, 1, 54, 3, kWhite);
  WriteAt(12, 2,
          std::string("Z A W O D Y   Z E L M O N T   ver ") + kProgramVersion);
  TextColor(kWhite);
  const std::string locator =
      Params.own_locator.empty() ? "?" : Params.own_locator;
  WriteAt(5, 4, "P L I K    :  " + UpperCase(base_name));
  WriteAt(5, 5, "Z N A K    :  " + Params.own_call + " ");
  WriteAt(5, 6, "LOKATOR    :  " + locator);
  WriteAt(5, 7, "PORT CW    :  " + port_name);
  WriteAt(5, 8, "CW AKCEL.  :  " + Number(QrqIncrement) + " WPM");
  WriteAt(33, 4,
          "PUNK.CW/SSB: " + Number(Rules.cw_points) + "/" +
              Number(Rules.ssb_points));
  WriteAt(33, 5, "TON CW     : " + SidetoneText());
  WriteAt(33, 6, "SZYBK.CW   : " + Number(CwSpeed()) + " WPM");
  WriteAt(kPanelTimingX, kPanelTimingY, TimingText(StandardTiming()));
  WriteAt(33, 7, "SKROTY CW  : " + CutNumbersText(CutNumbers));
  // Both fields are read from one copy, so the switch and the delay shown belong together.
  CqRepeatState cq = CqRepeatCopy();
  WriteAt(33, 8, "PETLA F1   : " + CqRepeatText(cq.on, cq.delay));
  SelectLogWindow();
}

// The position is relative to the panel, not the screen. The panel is not cleared, so the text
// must be wide enough to cover the value it replaces.
void WriteStatusValue(int x, int y, const std::string& text) {
  TextBackground(kRed);
  TextColor(kWhite);
  SetWindow(kPanelX1, kPanelY1, kPanelX2, kPanelY2);
  WriteAt(x, y, text);
  SelectLogWindow();
}

namespace {

// Uses two screen rows from y1, the label on the first and the ratio on the second.
void ShowRatio(int y1, int background, const char* label, double value) {
  SetWindow(35, y1, 60, y1 + 1);
  TextBackground(background);
  TextColor(15);
  ClearWindow();
  WriteLine(label);
  WriteText("          1 : " + FormatNumber(value, 4, 2));
}

void ShowTimingChange(const TimingChange& change) {
  // The cursor is relative to the current window, so it is read before any window change and put
  // back only once the log window is set again. This relies on the log window being active on
  // entry.
  int x = CursorColumn();
  int y = CursorRow();
  switch (change.kind) {
    case kSpeedKey:
      SetWindow(kPanelX1, kPanelY1, kPanelX2, kPanelY2);
      TextBackground(4);
      TextColor(15);
      MoveCursor(kPanelRightValue, 6);
      // The blank removes the last digit left behind when the speed drops from 100 to 99.
      WriteText(std::to_string(change.cw_speed) + " ");
      break;
    case kDashKey:
      // A dash factor of 900 shows as 3.00; the gap below is held in tenths, so 10 shows as 1.00.
      ShowRatio(22, 6, " Dot / dash ratio    :", change.dash_factor / 300.0);
      break;
    case kGapKey:
      ShowRatio(24, 7, " Dot / space ratio   :", change.gap_tenths / 10.0);
      break;
    case kNotTimingKey:
      // Leaves before any window or colour has been touched, so there is nothing to restore.
      return;
  }
  TextBackground(2);
  SetWindow(kLogWindowX1, kLogWindowY1, kLogWindowX2, kLogWindowY2);
  MoveCursor(x, y);
}

}  // namespace

void ConnectTickToScreen() {
  TickConsole console;
  console.show_clock = [](const std::string& text) {
    // At most eight characters are written, and a shorter text leaves the remaining cells as they
    // were.
    for (int i = 0; i < 8 && i < static_cast<int>(text.size()); ++i)
      PutScreenCharAt(70 + i, text[i]);
    if (Screen.console)
      Screen.console->ScreenChangedAsync();
  };
  // The flags are read at each call, so the answer is the state at that moment and not the one at
  // connection.
  console.caps_lock = [] {
    constexpr uint8_t kCapsLockBit = 0x40;
    return (KeyboardFlags() & kCapsLockBit) != 0;
  };
  ConnectTickConsole(console);
}

// The dash and gap keys are reached by adding to kScanCtrlF1, which relies on Ctrl-F1 to Ctrl-F4
// having consecutive scan codes. Any other scan code maps to kNoTimingStep.
TimingStep TimingStepOfKey(int scan) {
  switch (scan) {
    case kScanCtrlRight:
      return kSpeedUp;
    case kScanCtrlLeft:
      return kSpeedDown;
    case kScanCtrlPgUp:
      return kSpeedUpTen;
    case kScanCtrlPgDn:
      return kSpeedDownTen;
    case kScanCtrlF1:
      return kDashLonger;
    case kScanCtrlF1 + 1:
      return kDashShorter;
    case kScanCtrlF1 + 2:
      return kGapLonger;
    case kScanCtrlF1 + 3:
      return kGapShorter;
  }
  return kNoTimingStep;
}

// The adjustment is made even when show is false; only the feedback is left out. Keys are flushed
// in either case, also when the scan code was no timing key.
void TakeTimingKey(int scan, bool show) {
  TimingChange change = AdjustKeyerTiming(TimingStepOfKey(scan));
  if (show)
    ShowTimingChange(change);
  FlushKeys();
}
