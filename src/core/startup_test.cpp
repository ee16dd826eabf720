/*
 * Runs the start-up and the exit question against files in a test directory, a scripted keyboard
 * and the screen cells. The tests write their contest files and queue any keys before calling
 * StartUp, which consumes them as it runs. Run turns the program's end into a return value, so a
 * normal return, an exit code and a script that ran out can be told apart.
 */
#include "core/startup.h"

#include <string>

#include "core/band_mode.h"
#include "core/contest_params.h"
#include "core/qso_log.h"
#include "platform/exit_path.h"
#include "platform/keys.h"
#include "platform/text_screen.h"
#include "testing/test_util.h"

namespace {

struct ProgramExit {
  int code;
  std::string message;
};

// The exit handler must not return; throwing meets that and still gives control back to the test.
[[noreturn]] void ThrowExit(int code, const char* message) {
  throw ProgramExit{code, message};
}

std::string ParFile(const std::string& call) {
  std::string lines[23] = {call, "", "OP", "ADDR", "FIELD", "1", "2", "1020",
                           "", "CQ TEST  " + call + "  " + call, "", "TU  " + call,
                           call, "", "QRZ ? " + call, "RST?", "?",
                           "SRI QSO B4 ", "", "0", "0", "FALSE", "TEST CONTEST"};
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

// Fields not set here stay empty. Call and points vary with n, so a lost or swapped record shows
// in a byte comparison.
std::string LogBytes(int count) {
  std::string data;
  for (int n = 1; n <= count; ++n) {
    QsoRecord q{};
    q.number.Set(SlotNumberText(n));
    q.date.Set("221226");
    q.time.Set("1000");
    q.band.Set("3.5");
    q.call.Set("SP" + std::to_string(n) + "AA");
    q.rst_sent.Set("59 ");
    q.rst_received.Set("59 ");
    q.number_received.Set("001");
    q.mode.Set("S");
    q.points = static_cast<int16_t>(n);
    data.append(reinterpret_cast<const char*>(&q), sizeof q);
  }
  return data;
}

class StartupTest : public ContestDirTest {
 protected:
  void SetUp() override {
    ContestDirTest::SetUp();
    SetExitHandler(ThrowExit);
    console_.OnExhausted([] { throw ProgramExit{-1, "script ran out"}; });
    cmd_.ports.simulated = true;
  }
  void TearDown() override {
    SetExitHandler(nullptr);
    ContestDirTest::TearDown();
  }
  // Runs until the program ends; returns its exit code.
  int Run(const std::function<void()>& body) {
    try {
      body();
    } catch (const ProgramExit& e) {
      message_ = e.message;
      return e.code;
    }
    // The body returned without ending the program; -2 differs from the exit codes expected here
    // and from the -1 of an exhausted script.
    return -2;
  }
  CommandLine cmd_;
  std::string message_;
};

}  // namespace

TEST_F(StartupTest, ExistingContestShowsItsLastQsosAndIsWrittenBackWhole) {
  std::string log = LogBytes(12);
  WriteFile("TEST.PAR", ParFile("SP9ABC"));
  WriteFile("test.log", log);  // copied from DOS in lower case
  cmd_.has_contest = true;
  cmd_.contest = "TEST";
  console_.PushKeys("\x1b");  // leave the clock as it is
  ASSERT_EQ(Run([&] { StartUp(cmd_); }), -2) << message_;
  for (int row = 10; row <= 16; ++row) {
    EXPECT_EQ(CellsText(4, row, 4), SlotNumberText(row - 4)) << row;
  }
  EXPECT_EQ(Log.current_row, 8);  // the entry line on screen row 17
  EXPECT_EQ(CellsText(4, 17, 4), "  13");
  EXPECT_EQ(CellsText(14, 16, 5), "SP12A");

  console_.PushKeys("t");
  EXPECT_EQ(Run([] { ConfirmExit(); }), 0);
  // The log must go back under the name it was found with, not into a second file in upper case.
  EXPECT_EQ(ReadFile("test.log"), log);
  EXPECT_FALSE(Exists("TEST.LOG"));
  EXPECT_EQ(ReadFile("TEST.PAR").substr(0, 8), "SP9ABC\r\n");
}

TEST_F(StartupTest, OtherKeysInTheExitBoxReturnToEditing) {
  WriteFile("TEST.PAR", ParFile("SP9ABC"));
  cmd_.has_contest = true;
  cmd_.contest = "TEST";
  console_.PushKeys("\x1b");
  ASSERT_EQ(Run([&] { StartUp(cmd_); }), -2) << message_;
  uint8_t before[kScreenBytes];
  for (int key : {int('n'), kKeyEsc, kKeyF1}) {
    console_.PushKey(key);
    CopyScreenBuffer(before);
    EXPECT_EQ(Run([] { ConfirmExit(); }), -2) << key;
    EXPECT_EQ(CellsText(1, 22, 60), std::string(60, ' ')) << key;
    EXPECT_EQ(console_.KeysLeft(), 0);
  }
  EXPECT_FALSE(Exists("TEST.LOG"));
}

TEST_F(StartupTest, WithoutANameTheContestsAreListedAndAskedFor) {
  WriteFile("OLD.PAR", ParFile("SP9ABC"));
  // The first name must be turned down for the second to count: "old" then picks OLD.PAR despite
  // its case, and no key is left over.
  console_.PushKeys("a.b\r");
  console_.PushKeys("old\r");
  console_.PushKeys("\x1b");
  ASSERT_EQ(Run([&] { StartUp(cmd_); }), -2) << message_;
  EXPECT_EQ(ContestFiles.par_name, "OLD.PAR");
  EXPECT_EQ(Params.own_call, "SP9ABC");
  EXPECT_EQ(console_.KeysLeft(), 0);
}

TEST_F(StartupTest, DamagedLogStopsWithAReadErrorAndIsLeftAlone) {
  WriteFile("TEST.PAR", ParFile("SP9ABC"));
  std::string damaged = LogBytes(2) + "abc";
  WriteFile("TEST.LOG", damaged);
  cmd_.has_contest = true;
  cmd_.contest = "TEST";
  // No key is queued for the clock, so asking for one would give -1 instead of 100. The incomplete
  // record starts at 2 * 72 = 144.
  EXPECT_EQ(Run([&] { StartUp(cmd_); }), 100);
  EXPECT_NE(message_.find("Runtime error 100"), std::string::npos) << message_;
  EXPECT_NE(message_.find("TEST.LOG"), std::string::npos) << message_;
  EXPECT_NE(message_.find("byte 144"), std::string::npos) << message_;
  EXPECT_EQ(ReadFile("TEST.LOG"), damaged);
}
