#include "platform/console_linux.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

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

}  // namespace
