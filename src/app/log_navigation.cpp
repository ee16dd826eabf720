/*
 * Moves the operator through the log and corrects QSOs already in it. The mode and band keys
 * depend on the current slot: when it equals Log.next_qso it is the new QSO and they change the
 * current settings, otherwise they change the logged record itself. Corrections end in
 * KeepLoggedChanges, which rescores if asked and then writes the .LOG. The jump and the search ask
 * for their text in a box that is closed before they move through the log.
 */
#include "app/log_navigation.h"

#include <string>

#include "app/log_window.h"
#include "app/statistics_panel.h"
#include "contest/band_mode.h"
#include "contest/log_table.h"
#include "platform/ascii_text.h"
#include "platform/console_screen.h"
#include "platform/keys.h"
#include "rules/scoring.h"
#include "ui/line_editor.h"
#include "ui/screen_toolkit.h"

namespace {

// Logged QSOs needed before the start and end keys act: fewer fit the
// window anyway.
constexpr int kShowEndsFrom = 9;
constexpr int kJumpDigits = 5;
constexpr int kSearchLength = 12;

bool OnNewQso() {
  return Log.current() == Log.next_qso;
}

void ShowFromTop(int slot) {
  PlaceLogCursor(slot, 1);
  RedrawLogWindow(kAnchorTop);
  MoveCursor(ColumnOf(kColCall), 1);
}

// A whole number made of digits only, blanks around it allowed; 0 for
// anything else.
int WholeNumber(const std::string& text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos)
    return 0;
  size_t last = text.find_last_not_of(' ');
  int value = 0;
  for (size_t i = first; i <= last; ++i) {
    char c = text[i];
    if (c < '0' || c > '9')
      return 0;
    value = value * 10 + (c - '0');
    // Checked after each digit, so value is at most one above kMaxLogCapacity before the next
    // multiplication and a long row of digits cannot overflow it.
    if (value > kMaxLogCapacity + 1)
      return 0;
  }
  return value;
}

// The line that the operator typed in a small box at (3, 1).
std::string AskInBox(int x1, int y1, int x2, int y2, const char* title,
                     const FrameChars& frame, const char* prompt, int length) {
  BoxHandle box;
  OpenBox(x1, y1, x2, y2, title, frame, &box);
  ClearWindow();
  TextColor(15);
  MoveCursor(3, 1);
  WriteText(prompt);
  std::string line = ReadLine(length);
  CloseBox(&box);
  return line;
}

}  // namespace

void ShowLogStart() {
  // next_qso is one past the last logged QSO, so it reaches 9 with the eighth one logged.
  if (Log.next_qso < kShowEndsFrom)
    return;
  ShowFromTop(1);
}

void ShowLogEnd() {
  if (Log.next_qso < kShowEndsFrom)
    return;
  PlaceLogCursor(Log.next_qso, kLogRows);
  RedrawLogWindow(kAnchorBottom);
  MoveCursor(ColumnOf(kColCall), kLogRows);
}

void JumpToQso() {
  std::string line = AskInBox(23, 22, 41, 24, " JUMP TO ", SingleFrame,
                              "QSO Nr : ", kJumpDigits);
  int number = WholeNumber(line);
  // The 0 that WholeNumber returns for unusable input fails here, as does next_qso itself: with
  // next_qso at 12, the numbers 1 to 11 are accepted.
  if (number >= 1 && number < Log.next_qso)
    ShowFromTop(number);
}

bool SearchMatches(const QsoRecord& q, const std::string& text) {
  // The number must match whole but the call only in part: "5" finds QSO 5 and not QSO 15 by
  // number, yet also a call with a 5 in it.
  if (WithoutBlanks(q.number.Get()) == text)
    return true;
  return !text.empty() && q.call.Get().find(text) != std::string::npos;
}

void SearchLog() {
  // The call field's cursor, whose shape follows InsertMode, comes back.
  int cursor_start = Screen.cursor_start, cursor_end = Screen.cursor_end;
  std::string text = UpperCase(AskInBox(22, 22, 50, 24, "SZUKAJ w LOGU",
                                        DoubleFrame, "", kSearchLength));
  CursorHidden();
  if (Log.current() > 1) {
    // Steps before it tests, so the current QSO is never its own result and a repeated search goes
    // on to an older match. Without a match it ends on slot 1.
    do {
      StepCurrentUp();
    } while (Log.current() > 1 && !SearchMatches(CurrentQso(), text));
    FlushKeys();
  }
  SetCursorShape(cursor_start, cursor_end);
  SelectLogWindow();
}

namespace {

enum TimeDateStep { kEditTime, kEditDate, kTimeDateDone };

// Only Enter stores the text in the record, cut to four characters; the arrows and Tab go on to
// the date without storing.
TimeDateStep EditTimeStep(QsoRecord& q, std::string* time) {
  switch (SimpleLineEditor(9, 1, 5, time)) {
    case kEditEnter:
      q.time.Set(time->substr(0, 4));
      return kEditDate;
    case kEditUp:
    case kEditDown:
    case kEditTab:
      return kEditDate;
    default:
      return kTimeDateDone;
  }
}

// Unlike in the time step, Enter finishes here, and Tab falls under the default and ends the
// editing too.
TimeDateStep EditDateStep(QsoRecord& q, std::string* date) {
  switch (SimpleLineEditor(9, 2, 7, date)) {
    case kEditEnter:
      q.date.Set(date->substr(0, 6));
      return kTimeDateDone;
    case kEditUp:
    case kEditDown:
      return kEditTime;
    default:
      return kTimeDateDone;
  }
}

}  // namespace

void EditTimeDate() {
  if (OnNewQso())
    return;
  QsoRecord& q = CurrentQso();
  std::string time = q.time.Get();
  std::string date = q.date.Get();
  TextBackground(5);
  BoxHandle box;
  OpenBox(40, 10, 62, 13, " " + q.call.Get() + " ", DoubleFrame, &box);
  ClearWindow();
  MoveCursor(2, 1);
  WriteText("CZAS : " + time);
  MoveCursor(2, 2);
  WriteText("DATA : " + date);
  TimeDateStep step = kEditTime;
  while (step != kTimeDateDone) {
    step = step == kEditTime ? EditTimeStep(q, &time) : EditDateStep(q, &date);
  }
  CloseBox(&box);
  // Time and date score nothing.
  KeepLoggedChanges(false);
}

void KeepLoggedChanges(bool rescore) {
  if (rescore) {
    RescoreLog();  // counts the log again too
    ShowRescoredLines();
    ShowStatistics();
  }
  // Comes after the rescoring so that points it moved in other records are written in the same
  // pass.
  WriteChangedRecords();
}

void SetMode(int scan) {
  int mode = scan - kScanAltF1 + 1;
  if (mode < kModeSsb || mode > kModeFm)
    return;
  if (OnNewQso()) {
    if (mode == kModeFm && !IsVhfBand(Current.current_band))
      return;
    SetCurrentMode(mode);
    ShowStatistics();
    return;
  }
  QsoRecord& q = CurrentQso();
  // The logged QSO's own band decides here, not the current one, which may be a different band by
  // now.
  if (mode == kModeFm && !IsVhfBand(BandFromLabel(q.band.Get())))
    return;
  q.mode.Set(ModeLetter(mode));
  q.rst_sent.Set(DefaultReport(mode));
  q.rst_received.Set(DefaultReport(mode));
  KeepLoggedChanges(true);
}

int SteppedBand(int band, bool up, int fallback_band) {
  bool valid = band >= 1 && band <= kBandCount;
  bool vhf = IsVhfBand(valid ? band : fallback_band);
  int lowest = vhf ? 7 : 1;
  int highest = vhf ? kBandCount : 6;
  // With band 0 and fallback band 8, up gives 7 and down gives 9; a valid band 6 going up wraps to
  // 1 below.
  if (!valid)
    return up ? lowest : highest;
  if (up)
    return band >= highest ? lowest : band + 1;
  return band <= lowest ? highest : band - 1;
}

void StepBand(bool up) {
  if (OnNewQso()) {
    SwitchBand(SteppedBand(Current.current_band, up, Current.current_band));
    ShowStatistics();
    return;
  }
  QsoRecord& q = CurrentQso();
  int band = SteppedBand(BandFromLabel(q.band.Get()), up, Current.current_band);
  q.band.Set(BandLabel(band));
  KeepLoggedChanges(true);
}
