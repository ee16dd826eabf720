#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/port_devices.h"

namespace {

constexpr int64_t kRetryMicros = 1000000;

class ParallelPortDevice : public PortDevice {
 public:
  explicit ParallelPortDevice(const std::string& path) : path_(path) {}
  ~ParallelPortDevice() override {
    Release();
    int fd = fd_.exchange(-1);
    if (fd >= 0)
      close(fd);
  }

  int WriteBit(int bit, bool set) override {
    if (!used_) {
      // Whatever the register held, the first use starts from idle: the
      // power-on value 0x0C has bit 1 clear, which is PTT on.
      used_ = true;
      register_ = static_cast<uint8_t>(register_ | kParallelIdleBits);
    }
    int e = Ready();
    uint8_t mask = static_cast<uint8_t>(1u << bit);
    uint8_t value =
        static_cast<uint8_t>(set ? register_ | mask : register_ & ~mask);
    if (e != 0 || value == register_) {
      register_ = value;
      return e;
    }
    register_ = value;
    // PPFCONTROL changes only the masked bit inside the kernel, so no other
    // bit of the register can be lost between a read and a write.
    ppdev_frob_struct frob = {mask, static_cast<unsigned char>(set ? mask : 0)};
    if (ioctl(fd_, PPFCONTROL, &frob) != 0)
      return Fail(errno);
    error_.clear();
    return 0;
  }

  uint8_t Register() const override { return register_; }

  // ppdev leaves the register as it is at close and at a crash: write idle
  // and let go of the port. Only ioctls, safe in a signal handler.
  void Release() override {
    int fd = fd_;
    if (fd < 0 || !claimed_)
      return;
    unsigned char idle =
        static_cast<unsigned char>(register_ | kParallelIdleBits);
    ioctl(fd, PPWCONTROL, &idle);
    register_ = idle;
    ioctl(fd, PPRELEASE);
    claimed_ = false;
  }

  std::string Error() const override { return error_; }

 private:
  // Opens and claims the port when needed, then writes the register as the
  // program last set it (PPCLAIM itself restores 0x0C). Returns 0 or errno.
  int Ready() {
    if (fd_ >= 0 && claimed_)
      return 0;
    int64_t now = MonotonicMicros();
    if (now < next_try_us_)
      return last_errno_;
    next_try_us_ = now + kRetryMicros;
    if (fd_ < 0) {
      int fd = open(path_.c_str(), O_RDWR | O_CLOEXEC);
      if (fd < 0)
        return Fail(errno);
      fd_ = fd;
    }
    if (ioctl(fd_, PPCLAIM) != 0)
      return Fail(errno);
    claimed_ = true;
    unsigned char value = register_;
    if (ioctl(fd_, PPWCONTROL, &value) != 0)
      return Fail(errno);
    error_.clear();
    next_try_us_ = 0;
    return last_errno_ = 0;
  }

  int Fail(int e) {
    error_ = DeviceErrorText(path_, e, "lp");
    if (e == ENXIO)
      error_ += " (is the ppdev module loaded?)";
    if (e == EIO || e == ENODEV) {
      // Gone: close so that a later use opens it afresh.
      claimed_ = false;
      int fd = fd_.exchange(-1);
      if (fd >= 0)
        close(fd);
    }
    return last_errno_ = e;
  }

  std::string path_;
  std::atomic<int> fd_{-1};
  std::atomic<bool> claimed_{false};
  std::atomic<uint8_t> register_{kParallelPowerOnValue};
  bool used_ = false;
  int64_t next_try_us_ = 0;
  int last_errno_ = 0;
  std::string error_;
};

}  // namespace

std::unique_ptr<PortDevice> MakeParallelPort(const std::string& path) {
  return std::make_unique<ParallelPortDevice>(path);
}
