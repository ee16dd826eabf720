#include "app/rig_follow.h"

#include <gtest/gtest.h>

#include "app/entry_loop.h"
#include "contest/band_mode.h"
#include "contest/frequency_log.h"
#include "contest/log_table.h"
#include "platform/console_screen.h"
#include "platform/rig_thread.h"
#include "testing/contest_run.h"

namespace {

TEST(RigFollowTest, BandsModesAndTypedFrequencies) {
  static const struct {
    int64_t hz;
    int band;
  } bands[] = {
      {1799999, 0},    {1800000, 1},  {3525000, 2},   {3999999, 2},
      {7025000, 3},    {10110000, 0}, {14250000, 4},  {21030000, 5},
      {29700000, 6},   {50100000, 7}, {144300000, 8}, {432100000, 9},
      {1296000000, 0},
  };
  for (const auto& c : bands)
    EXPECT_EQ(BandOfFrequency(c.hz), c.band) << c.hz;
  static const struct {
    const char* mode;
    int ours;
  } modes[] = {{"CW", kModeCw},   {"CWR", kModeCw}, {"USB", kModeSsb},
               {"LSB", kModeSsb}, {"FM", kModeFm},  {"AM", 0},
               {"RTTY", 0},       {"PKTUSB", 0},    {"", 0}};
  for (const auto& c : modes)
    EXPECT_EQ(ModeOfRigMode(c.mode), c.ours) << c.mode;
  static const struct {
    const char* text;
    int64_t hz;
  } typed[] = {
      {"14025", 14025000},   {"7012.5", 7012500},   {"1800", 1800000},
      {"450000", 450000000}, {"3525.125", 3525125}, {"1799", 0},
      {"450001", 0},         {"3525.1255", 0},      {"14.025", 0},
      {"7012.", 0},          {".7012", 0},          {"70.12.5", 0},
      {"SP5AAA", 0},         {"14025A", 0},         {"", 0},
      {"COM2", 0},
  };
  for (const auto& c : typed)
    EXPECT_EQ(TypedFrequencyHz(c.text), c.hz) << c.text;
}

TEST(RigFollowTest, TheKeyLinesDeviceOpensWithItsLinesOff) {
  StationSettings s;
  SetStationValue(&s, "rig-model", "1035");
  SetStationValue(&s, "rig-port", "/dev/ttyUSB0");
  SetStationValue(&s, "rig-speed", "38400");
  SetStationValue(&s, "rig-conf", "ptt_type=RIG,serial_handshake=None");
  RigConfig config;
  std::string err;
  ASSERT_TRUE(RigConfigOf(s, "/dev/ttyUSB0", &config, &err)) << err;
  EXPECT_EQ(config.model, 1035);
  EXPECT_EQ(config.port, "/dev/ttyUSB0");
  EXPECT_EQ(config.speed, 38400);
  using Conf = std::vector<std::pair<std::string, std::string>>;
  // The operator's settings come last and win (CAT PTT asked for here).
  EXPECT_EQ(config.conf, (Conf{{"dtr_state", "OFF"},
                               {"rts_state", "OFF"},
                               {"ptt_type", "None"},
                               {"ptt_type", "RIG"},
                               {"serial_handshake", "None"}}));
  ASSERT_TRUE(RigConfigOf(s, "/dev/ttyS0", &config, &err));
  EXPECT_EQ(config.conf,
            (Conf{{"ptt_type", "RIG"}, {"serial_handshake", "None"}}));
  SetStationValue(&s, "rig-conf", "ptt_type=RIG,,x");
  EXPECT_FALSE(RigConfigOf(s, "", &config, &err));
  EXPECT_EQ(err, "rig-conf: '' nie jest USTAWIENIE=WARTOSC");
  ASSERT_TRUE(RigConfigOf(StationSettings{}, "", &config, &err));
  EXPECT_EQ(config.model, 0);  // no rig control
}

// The QSO fields of slot n as the .LOG has them.
std::string BandOf(int n) {
  return Slot(n).band.Get();
}
std::string ModeOf(int n) {
  return Slot(n).mode.Get();
}

struct KeyWaitScript {
  MemoryRig* rig = nullptr;
  MemoryConsole* console = nullptr;
  int waits = 0;
};
KeyWaitScript script;

class RigFollowRunTest : public ContestRunTest {
 protected:
  void StartWithRig() {
    Start(TestPar());
    RigAttach(&rig_, RigConfig{1, "", 0, {}});
    RigFollow.on = true;
    Radio(3525000, "CW");
  }
  void Radio(int64_t hz, const std::string& mode) {
    rig_.Move(hz, mode);
    RigStep(now_ms_ += kRigPollMs);
  }
  // The radio stops answering, found at the next poll.
  void Lose() {
    rig_.SetAnswering(false);
    RigStep(now_ms_ += kRigPollMs);
  }
  // The radio answers again: opened at the retry, back at the next poll.
  void Regain() {
    rig_.SetAnswering(true);
    RigStep(now_ms_ += kRigRetryMs);
    RigStep(now_ms_ += kRigPollMs);
  }
  void TearDown() override {
    RigThreadReset();
    ContestRunTest::TearDown();
  }
  MemoryRig rig_;
  int64_t now_ms_ = 0;
};

TEST_F(RigFollowRunTest, BandAndModeFollowTheRadioForEachNewQso) {
  StartWithRig();
  Type("SP5AAA\r\r\r1\rKR\r");
  Radio(7025000, "CW");
  Type("SP6BBB\r\r\r2\rWA\r");
  Radio(14250000, "USB");
  Type("SP7CCC\r\r\r3\rPO\r");
  EXPECT_EQ(BandOf(1), "3.5");
  EXPECT_EQ(ModeOf(1), "C");
  EXPECT_EQ(Slot(1).rst_sent.Get(), "599");
  EXPECT_EQ(BandOf(2), "7.0");
  EXPECT_EQ(ModeOf(2), "C");
  EXPECT_EQ(BandOf(3), "14 ");
  EXPECT_EQ(ModeOf(3), "S");
  EXPECT_EQ(Slot(3).rst_sent.Get(), "59 ");
  EXPECT_EQ(ReadFile("TEST.LOG").size(), 3u * kQsoRecordSize);
  EXPECT_EQ(ReadFile("TEST.FRQ"), "1 3525000\r\n2 7025000\r\n3 14250000\r\n");
  EXPECT_EQ(CellsText(62, 25, 19), "  14250.0 kHz USB  ");
  // Modes that are none of ours leave the mode; FM only on VHF, as Alt-F3.
  Radio(14070000, "PKTUSB");
  Radio(29600000, "FM");
  Type("SP8DDD\r\r\r4\rKR\r");
  EXPECT_EQ(BandOf(4), "28 ");
  EXPECT_EQ(ModeOf(4), "S");
  // The band keys still work while the radio stays where it is.
  Type(std::string("\0\x6c", 2));  // Alt-F5: 28 -> 1.8 MHz
  Type("SP9EEE\r\r\r5\rKR\r");
  EXPECT_EQ(BandOf(5), "1.8");
  // The radio's 29.6 MHz is no frequency of a 1.8 MHz QSO: not written.
  EXPECT_EQ(QsoFrequency(4), 29600000);
  EXPECT_EQ(QsoFrequency(5), 0);
  // The next session reads them back, and the ADIF has them.
  Exit();
  Start();
  EXPECT_EQ(QsoFrequency(3), 14250000);
  Type("ADIF\r");
  EXPECT_NE(ReadFile("TEST.ADI").find("<band:3>20m <freq:9>14.250000 "),
            std::string::npos);
}

void MoveOnSecondWait() {
  ++script.waits;
  if (script.waits == 1) {
    // As the key waits do while "SP5" stands in the call field.
    script.rig->Move(14250000, "USB");
    RigStep(1000);
    FollowRig();
  } else if (script.waits == 2) {
    script.console->PushKeys("AAA\r\r\r1\rKR\r");
  } else {
    throw ScriptEnd{};
  }
}

TEST_F(RigFollowRunTest, AMoveWhileTheCallIsTypedStartsTheLineAgain) {
  StartWithRig();
  script = KeyWaitScript{&rig_, &console_, 0};
  SetKeyWaitHook(MoveOnSecondWait, 250);
  Type("SP5");
  SetKeyWaitHook(nullptr, 0);
  EXPECT_EQ(Slot(1).call.Get(), "SP5AAA");
  EXPECT_EQ(BandOf(1), "14 ");
  EXPECT_EQ(ModeOf(1), "S");
  EXPECT_EQ(Slot(1).rst_sent.Get(), "59 ");
}

TEST_F(RigFollowRunTest, ALoggedQsoIsNeverChangedByTheRadio) {
  StartWithRig();
  Type("SP5AAA\r\r\r1\rKR\r");
  std::string before = ReadFile("TEST.LOG");
  Type(std::string("\0\x48", 2));  // Up: the logged QSO in the call field
  ASSERT_EQ(Log.current(), 1);
  SetCallFieldOpen(true);
  Radio(7025000, "USB");
  FollowRig();
  EXPECT_EQ(BandOf(1), "3.5");
  EXPECT_EQ(ModeOf(1), "C");
  EXPECT_EQ(Current.current_band, 3);  // the new QSO's band follows
  EXPECT_EQ(ReadFile("TEST.LOG"), before);
}

TEST_F(RigFollowRunTest, TypedFrequencyTunesTheRadio) {
  StartWithRig();
  Type("21030\r");
  RigStep(now_ms_ += kRigPollMs);
  EXPECT_EQ(rig_.Reading().hz, 21030000);
  EXPECT_EQ(Slot(1).call.Get(), "");
  EXPECT_EQ(Log.next_qso, 1);
  Type("SP5AAA\r\r\r1\rKR\r");
  EXPECT_EQ(BandOf(1), "21 ");
}

TEST_F(RigFollowRunTest, WithoutRigAFrequencyIsACallAsBefore) {
  Start(TestPar());
  Type("14025\r\r\r1\rKR\r");
  EXPECT_EQ(Slot(1).call.Get(), "14025");
  EXPECT_EQ(Log.next_qso, 2);
}

TEST_F(RigFollowRunTest, ALostRadioIsToldOnceAndLoggingGoesOn) {
  StartWithRig();
  FollowRig();
  Lose();
  sound_.calls.clear();
  FollowRig();
  EXPECT_EQ(CellsText(14, 20, 32), " RADIO NIE ODPOWIADA - PONAWIAM ");
  EXPECT_EQ(CellsText(62, 25, 19), "RADIO NIE ODPOWIADA");
  size_t beeps = sound_.calls.size();
  EXPECT_GT(beeps, 0u);
  RigStep(now_ms_ += kRigRetryMs);  // the retry fails too: no new notice
  FollowRig();
  EXPECT_EQ(sound_.calls.size(), beeps);
  // Typing a frequency says the radio is not there; a QSO is logged on
  // the band last known.
  Type("14025\rSP5AAA\r\r\r1\rKR\r");
  EXPECT_EQ(Slot(1).call.Get(), "SP5AAA");
  EXPECT_EQ(BandOf(1), "3.5");
  Regain();
  FollowRig();
  EXPECT_EQ(CellsText(14, 20, 22), " RADIO ZNOW ODPOWIADA ");
  EXPECT_EQ(CellsText(62, 25, 19), "   3525.0 kHz CW   ");
}

// One loss is told once, however the radio comes and goes until it is
// told back; after that a loss is told again.
TEST_F(RigFollowRunTest, ALossIsToldOnceUntilTheRadioIsToldBack) {
  StartWithRig();
  FollowRig();
  Lose();
  sound_.calls.clear();
  FollowRig();
  size_t beeps = sound_.calls.size();
  ASSERT_GT(beeps, 0u);
  const std::string lost = " RADIO NIE ODPOWIADA - PONAWIAM ";
  ASSERT_EQ(CellsText(14, 20, 32), lost);
  // A rigctld on its way out answers the retry once, and is gone.
  rig_.SetAnswering(true);
  RigStep(now_ms_ += kRigRetryMs);
  FollowRig();
  Lose();
  FollowRig();
  EXPECT_EQ(sound_.calls.size(), beeps);
  EXPECT_EQ(CellsText(14, 20, 32), lost);
  EXPECT_EQ(CellsText(62, 25, 19), "RADIO NIE ODPOWIADA");
  // Back and lost again between two looks: never told back, the same loss.
  Regain();
  Lose();
  ASSERT_EQ(RigStatusCopy().losses, 2u);
  FollowRig();
  EXPECT_EQ(sound_.calls.size(), beeps);
  EXPECT_EQ(CellsText(14, 20, 32), lost);
  // Told back, the next loss is told.
  Regain();
  FollowRig();
  ASSERT_EQ(CellsText(14, 20, 22), " RADIO ZNOW ODPOWIADA ");
  Lose();
  FollowRig();
  EXPECT_EQ(sound_.calls.size(), 2 * beeps);
  EXPECT_EQ(CellsText(14, 20, 32), lost);
}

}  // namespace
