// The parallel key line through the recording seam: claimed, put idle at
// once, single control writes, idle and released at exit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ports.h"
#include "testing/device_io_fake.h"
#include "testing/test_util.h"

namespace {

constexpr uint16_t kLpt1 = 0x37A;
using Calls = std::vector<std::string>;

class ParallelPortTest : public ContestDirTest {
 protected:
  void SetUp() override {
    ContestDirTest::SetUp();
    Map(&io_);
  }
  // The port device keeps a plain pointer to io_ and calls it from its destructor, so the ports
  // are reset while the fixture's fake still exists.
  void TearDown() override {
    PortsReset();
    ContestDirTest::TearDown();
  }
  void Map(FakeDeviceIo* io) {
    PortOptions options;
    options.io = io;
    options.lpt[1] = "/dev/null";
    std::string err;
    ASSERT_EQ(ReadPortList(options, &err), kPortsOk) << err;
  }
  FakeDeviceIo io_;
};

TEST_F(ParallelPortTest, ClaimedIdleThenOneWritePerChange) {
  // The selection: bit 0, then bit 3.
  SetRegisterBit(kLpt1, 0, true);
  SetRegisterBit(kLpt1, 3, true);
  // The first write opens, claims and writes the whole register: 0x0C with the idle bits and bit 0
  // gives 0x0F. Bit 3 is already set by then, so the second write makes no call.
  EXPECT_EQ(io_.Take(), (Calls{"open", "PPCLAIM", "PPWCONTROL 0F"}));
  SetRegisterBit(kLpt1, 1, false);  // PTT on
  SetRegisterBit(kLpt1, 3, false);  // key down
  SetRegisterBit(kLpt1, 3, false);  // no change
  SetRegisterBit(kLpt1, 3, true);   // key up
  EXPECT_EQ(io_.Take(), (Calls{"PPFCONTROL 02 00", "PPFCONTROL 08 00",
                               "PPFCONTROL 08 08"}));
  // 0x0F with bit 1 cleared is 0x0D; bit 3 went down and came back.
  EXPECT_EQ(ReadRegister(kLpt1), 0x0D);
  ReleaseAllPorts();
  EXPECT_EQ(io_.Take(), (Calls{"PPWCONTROL 0F", "PPRELEASE"}));
  EXPECT_EQ(ReadRegister(kLpt1), 0x0F);
  SetRegisterBit(kLpt1, 3, false);  // nothing after the release
  EXPECT_EQ(io_.Take(), Calls{});
}

TEST_F(ParallelPortTest, FailuresNameTheDeviceAndTheFix) {
  static const struct {
    int open_error;
    int claim_error;
    std::string text;
  } cases[] = {
      {EACCES, 0, "/dev/null: Permission denied (is the user in group lp?)"},
      {0, ENXIO,
       "/dev/null: No such device or address (is the ppdev module "
       "loaded?)"},
  };
  for (const auto& c : cases) {
    PortsReset();
    FakeDeviceIo io;
    io.open_error = c.open_error;
    if (c.claim_error)
      io.fail["PPCLAIM"] = c.claim_error;
    Map(&io);
    // The port is opened lazily, so it takes a write to bring out the open or claim error.
    SetRegisterBit(kLpt1, 0, true);
    EXPECT_EQ(PortError(kLpt1), c.text);
    PortsReset();  // before the fake goes
  }
}

TEST_F(ParallelPortTest, UnpluggedPortIsClaimedAgainWhenBack) {
  SetRegisterBit(kLpt1, 0, true);
  io_.Take();
  io_.fail["PPFCONTROL"] = ENODEV;
  SetRegisterBit(kLpt1, 1, false);  // PTT on, lost
  EXPECT_EQ(io_.Take(), (Calls{"PPFCONTROL 02 00", "close"}));
  EXPECT_NE(PortError(kLpt1).find("unplugged"), std::string::npos);
  // This write does try to open, but the fake clock has not moved and the retry time is one second
  // after the first open, so no call is made.
  SetRegisterBit(kLpt1, 1, true);  // PTT off, remembered only
  EXPECT_EQ(io_.Take(), Calls{});
  io_.fail.clear();
  // Exactly the retry interval: an attempt is refused only while the clock is below the retry
  // time.
  io_.now_us += 1000000;
  PollPorts();
  // The write made while the port was gone turned 0x0D back into 0x0F, and the claim writes that
  // whole value.
  EXPECT_EQ(io_.Take(), (Calls{"open", "PPCLAIM", "PPWCONTROL 0F"}));
  EXPECT_EQ(PortError(kLpt1), "");
}

}  // namespace
