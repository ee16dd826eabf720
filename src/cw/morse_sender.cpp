#include "cw/morse_sender.h"

#include "cw/cw_messages.h"
#include "cw/key_line.h"
#include "platform/shared_lock.h"

CwKeyer Keyer;

namespace {
void Store(std::string text) {
  if (text.size() > kSendBufferCapacity) text.resize(kSendBufferCapacity);
  Keyer.send_buffer = std::move(text);
}
}  // namespace

void CwKeyerReset() {
  SharedGuard guard;
  Keyer = CwKeyer{};
}

void StopSending() {
  SharedGuard guard;
  StopKeyUp();
  Keyer.send_buffer.clear();
  Keyer.element_ticks = 0;
  Keyer.step = 0;
  CqRepeat.paused = true;
}

void AppendToSendBuffer(const std::string& text) {
  SharedGuard guard;
  Store(Keyer.send_buffer + text);
}

void ReplaceSendBuffer(const std::string& text) {
  SharedGuard guard;
  Store(text);
}

std::string SendBufferCopy() {
  SharedGuard guard;
  return Keyer.send_buffer;
}

std::string SwitchKeyLine(uint16_t key_port) {
  SharedGuard guard;
  std::string name = SelectKeyLine(key_port);
  if (Key.kind != kKeyLineNone)
    StopSending();
  return name;
}
