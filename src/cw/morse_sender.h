// The CW keyer's send buffer and state, shared with the tick.
#pragma once

#include <cstdint>
#include <string>

constexpr int kSendBufferCapacity = 255;
// Marks the end of a repeating CQ in the send buffer.
constexpr char kRepeatMarker = '\xFF';

struct CwKeyer {
  std::string send_buffer;  // SendBuffer, at most 255 characters
  int element_ticks = 0;
  int step = 0;
};
extern CwKeyer Keyer;

void CwKeyerReset();
// Empties the send buffer, lets the key up and pauses the CQ repeat.
void StopSending();
// Each is one change as seen by the tick; text beyond 255 is cut.
void AppendToSendBuffer(const std::string& text);
void ReplaceSendBuffer(const std::string& text);
std::string SendBufferCopy();
// Selects the key line of key_port and, when there is one, stops any
// sending on it, as one change seen by the tick; returns the port's name.
std::string SwitchKeyLine(uint16_t key_port);
