// The key-line guard: what it releases once the program is gone, how a
// device keeps its guard, and the real guard process.
#include "platform/port_guard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/ports.h"
#include "testing/device_io_fake.h"
#include "testing/test_util.h"

namespace {

using Calls = std::vector<std::string>;
constexpr uint16_t kCom1 = 0x3FC, kLpt1 = 0x37A;

TEST(PortGuardTest, ReleasesTheDeviceItSharesWithTheGoneProgram) {
  static const struct {
    const char* what;
    int kind;
    unsigned clear;
    tcflag_t cflag;  // the device's flags when the program is gone
    const char* fail;
    Calls calls;
  } cases[] = {
      {"serial, flags found set",
       kGuardSerial,
       0,
       CLOCAL | HUPCL,
       "",
       {"TIOCMBIC DTR|RTS"}},
      {"serial, the flags it set cleared",
       kGuardSerial,
       CLOCAL | HUPCL,
       CLOCAL | HUPCL,
       "",
       {"TIOCMBIC DTR|RTS", "tcgetattr", "tcsetattr"}},
      {"serial, given back before",
       kGuardSerial,
       HUPCL,
       CLOCAL,
       "",
       {"TIOCMBIC DTR|RTS", "tcgetattr"}},
      {"parallel, still claimed",
       kGuardParallel,
       0,
       0,
       "",
       {"PPFCONTROL 0B 0B", "PPRELEASE"}},
      // A program that let go of the port left it idle.
      {"parallel, let go",
       kGuardParallel,
       0,
       0,
       "PPFCONTROL",
       {"PPFCONTROL 0B 0B"}},
  };
  for (const auto& c : cases) {
    FakeDeviceIo io;
    io.modem = TIOCM_DTR | TIOCM_RTS;
    io.attr.c_cflag = B9600 | CS8 | c.cflag;
    if (*c.fail)
      io.fail[c.fail] = EINVAL;
    PortGuardOrder order;
    order.kind = c.kind;
    order.fd = 7;
    order.cflag_clear = c.clear;
    ReleaseForGoneProgram(order, &io);
    Calls calls = io.Take();
    for (std::string& call : calls) {
      if (call.rfind("tcsetattr", 0) == 0)
        call = "tcsetattr";
    }
    EXPECT_EQ(calls, c.calls) << c.what;
    if (c.kind == kGuardSerial) {
      EXPECT_EQ(io.modem, 0) << c.what;
      EXPECT_EQ(io.attr.c_cflag, (B9600 | CS8 | c.cflag) & ~c.clear) << c.what;
    }
  }
}

class TraceGuardTest : public ContestDirTest {
 protected:
  // The lines the guard appends to a trace holding `text`, without their
  // times.
  Calls Appended(const std::string& text) {
    std::string path = dir_ + "/trace.txt";
    WriteFile("trace.txt", text);
    int fd = open(path.c_str(), O_RDWR | O_APPEND | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    PortGuardOrder order;
    order.kind = kGuardTrace;
    order.fd = fd;
    ReleaseForGoneProgram(order, nullptr);
    close(fd);
    return LinesAfter(ReadFile("trace.txt"), text.size());
  }
  static Calls LinesAfter(const std::string& all, size_t from) {
    Calls lines;
    size_t start = from;
    for (size_t end; (end = all.find('\n', start)) != std::string::npos;
         start = end + 1) {
      std::string line = all.substr(start, end - start);
      lines.push_back(line.substr(line.find(' ') + 1));
    }
    return lines;
  }
};

TEST_F(TraceGuardTest, AppendsTheReleaseOfTheLinesLeftActive) {
  static const struct {
    const char* what;
    std::string trace;
    Calls appended;
  } cases[] = {
      {"key down and PTT on",
       "10 COM2 1 1\n20 COM2 0 1\n30 COM2 0 0\n40 COM2 0 1\n",
       {"COM2 0 0", "COM2 1 0"}},
      {"released by the program", "10 COM2 0 1\n20 COM2 0 0\n", {}},
      {"parallel keyed, PTT on",
       "1 LPT1 0 1\n2 LPT1 1 1\n3 LPT1 1 0\n4 LPT1 3 0\n",
       {"LPT1 1 1", "LPT1 3 1"}},
      {"parallel idle", "1 LPT1 0 1\n2 LPT1 1 1\n3 LPT1 3 1\n", {}},
      {"two ports, the other one left alone",
       "1 COM1 0 1\n2 COM1 0 0\n3 COM2 1 1\n",
       {"COM2 1 0"}},
      {"OUT2 has no line", "1 COM1 3 1\n", {}},
      {"nothing traced", "", {}},
      {"lines that are no trace", "junk\n5 COM1 9 1\n\n7 COM1\n", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Appended(c.trace), c.appended) << c.what;
}

// The device keeps one guard per open descriptor: started once the device
// is open, ended without its release when the device closes on purpose,
// reaped, and started again when it ended on its own.
class GuardKeeperTest : public ContestDirTest {
 protected:
  void SetUp() override {
    ContestDirTest::SetUp();
    io_.guards = true;
  }
  void TearDown() override {
    PortsReset();
    ContestDirTest::TearDown();
  }
  void Map(bool parallel) {
    PortOptions options;
    options.io = &io_;
    (parallel ? options.lpt : options.com)[1] = "/dev/null";
    ASSERT_EQ(ReadPortList(options), kPortsOk);
  }
  // The guard calls among the calls since the last look.
  Calls GuardCalls() {
    Calls guard;
    for (const std::string& call : io_.Take()) {
      if (call.find("guard") != std::string::npos || call == "close")
        guard.push_back(call);
    }
    return guard;
  }
  FakeDeviceIo io_;
};

TEST_F(GuardKeeperTest, SerialDeviceGuardFollowsItsDescriptor) {
  io_.attr.c_cflag = B9600 | CS8 | HUPCL;
  Map(false);
  SetRegisterBit(kCom1, 1, false);  // opened: HUPCL was there, CLOCAL not
  char started[64];
  std::snprintf(started, sizeof started, "guard 500 serial fd 7 clear %o",
                CLOCAL);
  EXPECT_EQ(GuardCalls(), Calls{started});
  PollPorts();
  EXPECT_EQ(GuardCalls(), Calls{});  // it runs: nothing to do

  // Unplugged: the guard goes before the descriptor, and is reaped.
  io_.fail["TIOCMBIS"] = EIO;
  SetRegisterBit(kCom1, 0, true);
  EXPECT_EQ(GuardCalls(), (Calls{"end guard 500", "close"}));
  PollPorts();
  EXPECT_EQ(GuardCalls(), Calls{"reap guard 500"});

  // Back: a new descriptor, a new guard.
  io_.fail.clear();
  io_.now_us += 1000000;
  PollPorts();
  char again[64];
  std::snprintf(again, sizeof again, "guard 501 serial fd 7 clear %o", CLOCAL);
  EXPECT_EQ(GuardCalls(), Calls{again});

  // Killed by hand: reaped and started anew.
  io_.guard_ended[501] = true;
  PollPorts();
  char third[64];
  std::snprintf(third, sizeof third, "guard 502 serial fd 7 clear %o", CLOCAL);
  EXPECT_EQ(GuardCalls(), (Calls{"reap guard 501", third}));

  PortsReset();
  EXPECT_EQ(GuardCalls(), (Calls{"end guard 502", "reap guard 502", "close"}));
  EXPECT_TRUE(io_.guard_ended.empty());  // no guard left unreaped
}

TEST_F(GuardKeeperTest, ParallelGuardOnlyOnceThePortIsClaimed) {
  io_.fail["PPCLAIM"] = EBUSY;
  Map(true);
  SetRegisterBit(kLpt1, 1, true);
  EXPECT_EQ(GuardCalls(), Calls{});  // open, not claimed: no guard
  io_.fail.clear();
  io_.now_us += 1000000;
  PollPorts();
  EXPECT_EQ(GuardCalls(), Calls{"guard 500 parallel fd 7 clear 0"});
  SetRegisterBit(kLpt1, 3, false);
  EXPECT_EQ(GuardCalls(), Calls{});
  PortsReset();
  EXPECT_EQ(GuardCalls(), (Calls{"end guard 500", "reap guard 500", "close"}));
}

// The real guard: the program's own binary in its guard mode, beside a
// trace of simulated ports, as --sim-ports --key-trace starts it.
class GuardProcessTest : public ContestDirTest {
 protected:
  void SetUp() override {
    ContestDirTest::SetUp();
    const char* binary = std::getenv("ZELMONT_BINARY");
    if (binary == nullptr || access(binary, X_OK) != 0)
      GTEST_SKIP() << "ZELMONT_BINARY names no built program";
    SetPortGuardProgram(binary);
    WriteFile("trace.txt", "10 COM2 1 1\n20 COM2 0 1\n");
    fd_ = open((dir_ + "/trace.txt").c_str(), O_RDWR | O_APPEND | O_CLOEXEC);
    ASSERT_GE(fd_, 0);
    PortGuardOrder order;
    order.kind = kGuardTrace;
    order.fd = fd_;
    pid_ = SystemDeviceIo()->StartGuard(order, &pipe_);
    ASSERT_GT(pid_, 0) << -pid_;
  }
  void TearDown() override {
    SetPortGuardProgram("");
    if (fd_ >= 0)
      close(fd_);
    ContestDirTest::TearDown();
  }
  // Whether the guard has named itself, which it does once the descriptors
  // it inherited are closed, just before it waits for the program's end;
  // until then the loader is still opening and closing the libraries.
  // False if it ended first.
  bool WaitUntilWaiting() {
    std::string comm = "/proc/" + std::to_string(pid_) + "/comm";
    for (;;) {
      std::string name;
      std::getline(std::ifstream(comm), name);
      if (name == "zelmont-guard")
        return true;
      siginfo_t info = {};
      if (waitid(P_PID, static_cast<id_t>(pid_), &info,
                 WEXITED | WNOHANG | WNOWAIT) != 0 ||
          info.si_pid == pid_) {
        return false;
      }
      sched_yield();
    }
  }
  // Its exit status once ended.
  int Wait() {
    int status = 0;
    EXPECT_EQ(waitpid(pid_, &status, 0), pid_);
    return status;
  }
  int fd_ = -1;
  int pid_ = -1;
  int pipe_ = -1;
};

TEST_F(GuardProcessTest, HoldsNothingButItsPipeAndDeviceAndReleasesAtEnd) {
  // Its own session: no terminal, none of the terminal's signals.
  EXPECT_EQ(getsid(pid_), pid_);
  ASSERT_TRUE(WaitUntilWaiting());
  std::vector<std::string> held;
  for (const auto& entry : std::filesystem::directory_iterator(
           "/proc/" + std::to_string(pid_) + "/fd")) {
    held.push_back(entry.path().filename().string() + " " +
                   std::filesystem::read_symlink(entry.path()).string());
  }
  std::sort(held.begin(), held.end());
  ASSERT_EQ(held.size(), 5u) << ::testing::PrintToString(held);
  EXPECT_EQ(held[0], "0 /dev/null");
  EXPECT_EQ(held[1], "1 /dev/null");
  EXPECT_EQ(held[2], "2 /dev/null");
  EXPECT_EQ(held[3].substr(0, 7), "3 pipe:");
  EXPECT_EQ(held[4],
            "4 " + std::filesystem::canonical(dir_ + "/trace.txt").string());
  EXPECT_EQ(ReadFile("trace.txt"), "10 COM2 1 1\n20 COM2 0 1\n");

  close(pipe_);  // the program is gone
  int status = Wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  std::string trace = ReadFile("trace.txt");
  EXPECT_NE(trace.find(" COM2 0 0\n"), std::string::npos) << trace;
  EXPECT_NE(trace.find(" COM2 1 0\n"), std::string::npos) << trace;
}

TEST_F(GuardProcessTest, DismissedGuardTouchesNothing) {
  SystemDeviceIo()->EndGuard(pid_, pipe_);
  int status = Wait();
  EXPECT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(ReadFile("trace.txt"), "10 COM2 1 1\n20 COM2 0 1\n");
}

// --sim-ports --key-trace with a guard program: the trace gets its guard,
// and the reset ends and reaps it, leaving no child behind.
TEST_F(GuardProcessTest, TraceOfTheSimulatedPortsIsGuardedAndReapedAtReset) {
  SystemDeviceIo()->EndGuard(pid_, pipe_);
  Wait();
  ASSERT_EQ(waitpid(-1, nullptr, WNOHANG), -1);  // no other child here
  PortOptions options;
  options.simulated = true;
  options.trace_path = dir_ + "/keys.txt";
  options.guard_program = PortGuardProgram();
  ASSERT_EQ(ReadPortList(options), kPortsOk);
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), 0);  // one runs
  PollPorts();
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), 0);  // and is left running
  PortsReset();
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

}  // namespace
