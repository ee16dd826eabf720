#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/monotonic_clock.h"
#include "platform/port_devices.h"
#include "platform/ports.h"
#include "platform/shared_lock.h"

namespace {

// The in-memory record of line changes. The simulated registers change
// under the shared lock, which guards these too.
struct PortEventLog {
  std::atomic<bool> on{false};  // read by the release in a signal handler
  int64_t tick = 0;
  int64_t at_ns = 0;
  std::vector<PortEvent> events;
};
PortEventLog EventLog GUARDED_BY(SharedLock);

// Decimal digits of v at p; returns the end. No stdio: the trace is also
// written from a signal handler when the ports are released.
char* PutDecimal(char* p, uint64_t v) {
  char digits[20];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  while (n > 0)
    *p++ = digits[--n];
  return p;
}

class MemoryPortDevice : public PortDevice {
 public:
  MemoryPortDevice(const std::string& name, bool parallel, int trace_fd,
                   const std::string& error)
      : parallel_(parallel),
        trace_fd_(trace_fd),
        register_(parallel ? kParallelPowerOnValue : 0),
        error_(error) {
    std::strncpy(name_, name.c_str(), sizeof(name_) - 1);
  }

  int WriteBit(int bit, bool set) override {
    WritesUnderWay::Scope scope(&writes_);
    if (!used_.exchange(true) && parallel_)
      Store(register_ | kParallelIdleBits);
    uint8_t mask = static_cast<uint8_t>(1u << bit);
    uint8_t now = Register();
    uint8_t value = static_cast<uint8_t>(set ? now | mask : now & ~mask);
    if (released_)
      remembered_ = value;  // the lines stay idle until Resume
    else
      Store(value);
    return 0;
  }

  uint8_t Register() const override {
    return released_ ? remembered_ : register_;
  }

  // From a signal handler too, while the tick may be writing a bit.
  void Release() override {
    if (!used_)
      return;
    remembered_ = Idle(register_);
    released_ = true;
    writes_.WaitForNone();
    Store(Idle(register_));
  }

  // Under the lock, so that no tick's change falls between the register
  // read and the lines.
  void Resume() override {
    SharedGuard guard;
    if (!released_)
      return;
    released_ = false;
    Store(remembered_);
  }

  std::string Error() const override { return error_; }

 private:
  uint8_t Idle(uint8_t value) const {
    return static_cast<uint8_t>(parallel_ ? value | kParallelIdleBits
                                          : value & ~0x03);
  }

  // Writes the new value, one trace line per bit whose value changed.
  void Store(int value) {
    uint8_t old = register_.exchange(static_cast<uint8_t>(value));
    uint8_t changed = static_cast<uint8_t>(old ^ value);
    if (changed != 0)
      Record(changed, value);
    if (trace_fd_ < 0 || changed == 0)
      return;
    for (int bit = 0; bit < 8; ++bit) {
      if ((changed & (1 << bit)) == 0)
        continue;
      char line[64];
      char* p = PutDecimal(line, static_cast<uint64_t>(MonotonicMicros()));
      *p++ = ' ';
      for (const char* n = name_; *n; ++n)
        *p++ = *n;
      *p++ = ' ';
      p = PutDecimal(p, static_cast<uint64_t>(bit));
      *p++ = ' ';
      *p++ = (value & (1 << bit)) ? '1' : '0';
      *p++ = '\n';
      // One write per line on an O_APPEND descriptor: each line is whole in
      // the file the moment it happens, whatever comes after.
      ssize_t ignored = write(trace_fd_, line, p - line);
      (void)ignored;
    }
  }

  // Not from the signal handler's release: recording is for tests only.
  void Record(uint8_t changed, int value) NO_THREAD_SAFETY_ANALYSIS {
    if (!EventLog.on)
      return;
    for (int bit = 0; bit < 8; ++bit) {
      if (changed & (1 << bit)) {
        EventLog.events.push_back(
            {EventLog.tick, name_, bit, (value >> bit) & 1, EventLog.at_ns});
      }
    }
  }

  bool parallel_;
  int trace_fd_;
  // Atomic: the release in a signal handler reads and writes them while
  // the tick may be changing a bit.
  std::atomic<bool> used_{false};
  std::atomic<uint8_t> register_;  // the lines as the trace shows them
  std::atomic<bool> released_{false};
  std::atomic<uint8_t> remembered_{0};  // the register while released
  WritesUnderWay writes_;
  char name_[8] = {};
  std::string error_;
};

}  // namespace

std::unique_ptr<PortDevice> MakeMemoryPort(const std::string& name,
                                           bool parallel, int trace_fd,
                                           const std::string& error) {
  return std::make_unique<MemoryPortDevice>(name, parallel, trace_fd, error);
}

void RecordPortEvents(bool on) {
  SharedGuard guard;
  EventLog.on = on;
  EventLog.events.clear();
}

std::vector<PortEvent> PortEvents() {
  SharedGuard guard;
  return EventLog.events;
}

void SetPortEventTick(int64_t tick) {
  SharedGuard guard;
  EventLog.tick = tick;
  EventLog.at_ns = 0;
}

void SetPortEventTime(int64_t at_ns) {
  SharedGuard guard;
  EventLog.at_ns = at_ns;
}

std::string DeviceErrorText(const std::string& path, int error,
                            const char* group) {
  std::string text = path + ": " + std::strerror(error);
  switch (error) {
    case EACCES:
    case EPERM:
      text += std::string(" (is the user in group ") + group + "?)";
      break;
    case EBUSY:
      text += " (in use by another program)";
      break;
    case EIO:
    case ENODEV:
    case ENOENT:
      text += " (unplugged?)";
      break;
    default:
      break;
  }
  return text;
}
