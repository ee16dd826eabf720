#include "app/clock_dialog.h"

#include "platform/console_screen.h"
#include "platform/program_clock.h"
#include "ui/line_editor.h"
#include "ui/screen_toolkit.h"

namespace {

// The number formed by the characters at pos and pos + 1 (fewer when the
// text is shorter): leading blanks skipped, then an optional sign and
// digits. A pair that forms no number (empty, a lone sign, a letter or a
// trailing blank) is 0. A signed pair such as "-1" is a number, and the
// clock then refuses it rather than taking 0.
int PairValue(const std::string& text, size_t pos) {
  std::string pair = pos < text.size() ? text.substr(pos, 2) : "";
  size_t i = pair.find_first_not_of(' ');
  if (i == std::string::npos)
    return 0;
  bool negative = false;
  if (pair[i] == '+' || pair[i] == '-')
    negative = pair[i++] == '-';
  if (i == pair.size())
    return 0;
  int value = 0;
  for (; i < pair.size(); ++i) {
    if (pair[i] < '0' || pair[i] > '9')
      return 0;
    value = value * 10 + (pair[i] - '0');
  }
  return negative ? -value : value;
}

// A two-digit year: up to 50 in this century, above it in the last.
int FullYear(int y) {
  return y <= 50 ? 2000 + y : 1900 + y;
}

}  // namespace

void ConfirmClock() {
  EditModified = false;
  std::string time = ClockHHMM();
  std::string date = RtcDateText();
  TextBackground(1);
  BoxHandle box;
  OpenBox(50, 10, 72, 13, " CZAS OK? ", SingleFrame, &box);
  ClearWindow();
  MoveCursor(2, 1);
  WriteText("CZAS : " + time);
  MoveCursor(2, 2);
  WriteText("DATA : " + date);
  for (;;) {
    int code = SimpleLineEditor(9, 1, 5, &time);
    if (code == kEditEsc)
      break;
    if (code == kEditEnter && EditModified) {
      SetPcTime(PairValue(time, 0), PairValue(time, 2));
    }
    code = SimpleLineEditor(9, 2, 7, &date);
    if (code == kEditUp || code == kEditDown)
      continue;
    if (code == kEditEnter) {
      // The date shown is set even when it was not edited.
      SetPcDate(FullYear(PairValue(date, 4)), PairValue(date, 2),
                PairValue(date, 0));
    }
    break;
  }
  CloseBox(&box);
  TextBackground(2);
}
