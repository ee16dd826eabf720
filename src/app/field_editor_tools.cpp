// The message keys, the clearing of the new QSO's line and the list of
// matching calls, which only the field editors use.
#include <string>

#include "app/field_editor.h"
#include "app/log_window.h"
#include "contest/contest_params.h"
#include "contest/log_table.h"
#include "cw/cw_messages.h"
#include "cw/morse_sender.h"
#include "platform/console_screen.h"
#include "platform/keys.h"

void MessageKey(int key) {
  std::string queued = SendBufferCopy();
  if (!queued.empty() && queued.back() == kRepeatMarker) {
    StopSending();
    ReplaceSendBuffer(" ");
  }
  if (CqRepeatCopy().on)
    PauseCqRepeat();
  if (key == kKeyIns) {
    Editors.message_sent = true;
    StartCollectingTyped();
    if (Editors.is_duplicate) {
      ReplaceSendBuffer(Params.messages[9]);
    } else {
      AppendToSendBuffer(Params.messages[10]);
    }
    return;
  }
  int n = key / kExtended - kScanF1 + 1;
  if (n < 1 || n > kMessageCount)
    return;
  if (n == 1) {
    ResumeCqRepeat();
    AppendToSendBuffer(Params.messages[1] + kRepeatMarker);
  } else {
    AppendToSendBuffer(Params.messages[n]);
  }
}

void ClearEntryLine() {
  StopCollecting(true);
  QsoRecord& q = CurrentQso();
  q.date.Set("");
  q.time.Set("");
  q.call.Set("");
  q.number_received.Set("");
  q.exchange.Set("");
  q.points = 0;
  MoveCursor(ColumnOf(kColNumberReceived), Log.current_row());
  WriteText(std::string(WidthOf(kColNumberReceived), ' '));
  MoveCursor(ColumnOf(kColExchange), Log.current_row());
  WriteText(std::string(WidthOf(kColExchange), ' '));
  MoveCursor(ColumnOf(kColPoints), Log.current_row());
  WriteText("   0");
}

void CallStartMatches(const std::string& text) {
  static const int kGridColumns[4] = {3, 17, 31, 45};
  constexpr int kGridRows = 5;
  int cursor_x = CursorColumn();
  int cursor_y = CursorRow();
  SetWindow(1, 20, 61, 25);
  TextBackground(1);
  ClearWindow();
  TextColor(15);
  int shown = 0;
  for (int n = 1; n < Log.next_qso && shown < 4 * kGridRows; ++n) {
    if (n == Log.current())
      continue;
    std::string call = Slot(n).call.Get();
    if (call.compare(0, text.size(), text) != 0)
      continue;
    MoveCursor(kGridColumns[shown / kGridRows], shown % kGridRows + 1);
    WriteText(call);
    ++shown;
  }
  // Back to the log window in white on green whatever was current before;
  // the cursor returns to its column and row in that window.
  SelectLogWindow();
  MoveCursor(cursor_x, cursor_y);
}
