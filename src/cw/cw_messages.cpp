/*
 * Turns the CW message texts into what the keyer sends and keeps the state of the CQ repeat.
 * BindMacros fixes the report and serial at once but leaves the call as a three-byte reference to
 * its slot; ExpandBoundCall puts the call in when that reference reaches the front of the send
 * buffer. Until then SetMacroQso can still correct it. Inputs, Keyer and CqRepeat are shared under
 * SharedLock: the functions that bind, expand or forget calls take no guard themselves and need
 * the caller to hold it, while the setters and the copying readers take their own.
 */
#include "cw/cw_messages.h"

#include "contest/contest_params.h"
#include "contest/settings.h"
#include "platform/ascii_text.h"

namespace {

// Puts text in front of the send buffer, the whole cut to 255.
void PutInFront(const std::string& text) REQUIRES(SharedLock) {
  // Inserted first and cut after, so an overflow loses the end of the buffer, not the text just
  // put in front.
  Keyer.send_buffer.insert(0, text);
  if (Keyer.send_buffer.size() > kSendBufferCapacity)
    Keyer.send_buffer.resize(kSendBufferCapacity);
}

// A slot in two bytes of 6 bits each, 0x80 to 0xBF: never a character the
// engine sends, never the repeat marker.
std::string CallReference(int slot) {
  // Two times 6 bits hold slots up to 4095. Slot 70 becomes 0x81 0x86, and ReferencedSlot gives 1
  // * 64 + 6 = 70 back.
  return {kBoundCall, static_cast<char>(0x80 | ((slot >> 6) & 0x3F)),
          static_cast<char>(0x80 | (slot & 0x3F))};
}

// Gives -1 when either byte lies outside 0x80 to 0xBF, so ordinary text behind a marker is not
// taken for a slot.
int ReferencedSlot(char high, char low) {
  auto bits = [](char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return u >= 0x80 && u <= 0xBF ? u & 0x3F : -1;
  };
  if (bits(high) < 0 || bits(low) < 0)
    return -1;
  return bits(high) << 6 | bits(low);
}

void KeepBoundCall(int slot, const std::string& call) REQUIRES(SharedLock) {
  for (const BoundCall& b : Inputs.bound_calls) {
    // One entry serves all references to a slot; SetMacroQso keeps its call up to date.
    if (b.slot == slot)
      return;
  }
  Inputs.bound_calls.push_back({slot, call});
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

// Old marks are removed first, so storing a message again does not add more: "%1 TU" gives "%1####
// TU" each time. The cut to 35 comes last and takes characters off the end.
std::string WithCallCorrection(const std::string& text) {
  std::string result;
  for (char c : text) {
    if (c != '#')
      result += c;
  }
  // Without a "%1" the marks go after the first character, as they did
  // when this position was first settled; an empty text gets none.
  size_t at = result.find("%1");
  size_t position = at == std::string::npos ? 1 : at + 2;
  if (position > result.size())
    position = result.size();
  result.insert(position, "####");
  if (result.size() > kMessageLength)
    result.resize(kMessageLength);
  return result;
}

std::string StoredMessage(int k, std::string typed) {
  for (char& c : typed) {
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  }
  return k == kMessageCount ? WithCallCorrection(typed) : typed;
}

void LoadKeyerMessages() {
  SharedGuard guard;
  for (int k = 1; k <= kMessageCount; ++k)
    Inputs.messages[k] = Params.messages[k];
}

// The result has to be in the send buffer before ForgetUnboundCalls next runs, or the call kept
// here is dropped.
std::string BindMacros(const std::string& text) {
  std::string bound;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == kBoundCall)
      continue;  // only a "%1" makes one
    if (text[i] != '%') {
      bound += text[i];
      continue;
    }
    // A "%" always uses up the character behind it: "%%1" leaves a plain "1", and a "%" at the end
    // disappears.
    char d = i + 1 < text.size() ? text[++i] : 0;
    switch (d) {
      case '1':
        bound += CallReference(Inputs.slot);
        KeepBoundCall(Inputs.slot, Inputs.call);
        break;
      case '2':
        bound += ReportForCw(Inputs.rst_sent);
        break;
      case '3':
        bound += SerialForCw(Inputs.number);
        break;
      default:
        break;  // not a macro: both characters are gone
    }
  }
  return bound;
}

void ForgetUnboundCalls() {
  std::vector<BoundCall>& calls = Inputs.bound_calls;
  const std::string& buffer = Keyer.send_buffer;
  for (size_t k = 0; k < calls.size();) {
    if (buffer.find(CallReference(calls[k].slot)) == std::string::npos) {
      calls.erase(calls.begin() + static_cast<long>(k));
    } else {
      ++k;
    }
  }
}

void ExpandBoundCall() {
  std::string& buffer = Keyer.send_buffer;
  int slot = buffer.size() >= 3 ? ReferencedSlot(buffer[1], buffer[2]) : -1;
  // A whole reference takes three bytes off, a marker without a valid slot only itself, and a
  // buffer shorter than three bytes is emptied.
  buffer.erase(0, slot >= 0 ? 3 : buffer.size() < 3 ? buffer.size() : 1);
  for (const BoundCall& b : Inputs.bound_calls) {
    if (b.slot != slot)
      continue;
    PutInFront(b.call);
    // What was typed into this call after Ins and before it went out is in
    // the call already; the "#" marks send only what comes from now on, or
    // a call finished while the buffer was busy would be sent doubled.
    if (slot == Inputs.typed_slot)
      Inputs.typed_after_send.clear();
    break;
  }
  // Runs after the buffer has changed: the call just sent is forgotten unless another reference to
  // its slot still waits.
  ForgetUnboundCalls();
}

void InsertTypedAfterSend() {
  Keyer.send_buffer.erase(0, 1);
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

// Takes off one blank of the four-character number and sends the others as "T" when numbers are
// cut: "  12" gives "T12", "   9" gives "TTN".
std::string SerialForCw(const std::string& text) {
  std::string serial = text;
  if (!serial.empty() && serial[0] == ' ')
    serial.erase(0, 1);
  return CutNumbers ? CutDigits(serial, true) : serial;
}

void SetMacroQso(int slot, const QsoRecord& q) {
  std::string call = q.call.Get();
  std::string rst = q.rst_sent.Get();
  std::string number = q.number.Get();
  SharedGuard guard;
  // References already in the send buffer hold only the slot, so a corrected call reaches them
  // through this list. It is copied here before being moved into Inputs below.
  for (BoundCall& b : Inputs.bound_calls) {
    if (b.slot == slot)
      b.call = call;
  }
  Inputs.slot = slot;
  Inputs.call = std::move(call);
  Inputs.rst_sent = std::move(rst);
  Inputs.number = std::move(number);
}

void StartCollectingTyped() {
  SharedGuard guard;
  Inputs.typed_after_send.clear();
  Inputs.collecting = true;
  // Remembers whose call is being typed, so ExpandBoundCall clears the typed characters only when
  // it sends that same slot.
  Inputs.typed_slot = Inputs.slot;
}

void CollectTyped(char c) {
  SharedGuard guard;
  // At most four characters are kept, as many as WithCallCorrection puts "#" marks; further ones
  // are dropped.
  if (Inputs.collecting && Inputs.typed_after_send.size() < 4)
    Inputs.typed_after_send += c;
}

// Also ends the collecting, so characters typed afterwards are not added.
void DropLastTyped() {
  SharedGuard guard;
  if (!Inputs.typed_after_send.empty())
    Inputs.typed_after_send.pop_back();
  Inputs.collecting = false;
}

void StopCollecting(bool empty) {
  SharedGuard guard;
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

std::string KeyboardSerial(const std::string& number) {
  std::string serial = WithoutBlanks(number);
  // Filled with zeros to three digits: "7" gives "007", while "1234" stays as it is.
  if (serial.size() < 3)
    serial.insert(0, 3 - serial.size(), '0');
  return serial;
}

bool ToggleCqRepeat(int32_t delay) {
  bool on;
  {
    SharedGuard guard;
    // Called before the state changes, here and in the two functions below; WakeTicks follows once
    // the guard is released.
    CatchUpTicks();
    CqRepeat.on = !CqRepeat.on;
    CqRepeat.delay = delay;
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
    // A repeat that is already on keeps its pause; only switching it on from off ends one. The
    // counter restarts either way.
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
    // Without a pause the counter is left running, so a needless resume does not put off the next
    // repeat.
    if (CqRepeat.paused) {
      CqRepeat.paused = false;
      CqRepeat.counter = CqRepeat.delay - 5;
    }
  }
  WakeTicks();
}
