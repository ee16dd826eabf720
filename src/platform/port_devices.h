// The devices behind the ports: a serial port's modem lines, a parallel
// port's control register through ppdev, and a register kept in memory.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

// One port's control lines. Serial: modem-control register, bit 0 DTR, bit 1
// RTS (bit 3 OUT2 has no line and is only remembered). Parallel: the
// control register's bits as the hardware sees them.
struct PortDevice {
  virtual ~PortDevice() = default;
  // Sets or clears one bit. Returns 0, or an errno value when the line could
  // not be changed (the bit is remembered all the same).
  virtual int WriteBit(int bit, bool set) = 0;
  // The register as last written.
  virtual uint8_t Register() const = 0;
  // Puts every line in its idle state without keying, if the device was
  // ever used; async-signal-safe.
  virtual void Release() = 0;
  // The last failure to open the device or change a line ("" when the last
  // attempt succeeded), e.g. "/dev/ttyUSB0: Permission denied (is the user
  // in group dialout?)".
  virtual std::string Error() const = 0;
};

// A serial device (/dev/ttyS*, /dev/ttyUSB*, ...). Opened on the first
// WriteBit with DTR and RTS cleared at once; bit 0 drives DTR, bit 1 RTS,
// the other bits are only remembered. A device that cannot be opened or
// fails is tried again at most once a second.
std::unique_ptr<PortDevice> MakeSerialPort(const std::string& path);

// A parallel port through ppdev (/dev/parport*). Claimed on the first
// WriteBit and put idle (bits 0, 1 and 3 set) before any bit changes; the
// register starts at 0x0C, the value the kernel and the BIOS leave.
std::unique_ptr<PortDevice> MakeParallelPort(const std::string& path);

// A register in memory under the port's name ("COM1", "LPT1"). With
// trace_fd >= 0 every change of a bit's value is written there as one line
// "<microseconds of CLOCK_MONOTONIC> <name> <bit> <0|1>". A parallel one
// behaves as the real one: it starts at 0x0C and goes idle on first use.
// `error` is what Error() reports (a port without a device says so).
std::unique_ptr<PortDevice> MakeMemoryPort(const std::string& name,
                                           bool parallel, int trace_fd,
                                           const std::string& error = "");

// The parallel register's idle bits: key up (3), PTT off (1), bit 0 set.
constexpr uint8_t kParallelIdleBits = 0x0B;
constexpr uint8_t kParallelPowerOnValue = 0x0C;

// "<path>: <strerror>" with a hint for the usual causes (the group the
// user must be in, another program holding the port, an unplugged
// adapter). `group` is "dialout" or "lp".
std::string DeviceErrorText(const std::string& path, int error,
                            const char* group);
// CLOCK_MONOTONIC in microseconds; async-signal-safe.
int64_t MonotonicMicros();
