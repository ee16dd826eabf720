#include "platform/console_linux.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

#include "platform/exit_path.h"

namespace {

// Standard input swapped for /dev/null while the test runs.
class NullInput {
 public:
  NullInput() : saved_(dup(0)) {
    int null_fd = open("/dev/null", O_RDONLY);
    dup2(null_fd, 0);
    close(null_fd);
  }
  ~NullInput() {
    dup2(saved_, 0);
    close(saved_);
  }

 private:
  int saved_;
};

TEST(LinuxConsoleTest, RefusesWhatIsNoTerminal) {
  LinuxConsole console;
  std::string err;
  {
    NullInput null_input;
    EXPECT_EQ(console.Open(&err), kTerminalNotTty);
  }
  EXPECT_EQ(err, TerminalResultText(kTerminalNotTty));
  // Nothing was taken over, so there is nothing to give back, and no key.
  EXPECT_FALSE(console.WaitForKey(0));
  EXPECT_EQ(console.CapsLockSource(), kCapsNone);
  EXPECT_FALSE(console.CapsLock());
  console.Restore();
  LinuxConsole::RestoreFromExitPath();
}

TEST(LinuxConsoleTest, OpensAndRestoresARealTerminal) {
  if (!isatty(0) || !isatty(1))
    GTEST_SKIP() << "not run in a terminal";
  LinuxConsole console;
  std::string err;
  ASSERT_EQ(console.Open(&err), kTerminalOk) << err;
  console.Refresh();
  console.ScreenChangedAsync();
  console.WaitForKey(0);
  console.Restore();
  console.Restore();
  LinuxConsole::RestoreFromExitPath();
}

// A child on a pseudo-terminal of its own: it opens the console, says 'o',
// fills the terminal's output until it takes no more, says 'f' and gives
// the terminal back the given way, which then blocks in a write.
[[noreturn]] void RunChild(int slave, int say_fd,
                           void (*give_back)(LinuxConsole*)) {
  setsid();
  ioctl(slave, TIOCSCTTY, 0);
  dup2(slave, 0);
  dup2(slave, 1);
  setenv("TERM", "xterm-256color", 1);
  unsetenv("TMUX");
  InstallSignalCleanup();
  LinuxConsole console;
  std::string err;
  if (console.Open(&err) != kTerminalOk)
    _exit(90);
  console.Refresh();
  if (write(say_fd, "o", 1) != 1)
    _exit(91);
  int flags = fcntl(1, F_GETFL);
  fcntl(1, F_SETFL, flags | O_NONBLOCK);
  char junk[256];
  std::memset(junk, 'x', sizeof junk);
  while (write(1, junk, sizeof junk) > 0) {
  }
  if (errno != EAGAIN)
    _exit(92);
  fcntl(1, F_SETFL, flags);
  if (write(say_fd, "f", 1) != 1)
    _exit(93);
  give_back(&console);
  _exit(0);
}

// Reads what the child writes until it says c; false when it says another
// thing or ends first.
bool DrainUntilSaid(int master, int said_fd, char c) {
  for (;;) {
    pollfd fds[2] = {{master, POLLIN, 0}, {said_fd, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0)
      return false;
    if (fds[1].revents) {
      char got = 0;
      return read(said_fd, &got, 1) == 1 && got == c;
    }
    char buf[4096];
    if (read(master, buf, sizeof buf) <= 0)
      return false;
  }
}

// Waits, without a clock, until the child's main thread sleeps in a write
// to its terminal; false when it ends first.
bool WaitUntilBlockedWriting(pid_t pid) {
  std::string path = "/proc/" + std::to_string(pid) + "/syscall";
  std::string writing = std::to_string(SYS_write) + " 0x1 ";
  for (;;) {
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    if (line.rfind(writing, 0) == 0)
      return true;
    int status;
    if (waitpid(pid, &status, WNOHANG) != 0)
      return false;
    sched_yield();
  }
}

// A signal that comes while the terminal is being given back (the normal
// exit, a loaded machine, a terminal slow to read) must not end the
// program with the terminal raw: whoever began giving it back, the tty
// settings are the shell's when the process has ended by the signal.
TEST(LinuxConsoleTest, ASignalDuringTheGivingBackLeavesTheTerminalCooked) {
  struct Case {
    const char* name;
    void (*give_back)(LinuxConsole*);
  };
  const Case kCases[] = {
      {"the exit cleanups", [](LinuxConsole*) { RunExitCleanups(); }},
      {"the console's own restore", [](LinuxConsole* c) { c->Restore(); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    winsize ws{25, 80, 0, 0};
    ioctl(master, TIOCSWINSZ, &ws);
    int said[2];
    ASSERT_EQ(pipe2(said, O_CLOEXEC), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(master);
      close(said[0]);
      RunChild(slave, said[1], c.give_back);
    }
    close(slave);
    close(said[1]);
    bool blocked = DrainUntilSaid(master, said[0], 'o');
    char f = 0;
    blocked = blocked && read(said[0], &f, 1) == 1 && f == 'f' &&
              WaitUntilBlockedWriting(pid);
    EXPECT_TRUE(blocked) << "the child did not block giving the terminal back";
    kill(pid, SIGTERM);
    char buf[4096];
    while (read(master, buf, sizeof buf) > 0) {
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM)
        << "status " << status;
    termios mode;
    ASSERT_EQ(tcgetattr(master, &mode), 0);
    EXPECT_TRUE(mode.c_lflag & ICANON) << "left raw";
    EXPECT_TRUE(mode.c_lflag & ECHO) << "left without echo";
    close(said[0]);
    close(master);
  }
}

// Killed while it asks the terminal about itself, the tty raw for the
// answers that never come: the start-up gives the settings back as well.
TEST(LinuxConsoleTest, ASignalDuringTheStartLeavesTheTerminalCooked) {
  int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(master);
    RunChild(slave, -1, nullptr);
  }
  close(slave);
  // The questions go out once the tty is raw for their answers.
  std::string seen;
  char buf[4096];
  while (seen.find("\033[c") == std::string::npos) {
    ssize_t n = read(master, buf, sizeof buf);
    ASSERT_GT(n, 0) << "no questions";
    seen.append(buf, static_cast<size_t>(n));
  }
  kill(pid, SIGTERM);
  while (read(master, buf, sizeof buf) > 0) {
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM)
      << "status " << status;
  termios mode;
  ASSERT_EQ(tcgetattr(master, &mode), 0);
  EXPECT_TRUE(mode.c_lflag & ICANON) << "left raw";
  EXPECT_TRUE(mode.c_lflag & ECHO) << "left without echo";
  close(master);
}

}  // namespace
