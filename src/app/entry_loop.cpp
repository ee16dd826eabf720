#include "app/entry_loop.h"

#include <cstdio>
#include <string>

#include "app/clock_dialog.h"
#include "app/command_words.h"
#include "app/confirm_exit.h"
#include "app/database_view.h"
#include "app/field_editor.h"
#include "app/log_navigation.h"
#include "app/log_window.h"
#include "app/params_keeper.h"
#include "app/rig_follow.h"
#include "app/statistics_panel.h"
#include "app/worked_before.h"
#include "contest/band_mode.h"
#include "contest/contest_params.h"
#include "contest/frequency_log.h"
#include "contest/log_table.h"
#include "contest/settings.h"
#include "cw/cw_messages.h"
#include "cw/morse_sender.h"
#include "platform/console_screen.h"
#include "platform/program_clock.h"
#include "rules/call_database.h"
#include "rules/contest_rules.h"
#include "rules/scoring.h"
#include "ui/screen_toolkit.h"

EntryLoopState EntryLoop;

void EntryLoopReset() {
  EntryLoop = EntryLoopState{};
}

namespace {

constexpr char kNoDigitNotice[] = " znak powinien zawierac cyfre..";
constexpr char kLogFullNotice[] = " LOG PELNY - brak miejsca na QSO";
constexpr char kUnknownPrefix[] = " - prefix nierozpoznany!";
constexpr size_t kPrefixNoticeLength = 35;

bool NewQso() {
  return Log.current() == Log.next_qso;
}

void WriteAt(LogColumn field, const std::string& text) {
  MoveCursor(ColumnOf(field), Log.current_row());
  WriteText(text);
}

// A one-line magenta notice below the log window with a beep; the text stays
// until something else is drawn there. The window is not cleared: only the
// text's own cells turn magenta, the rest of the line keeps what it showed.
void Notice(const char* text) {
  SetWindow(kNoticeX1, kNoticeY, kNoticeX2, kNoticeY);
  TextBackground(5);
  TextColor(15);
  WriteText(text);
  Beep(600, 500);
  SelectLogWindow();
}

bool HasDigit(const std::string& text) {
  for (char c : text) {
    if (c >= '0' && c <= '9')
      return true;
  }
  return false;
}

void StartOfLine() {
  Editors.is_duplicate = false;
  EntryLoop.found_in_database = false;
  QsoRecord& q = CurrentQso();
  if (NewQso()) {
    q.band.Set(BandLabel(Current.current_band));
    q.mode.Set(ModeLetter(Current.current_mode));
    q.rst_sent.Set(DefaultReport(Current.current_mode));
    q.rst_received.Set(DefaultReport(Current.current_mode));
  }
  WriteAt(kColNumber, q.number.Get() + " ");
  WriteAt(kColTime, q.time.Get() + " ");
  WriteAt(kColBand, q.band.Get() + " ");
  WriteAt(kColMode, q.mode.Get());
  WriteAt(kColRstSent, q.rst_sent.Get());
  WriteAt(kColRstReceived, q.rst_received.Get());
}

// A call sign was entered: the digit warning, the duplicate check and the
// database lookup.
void CallEntered() {
  QsoRecord& q = CurrentQso();
  std::string call = q.call.Get();
  if (NewQso()) {
    q.band.Set(BandLabel(Current.current_band));
    q.mode.Set(ModeLetter(Current.current_mode));
  }
  Editors.is_duplicate = CheckDuplicate(call, q.band.Get(), q.mode.Get());
  // After the worked-before window, which shares its rows, so that the
  // warning is not wiped out at once.
  if (!HasDigit(call))
    Notice(kNoDigitNotice);
  if (!Editors.is_duplicate && CallDatabaseOn) {
    bool vhf = IsVhfBand(BandFromLabel(q.band.Get()));
    if (LookupCall(call, vhf, &q, NewQso())) {
      EntryLoop.found_in_database = true;
    }
  }
  if (Editors.is_duplicate)
    q.points = 0;
}

EntryStep CallStep() {
  SetCallFieldOpen(true);
  int end = CallFieldEditor(ColumnOf(kColCall), WidthOf(kColCall),
                            TextOf(&CurrentQso().call));
  SetCallFieldOpen(false);
  QsoRecord& q = CurrentQso();
  WriteAt(kColCall, q.call.Get());
  switch (end) {
    case kEndAccepted:
    case kEndSkip:
      break;
    case kEndPartialSearch:
      PartialSearch(q.call.Get());
      return kStepStartOfLine;
    case kEndExitRequested:
      ConfirmExit();
      return kStepStartOfLine;
    default:
      return kStepStartOfLine;
  }
  if (q.call.Empty())
    return kStepNumberReceived;
  int result = DispatchCommandWord(q.call.Get());
  // A frequency in kHz is no call and no word: with rig control it tunes
  // the radio.
  if (result == kNoCommand && TuneToTypedFrequency(q.call.Get()))
    result = kCommandDone;
  WriteAt(kColMode, q.mode.Get());
  WriteAt(kColBand, q.band.Get());
  if (result == kCommandDone) {
    q.call.Set("");
    return kStepStartOfLine;
  }
  if (result == kFixedPrefixSwitched) {
    q.call.Set(FixedPrefixOn ? "SP" : "");
    return kStepStartOfLine;
  }
  CallEntered();
  return end == kEndAccepted ? kStepReportSent : kStepNumberReceived;
}

EntryStep ReportSentStep() {
  int end = ReportFieldEditor(ColumnOf(kColRstSent), WidthOf(kColRstSent),
                              TextOf(&CurrentQso().rst_sent), 2);
  WriteAt(kColRstSent, CurrentQso().rst_sent.Get() + " ");
  switch (end) {
    case kEndAccepted:
      return kStepReportReceived;
    case kEndBack:
    case kEndSkip:
    case kEndCleared:
      return kStepStartOfLine;
    case kEndExitRequested:
      ConfirmExit();
      return kStepReportSent;
    default:
      return kStepReportSent;
  }
}

EntryStep ReportReceivedStep() {
  int end =
      ReportFieldEditor(ColumnOf(kColRstReceived), WidthOf(kColRstReceived),
                        TextOf(&CurrentQso().rst_received), 2);
  WriteAt(kColRstReceived, CurrentQso().rst_received.Get());
  switch (end) {
    case kEndAccepted:
      return kStepNumberReceived;
    case kEndBack:
      return kStepReportSent;
    case kEndSkip:
    case kEndCleared:
      return kStepStartOfLine;
    case kEndExitRequested:
      ConfirmExit();
      return kStepReportReceived;
    default:
      return kStepReportReceived;
  }
}

EntryStep NumberReceivedStep() {
  if (!Rules.number_received_used)
    return kStepExchange;
  int end = ReportFieldEditor(ColumnOf(kColNumberReceived),
                              WidthOf(kColNumberReceived),
                              TextOf(&CurrentQso().number_received), 1);
  QsoRecord& q = CurrentQso();
  std::string number = q.number_received.Get();
  if (!number.empty() && number.size() < 3 &&
      (end == kEndAccepted || end == kEndSkip)) {
    number.insert(0, 3 - number.size(), '0');
    q.number_received.Set(number);
  }
  WriteAt(kColNumberReceived, q.number_received.Get());
  switch (end) {
    case kEndAccepted:
    case kEndSkip:
      return kStepExchange;
    case kEndBack:
    case kEndKeyer:
      return kStepReportReceived;
    case kEndCleared:
      return kStepStartOfLine;
    case kEndExitRequested:
      ConfirmExit();
      return kStepReportReceived;
    default:
      return kStepNumberReceived;
  }
}

// The part of the exchange that the call database keeps: on HF the
// multiplier's characters as the rules place them, on VHF the locator.
std::string DatabaseExchange(const QsoRecord& q) {
  std::string exchange = q.exchange.Get();
  if (IsVhfBand(BandFromLabel(q.band.Get())))
    return exchange;
  size_t start = Rules.multiplier_start >= 1 ? Rules.multiplier_start - 1 : 0;
  if (start >= exchange.size())
    return "";
  return exchange.substr(start, Rules.multiplier_length);
}

// Scores, stamps and writes slot `current` and moves to the next line. A
// correction keeps its time and date; ScoreQso re-scores the log for it.
void CompleteQso() {
  QsoRecord& q = CurrentQso();
  bool new_qso = NewQso();
  QsoScore score = ScoreQso(Editors.is_duplicate);
  if (score.latest_band != 0)
    SwitchBand(score.latest_band);
  if (score.unknown_prefix)
    ShowUnknownPrefix(q.call.Get());
  ShowMultiplierMark(score.multiplier);
  if (new_qso) {
    QsoStamp stamp = QsoTimeAndDate();
    q.time.Set(stamp.time);
    q.date.Set(stamp.date);
    q.band.Set(BandLabel(Current.current_band));
    WriteAt(kColTime, q.time.Get());
  }
  WriteAt(kColMode, q.mode.Get());
  if (!new_qso)
    ShowRescoredLines();  // the correction re-scored the whole log
  // The record is on disk before anything else can fail (the database
  // shares the disk) and before the screen scrolls it away as logged; a
  // correction takes along the records its re-scoring changed.
  if (new_qso) {
    WriteLogRecord(Log.current());
    RecordQsoFrequency(Log.current(), QsoFrequencyNow());
  } else {
    WriteChangedRecords();
  }
  if (CallDatabaseOn && !EntryLoop.found_in_database) {
    AppendToDatabase(q.call.Get(), DatabaseExchange(q),
                     BandFromLabel(q.band.Get()));
  }
  char points[16];
  std::snprintf(points, sizeof points, "%4d", q.points);
  MoveCursor(ColumnOf(kColPoints), Log.current_row());
  WriteLine(points);  // on the last row this scrolls the log window
  if (Editors.send_tu_on_log) {
    if (Editors.call_corrected) {
      ReplaceSendBuffer(JoinedAsWords("+" + q.call.Get(), Params.messages[3]));
    } else {
      AppendToSendBuffer(Params.messages[3]);
    }
  }
  // A correction was counted with the re-scoring of the log.
  if (new_qso)
    RecountSlot(Log.current());
  AdvanceAfterLogging();
  ShowStatistics();
  Editors.is_duplicate = false;
  Editors.message_sent = false;
  Editors.call_corrected = false;
  Editors.send_tu_on_log = false;
  StopCollecting(false);  // the next call is not the logged one's correction
}

// The last missing field decides where the cursor goes back to.
EntryStep CheckComplete() {
  const QsoRecord& q = CurrentQso();
  EntryStep next = kStepStartOfLine;  // complete: the QSO is logged
  bool complete = true;
  if (q.call.Empty()) {
    next = kStepStartOfLine;
    complete = false;
  }
  if (q.number_received.Empty() && Rules.number_received_used) {
    next = kStepNumberReceived;
    complete = false;
  }
  if (q.exchange.Empty() && Rules.exchange_required) {
    next = kStepExchange;
    complete = false;
  }
  if (!complete)
    return next;
  // Slots 1 to capacity take QSOs; the entry line of a full log sits in the
  // spare slot behind them, and its QSO is refused and stays on the line.
  if (NewQso() && Log.next_qso > Log.capacity) {
    Notice(kLogFullNotice);
    return kStepExchange;
  }
  CompleteQso();
  return kStepStartOfLine;
}

EntryStep ExchangeStep() {
  int end = ExchangeFieldEditor(ColumnOf(kColExchange), WidthOf(kColExchange),
                                TextOf(&CurrentQso().exchange));
  switch (end) {
    case kEndAccepted:
      return CheckComplete();
    case kEndBack:
      return kStepNumberReceived;
    case kEndSkip:
    case kEndCleared:
      return kStepStartOfLine;
    case kEndExitRequested:
      ConfirmExit();
      return kStepNumberReceived;
    default:
      return kStepExchange;
  }
}

EntryStep RunEntryStep(EntryStep step) {
  switch (step) {
    case kStepCall:
      return CallStep();
    case kStepReportSent:
      return ReportSentStep();
    case kStepReportReceived:
      return ReportReceivedStep();
    case kStepNumberReceived:
      return NumberReceivedStep();
    case kStepExchange:
      return ExchangeStep();
    case kStepStartOfLine:
      break;
  }
  return kStepStartOfLine;
}

}  // namespace

void ShowUnknownPrefix(const std::string& call) {
  WindowState saved = SaveWindowState();
  std::string text =
      ("  " + call + kUnknownPrefix).substr(0, kPrefixNoticeLength);
  SetWindow(21, 20, 24 + static_cast<int>(text.size()), 20);
  TextBackground(5);
  TextColor(15);
  ClearWindow();
  WriteText(text);
  Beep(400, 300);
  RestoreWindowState(saved);
  TextBackground(2);
  TextColor(15);
}

void RunEntryLine() {
  // Typing that never pauses for a key wait still brings the operating
  // time to the .PAR, once a line.
  KeepParams();
  int slot = Log.current();
  bool logged = slot < Log.next_qso;
  FollowRigAtLineStart();
  StartOfLine();
  EntryStep step = kStepCall;
  while (step != kStepStartOfLine)
    step = RunEntryStep(step);
  // A correction typed into a logged QSO reaches the file when its line is
  // left (or started again) without completing it, re-scored as a completed
  // one would be.
  if (logged && !SlotMatchesFile(slot))
    KeepLoggedChanges(true);
}

void QsoEntryLoop() {
  for (;;)
    RunEntryLine();
}
