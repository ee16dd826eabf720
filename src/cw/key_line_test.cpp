/*
 * Drives key-line selection and the line operations against simulated ports and reads the results
 * back from the port registers. Each test stores a register address with SetKeyPort, hands it to
 * SelectKeyLine and then calls the operations, which act on whatever port was selected last. The
 * mask 0x0B keeps bits 0, 1 and 3, the ones the operation sets touch.
 */
#include "cw/key_line.h"

#include "contest/contest_params.h"
#include "cw/morse_sender.h"
#include "platform/ports.h"
#include "testing/test_util.h"

class KeyLineTest : public ContestDirTest {
 protected:
  void SetUp() override {
    ContestDirTest::SetUp();
    // Key is global, so a port selected by an earlier test would otherwise still be installed.
    KeyLineReset();
    PortOptions sim;
    sim.simulated = true;
    ASSERT_EQ(ReadPortList(sim), 0);
  }
  void TearDown() override {
    PortsReset();
    ContestDirTest::TearDown();
  }
};

TEST_F(KeyLineTest, ComPortKeysDtrAndSwitchesRts) {
  SetKeyPort(Ports.com_base[2] + 4);
  EXPECT_EQ(SelectKeyLine(Params.key_port), "COM2");
  uint16_t reg = Key.key_port;
  EXPECT_EQ(ReadRegister(reg) & 0x0B, 0);
  KeyDown();
  PttOn();
  EXPECT_EQ(ReadRegister(reg) & 0x03, 0x03);
  KeyUp();
  EXPECT_EQ(ReadRegister(reg) & 0x03, 0x02);
  // Neither keying nor PTT touches bit 3, so it is raised by hand to show that the release clears
  // it together with PTT, which is still on here.
  SetRegisterBit(reg, 3, true);
  ReleaseKeyLine();
  EXPECT_EQ(ReadRegister(reg) & 0x0B, 0);
}

TEST_F(KeyLineTest, LptPortLinesAreActiveLow) {
  SetKeyPort(Ports.lpt_base[1] + 2);
  EXPECT_EQ(SelectKeyLine(Params.key_port), "LPT1");
  uint16_t reg = Key.key_port;
  EXPECT_EQ(ReadRegister(reg) & 0x0B, 0x0B);  // bits 0, 3 set; PTT off
  KeyDown();
  EXPECT_EQ(ReadRegister(reg) & 0x08, 0);
  KeyUp();
  EXPECT_EQ(ReadRegister(reg) & 0x08, 0x08);
  PttOn();
  EXPECT_EQ(ReadRegister(reg) & 0x02, 0);
  ReleaseKeyLine();
  EXPECT_EQ(ReadRegister(reg) & 0x0B, 0x0B);
}

TEST_F(KeyLineTest, UnknownPortDrivesNothing) {
  SetKeyPort(0x1234);
  EXPECT_EQ(SelectKeyLine(Params.key_port), "");
  KeyDown();
  PttOn();
  for (int n = 1; n <= Ports.com_count; ++n) {
    EXPECT_EQ(ReadRegister(Ports.com_base[n] + 4), 0) << n;
  }
}

// Each operation from a register with every line bit in the other state.
TEST_F(KeyLineTest, OperationSetsChangeOnlyTheirBits) {
  static const struct {
    bool lpt;
    const char* op;
    void (*run)();
    uint8_t before, after;
  } cases[] = {
      {false, "key down", KeyDown, 0x0A, 0x0B},
      {false, "key up", KeyUp, 0x0B, 0x0A},
      {false, "ptt on", PttOn, 0x09, 0x0B},
      {false, "ptt off", PttOff, 0x0B, 0x09},
      {false, "stop", StopKeyUp, 0x0B, 0x0A},
      {false, "release", ReleaseKeyLine, 0x0B, 0x00},
      {true, "key down", KeyDown, 0x0B, 0x03},
      {true, "key up", KeyUp, 0x03, 0x0B},
      {true, "ptt on", PttOn, 0x0B, 0x09},
      {true, "ptt off", PttOff, 0x09, 0x0B},
      {true, "stop", StopKeyUp, 0x02, 0x0B},
      {true, "release", ReleaseKeyLine, 0x00, 0x0B},
  };
  for (const auto& c : cases) {
    SetKeyPort(c.lpt ? Ports.lpt_base[1] + 2 : Ports.com_base[1] + 4);
    ASSERT_EQ(SelectKeyLine(Params.key_port), c.lpt ? "LPT1" : "COM1");
    // Done after the selection, which itself moves lines to idle. For 0x0A bits 1 and 3 go up and
    // bit 0 stays clear, so key down must give 0x0B.
    for (int bit : {0, 1, 3}) {
      SetRegisterBit(Key.key_port, bit, (c.before >> bit) & 1);
    }
    c.run();
    EXPECT_EQ(ReadRegister(Key.key_port) & 0x0B, c.after)
        << (c.lpt ? "LPT " : "COM ") << c.op;
  }
}
