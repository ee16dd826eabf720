#include "app/qrb_calculator.h"

#include <cmath>
#include <string>

#include "contest/contest_params.h"
#include "platform/console_screen.h"
#include "rules/locator.h"
#include "ui/line_editor.h"
#include "ui/screen_toolkit.h"

namespace {

constexpr char kDegreeSign = '\xF8';
constexpr int kMagenta = 5;
constexpr int kGreen = 2;

// "50.0" followed by the degree sign; the hemisphere letter is the caller's.
std::string Degrees(double value) {
  return FormatNumber(std::fabs(value), 2, 1) + kDegreeSign;
}

// The trailing blanks wipe what a longer earlier result left behind.
void ShowResult(int distance) {
  WriteAtCurrent(17, 2, std::to_string(distance) + "    ");
  WriteAtCurrent(17, 3, std::to_string(Locator.azimuth) + kDegreeSign + "   ");
  WriteAtCurrent(
      17, 4,
      Degrees(Locator.other_lat) + (Locator.other_lat < 0 ? " S" : " N    "));
  WriteAtCurrent(
      17, 5,
      Degrees(Locator.other_lon) + (Locator.other_lon < 0 ? " W" : " E   "));
}

// Waits for a key and leaves it queued: it starts the next locator.
void WaitForKeyKept() {
  while (!KeyWaiting())
    Screen.console->WaitForKey(-1);
}

}  // namespace

void QrbCalculator() {
  TextBackground(kMagenta);
  BoxHandle box;
  OpenBox(48, 2, 77, 8, " z " + Params.own_locator + " ", DoubleFrame, &box);
  ClearWindow();
  WriteAtCurrent(4, 1, "Do LOC    -");
  WriteAtCurrent(4, 2, "QRB (km)  -");
  WriteAtCurrent(4, 3, "Azymut    -");
  WriteAtCurrent(4, 4, "Szerokosc -");
  WriteAtCurrent(4, 5, "Dlugosc   -");
  for (;;) {
    std::string locator;
    int code;
    do {
      code = SimpleLineEditor(17, 1, 7, &locator);
    } while (code != kEditEsc && !IsValidLocator(locator));
    if (code == kEditEsc)
      break;
    ShowResult(DistanceToLocator(locator));
    WaitForKeyKept();
  }
  CloseBox(&box);
  TextBackground(kGreen);
}
