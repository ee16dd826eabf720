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
  for (const char* bad : {"", "ABCDEFGHI", "A/B", "A+", "#", "A B", "\xC4"})
    EXPECT_FALSE(IsStationName(bad)) << bad;
}
