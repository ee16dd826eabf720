/*
 * Checks the key port's messages against a fake device layer, whose errors, modem lines and clock
 * the tests set by hand. The usual path is Map, then SelectKeyLine, then the function under test,
 * with the results read from the returned lines, the screen row or the fake's record of calls.
 * Faults meant for start-up have to be set before Map. Those of a running contest are set after
 * the key line is selected.
 */
#include "app/port_notice.h"

#include <gtest/gtest.h>

#include "cw/key_line.h"
#include "cw/morse_sender.h"
#include "platform/port_devices.h"
#include "platform/ports.h"
#include "platform/shared_lock.h"
#include "testing/device_io_fake.h"
#include "testing/test_util.h"

namespace {

constexpr uint16_t kCom1 = 0x3FC, kLpt1 = 0x37A;

class PortNoticeTest : public ContestDirTest {
 protected:
  // The mapped ports use io_, a member of the fixture, so they are reset before it is destroyed.
  void TearDown() override {
    PortsReset();
    ContestDirTest::TearDown();
  }
  // COM1 and LPT1 on the recording fake.
  void Map() {
    PortOptions options;
    options.io = &io_;
    options.com[1] = "/dev/null";
    options.lpt[1] = "/dev/null";
    std::string err;
    ASSERT_EQ(ReadPortList(options, &err), kPortsOk) << err;
  }
  FakeDeviceIo io_;
};

TEST_F(PortNoticeTest, NamesPortDeviceReasonAndFix) {
  static const struct {
    uint16_t reg;
    int open_error;
    const char* ioctl_fail;
    std::vector<std::string> lines;
  } cases[] = {
      {kCom1,
       EACCES,
       "",
       {"Port COM1 (/dev/null): brak uprawnien do urzadzenia.",
        "Dodaj uzytkownika do grupy dialout: sudo usermod -aG dialout $USER",
        "i zaloguj sie ponownie.",
        "(/dev/null: Permission denied (is the user in group dialout?))",
        "Program dziala dalej bez klucza CW."}},
      {kLpt1,
       EACCES,
       "",
       {"Port LPT1 (/dev/null): brak uprawnien do urzadzenia.",
        "Dodaj uzytkownika do grupy lp: sudo usermod -aG lp $USER",
        "i zaloguj sie ponownie.",
        "(/dev/null: Permission denied (is the user in group lp?))",
        "Program dziala dalej bez klucza CW."}},
      {kCom1,
       0,
       "TIOCMBIC",
       {"Port COM1 (/dev/null): to urzadzenie nie jest portem szeregowym.",
        "Podaj wlasciwe: --com N=/dev/ttyUSB0 (lub --lpt N=...).",
        "(/dev/null: not a serial port)",
        "Program dziala dalej bez klucza CW."}},
      {kCom1,
       ENOENT,
       "",
       {"Port COM1 (/dev/null): urzadzenie odlaczone.",
        "Podlacz je; port zostanie otwarty sam, gdy wroci.",
        "(/dev/null: No such file or directory (unplugged?))",
        "Program dziala dalej bez klucza CW."}},
      {kCom1, 0, "", {}},  // a port that works: no notice
  };
  for (const auto& c : cases) {
    // Assigned in place: each case starts with a fake free of the last one's faults, at the same
    // address that Map hands out.
    io_ = FakeDeviceIo();
    io_.open_error = c.open_error;
    if (*c.ioctl_fail)
      io_.fail[c.ioctl_fail] = ENOTTY;
    Map();
    // The name comes back even when the port has failed; an empty one would lead PortNoticeLines
    // to the missing port's text instead.
    std::string name = SelectKeyLine(c.reg);
    EXPECT_EQ(PortNoticeLines(name, c.reg), c.lines) << name;
    PortsReset();
  }
}

// A COM number below a mapped one has a register but no device.
TEST_F(PortNoticeTest, PortWithoutADeviceSaysHowToNameOne) {
  PortOptions options;
  options.io = &io_;
  // Mapping COM3 alone leaves COM2 known by number but with an empty path, which selects the "brak
  // urzadzenia" advice.
  options.com[3] = "/dev/null";
  ASSERT_EQ(ReadPortList(options), kPortsOk);
  // A path found here without any option would change the expected lines, so the test cannot run
  // on such a machine.
  if (!Ports.com_device[2].empty())
    GTEST_SKIP() << "this machine has a second serial port";
  const uint16_t com2 = 0x2FC;
  std::string name = SelectKeyLine(com2);
  EXPECT_EQ(PortNoticeLines(name, com2),
            (std::vector<std::string>{
                "Port COM2: brak urzadzenia.",
                "Wskaz je: --com N=/dev/ttyUSB0 (lub --lpt N=/dev/parport0).",
                "(COM2: no device)", "Program dziala dalej bez klucza CW."}));
}

// The simulated COM1, COM2 and LPT1: a .PAR naming another port runs
// without a key line and says which port is missing and how to get one.
TEST_F(PortNoticeTest, PortOfTheParMissingHereIsNamed) {
  static const struct {
    uint16_t reg;
    std::vector<std::string> lines;
  } cases[] = {
      {0x3EC,
       {"Port COM3 z pliku .PAR: brak tego portu w komputerze.",
        "Wskaz jego urzadzenie (--com 3=/dev/ttyUSB0) albo wybierz inny",
        "port slowem COMn lub LPTn; do tego czasu .PAR zachowuje COM3.",
        "Program dziala dalej bez klucza CW."}},
      {0x27A,
       {"Port LPT2 z pliku .PAR: brak tego portu w komputerze.",
        "Wskaz jego urzadzenie (--lpt 2=/dev/parport0) albo wybierz inny",
        "port slowem COMn lub LPTn; do tego czasu .PAR zachowuje LPT2.",
        "Program dziala dalej bez klucza CW."}},
      {0x1234, {}},  // no port's address: nothing to name
      {0, {}},
  };
  PortOptions options;
  options.simulated = true;
  ASSERT_EQ(ReadPortList(options), kPortsOk);
  for (const auto& c : cases) {
    std::string name = SelectKeyLine(c.reg);
    // The empty name is what sends PortNoticeLines to look up the port by its register.
    EXPECT_EQ(name, "") << c.reg;
    EXPECT_EQ(PortNoticeLines(name, c.reg), c.lines) << c.reg;
  }
}

TEST_F(PortNoticeTest, HardwareFlowControlIsNotedButKeyingWorks) {
  io_.attr.c_cflag |= CRTSCTS;
  Map();
  std::vector<std::string> lines = PortNoticeLines(SelectKeyLine(kCom1), kCom1);
  // Four lines are the warning alone: no error reason, and no closing line about running without
  // the key.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0],
            "Port COM1 (/dev/null): sterowanie przeplywem CRTSCTS jest "
            "wlaczone,");
  EXPECT_EQ(lines[2],
            "Klucz na DTR dziala. Wylacz je (stty -F /dev/null -crtscts),");
}

TEST_F(PortNoticeTest, StartUpBoxWaitsForAKeyAndRestoresTheScreen) {
  io_.open_error = EACCES;
  Map();
  std::string name = SelectKeyLine(kCom1);
  // Five lines of notice put the box on rows 8 to 16, so row 12 is covered while it is open and
  // shows whether CloseBox brought the screen back.
  std::string before = RowText(12);
  // Pushed beforehand, since the box waits for a key inside ShowPortNotice; none left afterwards
  // proves that it read one.
  console_.PushKeys("x");
  ShowPortNotice(name, kCom1);
  EXPECT_EQ(console_.KeysLeft(), 0);
  EXPECT_EQ(RowText(12), before);
  EXPECT_TRUE(KeyPortWatch.failed);
}

TEST_F(PortNoticeTest, UnpluggedKeyLineStopsSendingAndComesBack) {
  Map();
  SelectKeyLine(kCom1);
  // A working port matches the initial state, so this first call says nothing.
  WatchKeyLine();
  EXPECT_FALSE(KeyPortWatch.failed);
  AppendToSendBuffer("TEST");
  io_.fail["TIOCMBIS"] = EIO;  // pulled out during a dot
  // The failing call happens here, while keying; WatchKeyLine learns of it afterwards from the
  // port's errno.
  KeyDown();
  WatchKeyLine();
  EXPECT_TRUE(KeyPortWatch.failed);
  EXPECT_EQ(SendBufferCopy(), "");
  EXPECT_NE(RowText(20).find("COM1 ODLACZONY - CW PRZERWANE"),
            std::string::npos);
  WatchKeyLine();  // said once
  // These are the calls of one beep; a second announcement would have added more.
  EXPECT_EQ(sound_.calls, (std::vector<int>{600, 0}));

  io_.fail.clear();
  // A second passes on the fake's clock before the poll that finds the device usable again.
  io_.now_us += 1000000;
  WatchKeyLine();
  EXPECT_FALSE(KeyPortWatch.failed);
  EXPECT_NE(RowText(20).find("COM1 ZNOW DZIALA"), std::string::npos);
  EXPECT_EQ(io_.modem & (TIOCM_DTR | TIOCM_RTS), 0);  // key up, PTT off
}

TEST_F(PortNoticeTest, ForeignLinesOnTheKeyLineAreDroppedAndToldOnce) {
  Map();
  SelectKeyLine(kCom1);
  {
    // The braces end this guard before WatchForeignChanges takes the same lock itself.
    SharedGuard guard;
    EngineTick();  // the keyer at rest, as the tick keeps it
  }
  WatchForeignChanges();
  // The keyer's own lines at rest must not be taken for another program's doing.
  EXPECT_EQ(KeyPortWatch.foreign_told, 0);
  io_.modem |= TIOCM_DTR | TIOCM_RTS;  // a rig-control program opens it
  WatchForeignChanges();
  EXPECT_EQ(io_.modem & (TIOCM_DTR | TIOCM_RTS), 0);
  EXPECT_NE(RowText(20).find("COM1: INNY PROGRAM PODNIOSL DTR+RTS"),
            std::string::npos)
      << RowText(20);
  io_.modem |= TIOCM_DTR;  // again: dropped again, not told again
  // Emptied so that the check below sees just the sounds of the next call, which should have none
  // because DTR is already in foreign_told.
  sound_.calls.clear();
  WatchForeignChanges();
  EXPECT_EQ(io_.modem & TIOCM_DTR, 0);
  EXPECT_TRUE(sound_.calls.empty());
  // While the keyer sends, the lines are the keyer's.
  AppendToSendBuffer("TEST");
  KeyDown();
  // Drops the calls KeyDown made; an empty record after the watch then shows that it did not touch
  // the device at all.
  io_.Take();
  WatchForeignChanges();
  EXPECT_EQ(io_.Take(), std::vector<std::string>{});
  // An LPT key line has no such lines.
  StopSending();
  // The name LPT1 fails the COM test at the top of WatchForeignChanges, which returns before
  // looking at the port.
  SelectKeyLine(kLpt1);
  io_.Take();
  WatchForeignChanges();
  EXPECT_EQ(io_.Take(), std::vector<std::string>{});
}

TEST(ForeignChangeNoticeTest, NamesTheCauseWithinTheNoticeBox) {
  static const struct {
    int found;
    const char* text;
  } cases[] = {
      {kForeignDtr | kForeignRts | kForeignHupcl,
       "COM2: INNY PROGRAM PODNIOSL DTR+RTS"},
      {kForeignDtr, "COM2: INNY PROGRAM PODNIOSL DTR"},
      {kForeignRts | kForeignHupcl, "COM2: INNY PROGRAM PODNIOSL RTS"},
      {kForeignHupcl, "COM2: INNY PROGRAM WYLACZYL HUPCL"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ForeignChangeNotice("COM2", c.found), c.text);
    // The longest text, with DTR+RTS, is exactly 35 characters, so there is no room to add HUPCL
    // to it.
    EXPECT_LE(std::string(c.text).size(), 35u);  // the notice box's width
  }
}

}  // namespace
