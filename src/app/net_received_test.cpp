/*
 * Plays position B of a station and feeds it messages from other positions through an in-memory
 * broker client. Each message passes through the network step and TakeNetMessages(), as in the key
 * waits, and the tests then look at the received QSOs, TEST.NET, the duplicate check, the
 * statistics and the screen. The own log in TEST.LOG has to stay untouched by whatever arrives.
 * Time is a plain number the tests advance, so the one-minute limit can be checked exactly.
 */
#include "app/net_received.h"

#include <gtest/gtest.h>

#include <cstring>

#include "app/net_station.h"
#include "app/worked_before.h"
#include "contest/band_mode.h"
#include "contest/net_log.h"
#include "platform/net_thread.h"
#include "rules/scoring.h"
#include "rules/statistics.h"
#include "testing/test_util.h"

namespace {

QsoRecord Record(int n, const char* call, const char* band = "14 ",
                 const char* mode = "C", int16_t points = 3) {
  QsoRecord r;
  // Zeroing gives the fields not set below an empty text; the tests also send the record's raw
  // bytes as a payload.
  std::memset(&r, 0, sizeof r);
  r.number.Set(SlotNumberText(n));
  r.date.Set("020127");
  r.time.Set("1215");
  r.band.Set(band);
  r.call.Set(call);
  r.rst_sent.Set("599");
  r.rst_received.Set("599");
  r.number_received.Set("001");
  r.mode.Set(mode);
  r.points = points;
  return r;
}

std::string Topic(const std::string& station, int n) {
  return QsoTopic("TEST", station, n);
}

// Position B of the station, its own log in TEST.LOG, on a broker in
// memory that delivers what the test feeds it.
class NetReceivedTest : public LogWindowTest {
 protected:
  void SetUp() override {
    LogWindowTest::SetUp();
    SwitchBand(4);  // 14 MHz
    SetCurrentMode(kModeCw);
    config_.on = true;
    config_.address.host = "127.0.0.1";
    config_.station = "B";
    // Reads TEST.NET before the network starts, so received QSOs have their file from the first
    // message on.
    OpenStationLog("TEST");
    StartNet(&client_, config_, "TEST", false);
    client_.SetConnected(true);
    // One network step after the connection comes up, before a test feeds its first message.
    NetStep(0);
  }
  void TearDown() override {
    // The network was started with a pointer to client_, so it is reset while the fixture still
    // exists.
    NetStationReset();
    LogWindowTest::TearDown();
  }
  // Logs QSO n as the position's own: slot, next number, cursor and file. Calls have to use rising
  // numbers, because n + 1 becomes the next QSO.
  void LogOwn(int n, const char* call) {
    Slot(n) = Record(n, call);
    Log.next_qso = n + 1;
    PlaceLogCursor(n + 1, Log.current_row());
    WriteLogRecord(n);
  }
  // The messages reach the position as the key waits take them in.
  int Deliver(const std::string& topic, const std::string& payload,
              bool retained = false) {
    // The three calls form the path of a message: broker to client, client to the queue, queue to
    // the received log. The result is the number of QSOs new or changed.
    client_.Feed(topic, payload, retained);
    NetStep(0);
    return TakeNetMessages(now_ms_);
  }
  int DeliverQso(const std::string& station, const QsoRecord& r,
                 int64_t hz = 0) {
    // The topic's number is taken from the record, since a message whose two numbers differ is
    // dropped. atoi skips the leading blanks of "   1".
    return Deliver(Topic(station, std::atoi(r.number.Get().c_str())),
                   NetPayload(r, station, hz));
  }
  NetConfig config_;
  MemoryMqttClient client_;
  int64_t now_ms_ = 1000000;
};

TEST_F(NetReceivedTest, AnotherPositionsQsoCountsForTheStation) {
  LogOwn(1, "DL1XYZ");
  EXPECT_EQ(DeliverQso("A", Record(1, "SP9ABC"), 14025000), 1);
  EXPECT_EQ(DeliverQso("A", Record(2, "OK1AA", "7.0")), 1);
  ASSERT_EQ(Received.qsos.size(), 2u);
  EXPECT_EQ(Received.qsos[0].station, "A");
  EXPECT_EQ(Received.qsos[0].hz, 14025000);
  EXPECT_EQ(ReadFile("TEST.NET"),
            NetEntry(Received.qsos[0]) + NetEntry(Received.qsos[1]));
  // An entry starts with the station in 8 characters, the number in 4 and the frequency in 12,
  // together 24.
  EXPECT_EQ(ReadFile("TEST.NET").substr(0, 24), "A          1    14025000");

  // A dupe on the band of A's QSO; the own log's verdict, which scores
  // B's QSO, stays its own.
  DupeCheck check = FindDuplicates("SP9ABC/P", "14 ", "C");
  // The call with /P still matches SP9ABC. Received and own duplicates are separate flags, and
  // here only the first is set.
  EXPECT_TRUE(check.received_duplicate);
  EXPECT_FALSE(check.duplicate);
  ASSERT_EQ(check.earlier.size(), 1u);
  // An index into Received.qsos, not a QSO number.
  EXPECT_EQ(check.earlier[0].received, 0);
  EXPECT_FALSE(FindDuplicates("SP9ABC", "21 ", "C").received_duplicate);
  EXPECT_FALSE(FindDuplicates("DL1XYZ", "14 ", "C").received_duplicate);
  EXPECT_TRUE(FindDuplicates("DL1XYZ", "14 ", "C").duplicate);

  // The worked-before window names the position, and the call turns red.
  PlaceLogCursor(Log.current(), 2);
  // False because the own log has no such QSO, though the window and the colour below do report
  // A's.
  EXPECT_FALSE(CheckDuplicate("SP9ABC", "14 ", "C"));
  EXPECT_EQ(RowText(23).substr(0, 32), "14   A:   1 1215 SP9ABC CW  599 ");
  // The low four bits are the text colour; 12 is light red.
  EXPECT_EQ(CellAttr(14, 11) & 0x0F, 12);

  // The fragment is found in OK1AA, entry 1 of the received QSOs; the search of the own log does
  // not return it.
  EXPECT_EQ(ReceivedPartialMatches("K1A"), std::vector<int>{1});
  EXPECT_TRUE(PartialMatches("K1A").empty());

  // The column shows B's own QSOs; the station's are both positions'.
  RecountStatistics(Log.next_qso);
  StatisticsRecord s = CollectStatistics(Log.next_qso);
  EXPECT_EQ(s.qsos, 1);
  EXPECT_EQ(s.points, 3);
  // One own QSO and two from A, at 3 points each, make 3 QSOs and 9 points.
  EXPECT_EQ(s.station_qsos, 3);
  EXPECT_EQ(s.station_points, 9);
  EXPECT_EQ(StationViewText(now_ms_), " SIEC: A  STACJA: 3 QSO ");
  EXPECT_EQ(CellsText(kStationViewX, kStationViewY, 24),
            " SIEC: A  STACJA: 3 QSO ");
  // B's serial numbers are its own.
  EXPECT_EQ(Log.next_qso, 2);
}

TEST_F(NetReceivedTest, ACorrectionReplacesTheCopyAndTheFileKeepsTheLatest) {
  DeliverQso("A", Record(1, "SP9ABC"));
  // Station and number identify a QSO, so another call under A's number 1 is a correction and
  // counts as a change.
  EXPECT_EQ(DeliverQso("A", Record(1, "SP9ABD")), 1);
  // The broker's kept copy sent again on reconnecting changes nothing.
  EXPECT_EQ(
      Deliver(Topic("A", 1), NetPayload(Record(1, "SP9ABD"), "A", 0), true), 0);
  ASSERT_EQ(Received.qsos.size(), 1u);
  EXPECT_EQ(Received.qsos[0].record.call.Get(), "SP9ABD");
  // Corrections are appended: the file holds both versions while memory holds one. The repeated
  // copy added nothing.
  EXPECT_EQ(ReadFile("TEST.NET").size(), 2u * kNetEntrySize);
  EXPECT_FALSE(FindDuplicates("SP9ABC", "14 ", "C").received_duplicate);

  // A record of 72 bytes alone, as an older position sends it, is taken.
  QsoRecord r = Record(4, "LY2AA");
  // Without a station in the payload, the topic alone names the position.
  EXPECT_EQ(Deliver(Topic("C2", 4),
                    std::string(reinterpret_cast<const char*>(&r), 72)),
            1);

  // At the next start the file alone gives them back, the latest counting.
  std::string notice = OpenStationLog("TEST");
  EXPECT_EQ(notice, "");
  // Three entries in the file, two of them for A's number 1, give two QSOs.
  ASSERT_EQ(Received.qsos.size(), 2u);
  EXPECT_EQ(Received.qsos[0].record.call.Get(), "SP9ABD");
  EXPECT_EQ(Received.qsos[1].station, "C2");
  EXPECT_EQ(Received.stations, (std::vector<std::string>{"A", "C2"}));
}

TEST_F(NetReceivedTest, ADamagedFileCostsOnlyItsDamagedEntries) {
  ReceivedQso good;
  good.station = "A";
  good.number = 1;
  good.record = Record(1, "SP9ABC");
  ReceivedQso bad = good;
  bad.number = 2;
  // The control byte inside the call is what makes this entry damaged.
  bad.record = Record(2, "SP9\x01XY");
  std::string second = NetEntry(good);
  second.replace(0, 8, "A       ");
  second.replace(8, 4, "   3");
  // The record begins at byte 24 with a length byte and the number's text. It has to become 3 as
  // well, to agree with the number at byte 8.
  std::memcpy(&second[24], "\x04\x20\x20\x20\x33", 5);
  WriteFile("TEST.NET",
            NetEntry(good) + NetEntry(bad) + second + std::string(50, 'x'));
  std::string notice = OpenStationLog("TEST");
  // The entry with the bad call is one, the 50 stray bytes at the end are the other. The good
  // entry between them is kept.
  EXPECT_EQ(notice, "TEST.NET: pominieto 2 uszkodzonych wpisow");
  ASSERT_EQ(Received.qsos.size(), 2u);
  EXPECT_EQ(Received.qsos[1].number, 3);
  // Written again whole, so that new entries start at an entry's place.
  EXPECT_EQ(ReadFile("TEST.NET"),
            NetEntry(Received.qsos[0]) + NetEntry(Received.qsos[1]));
  EXPECT_EQ(ReadFile("TEST.LOG"), "");

  // Nothing here is readable as an entry, so all three are counted and the list ends up empty.
  WriteFile("TEST.NET", std::string(3 * kNetEntrySize, '\xff'));
  EXPECT_EQ(OpenStationLog("TEST"),
            "TEST.NET: pominieto 3 uszkodzonych wpisow");
  EXPECT_TRUE(Received.qsos.empty());
}

TEST_F(NetReceivedTest, HostileMessagesAreDroppedAndCountedAndChangeNothing) {
  LogOwn(1, "DL1XYZ");
  DeliverQso("A", Record(1, "SP9ABC"));
  // Taken after one good message, so that the comparison at the end covers files that are not
  // empty.
  const std::string log = ReadFile("TEST.LOG"), net = ReadFile("TEST.NET");
  QsoRecord r = Record(2, "OK1AA");
  std::string rec(reinterpret_cast<const char*>(&r), 72);
  // Overwrites bytes of the raw record in place and adds A as sender, matching the topic. Byte 17
  // is the band's length byte and 21 the call's, so 23 is the call's second character.
  auto with = [&](size_t at, const std::string& bytes) {
    std::string p = rec;
    p.replace(at, bytes.size(), bytes);
    return p + "|A";
  };
  // The reason names the counter the message has to raise. In the two forged cases the payload's
  // sender, X or B, differs from the A in the topic.
  static const struct {
    const char* what;
    std::string topic, payload;
    int reason;
  } cases[] = {
      {"short", Topic("A", 2), rec.substr(0, 71), kNetMessageLength},
      {"empty", Topic("A", 2), "", kNetMessageLength},
      {"tail", Topic("A", 2), rec + "xyz", kNetMessageLength},
      {"another contest", QsoTopic("OTHER", "A", 2), rec, kNetMessageTopic},
      {"no qso level", "zelmont/TEST/A/x/2", rec, kNetMessageTopic},
      {"bad name", Topic("a b", 2), rec, kNetMessageTopic},
      {"forged", Topic("A", 2), rec + "|X", kNetMessageForged},
      {"claims own", Topic("A", 2), rec + "|B", kNetMessageForged},
      {"number 0", Topic("A", 0), rec, kNetMessageNumber},
      {"number 1001", Topic("A", 1001), rec, kNetMessageNumber},
      {"number text", Topic("A", 2) + "x", rec, kNetMessageNumber},
      {"other number", Topic("A", 3), rec, kNetMessageNumber},
      {"control byte", Topic("A", 2), with(23, "\x07"), kNetMessageRecord},
      {"length byte", Topic("A", 2), with(21, "\x20"), kNetMessageRecord},
      {"empty call", Topic("A", 2), with(21, std::string(1, '\0')),
       kNetMessageRecord},
      {"band", Topic("A", 2),
       with(17,
            "\x03"
            "9.9"),
       kNetMessageRecord},
      {"frequency", Topic("A", 2), rec + "|A|14x", kNetMessageFrequency},
      {"long frequency", Topic("A", 2), rec + "|A|999999999999",
       kNetMessageFrequency},
  };
  uint32_t dropped = 0;
  for (const auto& c : cases) {
    EXPECT_EQ(Deliver(c.topic, c.payload), 0) << c.what;
    ++dropped;
    EXPECT_EQ(NetReceived.dropped[c.reason] > 0, true) << c.what;
    // The total has to rise by exactly one per message, so none is counted twice.
    EXPECT_EQ(NetDropped(), dropped) << c.what;
  }
  // Too big for the network thread: dropped before it is looked at.
  Deliver(Topic("A", 2), std::string(kMaxNetPayload + 1, 'x'));
  // Counted in too_big rather than under a reason, but NetDropped() adds it in.
  EXPECT_EQ(NetDropped(), dropped + 1);
  // The own QSO coming back from the broker is no fault.
  Deliver(Topic("B", 1), NetPayload(Slot(1), "B", 0));
  EXPECT_EQ(NetDropped(), dropped + 1);

  EXPECT_EQ(Received.qsos.size(), 1u);
  EXPECT_EQ(ReadFile("TEST.LOG"), log);
  EXPECT_EQ(ReadFile("TEST.NET"), net);
  EXPECT_EQ(Log.next_qso, 2);
  // Told once for each kind, not for each message.
  EXPECT_EQ(RowText(20).substr(13, 33), " SIEC: ODRZUCONO ZA DLUGA WIADOMO");
  // 18 cases and the oversized message make 19; the 2 QSOs are the own one and A's.
  EXPECT_EQ(StationViewText(now_ms_), " SIEC: A  STACJA: 2 QSO  ODRZ: 19 ");
}

TEST_F(NetReceivedTest, TheViewListsThePositionsHeardInTheLastMinute) {
  DeliverQso("A", Record(1, "SP9ABC"));
  // Puts A's last message 30 seconds before C's.
  now_ms_ += 30000;
  DeliverQso("C", Record(1, "SP9ABC"));
  // A kept copy tells nothing of whether its position is there now.
  Deliver(Topic("D", 1), NetPayload(Record(1, "SP9ABC"), "D", 0), true);
  // D's QSO counts for the station, though D is not listed. The same call from three positions
  // makes three QSOs.
  EXPECT_EQ(StationViewText(now_ms_), " SIEC: A C  STACJA: 3 QSO ");
  // By then A's message is 70 seconds old and C's 40, with the limit at 60.
  EXPECT_EQ(StationViewText(now_ms_ + 40000), " SIEC: C  STACJA: 3 QSO ");
  client_.SetConnected(false);
  NetStep(0);
  // The view's text asks for the connection itself; the notice on row 20 needs this call.
  TakeNetMessages(now_ms_);
  EXPECT_EQ(StationViewText(now_ms_), " SIEC: BRAK POLACZENIA  STACJA: 3 QSO ");
  EXPECT_EQ(RowText(20).substr(13, 34), " SIEC: BRAK POLACZENIA Z SERWEREM ");
}

}  // namespace
