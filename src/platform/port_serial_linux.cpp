#include "platform/port_devices.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace {

constexpr int64_t kRetryMicros = 1000000;

class SerialPortDevice : public PortDevice {
 public:
  explicit SerialPortDevice(const std::string& path) : path_(path) {}
  ~SerialPortDevice() override {
    Release();
    Close();
  }

  int WriteBit(int bit, bool set) override {
    uint8_t mask = static_cast<uint8_t>(1u << bit);
    register_ =
        static_cast<uint8_t>(set ? register_ | mask : register_ & ~mask);
    if (fd_ < 0) {
      int64_t now = MonotonicMicros();
      if (now < next_open_us_)
        return last_errno_;
      int e = Open();
      if (e != 0) {
        next_open_us_ = now + kRetryMicros;
        return last_errno_ = e;
      }
    }
    return SyncLines();
  }

  uint8_t Register() const override { return register_; }

  // Only an ioctl on a descriptor already open: safe in a signal handler.
  void Release() override {
    register_ = static_cast<uint8_t>(register_ & ~0x03);
    int fd = fd_;
    if (fd < 0)
      return;
    int bits = TIOCM_DTR | TIOCM_RTS;
    ioctl(fd, TIOCMBIC, &bits);
    lines_ = 0;
  }

  std::string Error() const override { return error_; }

 private:
  int Open() {
    int fd = open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
      return Fail(errno);
    // The kernel raised DTR and RTS on open (unless the saved speed is B0):
    // drop them before anything else so the transmitter is not keyed.
    int bits = TIOCM_DTR | TIOCM_RTS;
    int status = 0;
    if (ioctl(fd, TIOCMBIC, &bits) != 0 || ioctl(fd, TIOCMGET, &status) != 0) {
      int e = errno;
      close(fd);
      if (e == ENOTTY || e == EINVAL) {
        error_ = path_ + ": not a serial port";
        return last_errno_ = e;
      }
      return Fail(e);
    }
    ioctl(fd, TIOCEXCL);  // keep other programs off the key line
    termios t;
    if (tcgetattr(fd, &t) == 0) {
      cfmakeraw(&t);
      // HUPCL: the last close, also the kernel's after a crash, drops both
      // lines. No CRTSCTS, else the driver drives RTS itself. B0 makes the
      // next open of the port quiet as well; the lines still follow
      // TIOCMBIS and TIOCMBIC.
      t.c_cflag |= CLOCAL | CREAD | HUPCL;
      t.c_cflag &= ~CRTSCTS;
      cfsetispeed(&t, B0);
      cfsetospeed(&t, B0);
      tcsetattr(fd, TCSANOW, &t);
    }
    lines_ = 0;
    fd_ = fd;
    return 0;
  }

  // Brings DTR and RTS to bits 0 and 1 of the register, calling the driver
  // only for a line that really changes: on a USB adapter each call is a
  // control transfer of up to a few milliseconds.
  int SyncLines() {
    int want = ((register_ & 0x01) ? TIOCM_DTR : 0) |
               ((register_ & 0x02) ? TIOCM_RTS : 0);
    int raise = want & ~lines_;
    int drop = lines_ & ~want;
    if ((raise != 0 && ioctl(fd_, TIOCMBIS, &raise) != 0) ||
        (drop != 0 && ioctl(fd_, TIOCMBIC, &drop) != 0)) {
      int e = errno;
      // An unplugged adapter answers EIO or ENODEV for ever: let go of the
      // descriptor so that a replugged one is opened again.
      if (e == EIO || e == ENODEV)
        Close();
      return Fail(e);
    }
    lines_ = want;
    error_.clear();
    return last_errno_ = 0;
  }

  int Fail(int e) {
    error_ = DeviceErrorText(path_, e, "dialout");
    return last_errno_ = e;
  }

  void Close() {
    int fd = fd_.exchange(-1);
    if (fd >= 0)
      close(fd);
  }

  std::string path_;
  std::atomic<int> fd_{-1};
  std::atomic<uint8_t> register_{0};
  int lines_ = 0;  // TIOCM_DTR and TIOCM_RTS as last set
  int64_t next_open_us_ = 0;
  int last_errno_ = 0;
  std::string error_;
};

}  // namespace

std::unique_ptr<PortDevice> MakeSerialPort(const std::string& path) {
  return std::make_unique<SerialPortDevice>(path);
}
