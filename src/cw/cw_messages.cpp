/*
 * Fills the keyer's send buffer from copies of the message texts and of the current QSO's fields,
 * and runs the CQ repeat settings. The main thread edits Params.messages and copies them to Inputs
 * under SharedLock. ExpandMacro and InsertTypedAfterSend work on the head of Keyer.send_buffer
 * with that lock already held by their caller. Text gathered by CollectTyped waits in Inputs until
 * a "#" reaches the head. The functions that call WakeTicks do so after letting go of the lock.
 */
#include "cw/cw_messages.h"

#include "contest/settings.h"
#include "platform/text_screen.h"
#include "ui/screen_toolkit.h"

namespace {

constexpr uint8_t kTitleAttr = 10;
constexpr uint8_t kFrameAttr = 12;

// Main-thread state: the serial the last message key prepared.
struct CwMessagesState {
  std::string cw_serial;  // CwSerial
};
CwMessagesState Messages;

// Puts text in front of the send buffer, the whole cut to 255.
void PutInFront(const std::string& text) REQUIRES(SharedLock) {
  Keyer.send_buffer.insert(0, text);
  // The cut takes the end of what was queued; the inserted text is kept unless it alone is over
  // the capacity.
  if (Keyer.send_buffer.size() > kSendBufferCapacity)
    Keyer.send_buffer.resize(kSendBufferCapacity);
}

std::string CutDigits(std::string text, bool blank_as_t) {
  for (char& c : text) {
    if (c == '9')
      c = 'N';
    else if (c == '0' || (blank_as_t && c == ' '))
      c = 'T';
  }
  return text;
}

}  // namespace

void CwMessagesReset() { Messages = CwMessagesState{}; }

void MacroHelp() {
  OpenFramedWindow(53, 14, 78, 20, " MAKRO POMOC ", kTitleAttr, kFrameAttr);
  ClearWindow();
  WriteLine("  %1  =  jego_znak");
  WriteLine("  %2  =  rap_wyslany");
  WriteLine("  %3  =  nr_kolejny");
  WriteLine("  +   =  akceler WLACZ");
  WriteText("  -   =  akceler WYL");
}

std::string WithCallCorrection(const std::string& text) {
  std::string result;
  for (char c : text) {
    if (c != '#')
      result += c;
  }
  // Without a "%1" the marks go after the first character, as they did
  // when this position was first settled; an empty text gets none.
  size_t at = result.find("%1");
  // "TU %1" has its "%1" at 3, so the marks go in at 5. A text of only "#" is empty by now:
  // position 1 is brought back to 0, since insert past the end would throw.
  size_t position = at == std::string::npos ? 1 : at + 2;
  if (position > result.size())
    position = result.size();
  result.insert(position, "####");
  // Cutting after the insertion keeps the stored text within its limit; a long message loses its
  // last characters to the marks.
  if (result.size() > kMessageLength)
    result.resize(kMessageLength);
  return result;
}

void EditMessage(int k) {
  if (k < 1 || k > kMessageCount)
    return;
  std::string old = Params.messages[k];
  MacroHelp();
  std::string n = std::to_string(k);
  OpenFramedWindow(9, 21, 69, 24, " CW BUFFER F" + n + " ", kTitleAttr,
                   kFrameAttr);
  ClearWindow();
  WriteLine(" Obecny tekst F" + n + " - " + old);
  WriteText(" Nowy tekst F" + n + "   -");
  CursorHidden();
  std::string typed = InputLine(21, 2, kMessageLength, "");
  for (char& c : typed) {
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  }
  CursorNormal();
  // Esc and Enter on nothing both give an empty text, which keeps the old message.
  if (!typed.empty()) {
    if (k == kMessageCount)
      typed = WithCallCorrection(typed);
    Params.messages[k] = typed;
    LoadKeyerMessages();
  }
  // The macro help is still open under the editor, so two windows have to be closed.
  CloseFramedWindow();
  CloseFramedWindow();
}

void LoadKeyerMessages() {
  SharedGuard guard;
  for (int k = 1; k <= kMessageCount; ++k)
    Inputs.messages[k] = Params.messages[k];
}

void ExpandMacro() {
  // A "%" that ends the buffer has no second character, so only one is erased. Otherwise "%1 TU"
  // becomes " TU" before the call is put in front of it.
  char d = Keyer.send_buffer.size() > 1 ? Keyer.send_buffer[1] : 0;
  Keyer.send_buffer.erase(0, d != 0 ? 2 : 1);
  switch (d) {
    case '1':
      PutInFront(Inputs.call);
      // What was typed after Ins and before the call went out is in the
      // call already; the "#" marks send only what comes from now on, or a
      // call finished while the buffer was busy would be sent doubled.
      if (Inputs.collecting)
        Inputs.typed_after_send.clear();
      break;
    case '2':
      PutInFront(ReportForCw(Inputs.rst_sent));
      break;
    case '3':
      PutInFront(SerialForCw(Inputs.number));
      break;
    default:
      break;  // not a macro: both characters are gone
  }
}

void InsertTypedAfterSend() {
  Keyer.send_buffer.erase(0, 1);
  // With "AB" collected, "####" becomes "AB###", and the other three marks vanish if nothing more
  // is typed. The text is emptied only afterwards because PutInFront reads it by reference.
  PutInFront(Inputs.typed_after_send);
  Inputs.typed_after_send.clear();
}

std::string ReportForCw(const std::string& text) {
  std::string report;
  for (char c : text) {
    if (c != ' ')
      report += c;
  }
  return CutNumbers ? CutDigits(report, false) : report;
}

std::string SerialForCw(const std::string& text) {
  std::string serial = text;
  // "   7" becomes "  7", which is sent as "TT7" with CutNumbers and with its blanks without.
  if (!serial.empty() && serial[0] == ' ')
    serial.erase(0, 1);
  return CutNumbers ? CutDigits(serial, true) : serial;
}

void SetMacroQso(const QsoRecord& q) {
  // The fields are copied out before the lock is taken, so it is held only for three moves, and no
  // macro is expanded between them.
  std::string call = q.call.Get();
  std::string rst = q.rst_sent.Get();
  std::string number = q.number.Get();
  SharedGuard guard;
  Inputs.call = std::move(call);
  Inputs.rst_sent = std::move(rst);
  Inputs.number = std::move(number);
}

void StartCollectingTyped() {
  SharedGuard guard;
  Inputs.typed_after_send.clear();
  Inputs.collecting = true;
}

void CollectTyped(char c) {
  SharedGuard guard;
  // Characters beyond the fourth are dropped until a "#" empties the text and makes room again.
  if (Inputs.collecting && Inputs.typed_after_send.size() < 4)
    Inputs.typed_after_send += c;
}

void DropLastTyped() {
  SharedGuard guard;
  if (!Inputs.typed_after_send.empty())
    Inputs.typed_after_send.pop_back();
  Inputs.collecting = false;
}

void StopCollecting(bool empty) {
  SharedGuard guard;
  // Text that is kept can still go out through a "#" left in the buffer, which does not look at
  // collecting.
  if (empty)
    Inputs.typed_after_send.clear();
  Inputs.collecting = false;
}

std::string TypedAfterSendCopy() {
  SharedGuard guard;
  return Inputs.typed_after_send;
}

bool CollectingTyped() {
  SharedGuard guard;
  return Inputs.collecting;
}

void SetCwSerial(const std::string& serial) { Messages.cw_serial = serial; }

std::string CwSerial() { return Messages.cw_serial; }

bool ToggleCqRepeat(int32_t delay) {
  bool on;
  {
    SharedGuard guard;
    CatchUpTicks();
    CqRepeat.on = !CqRepeat.on;
    CqRepeat.delay = delay;
    // A delay of 60 starts the counter at 55. Both are set when switching off too.
    CqRepeat.counter = delay - 5;
    if (CqRepeat.on)
      CqRepeat.paused = false;
    on = CqRepeat.on;
  }
  WakeTicks();
  return on;
}

void SetCqRepeat(bool on, int32_t delay) {
  {
    SharedGuard guard;
    CatchUpTicks();
    // Tested before on is overwritten: only going from off to on lifts a pause, while setting a
    // running repeat again leaves it held.
    if (on && !CqRepeat.on)
      CqRepeat.paused = false;
    CqRepeat.on = on;
    CqRepeat.delay = delay;
    CqRepeat.counter = delay - 5;
  }
  WakeTicks();
}

CqRepeatState CqRepeatCopy() {
  SharedGuard guard;
  return CqRepeat;
}

void PauseCqRepeat() {
  SharedGuard guard;
  CqRepeat.paused = true;
}

void ResumeCqRepeat() {
  {
    SharedGuard guard;
    CatchUpTicks();
    // A repeat that is not paused keeps its counter, so its next call is not moved.
    if (CqRepeat.paused) {
      CqRepeat.paused = false;
      CqRepeat.counter = CqRepeat.delay - 5;
    }
  }
  WakeTicks();
}
