/*
 * Checks the port layer through its public calls: ReadPortList fills the global Ports from the
 * options, SetRegisterBit and ReadRegister then work on control registers, and PortError tells why
 * a port's device cannot be used. The simulated cases need no hardware and read the line changes
 * back from a trace file. Others map device nodes such as /dev/null, and two run only when an
 * environment variable names a real device. Port state is global, so the fixture resets it after
 * each of its tests.
 */
#include "platform/ports.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <regex>
#include <sstream>
#include <vector>

#include "testing/test_util.h"

namespace {

// Each is a port's base plus the offset of its control register: 0x3F8 + 4, 0x2F8 + 4 and 0x378 +
// 2. The tests key a serial port with bit 0 and switch PTT with bit 1, both active high; on LPT1
// they use bits 3 and 1, both active low.
constexpr uint16_t kCom1 = 0x3FC, kCom2 = 0x2FC, kLpt1 = 0x37A;

class PortsTest : public ContestDirTest {
 protected:
  void TearDown() override {
    PortsReset();
    ContestDirTest::TearDown();
  }
  // A failing ASSERT leaves only this helper, and the calling test runs on. With no trace name,
  // trace_path stays unset.
  void Simulate(const std::string& trace = "") {
    PortOptions options;
    options.simulated = true;
    if (!trace.empty())
      options.trace_path = Path(trace);
    std::string err;
    ASSERT_EQ(ReadPortList(options, &err), kPortsOk) << err;
  }
  // The trace lines without their timestamps, after checking the format.
  std::vector<std::string> TraceEvents(const std::string& name) {
    std::vector<std::string> events;
    std::istringstream in(ReadFile(name));
    std::string line;
    // Group 1 is the time and group 2 the event that is returned, such as "COM2 0 1": port, bit
    // number, new level.
    std::regex format("([0-9]+) ((COM1|COM2|LPT1) [0-7] [01])");
    long long last = 0;
    while (std::getline(in, line)) {
      std::smatch m;
      // EXPECT and not ASSERT, because a fatal assertion needs a function returning void. A
      // malformed line is reported and then skipped, as its groups hold nothing.
      EXPECT_TRUE(std::regex_match(line, m, format)) << line;
      if (m.empty())
        continue;
      long long micros = std::atoll(m[1].str().c_str());
      // Equal times are fine, since two bits can change within one microsecond; only a step back
      // is an error.
      EXPECT_GE(micros, last) << line;
      last = micros;
      events.push_back(m[2].str());
    }
    return events;
  }
};

TEST_F(PortsTest, SimulatedPortsHaveTheClassicAddresses) {
  Simulate();
  EXPECT_EQ(Ports.com_count, 2);
  // The arrays are indexed by port number, so COM1 is entry 1.
  EXPECT_EQ(Ports.com_base[1], 0x3F8);
  EXPECT_EQ(Ports.com_base[2], 0x2F8);
  EXPECT_EQ(Ports.lpt_count, 1);
  EXPECT_EQ(Ports.lpt_base[1], 0x378);
  EXPECT_EQ(ReadRegister(kCom1), 0);
  EXPECT_EQ(ReadRegister(kLpt1), 0x0C);  // what the BIOS leaves
}

TEST_F(PortsTest, SerialRegisterBitsAreReadModifyWrite) {
  Simulate();
  SetRegisterBit(kCom2, 0, true);
  SetRegisterBit(kCom2, 3, true);
  SetRegisterBit(kCom2, 1, true);
  SetRegisterBit(kCom2, 0, false);
  // Bits 0, 3 and 1 add up to 0x0B, and clearing bit 0 leaves 0x0A: each call changes its own bit
  // and keeps the others.
  EXPECT_EQ(ReadRegister(kCom2), 0x0A);
  EXPECT_EQ(ReadRegister(kCom1), 0);
  EXPECT_EQ(PortError(kCom2), "");
  ReleaseAllPorts();
  EXPECT_EQ(ReadRegister(kCom2), 0x08);  // OUT2 has no line to release
}

TEST_F(PortsTest, ParallelGoesIdleOnFirstUseAndRelease) {
  Simulate();
  // The register starts at 0x0C. The first use raises bits 0 and 1 to their idle level, which
  // gives 0x0F although the call names only bit 0.
  SetRegisterBit(kLpt1, 0, true);
  EXPECT_EQ(ReadRegister(kLpt1), 0x0F);  // bit 1 set too: PTT off
  SetRegisterBit(kLpt1, 3, false);       // key down
  SetRegisterBit(kLpt1, 1, false);       // PTT on
  // 0x0F less bit 3 (8) and bit 1 (2) is 0x05. Because these lines are active low, the release
  // below sets bits where on a serial port it clears them.
  EXPECT_EQ(ReadRegister(kLpt1), 0x05);
  ReleaseAllPorts();
  EXPECT_EQ(ReadRegister(kLpt1), 0x0F);
}

TEST_F(PortsTest, UnknownRegisterDoesNothing) {
  Simulate();
  SetRegisterBit(kCom1, 0, true);
  // 0x3F8 is COM1's base and not its control register; 0x3EC and 0x27A belong to COM3 and LPT2,
  // which the simulation does not have.
  for (uint16_t reg : {0x3F8, 0x3EC, 0x27A, 0x000, 0xFFFF}) {
    SetRegisterBit(reg, 0, true);
    EXPECT_EQ(ReadRegister(reg), 0) << reg;
    EXPECT_EQ(PortError(reg), "") << reg;
  }
  // Only bits 0 to 7 exist; other numbers must leave the register at the 0x01 set above.
  SetRegisterBit(kCom1, 8, true);
  SetRegisterBit(kCom1, -1, true);
  EXPECT_EQ(ReadRegister(kCom1), 0x01);
}

TEST_F(PortsTest, TraceHasOneLinePerChangedBit) {
  Simulate("trace.txt");
  SetRegisterBit(kCom2, 0, true);
  SetRegisterBit(kCom2, 0, true);   // no change, no line
  SetRegisterBit(kCom2, 1, false);  // already clear
  SetRegisterBit(kCom2, 0, false);
  SetRegisterBit(kLpt1, 3, false);  // first use: bits 0 and 1 go idle first
  ReleaseAllPorts();                // COM1 was never used: no lines
  // The release adds only "LPT1 3 1": COM2's bits were already clear, and LPT1's bits 0 and 1
  // already idle.
  std::vector<std::string> expected = {"COM2 0 1", "COM2 0 0", "LPT1 0 1",
                                       "LPT1 1 1", "LPT1 3 0", "LPT1 3 1"};
  EXPECT_EQ(TraceEvents("trace.txt"), expected);
}

TEST_F(PortsTest, AfterAReleaseChangesWaitForTheResume) {
  Simulate("trace.txt");
  SetRegisterBit(kCom2, 1, true);  // PTT
  SetRegisterBit(kCom2, 0, true);  // key down
  ReleaseAllPorts();               // a job-control stop
  // Continued in the background: the keyer goes on, the lines do not.
  SetRegisterBit(kCom2, 1, true);
  SetRegisterBit(kCom2, 0, true);
  SetRegisterBit(kCom2, 0, false);
  SetRegisterBit(kCom2, 0, true);
  // ReadRegister gives what the program last asked for, not the level on the line: 0x03 while both
  // lines are still released.
  EXPECT_EQ(ReadRegister(kCom2), 0x03);
  // The last two entries come from the release, which lifts the key before it drops PTT.
  std::vector<std::string> expected = {"COM2 1 1", "COM2 0 1", "COM2 0 0",
                                       "COM2 1 0"};
  EXPECT_EQ(TraceEvents("trace.txt"), expected);
  ResumeAllPorts();  // the foreground job again
  // The resume brings the lines to the remembered state in one step: bit 0 went on, off and on
  // again meanwhile, yet gives a single line.
  expected.insert(expected.end(), {"COM2 0 1", "COM2 1 1"});
  EXPECT_EQ(TraceEvents("trace.txt"), expected);
  SetRegisterBit(kCom2, 0, false);
  expected.push_back("COM2 0 0");
  EXPECT_EQ(TraceEvents("trace.txt"), expected);
}

TEST_F(PortsTest, TraceFileIsCreatedOrEmptied) {
  WriteFile("trace.txt", "old contents\n");
  Simulate("trace.txt");
  // The old contents go as soon as the trace is opened, before any bit changes.
  EXPECT_EQ(ReadFile("trace.txt"), "");
  SetRegisterBit(kCom1, 1, true);
  EXPECT_EQ(TraceEvents("trace.txt"), std::vector<std::string>{"COM1 1 1"});
}

TEST_F(PortsTest, TraceRefusesWhatIsNotAPlainFile) {
  ASSERT_EQ(mkdir(Path("dir").c_str(), 0755), 0);
  WriteFile("target", "keep");
  ASSERT_EQ(symlink(Path("target").c_str(), Path("link").c_str()), 0);
  // A directory, a symbolic link even though it leads to a plain file, and a path whose parent
  // directory does not exist.
  for (const char* name : {"dir", "link", "missing/trace.txt"}) {
    PortOptions options;
    options.simulated = true;
    options.trace_path = Path(name);
    std::string err;
    EXPECT_EQ(ReadPortList(options, &err), kPortsBadTrace) << name;
    EXPECT_NE(err.find(Path(name)), std::string::npos) << err;
    // A refused list leaves no ports behind.
    EXPECT_EQ(Ports.com_count, 0) << name;
  }
  // The link was not followed, or its target would have been emptied.
  EXPECT_EQ(ReadFile("target"), "keep");
}

// A trace is accepted only with simulated ports, and a device mapping only with real ones.
TEST_F(PortsTest, OptionsThatCannotGoTogether) {
  PortOptions traced;
  traced.trace_path = Path("trace.txt");
  PortOptions mapped;
  mapped.simulated = true;
  mapped.com[1] = "/dev/null";
  std::string err;
  EXPECT_EQ(ReadPortList(traced, &err), kPortsBadTrace);
  // The refusal comes before the trace file is created.
  EXPECT_FALSE(Exists("trace.txt"));
  EXPECT_EQ(ReadPortList(mapped, &err), kPortsBadMapping);
  EXPECT_EQ(Ports.com_count, 0);
}

TEST_F(PortsTest, BadMappingsAreRefused) {
  WriteFile("plain", "");
  static const struct {
    bool com;
    int n;
    std::string device;
    std::string message;
  } cases[] = {
      {true, 8, "/dev/null", "COM8: no such port (COM1 to COM7)"},
      {true, 0, "/dev/null", "COM0: no such port (COM1 to COM7)"},
      {false, 4, "/dev/null", "LPT4: no such port (LPT1 to LPT3)"},
      {true, 1, "dev/ttyUSB0", "COM1: 'dev/ttyUSB0' is not an absolute"},
      {true, 2, "", "COM2: '' is not an absolute"},
      {true, 2, "/dev/zelmont-none", "COM2: /dev/zelmont-none: No such file"},
      {false, 1, "/tmp", "LPT1: /tmp is not a character device"},
  };
  for (const auto& c : cases) {
    PortOptions options;
    (c.com ? options.com : options.lpt)[c.n] = c.device;
    std::string err;
    EXPECT_EQ(ReadPortList(options, &err), kPortsBadMapping) << c.message;
    // rfind from position 0 can match only at the start, so this is a prefix test; the cases give
    // just the beginning of each message.
    EXPECT_EQ(err.rfind(c.message, 0), 0u) << err;
    EXPECT_EQ(Ports.com_count, 0) << c.message;
  }
  // One device cannot have two numbers. The message names the refused number first, then the one
  // that already holds the device.
  PortOptions twice;
  twice.com[1] = "/dev/null";
  twice.com[2] = "/dev/null";
  std::string err;
  EXPECT_EQ(ReadPortList(twice, &err), kPortsBadMapping);
  EXPECT_EQ(err, "COM2: /dev/null is already COM1");
}

// /dev/null is a character device but no serial port: the mapping is
// taken, and the failure shows only when the line is used.
TEST_F(PortsTest, MappedDeviceThatIsNoSerialPort) {
  PortOptions options;
  options.com[5] = "/dev/null";
  std::string err;
  ASSERT_EQ(ReadPortList(options, &err), kPortsOk) << err;
  // Mapping COM5 raises the count to at least 5, even when nothing is found at COM1 to COM4.
  ASSERT_GE(Ports.com_count, 5);
  EXPECT_EQ(Ports.com_device[5], "/dev/null");
  EXPECT_EQ(Ports.com_base[5], 0x2F0);
  uint16_t reg = Ports.com_base[5] + 4;
  EXPECT_EQ(PortError(reg), "");  // not opened yet
  // The first write opens the device, so only now can the error appear.
  SetRegisterBit(reg, 0, true);
  EXPECT_EQ(PortError(reg), "/dev/null: not a serial port");
  EXPECT_EQ(ReadRegister(reg), 0x01);  // remembered all the same
  // Numbers below COM5 without a device still have an address and remember their bits, but report
  // an error once used.
  for (int n = 1; n < 5; ++n) {
    if (!Ports.com_device[n].empty())
      continue;  // a real port: left alone
    uint16_t gap = Ports.com_base[n] + 4;
    SetRegisterBit(gap, 1, true);
    EXPECT_EQ(ReadRegister(gap), 0x02);
    EXPECT_EQ(PortError(gap), "COM" + std::to_string(n) + ": no device");
  }
}

// A device found at one number and mapped to another has only the mapped
// number; the devices are only looked at, never opened.
TEST_F(PortsTest, MappedDeviceLeavesTheNumberItWasFoundAt) {
  ASSERT_EQ(ReadPortList(PortOptions{}), kPortsOk);
  // The test needs one device to move and a free number above the last one.
  if (Ports.com_count == 0 || Ports.com_count == kMaxComPorts) {
    GTEST_SKIP() << "needs between 1 and 6 serial ports on this machine";
  }
  const std::string found = Ports.com_device[1];
  const int target = Ports.com_count + 1;
  PortOptions options;
  options.com[target] = found;
  std::string err;
  ASSERT_EQ(ReadPortList(options, &err), kPortsOk) << err;
  // The count is the highest number in use, so it rises to target although COM1 is now a gap.
  EXPECT_EQ(Ports.com_count, target);
  EXPECT_EQ(Ports.com_device[target], found);
  EXPECT_EQ(Ports.com_device[1], "");
}

TEST_F(PortsTest, EveryRegisterNamesOnePort) {
  // Mapping the highest numbers gives all of COM1 to COM7 and LPT1 to LPT3 an address, whether or
  // not a device is there.
  PortOptions options;
  options.com[7] = "/dev/null";
  options.lpt[3] = "/dev/zero";
  std::string err;
  ASSERT_EQ(ReadPortList(options, &err), kPortsOk) << err;
  std::vector<int> regs;
  for (int n = 1; n <= 7; ++n)
    regs.push_back(Ports.com_base[n] + 4);
  for (int n = 1; n <= 3; ++n)
    regs.push_back(Ports.lpt_base[n] + 2);
  // All ten values differ, so a register alone is enough to find its port.
  EXPECT_EQ(regs, (std::vector<int>{0x3FC, 0x2FC, 0x3EC, 0x2EC, 0x2F4, 0x3E4,
                                    0x2E4, 0x37A, 0x27A, 0x3BE}));
}

// Stands in for the check that a ttyS name has a UART behind it. It refuses ttyS1, which must then
// drop out, and accepts ttyS1x, so that only the form of the name can rule that one out.
bool TestUart(const std::string& name) {
  return name == "ttyS0" || name == "ttyS2" || name == "ttyS10" ||
         name == "ttyS3" || name == "ttyS4" || name == "ttyS1x";
}

// Numbers compare as numbers, so ttyS2 comes before ttyS10. In the second case five UARTs, ttyUSB0
// and ttyUSB1 fill the seven places, leaving out ttyUSB2 and ttyACM0; in the first, parport10 is
// beyond the three LPT places.
TEST(PortsOrderTest, SerialThenUsbThenAcmByNumber) {
  static const struct {
    std::vector<std::string> names;
    std::vector<std::string> com;
    std::vector<std::string> lpt;
  } cases[] = {
      {{"ttyS10", "ttyS2", "ttyS1", "ttyS0", "ttyUSB10", "ttyUSB2", "ttyACM0",
        "ttyS1x", "tty5", "console", "ttySAC0", "ttyUSB", "parport10",
        "parport1", "parport0", "parport2", "parport"},
       {"/dev/ttyS0", "/dev/ttyS2", "/dev/ttyS10", "/dev/ttyUSB2",
        "/dev/ttyUSB10", "/dev/ttyACM0"},
       {"/dev/parport0", "/dev/parport1", "/dev/parport2"}},
      // At most 7: the fifth UART and later adapters fall off the end.
      {{"ttyACM0", "ttyUSB1", "ttyUSB0", "ttyUSB2", "ttyS4", "ttyS3", "ttyS2",
        "ttyS0", "ttyS10"},
       {"/dev/ttyS0", "/dev/ttyS2", "/dev/ttyS3", "/dev/ttyS4", "/dev/ttyS10",
        "/dev/ttyUSB0", "/dev/ttyUSB1"},
       {}},
      {{"ttyS1", "ttyS5", "lp0"}, {}, {}},
  };
  for (const auto& c : cases) {
    // The old entries must be replaced, not added to, even when no port is found.
    std::vector<std::string> com = {"stale"}, lpt = {"stale"};
    OrderPortNames(c.names, TestUart, &com, &lpt);
    EXPECT_EQ(com, c.com) << c.names[0];
    EXPECT_EQ(lpt, c.lpt) << c.names[0];
  }
}

// Smoke tests on real hardware, e.g. ZELMONT_TEST_SERIAL=/dev/ttyUSB0 with
// a keying interface whose LEDs show the lines.
TEST_F(PortsTest, RealSerialPortLines) {
  const char* device = std::getenv("ZELMONT_TEST_SERIAL");
  if (device == nullptr || *device == '\0') {
    GTEST_SKIP() << "set ZELMONT_TEST_SERIAL to a serial device";
  }
  PortOptions options;
  options.com[1] = device;
  std::string err;
  ASSERT_EQ(ReadPortList(options, &err), kPortsOk) << err;
  // Bit 0 comes round again after bit 1, to show that it still works once the other line has been
  // used.
  for (int bit : {0, 1, 0}) {
    SetRegisterBit(kCom1, bit, true);
    EXPECT_EQ(PortError(kCom1), "") << bit;
    SetRegisterBit(kCom1, bit, false);
    EXPECT_EQ(PortError(kCom1), "") << bit;
  }
  // Leaves the line on so that the release has something to drop.
  SetRegisterBit(kCom1, 0, true);
  ReleaseAllPorts();
  EXPECT_EQ(ReadRegister(kCom1), 0);
}

TEST_F(PortsTest, RealParallelPortLines) {
  const char* device = std::getenv("ZELMONT_TEST_PARALLEL");
  if (device == nullptr || *device == '\0') {
    GTEST_SKIP() << "set ZELMONT_TEST_PARALLEL to a ppdev device";
  }
  PortOptions options;
  options.lpt[1] = device;
  std::string err;
  ASSERT_EQ(ReadPortList(options, &err), kPortsOk) << err;
  SetRegisterBit(kLpt1, 3, false);
  EXPECT_EQ(PortError(kLpt1), "");
  // The first use turns 0x0C into 0x0F, and clearing bit 3 leaves 0x07.
  EXPECT_EQ(ReadRegister(kLpt1), 0x07);
  ReleaseAllPorts();
  EXPECT_EQ(ReadRegister(kLpt1), 0x0F);
}

}  // namespace
