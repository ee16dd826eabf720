// Whole sessions in process: the files a session starts on, what it writes
// while the operator types and keys, and what the next session finds.
#include <string>
#include <vector>

#include "app/command_words.h"
#include "contest/band_mode.h"
#include "contest/log_table.h"
#include "contest/settings.h"
#include "contest/station_settings.h"
#include "platform/keys.h"
#include "platform/ports.h"
#include "testing/contest_run.h"

namespace {

constexpr uint16_t kCom1Control = 0x3F8 + 4;  // DTR: the key

class SessionRunTest : public ContestRunTest {};

bool ShownOnScreen(const std::string& text) {
  for (int y = 1; y <= 25; ++y) {
    if (RowText(y).find(text) != std::string::npos)
      return true;
  }
  return false;
}

TEST_F(SessionRunTest, AQsoAddedToALogIsOnDiskKeyedAndBackNextSession) {
  Start(TestPar(), Crlf({"pkt_za_qso_cw=3", "pkt_za_qso_ssb=1"}),
        TestLogBytes(3));
  Qso(2, kModeCw, "SP9XYZ", "KR");
  ASSERT_EQ(Log.next_qso, 5);
  EXPECT_EQ(ReadFile("TEST.LOG"), TestLogBytes(3) + LogBytes(Slot(4)));

  RecordPortEvents(true);
  console_.PushKey(kKeyF1);  // message 1 on the key line
  Type("");
  Ticks(200);
  int downs = 0;
  for (const PortEvent& e : PortEvents())
    downs += e.port == "COM1" && e.line == 0 && e.level == 1;
  EXPECT_GT(downs, 0) << "F1 keyed nothing";
  Exit();
  EXPECT_EQ(ReadRegister(kCom1Control) & 3, 0) << "the exit left a line up";
  RecordPortEvents(false);

  Start();
  EXPECT_EQ(Log.next_qso, 5);
  EXPECT_EQ(Slot(4).call.Get(), "SP9XYZ");
  EXPECT_TRUE(ShownOnScreen(" SP9XYZ "));
}

TEST_F(SessionRunTest, TheSidetoneAsLastSetComesBackAtTheNextStart) {
  Start(TestPar());
  EXPECT_TRUE(ShownOnScreen("TON CW     : 500 Hz"));
  SetStationSettingsFile(Path("station.conf"));
  Type("DZW700\r");  // off, pitch 700
  EXPECT_EQ(ReadFile("station.conf"), "sidetone = off\nsidetone-hz = 700\n");

  // As a crash leaves it: no exit, the next start reads the station file.
  StationSettings station;
  std::string err;
  std::vector<std::string> warnings;
  ASSERT_EQ(
      ParseStationSettings(ReadFile("station.conf"), &station, &warnings, &err),
      kStationOk)
      << err;
  cmd_.station = station;
  Start();
  EXPECT_FALSE(SidetoneOn);
  EXPECT_EQ(SidetoneHz, 700);
  EXPECT_TRUE(ShownOnScreen("TON CW     : WYL"));
  Type("DZW\r");
  EXPECT_TRUE(SidetoneOn);
  EXPECT_TRUE(ShownOnScreen("TON CW     : 700 Hz"));
}

}  // namespace
