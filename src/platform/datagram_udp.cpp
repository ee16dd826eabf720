#include "platform/datagram_udp.h"

#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

UdpSender::~UdpSender() {
  Close();
}

int UdpSender::Open(const std::string& host, int port, std::string* err) {
  Close();
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_DGRAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  std::string service = std::to_string(port);
  int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
  if (rc != 0) {
    *err = host + ": " +
           (rc == EAI_SYSTEM ? std::strerror(errno) : gai_strerror(rc));
    return rc == EAI_SYSTEM ? errno : EHOSTUNREACH;
  }
  int error = EHOSTUNREACH;
  for (addrinfo* a = found; a != nullptr; a = a->ai_next) {
    int fd = socket(a->ai_family, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
      error = errno;
      continue;
    }
    // Scoreboards on the whole subnet are reached by its broadcast
    // address, which the socket refuses unless allowed.
    int on = 1;
    if (a->ai_family == AF_INET)
      setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    // Connected, the socket hears of a port nobody listens on.
    if (connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
      fd_ = fd;
      break;
    }
    error = errno;
    close(fd);
  }
  freeaddrinfo(found);
  if (fd_ < 0) {
    *err = host + ": " + std::strerror(error);
    return error;
  }
  return 0;
}

int UdpSender::Send(std::string_view data) {
  if (fd_ < 0)
    return EBADF;
  ssize_t n = send(fd_, data.data(), data.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
  bool refused = false;
  if (n < 0 && errno == ECONNREFUSED) {
    // The refusal of an earlier datagram: this one goes all the same, so
    // a listener started meanwhile gets it.
    refused = true;
    n = send(fd_, data.data(), data.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
  }
  if (n < 0)
    return errno;
  // On this machine the refusal of this datagram is back already.
  int pending = 0;
  socklen_t len = sizeof pending;
  if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &pending, &len) == 0 &&
      pending == ECONNREFUSED)
    refused = true;
  return refused ? ECONNREFUSED : 0;
}

void UdpSender::Close() {
  if (fd_ >= 0)
    close(fd_);
  fd_ = -1;
}
