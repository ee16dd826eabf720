#include "app/keyboard_cw.h"

#include <string>

#include "app/status_panel.h"
#include "contest/band_mode.h"
#include "contest/contest_params.h"
#include "contest/log_table.h"
#include "cw/cw_messages.h"
#include "cw/keyer_timing.h"
#include "cw/morse_sender.h"
#include "platform/ascii_text.h"
#include "platform/console_screen.h"
#include "platform/keys.h"
#include "ui/screen_toolkit.h"

namespace {

constexpr uint8_t kBoxAttr = 139;  // blinking light cyan on black

bool Sendable(int c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
         c == '?' || c == '=';
}

// The serial of the QSO on the entry line now: what the log will give it.
std::string CurrentSerial() {
  return KeyboardSerial(CurrentQso().number.Get());
}

// Ins: the current call and the report, at the raised speed, then the
// serial and the station's exchange at the normal one.
std::string InsText() {
  const QsoRecord& q = CurrentQso();
  std::string exchange = IsVhfBand(Current.current_band) ? Params.own_locator
                                                         : Params.own_exchange;
  return "+" + q.call.Get() + " 5NN -" + CurrentSerial() + " " + exchange;
}

// An extended key; returns false when the mode ends.
bool ExtendedKeyInKeyboardCw(int scan) {
  switch (scan) {
    case kScanAltK:
    case kScanAltX:
      return false;
    case kScanF1:
      AppendToSendBuffer(Params.messages[1]);
      break;
    case kScanF1 + 1:
      AppendToSendBuffer("5NN " + CurrentSerial() + " ");
      break;
    case kScanF1 + 2:
    case kScanF1 + 3:
    case kScanF1 + 5:
    case kScanF1 + 6:
    case kScanF1 + 7:
    case kScanF1 + 8:
      AppendToSendBuffer(Params.messages[scan - kScanF1 + 1]);
      break;
    case kScanF1 + 4:
      AppendToSendBuffer(WithoutBlanks(CurrentQso().call.Get()));
      break;
    case kScanIns:
      ReplaceSendBuffer(InsText());
      break;
    default:
      if (scan == kScanCtrlLeft || scan == kScanCtrlRight ||
          (scan >= kScanCtrlPgDn && scan <= kScanCtrlPgUp)) {
        TakeTimingKey(scan, false);
      }
      break;
  }
  return true;
}

}  // namespace

void KeyboardCw() {
  CursorHidden();
  StopSending();
  OpenFramedWindow(22, 20, 42, 22, "", 79, 78);
  SetTextAttr(kBoxAttr);
  ClearWindow();
  MoveCursor(3, 1);
  WriteText("CW = KLAWIATURA");
  for (;;) {
    int key = ReadKeyCode();
    if (key >= 'a' && key <= 'z')
      key -= 'a' - 'A';
    if (key == kKeyEsc) {
      if (SendBufferCopy().empty())
        break;
      StopSending();
    } else if (key >= kExtended) {
      if (!ExtendedKeyInKeyboardCw(key / kExtended))
        break;
    } else if (Sendable(key) || key == ' ') {
      AppendKeyedCharacter(static_cast<char>(key));
    }
  }
  TextColor(15);
  CloseFramedWindow();
}
