// The real system calls behind the serial and parallel devices.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/port_devices.h"
#include "platform/port_guard.h"

extern char** environ;

namespace {

int Result(int r) {
  // errno means something only after a failure; a good result, such as a descriptor, passes
  // through unchanged.
  return r < 0 ? -errno : r;
}

// The guard runs the program's own binary in its guard mode, started the
// way a program with threads can start one (posix_spawn, no fork of the
// threads' state). It gets /dev/null for 0 to 2, so it holds no terminal,
// its end of the pipe as 3 and the device as 4, and nothing else: every
// other descriptor is closed before it runs (the lock, the contest's
// files). A session of its own keeps the terminal's signals (Ctrl-C, a
// hang-up, a stop) from reaching it before the program is gone.
int SpawnGuard(const PortGuardOrder& order, int* pipe_fd) {
  const char* program = PortGuardProgram();
  if (*program == '\0')
    return -ENOSYS;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0)
    return -errno;
  // Copies above 4, so that placing them at 3 and 4 cannot overwrite one
  // with the other; being close-on-exec, the copies go at the exec.
  int pipe_copy = fcntl(ends[0], F_DUPFD_CLOEXEC, 10);
  int device_copy = fcntl(order.fd, F_DUPFD_CLOEXEC, 10);
  close(ends[0]);
  std::string kind = std::to_string(order.kind);
  std::string flags = std::to_string(order.cflag_clear);
  char name[] = "zelmont-guard";
  char* argv[] = {name, const_cast<char*>(kPortGuardArgument), kind.data(),
                  flags.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDWR, 0);
  posix_spawn_file_actions_adddup2(&actions, 0, 1);
  posix_spawn_file_actions_adddup2(&actions, 0, 2);
  posix_spawn_file_actions_adddup2(&actions, pipe_copy, 3);
  posix_spawn_file_actions_adddup2(&actions, device_copy, 4);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 34)
  posix_spawn_file_actions_addclosefrom_np(&actions, 5);
#endif
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK |
                                      POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  int r = pipe_copy < 0 || device_copy < 0
              ? EMFILE
              : posix_spawn(&pid, program, &actions, &attr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (pipe_copy >= 0)
    close(pipe_copy);
  if (device_copy >= 0)
    close(device_copy);
  if (r != 0) {
    close(ends[1]);
    return -r;
  }
  *pipe_fd = ends[1];
  return pid;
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
  int StartGuard(const PortGuardOrder& order, int* pipe_fd) override {
    return SpawnGuard(order, pipe_fd);
  }
  void EndGuard(int pid, int pipe_fd) override {
    int saved = errno;
    if (pid > 0)
      kill(pid, SIGKILL);
    if (pipe_fd >= 0)
      close(pipe_fd);
    errno = saved;
  }
  bool GuardEnded(int pid) override {
    siginfo_t info = {};
    // WNOWAIT: the process stays a zombie, so its id cannot be reused
    // before the keeper has stopped naming it.
    if (waitid(P_PID, static_cast<id_t>(pid), &info,
               WEXITED | WNOHANG | WNOWAIT) != 0) {
      return errno == ECHILD;
    }
    return info.si_pid == pid;
  }
  void ReapGuard(int pid) override {
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
};

// Static storage: callers get a plain pointer and must not delete it.
LinuxDeviceIo linux_io;

}  // namespace

DeviceIo* SystemDeviceIo() {
  return &linux_io;
}
