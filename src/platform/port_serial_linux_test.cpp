// The serial key line through the recording seam: which calls reach the
// driver, and that nothing but DTR, RTS, CLOCAL and HUPCL is touched.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ports.h"
#include "platform/tick_thread.h"
#include "testing/device_io_fake.h"
#include "testing/test_util.h"

namespace {

constexpr uint16_t kCom1 = 0x3FC;
using Calls = std::vector<std::string>;

std::string Octal(tcflag_t flags) {
  char text[32];
  std::snprintf(text, sizeof text, "%o", flags);
  return text;
}

class SerialPortTest : public ContestDirTest {
 protected:
  void SetUp() override {
    ContestDirTest::SetUp();
    PortOptions options;
    options.io = &io_;
    options.com[1] = "/dev/null";  // a character device; the fake answers
    std::string err;
    ASSERT_EQ(ReadPortList(options, &err), kPortsOk) << err;
  }
  void TearDown() override {
    PortsReset();
    ContestDirTest::TearDown();
  }
  // Opens the port as the key-line selection does (PTT off).
  void Select() {
    SetRegisterBit(kCom1, 1, false);
    io_.Take();
  }
  FakeDeviceIo io_;
};

TEST_F(SerialPortTest, OpeningDropsTheLinesAndSetsOnlyClocalAndHupcl) {
  const tcflag_t found = io_.attr.c_cflag;
  const termios before = io_.attr;
  SetRegisterBit(kCom1, 1, false);
  char text[64];
  std::snprintf(text, sizeof text, "tcsetattr cflag %o",
                found | CLOCAL | HUPCL);
  // No TIOCEXCL, no TIOCMSET, nothing before the lines are dropped.
  EXPECT_EQ(io_.Take(),
            (Calls{"open", "TIOCMBIC DTR|RTS", "TIOCMGET", "tcgetattr", text}));
  EXPECT_EQ(io_.open_flags & (O_NOCTTY | O_NONBLOCK | O_RDWR),
            O_NOCTTY | O_NONBLOCK | O_RDWR);
  EXPECT_EQ(io_.modem & (TIOCM_DTR | TIOCM_RTS), 0);
  EXPECT_EQ(io_.attr.c_iflag, before.c_iflag);
  EXPECT_EQ(io_.attr.c_lflag, before.c_lflag);
  EXPECT_EQ(cfgetospeed(&io_.attr), B9600);
  EXPECT_EQ(PortError(kCom1), "");
  EXPECT_EQ(PortWarning(kCom1), "");

  // At exit the lines go idle and the two flags are cleared again.
  SetRegisterBit(kCom1, 0, true);
  io_.Take();
  ReleaseAllPorts();
  std::snprintf(text, sizeof text, "tcsetattr cflag %o", found);
  EXPECT_EQ(io_.Take(), (Calls{"TIOCMBIC DTR|RTS", "tcgetattr", text}));
  EXPECT_EQ(io_.attr.c_cflag, found);
  // Nothing keys after the release.
  SetRegisterBit(kCom1, 0, true);
  EXPECT_EQ(io_.Take(), Calls{});
}

TEST_F(SerialPortTest, AResumeAfterAStopSetsTheFlagsAndLinesAgain) {
  const tcflag_t found = io_.attr.c_cflag;
  SetRegisterBit(kCom1, 1, true);  // PTT
  io_.Take();
  ReleaseAllPorts();  // a job-control stop
  EXPECT_EQ(io_.attr.c_cflag, found);
  SetRegisterBit(kCom1, 1, true);  // keyed while in the background
  SetRegisterBit(kCom1, 0, true);
  EXPECT_EQ(io_.Take(), (Calls{"TIOCMBIC DTR|RTS", "tcgetattr",
                               "tcsetattr cflag " + Octal(found)}));
  ResumeAllPorts();  // the foreground job again
  EXPECT_EQ(io_.attr.c_cflag, found | CLOCAL | HUPCL);
  EXPECT_EQ(io_.modem & (TIOCM_DTR | TIOCM_RTS), TIOCM_DTR | TIOCM_RTS);
}

TEST_F(SerialPortTest, SettingsThatAlreadyFitAreNotWritten) {
  io_.attr.c_cflag |= CLOCAL | HUPCL;
  SetRegisterBit(kCom1, 1, false);
  EXPECT_EQ(io_.Take(),
            (Calls{"open", "TIOCMBIC DTR|RTS", "TIOCMGET", "tcgetattr"}));
  ReleaseAllPorts();
  EXPECT_EQ(io_.Take(), Calls{"TIOCMBIC DTR|RTS"});
}

// What opening found, what a rig-control program sharing the device set
// meanwhile, and what the exit leaves: only the flags opening added are
// taken away, from the settings as they are at exit.
TEST_F(SerialPortTest, ExitTakesBackOnlyTheFlagsOpeningSet) {
  static const struct {
    const char* what;
    tcflag_t found;      // flags among CLOCAL | HUPCL at open
    bool other_program;  // 38400 baud, 7 bits, CRTSCTS set meanwhile
    bool written;        // the exit writes the settings
  } cases[] = {
      {"neither flag", 0, false, true},
      {"neither flag, speed changed", 0, true, true},
      {"HUPCL found", HUPCL, true, true},
      {"CLOCAL found", CLOCAL, false, true},
  };
  for (const auto& c : cases) {
    FakeDeviceIo io;
    io.attr.c_cflag = B9600 | CS8 | CREAD | c.found;
    PortOptions options;
    options.io = &io;
    options.com[1] = "/dev/null";
    ASSERT_EQ(ReadPortList(options), kPortsOk);
    SetRegisterBit(kCom1, 1, false);
    EXPECT_EQ(io.attr.c_cflag & (CLOCAL | HUPCL), CLOCAL | HUPCL) << c.what;
    tcflag_t at_exit = io.attr.c_cflag;
    if (c.other_program) {
      at_exit = (at_exit & ~(CBAUD | CSIZE)) | B38400 | CS7 | CRTSCTS;
      io.attr.c_cflag = at_exit;
      cfsetispeed(&io.attr, B38400);
      cfsetospeed(&io.attr, B38400);
    }
    io.Take();
    ReleaseAllPorts();
    ReleaseAllPorts();  // a second run (a signal during the exit) as well
    tcflag_t want = at_exit & ~((CLOCAL | HUPCL) & ~c.found);
    EXPECT_EQ(io.attr.c_cflag, want) << c.what;
    int writes = 0;
    for (const std::string& call : io.Take())
      writes += call.rfind("tcsetattr", 0) == 0;
    EXPECT_EQ(writes, c.written ? 1 : 0) << c.what;
    if (c.other_program) {
      EXPECT_EQ(cfgetospeed(&io.attr), B38400) << c.what;
    }
    PortsReset();  // before `io` goes
  }
}

TEST_F(SerialPortTest, OneDriverCallPerRealChangeOutsideTheLock) {
  Select();
  SetRegisterBit(kCom1, 0, true);   // key down
  SetRegisterBit(kCom1, 0, true);   // no change
  SetRegisterBit(kCom1, 1, true);   // PTT on
  SetRegisterBit(kCom1, 3, true);   // OUT2: no line
  SetRegisterBit(kCom1, 0, false);  // key up
  SetRegisterBit(kCom1, 1, false);  // PTT off
  SetRegisterBit(kCom1, 1, false);
  EXPECT_EQ(io_.Take(), (Calls{"TIOCMBIS DTR", "TIOCMBIS RTS", "TIOCMBIC DTR",
                               "TIOCMBIC RTS"}));
  EXPECT_FALSE(io_.lock_held_in_call);
  EXPECT_EQ(ReadRegister(kCom1), 0x08);
}

TEST_F(SerialPortTest, ChangesMadeUnderOneLockReachTheDriverTogether) {
  Select();
  {
    SharedGuard guard;  // as a tick step: key down and PTT on
    SetRegisterBit(kCom1, 0, true);
    SetRegisterBit(kCom1, 1, true);
    EXPECT_EQ(io_.Take(), Calls{});  // nothing while the lock is held
  }
  EXPECT_EQ(io_.Take(), Calls{"TIOCMBIS DTR|RTS"});
}

TEST_F(SerialPortTest, HardwareFlowControlIsKeptAndNoted) {
  io_.attr.c_cflag |= CRTSCTS;
  SetRegisterBit(kCom1, 1, false);
  EXPECT_NE(io_.attr.c_cflag & CRTSCTS, 0u);
  EXPECT_NE(PortWarning(kCom1).find("CRTSCTS"), std::string::npos);
  EXPECT_EQ(PortError(kCom1), "");
}

TEST_F(SerialPortTest, FailuresToOpenNameTheDeviceAndTheFix) {
  static const struct {
    int open_error;
    std::string ioctl_fail;
    int ioctl_error;
    std::string text;
  } cases[] = {
      {EACCES, "", 0,
       "/dev/null: Permission denied (is the user in group "
       "dialout?)"},
      {ENOENT, "", 0, "/dev/null: No such file or directory (unplugged?)"},
      {EBUSY, "", 0,
       "/dev/null: Device or resource busy (in use by another "
       "program)"},
      {0, "TIOCMBIC", ENOTTY, "/dev/null: not a serial port"},
      {0, "TIOCMGET", EINVAL, "/dev/null: not a serial port"},
  };
  for (const auto& c : cases) {
    FakeDeviceIo io;
    io.open_error = c.open_error;
    if (!c.ioctl_fail.empty())
      io.fail[c.ioctl_fail] = c.ioctl_error;
    PortOptions options;
    options.io = &io;
    options.com[1] = "/dev/null";
    ASSERT_EQ(ReadPortList(options), kPortsOk);
    SetRegisterBit(kCom1, 1, false);
    EXPECT_EQ(PortError(kCom1), c.text);
    EXPECT_EQ(PortDevicePath(kCom1), "/dev/null");
    // A descriptor that is no serial port is not kept.
    if (!c.ioctl_fail.empty()) {
      EXPECT_EQ(io.calls.back(), "close") << c.text;
    }
    PortsReset();
  }
}

TEST_F(SerialPortTest, UnpluggedAdapterIsOpenedAgainWhenBack) {
  Select();
  SetRegisterBit(kCom1, 1, true);  // PTT on
  io_.fail["TIOCMBIS"] = EIO;      // pulled out
  SetRegisterBit(kCom1, 0, true);
  EXPECT_EQ(io_.Take(), (Calls{"TIOCMBIS RTS", "TIOCMBIS DTR", "close"}));
  EXPECT_EQ(PortError(kCom1), "/dev/null: Input/output error (unplugged?)");

  // Keying goes on in the register only; the main thread's poll waits a
  // second between attempts.
  SetRegisterBit(kCom1, 0, false);
  PollPorts();
  EXPECT_EQ(io_.Take(), Calls{});
  io_.now_us += 1000000;
  io_.open_error = ENOENT;  // not back yet
  PollPorts();
  EXPECT_EQ(io_.Take(), Calls{"open"});
  EXPECT_NE(PortError(kCom1), "");

  // Back: opened as at start, then the lines as the program last set them.
  io_.open_error = 0;
  io_.fail.clear();
  io_.modem = 0;
  io_.now_us += 1000000;
  PollPorts();
  Calls calls = io_.Take();
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[0], "open");
  EXPECT_EQ(calls[1], "TIOCMBIC DTR|RTS");
  EXPECT_EQ(calls.back(), "TIOCMBIS RTS");
  EXPECT_EQ(PortError(kCom1), "");
  EXPECT_EQ(io_.modem & (TIOCM_DTR | TIOCM_RTS), TIOCM_RTS);
}

}  // namespace

namespace {

// The real tick thread keys DTR while the main thread switches RTS: every
// change reaches the driver outside the shared lock, and the lines end as
// the register says.
std::atomic<int> thread_ticks{0};
std::mutex tick_mutex;
std::condition_variable ticked;

int64_t KeyEveryTick(int64_t tick) {
  int n = ++thread_ticks;
  SetRegisterBit(kCom1, 0, n % 2 == 1);
  std::lock_guard<std::mutex> lock(tick_mutex);
  ticked.notify_all();
  return tick + 1;
}

// A suite of its own: a suite whose tests run two threads is named
// *ThreadTest, so the thread sanitizer's run finds it.
using SerialPortThreadTest = SerialPortTest;

TEST_F(SerialPortThreadTest, TickThreadAndMainThreadChangeLinesTogether) {
  Select();
  thread_ticks = 0;
  ASSERT_EQ(StartTickThread(KeyEveryTick, false), 0);
  for (int i = 0; thread_ticks < 40; ++i) {
    SetRegisterBit(kCom1, 1, i % 2 == 0);
    PollPorts();
    std::unique_lock<std::mutex> lock(tick_mutex);
    ticked.wait_for(lock, std::chrono::milliseconds(50));
  }
  StopTickThread();
  SetRegisterBit(kCom1, 1, false);
  EXPECT_FALSE(io_.lock_held_in_call);
  uint8_t reg = ReadRegister(kCom1);
  int want = ((reg & 1) ? TIOCM_DTR : 0) | ((reg & 2) ? TIOCM_RTS : 0);
  EXPECT_EQ(io_.modem & (TIOCM_DTR | TIOCM_RTS), want);
  EXPECT_EQ(PortError(kCom1), "");
}

}  // namespace

namespace {

// A rig-control program opening the same device raises both lines and, while
// it holds the device, clears HUPCL; the key line's idle check puts them
// back with one TIOCMBIC, and touches nothing when all is as it should be.
TEST_F(SerialPortTest, ForeignLinesAndHupclArePutBack) {
  Select();
  const tcflag_t ours = io_.attr.c_cflag;
  EXPECT_EQ(RestoreForeignChanges(kCom1), 0);
  EXPECT_EQ(io_.Take(), (Calls{"TIOCMGET", "tcgetattr"}));

  io_.modem |= TIOCM_DTR | TIOCM_RTS;  // the other program opens the port
  io_.attr.c_cflag &= ~HUPCL;
  EXPECT_EQ(RestoreForeignChanges(kCom1),
            kForeignDtr | kForeignRts | kForeignHupcl);
  EXPECT_EQ(io_.Take(), (Calls{"TIOCMGET", "TIOCMBIC DTR|RTS", "tcgetattr",
                               "tcsetattr cflag " + Octal(ours)}));
  EXPECT_EQ(io_.modem & (TIOCM_DTR | TIOCM_RTS), 0);

  // PTT on is this program's own RTS: only the foreign DTR goes.
  SetRegisterBit(kCom1, 1, true);
  io_.Take();
  io_.modem |= TIOCM_DTR;
  EXPECT_EQ(RestoreForeignChanges(kCom1), kForeignDtr);
  EXPECT_EQ(io_.Take(), (Calls{"TIOCMGET", "TIOCMBIC DTR", "tcgetattr"}));
  EXPECT_EQ(io_.modem & (TIOCM_DTR | TIOCM_RTS), TIOCM_RTS);

  // A port never opened, and one released at exit, are left alone.
  EXPECT_EQ(RestoreForeignChanges(0x2FC), 0);
  ReleaseAllPorts();
  io_.Take();
  io_.modem |= TIOCM_DTR;
  EXPECT_EQ(RestoreForeignChanges(kCom1), 0);
  EXPECT_EQ(io_.Take(), Calls{});
}

}  // namespace
