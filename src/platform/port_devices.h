// The devices behind the ports: a serial port's modem lines, a parallel
// port's control register through ppdev, and a register kept in memory.
#pragma once

#include <time.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/monotonic_clock.h"

struct termios;
struct PortGuardOrder;

// The line writes of a device under way, for its release from a signal
// handler: the release marks the device released first (a write that
// begins later only remembers), then lets a write begun on another thread
// end before it writes idle, so that no key-down lands after it. A write
// the handler interrupted on its own thread cannot end meanwhile, hence
// the bound. Async-signal-safe.
class WritesUnderWay {
 public:
  class Scope {
   public:
    explicit Scope(WritesUnderWay* writes) : writes_(writes) {
      writes_->count_.fetch_add(1);
    }
    ~Scope() { writes_->count_.fetch_sub(1); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    WritesUnderWay* writes_;
  };
  // Waits, 20 ms at most, while a write is under way; returns whether one
  // was (its line changes may then have to be undone).
  bool WaitForNone() const {
    if (count_.load() == 0)
      return false;
    for (int i = 0; i < 200 && count_.load() != 0; ++i) {
      timespec pause = {0, 100000};
      nanosleep(&pause, nullptr);
    }
    return true;
  }

 private:
  std::atomic<int> count_{0};
};

// One port's control lines. Serial: modem-control register, bit 0 DTR, bit 1
// RTS (bit 3 OUT2 has no line and is only remembered). Parallel: the
// control register's bits as the hardware sees them.
struct PortDevice {
  virtual ~PortDevice() = default;
  // Sets or clears one bit. Returns 0, or an errno value of the device's
  // last failure (the bit is remembered all the same). Called with the
  // shared lock held.
  virtual int WriteBit(int bit, bool set) = 0;
  // The register as last written.
  virtual uint8_t Register() const = 0;
  // Puts every line in its idle state without keying and gives back what
  // opening changed, if the device was ever used; async-signal-safe. Until
  // Resume, bit changes are only remembered.
  virtual void Release() = 0;
  // After a job-control stop, once the program is the terminal's
  // foreground job again: takes the device again as opening did and brings
  // the lines up to the register. Main thread.
  virtual void Resume() {}
  // The last failure to open the device or change a line ("" when the last
  // attempt succeeded), e.g. "/dev/ttyUSB0: Permission denied (is the user
  // in group dialout?)".
  virtual std::string Error() const = 0;
  // The errno value behind Error() (ENOTTY for a device that is no serial
  // port, ENODEV for a port without a device); 0 when none.
  virtual int LastErrno() const { return Error().empty() ? 0 : ENODEV; }
  // A limit of a device that works, e.g. the driver owning RTS; "" if none.
  virtual std::string Warning() const { return ""; }
  // Brings the device's lines up to the register, outside the shared lock
  // (a USB adapter's control transfer takes up to a few milliseconds). Any
  // thread; a call while another thread flushes leaves the work to it.
  virtual void Flush() {}
  // Main thread, now and then: opens again a device that failed or was
  // unplugged, at most once a second, and brings its lines up to date.
  virtual void Poll() {}
  // Main thread, while the keyer sends nothing: puts back what another
  // program on the same device changed, a DTR or RTS raised that the
  // register does not hold (one TIOCMBIC, only then) and a HUPCL cleared.
  // Returns what was found, as kForeign* bits; 0 when all was as it should.
  virtual int RestoreForeignChanges() { return 0; }
};

// What RestoreForeignChanges found.
enum ForeignChange {
  kForeignDtr = 1,    // DTR raised: the key down
  kForeignRts = 2,    // RTS raised: PTT on
  kForeignHupcl = 4,  // HUPCL cleared: a killed program would leave them so
};

// The system calls of the real devices, a seam for tests: a pseudo-terminal
// has no modem lines and there is no fake parallel port. Each returns 0
// (Open: a descriptor) or -errno; Ioctl and Close are async-signal-safe.
struct DeviceIo {
  virtual ~DeviceIo() = default;
  virtual int Open(const char* path, int flags) = 0;
  virtual int Ioctl(int fd, unsigned long request, void* arg) = 0;
  virtual int GetAttr(int fd, termios* t) = 0;
  virtual int SetAttr(int fd, const termios* t) = 0;
  virtual void Close(int fd) = 0;
  // CLOCK_MONOTONIC in microseconds, for the retry interval.
  virtual int64_t NowMicros() = 0;
  // Starts a key-line guard for `order` (platform/port_guard.h): returns
  // its process id with the program's end of its pipe in *pipe_fd, or
  // -errno; -ENOSYS where no guards are started.
  virtual int StartGuard(const PortGuardOrder& order, int* pipe_fd) {
    (void)order;
    (void)pipe_fd;
    return -ENOSYS;
  }
  // Ends the guard at once, without its release, and closes pipe_fd;
  // async-signal-safe.
  virtual void EndGuard(int pid, int pipe_fd) {
    (void)pid;
    (void)pipe_fd;
  }
  // Whether the guard has ended (it is not reaped yet).
  virtual bool GuardEnded(int pid) {
    (void)pid;
    return true;
  }
  // Waits until the guard has ended and reaps it.
  virtual void ReapGuard(int pid) { (void)pid; }
};
// The real system calls.
DeviceIo* SystemDeviceIo();

// A serial device (/dev/ttyS*, /dev/ttyUSB*, ...), opened on its first use
// by the main thread without becoming the controlling terminal and without
// blocking, DTR and RTS cleared at once. Only CLOCAL and HUPCL are set (the
// last close, also the kernel's after a crash, drops both lines); the other
// settings are left as found, for a rig-control program sharing the device.
// Release clears again whichever of the two flags opening set, on the
// settings as they are then, so a speed the other program set meanwhile
// stays. Bit 0 drives DTR, bit 1 RTS, the other bits
// are only remembered; each line is changed with one TIOCMBIS or TIOCMBIC
// and only when it really changes, in Flush.
std::unique_ptr<PortDevice> MakeSerialPort(const std::string& path,
                                           DeviceIo* io = nullptr);

// A parallel port through ppdev (/dev/parport*). Claimed on the first use
// and put idle (bits 0, 1 and 3 set) right after claiming; each bit change
// is one PPFCONTROL. Release writes idle and lets go of the port.
std::unique_ptr<PortDevice> MakeParallelPort(const std::string& path,
                                             DeviceIo* io = nullptr);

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
