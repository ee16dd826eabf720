#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <mutex>

#include "platform/port_devices.h"
#include "platform/port_guard.h"
#include "platform/tick_thread.h"

namespace {

constexpr int64_t kRetryMicros = 1000000;
constexpr int kLines = TIOCM_DTR | TIOCM_RTS;
// Set in last_errno_ for a device that answers as no serial port.
constexpr int kNotSerial = -1;

int WantedLines(uint8_t reg) {
  return ((reg & 0x01) ? TIOCM_DTR : 0) | ((reg & 0x02) ? TIOCM_RTS : 0);
}

class SerialPortDevice : public PortDevice {
 public:
  SerialPortDevice(const std::string& path, DeviceIo* io)
      : path_(path), io_(io) {}
  ~SerialPortDevice() override {
    Release();
    guard_.Stop(io_);
    int fd = fd_.exchange(-1);
    if (fd >= 0)
      io_->Close(fd);
  }

  int WriteBit(int bit, bool set) override {
    uint8_t mask = static_cast<uint8_t>(1u << bit);
    // One atomic change: the release in a signal handler clears bits of
    // the same register without the lock.
    if (set)
      register_.fetch_or(mask);
    else
      register_.fetch_and(static_cast<uint8_t>(~mask));
    used_ = true;
    pending_.fetch_add(1);
    return last_errno_;
  }

  uint8_t Register() const override { return register_; }

  // Only ioctls on a descriptor already open: safe in a signal handler. A
  // flush under way on the tick thread could raise a line again after the
  // first clear, so it is waited for (briefly) and the lines cleared again.
  void Release() override {
    register_.fetch_and(static_cast<uint8_t>(~0x03));
    released_ = true;
    int fd = fd_;
    if (fd < 0)
      return;
    int bits = kLines;
    io_->Ioctl(fd, TIOCMBIC, &bits);
    if (flushing_.WaitForNone())
      io_->Ioctl(fd, TIOCMBIC, &bits);
    lines_ = 0;
    PutBackFlags(fd);
  }

  std::string Error() const override {
    int e = last_errno_;
    if (e == 0)
      return "";
    if (e == kNotSerial)
      return path_ + ": " + kNotSerialText;
    return DeviceErrorText(path_, e, "dialout");
  }

  int LastErrno() const override {
    int e = last_errno_;
    return e == kNotSerial ? ENOTTY : e;
  }

  std::string Warning() const override {
    return crtscts_ ? path_ + ": " + kCrtsctsText : "";
  }

  void Flush() override {
    while (pending_.load() != applied_.load()) {
      std::unique_lock<std::mutex> lock(flush_mutex_, std::try_to_lock);
      if (!lock.owns_lock())
        return;  // the holder looks at pending_ again after unlocking
      WritesUnderWay::Scope flushing(&flushing_);
      uint64_t target = pending_.load();
      if (fd_ < 0 && !OnTickThread())
        TryOpen();
      if (fd_ >= 0 && !released_)
        SyncLines();
      applied_.store(target);
    }
  }

  void Resume() override {
    int fd = fd_;
    termios now;
    if (fd >= 0 && added_flags_ != 0 && io_->GetAttr(fd, &now) == 0 &&
        (now.c_cflag & added_flags_) != added_flags_) {
      now.c_cflag |= added_flags_;
      io_->SetAttr(fd, &now);
    }
    released_ = false;
    pending_.fetch_add(1);
    Flush();
  }

  int RestoreForeignChanges() override {
    int found = 0;
    {
      std::unique_lock<std::mutex> lock(flush_mutex_, std::try_to_lock);
      int fd = fd_;
      if (!lock.owns_lock() || fd < 0 || released_)
        return 0;
      int status = 0;
      if (io_->Ioctl(fd, TIOCMGET, &status) != 0)
        return 0;
      // Lines this program raised, or is about to raise, are its own.
      int foreign = status & kLines & ~lines_ & ~WantedLines(register_);
      if (foreign != 0 && io_->Ioctl(fd, TIOCMBIC, &foreign) == 0) {
        found |= (foreign & TIOCM_DTR) ? kForeignDtr : 0;
        found |= (foreign & TIOCM_RTS) ? kForeignRts : 0;
      }
      termios now;
      if (io_->GetAttr(fd, &now) == 0 && (now.c_cflag & HUPCL) == 0) {
        now.c_cflag |= HUPCL;
        if (io_->SetAttr(fd, &now) == 0)
          found |= kForeignHupcl;
      }
    }
    // A change the tick made meanwhile found the lock taken: it is brought
    // to the lines now.
    Flush();
    return found;
  }

  void Poll() override {
    guard_.Upkeep(io_, fd_);
    if (!used_ || released_ || fd_ >= 0)
      return;
    pending_.fetch_add(1);
    Flush();
  }

 private:
  static constexpr const char* kNotSerialText = "not a serial port";
  static constexpr const char* kCrtsctsText =
      "hardware flow control (CRTSCTS) is on, so the driver drives RTS and "
      "PTT on RTS cannot work";

  // REQUIRES: flush_mutex_ held. At most once a second.
  void TryOpen() {
    int64_t now = io_->NowMicros();
    if (now < next_open_us_)
      return;
    next_open_us_ = now + kRetryMicros;
    int e = Open();
    last_errno_ = e;
  }

  // Returns 0 or the failure (kNotSerial, an errno value).
  int Open() {
    int fd =
        io_->Open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
      return -fd;
    // The kernel raised DTR and RTS on open (unless the saved speed is B0):
    // drop them before anything else so the transmitter is not keyed.
    int bits = kLines;
    int status = 0;
    int r = io_->Ioctl(fd, TIOCMBIC, &bits);
    if (r == 0)
      r = io_->Ioctl(fd, TIOCMGET, &status);
    if (r != 0) {
      io_->Close(fd);
      return r == -ENOTTY || r == -EINVAL ? kNotSerial : -r;
    }
    // Only the two flags the keying needs; speed, framing and flow control
    // belong to whatever else talks on the data lines.
    // A device opened again (an adapter back) keeps what the first open
    // set among the flags to give back.
    termios found;
    if (io_->GetAttr(fd, &found) == 0) {
      crtscts_ = (found.c_cflag & CRTSCTS) != 0;
      termios t = found;
      t.c_cflag |= CLOCAL | HUPCL;
      if (t.c_cflag != found.c_cflag && io_->SetAttr(fd, &t) == 0)
        added_flags_ |= t.c_cflag & ~found.c_cflag;
    }
    lines_ = 0;
    fd_ = fd;
    PortGuardOrder order;
    order.kind = kGuardSerial;
    order.fd = fd;
    order.cflag_clear = added_flags_;
    guard_.Start(io_, order);
    return 0;
  }

  // Clears the flags that opening set, on the settings as they are now: a
  // rig-control program sharing the device may have changed its speed or
  // framing meanwhile, and that stays. Async-signal-safe.
  void PutBackFlags(int fd) {
    tcflag_t added = added_flags_;
    termios now;
    if (added == 0 || io_->GetAttr(fd, &now) != 0 ||
        (now.c_cflag & added) == 0) {
      return;
    }
    now.c_cflag &= ~added;
    io_->SetAttr(fd, &now);
  }

  // Brings DTR and RTS to bits 0 and 1 of the register, calling the driver
  // only for a line that really changes. REQUIRES: flush_mutex_ held.
  void SyncLines() {
    int want = WantedLines(register_);
    int raise = want & ~lines_;
    int drop = lines_ & ~want;
    int r = 0;
    if (raise != 0) {
      r = io_->Ioctl(fd_, TIOCMBIS, &raise);
      if (r == 0)
        lines_ |= raise;
    }
    if (r == 0 && drop != 0) {
      r = io_->Ioctl(fd_, TIOCMBIC, &drop);
      if (r == 0)
        lines_ &= ~drop;
    }
    if (r == 0) {
      last_errno_ = 0;
      return;
    }
    last_errno_ = -r;
    // An unplugged adapter answers EIO or ENODEV for ever: let go of the
    // descriptor so that Poll can open the adapter again once it is back.
    if (r == -EIO || r == -ENODEV) {
      int fd = fd_.exchange(-1);
      guard_.Dismiss(io_);
      if (fd >= 0)
        io_->Close(fd);
      next_open_us_ = io_->NowMicros() + kRetryMicros;
    }
  }

  std::string path_;
  DeviceIo* io_;
  std::atomic<int> fd_{-1};
  std::atomic<uint8_t> register_{0};
  std::atomic<bool> used_{false};
  std::atomic<bool> released_{false};
  std::atomic<int> last_errno_{0};
  std::atomic<bool> crtscts_{false};
  std::atomic<uint64_t> pending_{0};
  std::atomic<uint64_t> applied_{0};
  std::mutex flush_mutex_;
  WritesUnderWay flushing_;  // a Flush under way
  // TIOCM_DTR and TIOCM_RTS as last set: under flush_mutex_, but also
  // zeroed by Release in a signal handler once no flush is under way.
  std::atomic<int> lines_{0};
  int64_t next_open_us_ = 0;  // under flush_mutex_
  // CLOCAL and HUPCL where opening set them; given back by Release.
  std::atomic<tcflag_t> added_flags_{0};
  // Shares the open device, and clears the lines if the program is killed.
  PortGuardKeeper guard_;
};

}  // namespace

std::unique_ptr<PortDevice> MakeSerialPort(const std::string& path,
                                           DeviceIo* io) {
  return std::make_unique<SerialPortDevice>(path, io ? io : SystemDeviceIo());
}
