/*
 * Splits address text into host, port and TLS flag, and checks position names. ParseNetAddress
 * takes off the scheme, which also picks the default port, while ParseHostPort passes its text on
 * whole and demands a port; both rely on ParseHostAndPort for the split and the character checks.
 * Outputs are written only once the text has passed, so a false return leaves the caller's values
 * as they were.
 */
#include "contest/net_address.h"

#include <cstdlib>

namespace {

bool ParsePort(const std::string& text, int* port) {
  // Five characters at most keep the number below 100000, so strtol cannot overflow; the digit
  // loop then rules out the sign or leading blanks strtol would accept.
  if (text.empty() || text.size() > 5)
    return false;
  for (char c : text) {
    if (c < '0' || c > '9')
      return false;
  }
  long n = std::strtol(text.c_str(), nullptr, 10);
  if (n < 1 || n > 65535)
    return false;
  *port = static_cast<int>(n);
  return true;
}

bool IsHostChar(char c, bool in_brackets) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
      (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_')
    return true;
  return in_brackets && c == ':';
}

// "HOST[:PORT]" or "[IPV6][:PORT]"; *port is kept when the text names none
// and need_port is false.
bool ParseHostAndPort(const std::string& text, bool need_port,
                      std::string* host_out, int* port_out) {
  std::string host;
  int port = *port_out;
  bool has_port = false;
  if (!text.empty() && text[0] == '[') {
    size_t close = text.find(']');
    if (close == std::string::npos)
      return false;
    host = text.substr(1, close - 1);
    std::string after = text.substr(close + 1);
    // Behind the ']' comes either nothing or ':' and a port: "[::1]:1884" gives the host "::1" and
    // after ":1884".
    if (!after.empty()) {
      if (after[0] != ':' || !ParsePort(after.substr(1), &port))
        return false;
      has_port = true;
    }
    for (char c : host) {
      if (!IsHostChar(c, true))
        return false;
    }
  } else {
    // The first colon ends the host, so a bare "::1" has the port text ":1" and is refused; IPv6
    // needs the brackets.
    size_t colon = text.find(':');
    host = text.substr(0, colon);
    if (colon != std::string::npos) {
      if (!ParsePort(text.substr(colon + 1), &port))
        return false;
      has_port = true;
    }
    for (char c : host) {
      if (!IsHostChar(c, false))
        return false;
    }
  }
  if (host.empty() || host.size() > 253 || (need_port && !has_port))
    return false;
  *host_out = host;
  *port_out = port;
  return true;
}

}  // namespace

bool ParseNetAddress(const std::string& text, NetAddress* out) {
  NetAddress a;
  std::string rest;
  if (text.rfind("mqtt://", 0) == 0) {
    rest = text.substr(7);
    a.port = kMqttPort;
  } else if (text.rfind("mqtts://", 0) == 0) {
    rest = text.substr(8);
    a.tls = true;
    a.port = kMqttsPort;
  } else {
    return false;
  }
  // Just one closing slash is dropped. Another, or a path, stays in the text and fails the host or
  // port check.
  if (!rest.empty() && rest.back() == '/')
    rest.pop_back();
  if (!ParseHostAndPort(rest, false, &a.host, &a.port))
    return false;
  *out = a;
  return true;
}

bool ParseHostPort(const std::string& text, std::string* host, int* port) {
  return ParseHostAndPort(text, true, host, port);
}

bool IsStationName(const std::string& name) {
  if (name.empty() || name.size() > kMaxStationName)
    return false;
  for (char c : name) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
              (c >= '0' && c <= '9') || c == '-';
    if (!ok)
      return false;
  }
  return true;
}
