// A sender of datagrams to one destination, for the broadcasts that
// programs on the local network read (scoreboards, station displays).
#pragma once

#include <string_view>

struct DatagramSender {
  virtual ~DatagramSender() = default;
  // Sends one datagram without ever waiting. Returns 0, or the errno value
  // of what went wrong: ECONNREFUSED when nobody listens at the
  // destination (the datagram itself may still have gone), any other when
  // it could not be sent.
  virtual int Send(std::string_view data) = 0;
};
