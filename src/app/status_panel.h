// The status panel in the top left (contest file, own station, keyer
// settings), the clock label and the help hint in the right column.
#pragma once

#include <string>

#include "cw/keyer_timing.h"

// The status panel's window: screen columns 2-60, rows 1-8, white on red.
constexpr int kPanelX1 = 2, kPanelY1 = 1, kPanelX2 = 60, kPanelY2 = 8;
// Panel columns of the values of the left and the right half.
constexpr int kPanelLeftValue = 19, kPanelRightValue = 46;
// Where the panel shows which keying timing is on: after the speed, on its
// row.
constexpr int kPanelTimingX = 53, kPanelTimingY = 6;

// Draws the clock label, the help hint and the status panel with every
// value; port_name is the key line's ("COM2", "LPT1" or ""), base_name the
// contest's. Ends with the log window current in white on green.
void DrawStatusPanel(const std::string& port_name,
                     const std::string& base_name);
// Writes text at window position (x, y) of the status panel in white on red,
// without clearing, then makes the log window current again.
void WriteStatusValue(int x, int y, const std::string& text);
// The timing step of a key: Ctrl-Right/Left (speed +/- 2), Ctrl-PgUp/PgDn
// (+/- 10), Ctrl-F1/F2 (dash factor), Ctrl-F3/F4 (gap factor); none for
// any other key.
TimingStep TimingStepOfKey(int scan);
// A keyer timing key (see AdjustKeyerTiming): the setting changes, with
// `show` its new value is drawn (the speed on the panel, the ratios in their
// windows below the log, which stay until overwritten) keeping window and
// cursor, and keys typed ahead are dropped.
void TakeTimingKey(int scan, bool show);
// Lets the tick show the clock in cells 71-78 of row 1, beside its label,
// and read Caps Lock from the keyboard.
void ConnectTickToScreen();

// The values as the panel writes them.
// "WLACZ. " or "WYLACZ.".
std::string CutNumbersText(bool on);
// The sidetone as the panel shows it: "500 Hz  " or "WYL   " when off.
std::string SidetoneText();
// "PARIS" for standard timing, blanks as wide for the classic one.
std::string TimingText(bool standard);
// "WLACZ/" + the delay in whole seconds (user ticks / 18, rounded) + "s",
// or "WYLACZ      " when off.
std::string CqRepeatText(bool on, int delay_ticks);
