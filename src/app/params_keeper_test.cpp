// The .PAR follows the settings while the contest runs: each change is in
// the file as a crash leaves it, and the next start reads it back.
#include "app/params_keeper.h"

#include <functional>
#include <string>
#include <vector>

#include "contest/contest_params.h"
#include "contest/settings.h"
#include "platform/console_screen.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "testing/contest_run.h"

namespace {

class ParamsKeeperTest : public ContestRunTest {
 protected:
  void SetUp() override {
    ContestRunTest::SetUp();
    WriteFile("TEST.PAR", TestPar().Text());
  }
  // Line n (from 1) of the .PAR as it is on disk now.
  std::string ParLine(int n) {
    std::vector<std::string> lines = SplitTextLines(ReadFile("TEST.PAR"));
    return n <= static_cast<int>(lines.size()) ? lines[n - 1] : "(none)";
  }
};

TEST_F(ParamsKeeperTest, ASettingChangedWhileRunningIsInTheParAtOnce) {
  static const struct {
    const char* what;
    int shift_f;       // 1-10: the message key's edit; 0: typed as a word
    const char* keys;  // the word, or the message text
    int line;
    const char* in_file;
    std::function<std::string()> after_restart;
  } cases[] = {
      {"Shift-F2", 2, "5nn %3\r", 11, "5NN %3",
       [] { return Params.messages[2]; }},
      {"DB", 0, "DB\r", 22, "TRUE",
       [] { return std::string(CallDatabaseOn ? "TRUE" : "FALSE"); }},
      {"QRQ", 0, "QRQ7\r", 21, "7",
       [] { return std::to_string(QrqIncrement.load()); }},
      {"COM2", 0, "COM2\r", 8, "764",
       [] { return std::to_string(Params.key_port); }},
  };
  for (const auto& c : cases) {
    WriteFile("TEST.PAR", TestPar().Text());
    Start();
    if (c.shift_f != 0) {
      console_.PushKey(ExtendedKey(kScanShiftF1 + c.shift_f - 1));
    }
    Type(c.keys);
    // Nothing more happens: the file is as a crash would leave it.
    EXPECT_EQ(ParLine(c.line), c.in_file) << c.what;
    EXPECT_EQ(ParLine(23), "TEST") << c.what << ": the file is whole";
    Start();
    EXPECT_EQ(c.after_restart(), c.in_file) << c.what;
  }
}

TEST_F(ParamsKeeperTest, OperatingTimeReachesTheParEachMinuteAndComesBack) {
  Start();
  EXPECT_EQ(WorkingTime, 0) << "an old .PAR's 0";
  WorkingTime = kWorkingTimeSaveTicks - 1;  // as the tick counts it
  KeepParams();
  EXPECT_EQ(ParLine(20), "0") << "less than a minute is not yet written";
  WorkingTime = kWorkingTimeSaveTicks;
  KeepParams();
  EXPECT_EQ(ParLine(20), std::to_string(kWorkingTimeSaveTicks));
  // Typing that never waits for a key: each entry line keeps it.
  constexpr int32_t kThreeHoursFiveMinutes = 3 * 65535 + 5500;
  WorkingTime = kThreeHoursFiveMinutes;
  Qso(2, 1, "SP1ABC", "KR");
  EXPECT_EQ(ParLine(20), std::to_string(kThreeHoursFiveMinutes));
  std::string shown = CellsText(62, 21, 19);
  EXPECT_EQ(shown, "   3 GODZ  5 MIN   ");

  Start();  // no exit, as after a crash
  EXPECT_EQ(WorkingTime, kThreeHoursFiveMinutes);
  EXPECT_EQ(CellsText(62, 21, 19), shown);
}

TEST_F(ParamsKeeperTest, WithNothingChangedTheParIsNotWritten) {
  // Line ends of another editor: any write would show as CR LF.
  std::string par;
  for (const std::string& line : TestPar().Lines())
    par += line + "\n";
  WriteFile("TEST.PAR", par);
  Start();
  Type("PAM\r");
  Qso(2, 1, "SP1ABC", "KR");
  console_.PushKey(ExtendedKey(kScanShiftF1 + 1));
  Type("\r");  // an empty text keeps the message
  KeepParams();
  EXPECT_EQ(ReadFile("TEST.PAR"), par);
}

}  // namespace
