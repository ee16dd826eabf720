// A broker's address and a position's name, as the network settings give
// them.
#pragma once

#include <string>

inline constexpr int kMqttPort = 1883;
inline constexpr int kMqttsPort = 8883;
inline constexpr size_t kMaxStationName = 8;

struct NetAddress {
  bool tls = false;  // mqtts://
  std::string host;
  int port = 0;
};

// "mqtt://HOST[:PORT]" or "mqtts://HOST[:PORT]" (an IPv6 host in
// brackets); the port defaults to 1883 and 8883. False for any other text.
bool ParseNetAddress(const std::string& text, NetAddress* out);
// "HOST:PORT" of a datagram's destination, HOST a name or an address (an
// IPv6 one in brackets), PORT 1 to 65535. False for any other text.
bool ParseHostPort(const std::string& text, std::string* host, int* port);
// Whether name can be a position's name: 1 to 8 letters, digits or '-',
// so it is one level of a topic and one field of a record.
bool IsStationName(const std::string& name);
