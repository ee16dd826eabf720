#include "app/net_station.h"

#include <gtest/gtest.h>

#include "contest/frequency_log.h"
#include "contest/log_table.h"
#include "platform/net_thread.h"
#include "testing/test_util.h"

namespace {

class NetStationTest : public LogWindowTest {
 protected:
  void SetUp() override {
    LogWindowTest::SetUp();
    config_.on = true;
    config_.address.host = "127.0.0.1";
    config_.address.port = 1883;
    config_.station = "A";
  }
  // The client goes with the fixture: nothing may be left pointing at it.
  void TearDown() override {
    NetStationReset();
    LogWindowTest::TearDown();
  }
  // QSO n logged as the entry line logs it: its record written in place.
  void LogQso(int n, const char* call) {
    Slot(n).call.Set(call);
    Slot(n).band.Set("14 ");
    Slot(n).mode.Set("C");
    Log.next_qso = n + 1;
    WriteLogRecord(n);
  }
  std::string FileRecord(int n) {
    return ReadFile("TEST.LOG")
        .substr((n - 1) * kQsoRecordSize, kQsoRecordSize);
  }
  std::string PublishedAt(size_t i) {
    return i < client_.published.size() ? client_.published[i].first : "";
  }
  NetConfig config_;
  MemoryMqttClient client_;
};

TEST_F(NetStationTest, EachRecordIsPublishedAsItIsOnDisk) {
  LogQso(1, "SP9ABC");
  LogQso(2, "DL1XYZ");
  // A restart: what the log holds goes again.
  StartNet(&client_, config_, "TEST", false);
  client_.SetConnected(true);
  NetStep(0);
  EXPECT_EQ(client_.options.client_id, "zelmont-TEST-A");
  EXPECT_EQ(client_.subscribed,
            std::vector<std::string>{"zelmont/TEST/+/qso/+"});
  ASSERT_EQ(client_.published.size(), 2u);
  EXPECT_EQ(PublishedAt(0), "zelmont/TEST/A/qso/1");
  EXPECT_EQ(client_.published[0].second, FileRecord(1) + "|A");
  EXPECT_EQ(client_.published[1].second, FileRecord(2) + "|A");

  LogQso(3, "OK1AA");
  NetStep(0);
  ASSERT_EQ(client_.published.size(), 3u);
  EXPECT_EQ(PublishedAt(2), "zelmont/TEST/A/qso/3");
  EXPECT_EQ(client_.published[2].second, FileRecord(3) + "|A");
  EXPECT_EQ(client_.published[2].second.substr(21, 6), "\x05OK1AA");

  // A correction goes out on the same topic, as the file now holds it.
  Slot(2).call.Set("DL1XY");
  WriteChangedRecords();
  NetStep(0);
  ASSERT_EQ(client_.published.size(), 4u);
  EXPECT_EQ(PublishedAt(3), "zelmont/TEST/A/qso/2");
  EXPECT_EQ(client_.published[3].second, FileRecord(2) + "|A");

  // The exit's save sends the whole log once more.
  SaveLog();
  StopNet();
  ASSERT_EQ(client_.published.size(), 7u);
  EXPECT_EQ(PublishedAt(6), "zelmont/TEST/A/qso/3");
  EXPECT_FALSE(client_.started);
}

TEST_F(NetStationTest, TheFrequencyFollowsTheRecordWhenKnown) {
  SetQsoFrequencySource([]() -> int64_t { return 14025000; });
  OpenFrequencyLog("TEST.FRQ", 0);
  StartNet(&client_, config_, "TEST", false);
  client_.SetConnected(true);
  // A new QSO reaches the disk before its frequency is kept: the source
  // gives it.
  Slot(1).call.Set("SP9ABC");
  Slot(1).band.Set("14 ");
  Slot(1).mode.Set("C");
  WriteLogRecord(1);
  RecordQsoFrequency(1, 14025000);
  Log.next_qso = 2;
  NetStep(0);
  ASSERT_EQ(client_.published.size(), 1u);
  EXPECT_EQ(client_.published[0].second, FileRecord(1) + "|A|14025000");
  // A correction takes the kept one; an unknown one is left out.
  SetQsoFrequencySource(nullptr);
  RecordQsoFrequency(1, 14026500);
  Slot(1).call.Set("SP9ABD");
  LogQso(2, "DL1XYZ");
  WriteChangedRecords();
  NetStep(0);
  ASSERT_EQ(client_.published.size(), 3u);
  EXPECT_EQ(client_.published[1].second, FileRecord(2) + "|A");
  EXPECT_EQ(client_.published[2].second, FileRecord(1) + "|A|14026500");
}

TEST_F(NetStationTest, NothingWithoutTheNetwork) {
  LogQso(1, "SP9ABC");
  StationSettings none;
  StartNetFromSettings(none, "TEST");
  LogQso(2, "DL1XYZ");
  EXPECT_FALSE(NetStatusCopy().active);
  EXPECT_FALSE(client_.started);
  EXPECT_EQ(QsoTopic("TEST", "B2", 12), "zelmont/TEST/B2/qso/12");
}

}  // namespace
