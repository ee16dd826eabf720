#include "app/udp_broadcast.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "contest/contest_params.h"
#include "contest/log_table.h"
#include "platform/console_screen.h"
#include "platform/datagram_memory.h"
#include "testing/test_util.h"

namespace {

// What a datagram says, read back by an XML parser.
struct Said {
  std::string root, call, id, points, oldcall, freq, mode;
};
Said Read(const std::string& xml) {
  Said s;
  tinyxml2::XMLDocument doc;
  if (doc.Parse(xml.c_str(), xml.size()) != tinyxml2::XML_SUCCESS)
    return s;
  const tinyxml2::XMLElement* root = doc.RootElement();
  s.root = root->Name();
  auto text = [&](const char* name) {
    const tinyxml2::XMLElement* e = root->FirstChildElement(name);
    return std::string(e && e->GetText() ? e->GetText() : "");
  };
  s.call = text("call");
  s.id = text("ID");
  s.points = text("points");
  s.oldcall = text("oldcall");
  s.freq = text("Freq");
  s.mode = text("Mode");
  return s;
}

class UdpBroadcastTest : public LogWindowTest {
 protected:
  void TearDown() override {
    UdpBroadcastReset();
    LogWindowTest::TearDown();
  }
  // QSO n logged as the entry line logs it: its record written in place.
  void LogQso(int n, const char* call) {
    Slot(n).call.Set(call);
    Slot(n).band.Set("14 ");
    Slot(n).mode.Set("C");
    Slot(n).points = 3;
    Log.next_qso = n + 1;
    WriteLogRecord(n);
  }
  Said SentAt(size_t i) {
    return i < sink_.sent.size() ? Read(sink_.sent[i]) : Said{};
  }
  MemoryDatagrams sink_;
};

}  // namespace

TEST_F(UdpBroadcastTest, NewQsosAndCorrectionsGoOnceEach) {
  SetParamText(kParamOwnCall, "SP9ABC");
  LogQso(1, "SP1AA");  // logged before this run: not sent again
  StartUdpBroadcast(&sink_, "TEST", "A");
  LogQso(2, "DL1ABD");
  LogQso(3, "OK1AA");
  ASSERT_EQ(sink_.sent.size(), 2u);
  EXPECT_EQ(SentAt(0).root, "contactinfo");
  EXPECT_EQ(SentAt(0).call, "DL1ABD");
  EXPECT_EQ(SentAt(1).call, "OK1AA");
  EXPECT_NE(SentAt(0).id, SentAt(1).id);

  // A correction of QSO 2 and the re-scoring of QSO 1 it caused.
  Slot(2).call.Set("DL1ABC");
  Slot(1).points = 0;
  WriteChangedRecords();
  ASSERT_EQ(sink_.sent.size(), 4u);
  EXPECT_EQ(SentAt(2).root, "contactreplace");
  EXPECT_EQ(SentAt(2).call, "SP1AA");
  EXPECT_EQ(SentAt(2).points, "0");
  EXPECT_EQ(SentAt(3).root, "contactreplace");
  EXPECT_EQ(SentAt(3).call, "DL1ABC");
  EXPECT_EQ(SentAt(3).oldcall, "DL1ABD");
  EXPECT_EQ(SentAt(3).id, SentAt(0).id);
  // The whole log written at the exit changes nothing, so nothing goes.
  SaveLog();
  EXPECT_EQ(sink_.sent.size(), 4u);
}

TEST_F(UdpBroadcastTest, AFailureIsToldOnceAndTheLogGoesOn) {
  StartUdpBroadcast(&sink_, "TEST", "A");
  sink_.fail_with = ECONNREFUSED;
  LogQso(1, "SP1AA");
  LogQso(2, "SP2AA");
  UdpBroadcastKeyWait(0);
  EXPECT_NE(RowText(20).find("ROZGLASZANIE UDP: BRAK ODBIORCY"),
            std::string::npos)
      << RowText(20);
  EXPECT_EQ(ReadFile("TEST.LOG").size(), 2u * kQsoRecordSize);
  EXPECT_EQ(ReadFile("TEST.LOG").substr(kQsoRecordSize + 22, 5), "SP2AA");
  // Told once: the next key wait shows nothing new.
  FullScreenWindow();
  ClearWindow();
  LogQso(3, "SP3AA");
  UdpBroadcastKeyWait(250);
  EXPECT_EQ(RowText(20).find("UDP"), std::string::npos) << RowText(20);
  // Once a datagram goes through, a new failure is told again.
  sink_.fail_with = 0;
  LogQso(4, "SP4AA");
  sink_.fail_with = EHOSTUNREACH;
  LogQso(5, "SP5AA");
  UdpBroadcastKeyWait(500);
  EXPECT_NE(RowText(20).find("ROZGLASZANIE UDP NIE DOCHODZI"),
            std::string::npos)
      << RowText(20);
}

TEST_F(UdpBroadcastTest, RadioInfoOnEachMoveAndNowAndThen) {
  StartUdpBroadcast(&sink_, "TEST", "A");
  RigStatus st;
  st.connected = true;
  st.hz = 14025000;
  std::strcpy(st.mode, "CW");
  BroadcastRadio(st, 0);
  BroadcastRadio(st, 250);  // nothing moved
  st.hz = 14025100;
  BroadcastRadio(st, 500);
  std::strcpy(st.mode, "USB");
  BroadcastRadio(st, 750);
  BroadcastRadio(st, 750 + kRadioInfoRepeatMs);  // still there
  ASSERT_EQ(sink_.sent.size(), 4u);
  EXPECT_EQ(SentAt(0).root, "RadioInfo");
  EXPECT_EQ(SentAt(0).freq, "1402500");
  EXPECT_EQ(SentAt(1).freq, "1402510");
  EXPECT_EQ(SentAt(2).mode, "USB");
  EXPECT_EQ(SentAt(3).mode, "USB");
}
