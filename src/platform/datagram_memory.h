// Datagrams kept in memory, for the tests of what is sent when.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/datagram.h"

class MemoryDatagrams : public DatagramSender {
 public:
  int Send(std::string_view data) override;

  std::vector<std::string> sent;
  // What the next sends return; a datagram is kept unless it is an error
  // other than ECONNREFUSED.
  int fail_with = 0;
};
