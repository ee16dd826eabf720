#include "platform/datagram_udp.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace {

// A listener on 127.0.0.1 and a port the system chose.
class Listener {
 public:
  Listener() {
    fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
  }
  ~Listener() { Close(); }
  void Close() {
    if (fd_ >= 0)
      close(fd_);
    fd_ = -1;
  }
  int port() const { return port_; }
  // A datagram that arrived, "" when none is there.
  std::string Take() {
    char buffer[2048];
    ssize_t n = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : "";
  }

 private:
  int fd_ = -1;
  int port_ = 0;
};

}  // namespace

TEST(UdpSenderTest, SendsToTheListenerAndHearsWhenNoneIsThere) {
  Listener listener;
  UdpSender sender;
  std::string err;
  ASSERT_EQ(sender.Open("127.0.0.1", listener.port(), &err), 0) << err;
  EXPECT_EQ(sender.Send("<contactinfo/>"), 0);
  EXPECT_EQ(listener.Take(), "<contactinfo/>");
  listener.Close();
  // Nobody on the port now: the sender says so, once per datagram, and
  // keeps sending.
  EXPECT_EQ(sender.Send("a"), ECONNREFUSED);
  EXPECT_EQ(sender.Send("b"), ECONNREFUSED);
  // A name is resolved as well as an address.
  Listener again;
  UdpSender named;
  ASSERT_EQ(named.Open("localhost", again.port(), &err), 0) << err;
  EXPECT_EQ(named.Send("c"), 0);
  EXPECT_EQ(again.Take(), "c");
}

TEST(UdpSenderTest, AHostThatDoesNotResolveIsNamed) {
  UdpSender sender;
  std::string err;
  EXPECT_NE(sender.Open("scoreboard.invalid", 12060, &err), 0);
  EXPECT_NE(err.find("scoreboard.invalid"), std::string::npos) << err;
  EXPECT_FALSE(sender.IsOpen());
  EXPECT_EQ(sender.Send("x"), EBADF);
}
