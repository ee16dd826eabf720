// The real tick thread keys the simulated ports while the whole program
// runs on the main thread from a script: QSOs typed and logged in CW and
// SSB, messages, the call correction, the CQ repeat, speed keys and
// keyboard CW. Built with the thread sanitizer, this finds any state the
// two threads share without the lock.
#include <deque>
#include <string>

#include "app/startup.h"
#include "contest/band_mode.h"
#include "contest/log_table.h"
#include "cw/tick_engine.h"
#include "platform/console_screen.h"
#include "platform/exit_path.h"
#include "platform/keys.h"
#include "platform/ports.h"
#include "platform/shared_lock.h"
#include "platform/tick_thread.h"
#include "testing/contest_run.h"

namespace {

int64_t TicksRun() {
  SharedGuard guard;
  return Ticks.tick;
}

// The thread's own count, read without the lock: pacing by the lock would
// order every access of the two threads and hide a missing one.
int64_t ThreadTicks() {
  return TickThreadStats().ticks;
}

// Hands out the script one key at a time, each when the program waits for
// a key and only after the tick thread has run a tick since the last one,
// so that the two threads really work side by side and a speed key's flush
// of typed-ahead keys leaves the rest of the script alone. The wait is for
// the other thread's progress, not for time (its bound only turns a stuck
// thread into a failure).
class TickPacedConsole : public MemoryConsole {
 public:
  void Script(const std::string& text) {
    for (char c : text)
      script_.push_back(static_cast<unsigned char>(c));
  }
  void ScriptKey(int key) { script_.push_back(key); }
  bool WaitForKey(int timeout_ms) override {
    if (timeout_ms != 0 && KeysLeft() == 0 && !script_.empty()) {
      for (int64_t spins = 0; TickThreadRunning() &&
                              ThreadTicks() == last_tick_ && spins < 100000000;
           ++spins) {
        sched_yield();
      }
      last_tick_ = ThreadTicks();
      PushKey(script_.front());
      script_.pop_front();
    }
    return MemoryConsole::WaitForKey(timeout_ms);
  }

 private:
  std::deque<int> script_;
  int64_t last_tick_ = -1;
};

std::string ParFile() {
  TestPar par;
  par.own_exchange = "KR";
  par.cw_points = "1";
  par.ssb_points = "2";
  const char* messages[] = {
      "CQ TEST SP9ABC", "5NN %3", "TU", "SP9ABC", "%1",
      "QRZ?",           "RST?",   "?",  "QSO B4", "%1#### 5NN %3"};
  for (int i = 1; i <= 10; ++i)
    par.messages[i] = messages[i - 1];
  par.qrq_increment = "8";
  return par.Text();
}

// The run's console hands out keys paced by the tick thread.
class KeyerThreadTest : public ContestRunTest {
 protected:
  void SetUp() override {
    ContestRunTest::SetUp();
    ScreenInit(&paced_, &silent_);
    paced_.OnExhausted([] { throw ProgramExit{-1, "script ran out"}; });
  }
  void Keys(const std::string& text) { paced_.Script(text); }
  void Key(int scan) { paced_.ScriptKey(ExtendedKey(scan)); }

  TickPacedConsole paced_;
  SilentSound silent_;
};

TEST_F(KeyerThreadTest, TickThreadRunsWhileQsosAreTypedAndSent) {
  WriteFile("TEST.PAR", ParFile());
  Keys("\x1b\x1b");  // the help closed, the clock as it is
  for (int round = 0; round < 3; ++round) {
    Key(kScanAltF1 + 1);  // CW
    Keys("cqcq2\r");      // the CQ repeat on, 2 s
    Key(kScanF1);
    Keys("sp" + std::to_string(round) + "x");
    Key(kScanIns);  // the call correction collects from here
    Keys("yz");
    Key(kScanCtrlRight);
    Keys("\r\r\r");
    Keys("12\r");
    Key(kScanF1 + 1);
    Keys("kr+");  // logged with "+": message 3 follows
    Key(kScanCtrlLeft);
    Key(kScanAltK);  // keyboard CW
    Keys("test");
    Key(kScanCtrlPgUp);
    Keys("\x1b");
    Key(kScanAltK);
    Key(kScanAltF1);  // SSB: PTT by Caps Lock
    paced_.SetCapsLock(round % 2 == 0);
    Keys("sq" + std::to_string(round) + "abc\r\r\r7\rkr\r");
    Key(kScanF1 + 2);
    Keys("\x1b");
  }
  paced_.ScriptKey(kKeyAltX);
  Keys("T");
  int64_t before = TicksRun();
  int code = Run([&] { RunLogger(cmd_, kThreadTicks); });
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(TickThreadRunning());
  EXPECT_GT(TicksRun(), before + 100);  // the thread ran all along
  EXPECT_GE(Log.next_qso, 7);
  // The exit left the key line idle.
  EXPECT_EQ(ReadRegister(Ports.com_base[1] + 4) & 0x0B, 0);
}

}  // namespace
