#include "platform/caps_lock.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// A pipe is no console; where the machine has no keyboard LED in sysfs and
// no X display either, the key toggles the state instead.
TEST(CapsLockReaderTest, WithoutASourceTheKeyTogglesTheState) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  CapsLockReader reader;
  CapsSource source = reader.Start(fds[0]);
  EXPECT_NE(source, kCapsNone);
  EXPECT_NE(source, kCapsConsole);
  EXPECT_EQ(reader.Start(fds[0]), source);  // started once
  if (source != kCapsToggle) {
    reader.Stop();
    close(fds[0]);
    close(fds[1]);
    GTEST_SKIP() << "this machine has a Caps Lock source (" << source << ")";
  }
  EXPECT_FALSE(reader.On());
  reader.Toggle();
  EXPECT_TRUE(reader.On());
  reader.Toggle();
  EXPECT_FALSE(reader.On());
  reader.Stop();
  EXPECT_EQ(reader.Source(), kCapsNone);
  reader.Toggle();  // stopped: no toggle source any more
  EXPECT_FALSE(reader.On());
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
