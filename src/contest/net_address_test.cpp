/*
 * Runs the parsers over tables of texts, each row holding the expected verdict and, for accepted
 * text, the expected parts. The host and port of a row that must be refused are fillers and are
 * not compared.
 */
#include "contest/net_address.h"

#include <gtest/gtest.h>

TEST(NetAddressTest, BrokerAddresses) {
  static const struct {
    const char* text;
    bool ok, tls;
    const char* host;
    int port;
  } cases[] = {
      {"mqtt://127.0.0.1:18830", true, false, "127.0.0.1", 18830},
      {"mqtt://broker.local", true, false, "broker.local", 1883},
      {"mqtts://broker.local", true, true, "broker.local", 8883},
      {"mqtts://broker.local:9000/", true, true, "broker.local", 9000},
      {"mqtt://[::1]:1884", true, false, "::1", 1884},
      {"mqtt://[::1]", true, false, "::1", 1883},
      {"tcp://broker:1883", false, false, "", 0},
      {"broker:1883", false, false, "", 0},
      {"mqtt://", false, false, "", 0},
      {"mqtt://:1883", false, false, "", 0},
      {"mqtt://host:0", false, false, "", 0},
      {"mqtt://host:65536", false, false, "", 0},
      {"mqtt://host:12x", false, false, "", 0},
      {"mqtt://host:", false, false, "", 0},
      {"mqtt://us er@host", false, false, "", 0},
      {"mqtt://host/path", false, false, "", 0},
      {"mqtt://[::1", false, false, "", 0},
  };
  // A wrong verdict ends the test at once, as ASSERT_EQ returns from it; a wrong part is reported
  // with its text and the loop goes on.
  for (const auto& c : cases) {
    NetAddress a;
    ASSERT_EQ(ParseNetAddress(c.text, &a), c.ok) << c.text;
    if (!c.ok)
      continue;
    EXPECT_EQ(a.tls, c.tls) << c.text;
    EXPECT_EQ(a.host, c.host) << c.text;
    EXPECT_EQ(a.port, c.port) << c.text;
  }
  for (const char* good : {"A", "B2", "FIELD-1", "abcdefgh"})
    EXPECT_TRUE(IsStationName(good)) << good;
  // Nine letters are one over the limit. '/' separates the levels of an MQTT topic and '+' and '#'
  // are its wildcards, so a name holding one would change what the topic means.
  for (const char* bad : {"", "ABCDEFGHI", "A/B", "A+", "#", "A B", "\xC4"})
    EXPECT_FALSE(IsStationName(bad)) << bad;
}

TEST(NetAddressTest, DatagramDestinations) {
  static const struct {
    const char* text;
    bool ok;
    const char* host;
    int port;
  } cases[] = {
      {"127.0.0.1:12060", true, "127.0.0.1", 12060},
      {"scoreboard.local:1", true, "scoreboard.local", 1},
      {"192.168.1.255:65535", true, "192.168.1.255", 65535},
      {"[::1]:12060", true, "::1", 12060},
      {"127.0.0.1", false, "", 0},
      {"[::1]", false, "", 0},
      {":12060", false, "", 0},
      {"host:0", false, "", 0},
      {"host:65536", false, "", 0},
      {"host:", false, "", 0},
      {"udp://host:12060", false, "", 0},
      {"ho st:12060", false, "", 0},
  };
  for (const auto& c : cases) {
    std::string host;
    int port = 0;
    // The port bounds are tried from both sides: 1 and 65535 pass, 0 and 65536 do not.
    ASSERT_EQ(ParseHostPort(c.text, &host, &port), c.ok) << c.text;
    if (!c.ok)
      continue;
    EXPECT_EQ(host, c.host) << c.text;
    EXPECT_EQ(port, c.port) << c.text;
  }
}
