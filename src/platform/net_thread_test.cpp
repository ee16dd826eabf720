/*
 * Drives NetStep by hand on the test's own thread, with an in-memory client in place of a broker,
 * so each test chooses when the connection changes and messages arrive. The checks then compare
 * what reached the client, what NetTakeReceived hands over and the status counters.
 */
#include "platform/net_thread.h"

#include <gtest/gtest.h>

namespace {

using Published = std::vector<std::pair<std::string, std::string>>;

class NetStepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NetThreadReset();
    MqttOptions options;
    options.host = "127.0.0.1";
    options.client_id = "zelmont-TEST-A";
    NetAttach(&client_, options, "zelmont/TEST/+/qso/+");
  }
  // The global state keeps a plain pointer to client_, so it must be reset before the fixture
  // destroys the client.
  void TearDown() override { NetThreadReset(); }
  MemoryMqttClient client_;
};

TEST_F(NetStepTest, WhatWasGivenIsPublishedOnEachConnection) {
  EXPECT_FALSE(client_.started);  // only on the network thread
  NetPublish("t/1", "one");
  NetPublish("t/2", "two");
  NetStep(0);  // no broker yet: kept, nothing sent
  EXPECT_TRUE(client_.started);
  EXPECT_EQ(client_.options.client_id, "zelmont-TEST-A");
  EXPECT_TRUE(client_.published.empty());
  client_.SetConnected(true);
  NetStep(0);
  EXPECT_EQ(client_.subscribed,
            std::vector<std::string>{"zelmont/TEST/+/qso/+"});
  // The first step already emptied the queue, so these two come from the kept map, in topic order.
  EXPECT_EQ(client_.published, (Published{{"t/1", "one"}, {"t/2", "two"}}));
  NetPublish("t/1", "one corrected");
  NetStep(0);
  EXPECT_EQ(client_.published.back(),
            (std::pair<std::string, std::string>{"t/1", "one corrected"}));
  // The broker goes away and comes back: all of it again, as it is now.
  client_.SetConnected(false);
  NetStep(0);
  client_.published.clear();
  NetPublish("t/3", "three");
  NetStep(0);
  EXPECT_TRUE(client_.published.empty());
  client_.SetConnected(true);
  NetStep(0);
  EXPECT_EQ(
      client_.published,
      (Published{{"t/1", "one corrected"}, {"t/2", "two"}, {"t/3", "three"}}));
  NetStatus s = NetStatusCopy();
  EXPECT_TRUE(s.connected);
  EXPECT_EQ(s.connections, 2u);
  EXPECT_EQ(s.losses, 1u);
  // Two on the first connection, one for the correction and three on the second connection: 2 + 1
  // + 3 = 6.
  EXPECT_EQ(s.published, 6u);
}

// The oversized topic and payload are each one byte over their limit, 129 and 513 bytes. An empty
// payload is an ordinary message and must come through.
TEST_F(NetStepTest, OversizedMessagesAreDroppedAndCounted) {
  client_.SetConnected(true);
  client_.Feed("zelmont/TEST/B/qso/1", std::string(72, 'x'));
  client_.Feed(std::string(kMaxNetTopic + 1, 't'), "x");
  client_.Feed("zelmont/TEST/B/qso/2", std::string(kMaxNetPayload + 1, 'x'));
  client_.Feed("zelmont/TEST/B/qso/3", "");
  NetStep(0);
  std::vector<NetMessage> got;
  NetTakeReceived(&got);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].topic, "zelmont/TEST/B/qso/1");
  EXPECT_EQ(got[0].payload.size(), 72u);
  EXPECT_EQ(got[1].payload, "");
  NetTakeReceived(&got);
  EXPECT_TRUE(got.empty());
  NetStatus s = NetStatusCopy();
  EXPECT_EQ(s.received, 2u);
  EXPECT_EQ(s.dropped, 2u);
}

// The reset attaches a null client, which leaves active false, so NetPublish discards the message.
TEST(NetThreadTest, NothingIsQueuedWithoutAClient) {
  NetThreadReset();
  NetPublish("t/1", "one");
  EXPECT_FALSE(NetStatusCopy().active);
  std::vector<NetMessage> got;
  NetTakeReceived(&got);
  EXPECT_TRUE(got.empty());
}

}  // namespace
