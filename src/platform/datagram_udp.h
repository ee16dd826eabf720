// Datagrams over UDP from a non-blocking socket connected to the
// destination, so that an absent listener is reported back.
#pragma once

#include <string>
#include <string_view>

#include "platform/datagram.h"

class UdpSender : public DatagramSender {
 public:
  UdpSender() = default;
  UdpSender(const UdpSender&) = delete;
  UdpSender& operator=(const UdpSender&) = delete;
  ~UdpSender() override;

  // Resolves host (a name or an address) once and opens the socket to
  // host:port; a broadcast address is allowed. Returns 0, or an errno or
  // resolver value with the reason in *err.
  int Open(const std::string& host, int port, std::string* err);
  int Send(std::string_view data) override;
  void Close();
  bool IsOpen() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};
