// The serial and parallel ports present, with the PC's base addresses, and
// the read-modify-write of one bit of a port's control register.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/port_devices.h"

constexpr int kMaxComPorts = 7;
constexpr int kMaxLptPorts = 3;

// The ports found at start-up. COM1 to COM4 are the serial ports with a
// real UART (/dev/ttyS*), then USB adapters (/dev/ttyUSB*, /dev/ttyACM*);
// LPT1 to LPT3 are /dev/parport*. Index 0 is unused.
struct PortList {
  int com_count = 0;
  uint16_t com_base[kMaxComPorts + 1] = {};
  std::string com_device[kMaxComPorts + 1];
  int lpt_count = 0;
  uint16_t lpt_base[kMaxLptPorts + 1] = {};
  std::string lpt_device[kMaxLptPorts + 1];
};
extern PortList Ports;

struct PortOptions {
  bool simulated = false;  // COM1, COM2 and LPT1 in memory
  DeviceIo* io = nullptr;  // the real devices' calls (null: the system's);
                           // must outlive the ports
  std::string trace_path;  // simulated ports: trace of line changes
  // The program whose guard mode releases the lines once this one is gone
  // (platform/port_guard.h; "/proc/self/exe"); "" starts no guards.
  std::string guard_program;
  std::map<int, std::string> com;  // COM n mapped to a device
  std::map<int, std::string> lpt;  // LPT n mapped to a device
};

enum PortsResult {
  kPortsOk = 0,
  kPortsBadMapping = 1,  // a COM/LPT number or device that cannot be used
  kPortsBadTrace = 2,    // the trace file cannot be made
};
const char* PortsResultText(int code);

// Finds the ports present (or makes the simulated ones) and fills Ports.
// Devices are opened on their first use, never keying on open, so ports
// that other programs use are left alone. A COM or LPT number mapped to a
// device takes that device; numbers below it that have no device yet, and
// the number the device was found at, keep a register in memory only.
// With a guard program, each device opened, and the trace of simulated
// ports, gets a key-line guard. Registers ReleaseAllPorts as an exit cleanup.
// Returns kPortsOk, or an error code with a message in *err when the options
// cannot be met (Ports is then empty).
int ReadPortList(const PortOptions& options, std::string* err = nullptr);
// Closes every device and empties Ports.
void PortsReset();

// One read-modify-write of `bit` of the register at I/O address `reg`
// (serial base + 4, parallel base + 2), atomic with respect to the tick.
// An address of no port present does nothing.
void SetRegisterBit(uint16_t reg, int bit, bool set);
// The register at `reg` as last written; 0 for no port.
uint8_t ReadRegister(uint16_t reg);
// The device's last failure to open or change a line, "" when none.
std::string PortError(uint16_t reg);
// The errno value behind PortError (ENOTTY: no serial port; ENODEV: no
// device); 0 when none.
int PortErrno(uint16_t reg);
// A limit of the device that works all the same ("" when none), e.g. a
// serial port whose driver owns RTS (hardware flow control).
std::string PortWarning(uint16_t reg);
// The port whose register `reg` is on the PC, whether present or not
// ("COM2" for 0x2FC, "LPT1" for 0x37A); "" for an address of no port.
std::string PortNameAt(uint16_t reg);
// The device behind `reg` ("/dev/ttyUSB0"); "" for one in memory or none.
std::string PortDevicePath(uint16_t reg);
// For the main thread, about once a second: opens again the devices that
// failed or were unplugged, so keying resumes once an adapter is back.
void PollPorts();
// For the main thread about twice a second while the keyer sends nothing:
// the port at `reg` gets back what another program on its device changed
// (RestoreForeignChanges); returns what was found as kForeign* bits of
// platform/port_devices.h, 0 for no such change or no such port.
int RestoreForeignChanges(uint16_t reg);
// Puts every opened port in its idle state; async-signal-safe. Serial: DTR
// and RTS cleared; parallel: bits 0, 1 and 3 set (key up, PTT off).
void ReleaseAllPorts();
// After a job-control stop, once the program is the terminal's foreground
// job again: the lines follow the registers again (until then a change is
// only remembered). Main thread.
void ResumeAllPorts();
// What ResumeAllPorts runs first, so that the program driving the lines
// can bring the registers to what may go on the air again before they do
// (the keyer cuts short the sending a stop interrupted). Null for none.
void SetBeforeResumeHook(void (*hook)());

// The serial and parallel devices among the names of /dev, in port order:
// ttyS* that has_uart accepts, by number, then ttyUSB* and ttyACM*, each
// by number, at most kMaxComPorts; parport* by number, at most
// kMaxLptPorts. Paths are "/dev/" + name.
void OrderPortNames(const std::vector<std::string>& names,
                    bool (*has_uart)(const std::string& name),
                    std::vector<std::string>* com,
                    std::vector<std::string>* lpt);

// A line change of a simulated port, kept in memory for the keyer's tests
// besides the trace file: the tick it happened on, the port ("COM2"), the
// bit and its new level; a change made at a moment of its own between two
// ticks (the keyer's standard timing) also carries that moment, in
// nanoseconds of the tick grid (0 for a change made on a tick).
struct PortEvent {
  int64_t tick;
  std::string port;
  int line;
  int level;
  int64_t at_ns = 0;
  bool operator==(const PortEvent&) const = default;
};
// Starts keeping the simulated ports' line changes (emptied first), or
// stops; off at start-up, so a long run does not grow.
void RecordPortEvents(bool on);
std::vector<PortEvent> PortEvents();
// The tick number stamped on the events from now on; the tick engine sets
// it on every tick, which also sets the moment stamped back to 0.
void SetPortEventTick(int64_t tick);
// The moment stamped on the events from now on, until the next tick.
void SetPortEventTime(int64_t at_ns);
