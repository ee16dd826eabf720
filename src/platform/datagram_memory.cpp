/*
 * Records datagrams in sending order instead of transmitting them.
 */
#include "platform/datagram_memory.h"

#include <cerrno>

int MemoryDatagrams::Send(std::string_view data) {
  if (fail_with == 0 || fail_with == ECONNREFUSED)
    sent.emplace_back(data);
  // Not reset here, so later sends return it too.
  return fail_with;
}
