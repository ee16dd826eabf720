// The other positions' QSOs as this position takes them in: the messages
// the network thread received are checked and kept in NAME.NET (bad ones
// dropped and counted, each kind told once), and the station view on the
// log frame's bottom edge shows the positions heard in the last minute and
// the station's QSOs.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "contest/net_message.h"

// Where the station view stands: the log frame's bottom edge on row 19,
// between its corners, so no text of the screen is covered.
constexpr int kStationViewX = 3, kStationViewY = 19, kStationViewWidth = 57;
// How long a position counts as heard after its last message.
constexpr int64_t kHeardMs = 60000;

struct NetReceivedState {
  uint32_t dropped[kNetMessageResults] = {};  // messages dropped, by reason
  uint32_t too_big = 0;                       // dropped by the network thread
  bool told[kNetMessageResults] = {};
  bool told_too_big = false, told_write = false, told_full = false;
  uint32_t losses_told = 0;
  bool told_lost = false;
  std::map<std::string, int64_t> heard;  // position: its last live message
  std::string shown;                     // the station view as drawn
};
extern NetReceivedState NetReceived;

void NetReceivedReset();

// Reads NAME.NET of the contest base_name, with or without the network.
// Returns what was wrong with a damaged one, for the notice line, or "".
std::string OpenStationLog(const std::string& base_name);
// For the key waits, while the position is on the network: takes in what the
// network thread received (now_ms on the monotonic clock), tells what went
// wrong once, and brings the station view up to date. Returns the QSOs new or
// corrected.
int TakeNetMessages(int64_t now_ms);
// Messages dropped for any reason.
uint32_t NetDropped();
// The station view's text as drawn at now_ms.
std::string StationViewText(int64_t now_ms);
