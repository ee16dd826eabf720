// The real system calls behind the serial and parallel devices.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "platform/port_devices.h"

namespace {

int Result(int r) {
  return r < 0 ? -errno : r;
}

class LinuxDeviceIo : public DeviceIo {
 public:
  int Open(const char* path, int flags) override {
    return Result(open(path, flags));
  }
  int Ioctl(int fd, unsigned long request, void* arg) override {
    int saved = errno;  // also called from signal handlers
    int r = ioctl(fd, request, arg) < 0 ? -errno : 0;
    errno = saved;
    return r;
  }
  int GetAttr(int fd, termios* t) override {
    int saved = errno;  // also called from signal handlers
    int r = tcgetattr(fd, t) < 0 ? -errno : 0;
    errno = saved;
    return r;
  }
  int SetAttr(int fd, const termios* t) override {
    int saved = errno;
    int r = tcsetattr(fd, TCSANOW, t) < 0 ? -errno : 0;
    errno = saved;
    return r;
  }
  void Close(int fd) override { close(fd); }
  int64_t NowMicros() override { return MonotonicMicros(); }
};

LinuxDeviceIo linux_io;

}  // namespace

DeviceIo* SystemDeviceIo() {
  return &linux_io;
}
