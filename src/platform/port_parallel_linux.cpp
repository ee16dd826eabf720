#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>

#include <atomic>
#include <cerrno>

#include "platform/port_devices.h"
#include "platform/port_guard.h"
#include "platform/shared_lock.h"
#include "platform/tick_thread.h"

namespace {

constexpr int64_t kRetryMicros = 1000000;

// ppdev's calls take microseconds (a register write, no bus transfer), so
// they are made at once under the shared lock, in the order of the changes.
class ParallelPortDevice : public PortDevice {
 public:
  ParallelPortDevice(const std::string& path, DeviceIo* io)
      : path_(path), io_(io) {}
  ~ParallelPortDevice() override {
    Release();
    guard_.Stop(io_);
    int fd = fd_.exchange(-1);
    if (fd >= 0)
      io_->Close(fd);
  }

  int WriteBit(int bit, bool set) override {
    WritesUnderWay::Scope scope(&writes_);
    if (!used_) {
      // Whatever the register held, the first use starts from idle: the
      // power-on value 0x0C has bit 1 clear, which is PTT on.
      used_ = true;
      register_ = static_cast<uint8_t>(register_ | kParallelIdleBits);
    }
    uint8_t mask = static_cast<uint8_t>(1u << bit);
    uint8_t old = register_;
    uint8_t value = static_cast<uint8_t>(set ? old | mask : old & ~mask);
    register_ = value;
    if (released_)
      return last_errno_;
    if (!claimed_) {
      // Opening is left to the main thread; the tick only remembers.
      if (!OnTickThread())
        TryOpen();
      return last_errno_;
    }
    if (value == old)
      return 0;
    // PPFCONTROL changes only the masked bit inside the kernel, so no other
    // bit of the register can be lost between a read and a write.
    ppdev_frob_struct frob = {mask, static_cast<unsigned char>(set ? mask : 0)};
    int r = io_->Ioctl(fd_, PPFCONTROL, &frob);
    if (r != 0)
      return Fail(-r);
    return last_errno_ = 0;
  }

  uint8_t Register() const override { return register_; }

  // ppdev leaves the register as it is at close and at a crash: write idle
  // and let go of the port. Only ioctls, safe in a signal handler; a
  // write the tick has under way goes first, so that its key-down cannot
  // follow the idle one.
  void Release() override {
    released_ = true;
    writes_.WaitForNone();
    int fd = fd_;
    if (fd < 0 || !claimed_)
      return;
    unsigned char idle =
        static_cast<unsigned char>(register_ | kParallelIdleBits);
    io_->Ioctl(fd, PPWCONTROL, &idle);
    register_ = idle;
    io_->Ioctl(fd, PPRELEASE, nullptr);
    claimed_ = false;
  }

  std::string Error() const override {
    int e = last_errno_;
    if (e == 0)
      return "";
    std::string text = DeviceErrorText(path_, e, "lp");
    if (e == ENXIO)
      text += " (is the ppdev module loaded?)";
    return text;
  }

  // Under the shared lock, so that no tick changes a bit between the
  // claim and the write of the register.
  int LastErrno() const override { return last_errno_; }

  // Claimed again at once, with the register as the program set it meanwhile.
  void Resume() override {
    SharedGuard guard;
    released_ = false;
    if (used_ && !claimed_) {
      next_try_us_ = 0;
      TryOpen();
    }
  }

  void Poll() override {
    guard_.Upkeep(io_, fd_);
    SharedGuard guard;
    if (used_ && !released_ && !claimed_)
      TryOpen();
  }

 private:
  // Opens and claims the port, at most once a second, then writes the
  // register as the program last set it: PPCLAIM itself puts back 0x0C,
  // whose clear bit 1 is PTT on. REQUIRES: the main thread.
  void TryOpen() {
    int64_t now = io_->NowMicros();
    if (now < next_try_us_)
      return;
    next_try_us_ = now + kRetryMicros;
    if (fd_ < 0) {
      int fd = io_->Open(path_.c_str(), O_RDWR | O_CLOEXEC);
      if (fd < 0) {
        Fail(-fd);
        return;
      }
      fd_ = fd;
    }
    int r = io_->Ioctl(fd_, PPCLAIM, nullptr);
    if (r != 0) {
      Fail(-r);
      return;
    }
    unsigned char value = register_;
    r = io_->Ioctl(fd_, PPWCONTROL, &value);
    claimed_ = true;
    // The guard shares this open file, and with it the claim, which
    // outlives a killed program; it writes idle through it then.
    PortGuardOrder order;
    order.kind = kGuardParallel;
    order.fd = fd_;
    guard_.Start(io_, order);
    if (r != 0) {
      Fail(-r);
      return;
    }
    last_errno_ = 0;
  }

  int Fail(int e) {
    last_errno_ = e;
    if (e == EIO || e == ENODEV) {
      // Gone: close so that Poll opens it afresh.
      claimed_ = false;
      int fd = fd_.exchange(-1);
      guard_.Dismiss(io_);
      if (fd >= 0)
        io_->Close(fd);
    }
    return e;
  }

  std::string path_;
  DeviceIo* io_;
  std::atomic<int> fd_{-1};
  std::atomic<bool> claimed_{false};
  std::atomic<bool> released_{false};
  std::atomic<uint8_t> register_{kParallelPowerOnValue};
  std::atomic<bool> used_{false};
  std::atomic<int> last_errno_{0};
  int64_t next_try_us_ = 0;
  WritesUnderWay writes_;
  PortGuardKeeper guard_;
};

}  // namespace

std::unique_ptr<PortDevice> MakeParallelPort(const std::string& path,
                                             DeviceIo* io) {
  return std::make_unique<ParallelPortDevice>(path, io ? io : SystemDeviceIo());
}
