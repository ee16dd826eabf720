#include "platform/port_guard.h"

#include <linux/parport.h>
#include <linux/ppdev.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/monotonic_clock.h"
#include "platform/port_devices.h"

namespace {

char guard_program[4096] = "";

constexpr int kGuardPipeFd = 3;
constexpr int kGuardOrderFd = 4;

// Whatever the spawn could not close (an older C library) goes here.
void CloseDescriptorsFrom(int first) {
#ifdef SYS_close_range
  if (syscall(SYS_close_range, first, ~0U, 0) == 0)
    return;
#endif
  long limit = sysconf(_SC_OPEN_MAX);
  if (limit < 0 || limit > 65536)
    limit = 65536;
  for (int fd = first; fd < limit; ++fd)
    close(fd);
}

void ReleaseSerial(const PortGuardOrder& order, DeviceIo* io) {
  int bits = TIOCM_DTR | TIOCM_RTS;
  io->Ioctl(order.fd, TIOCMBIC, &bits);
  termios now;
  tcflag_t clear = static_cast<tcflag_t>(order.cflag_clear);
  if (clear == 0 || io->GetAttr(order.fd, &now) != 0 ||
      (now.c_cflag & clear) == 0) {
    return;
  }
  now.c_cflag &= ~clear;
  io->SetAttr(order.fd, &now);
}

// The program's open file still holds the claim when it was killed; one
// that let go of the port wrote idle before, and a claim now could wait
// for ever on another driver holding it.
void ReleaseParallel(const PortGuardOrder& order, DeviceIo* io) {
  ppdev_frob_struct idle = {kParallelIdleBits, kParallelIdleBits};
  if (io->Ioctl(order.fd, PPFCONTROL, &idle) == 0)
    io->Ioctl(order.fd, PPRELEASE, nullptr);
}

// The simulated ports' lines as the trace last shows them: up to 8 ports
// of up to 7 characters, 8 bits each (-1: never traced).
struct TracedPort {
  char name[8] = {};
  int level[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
};
struct TraceState {
  TracedPort ports[8];
  int count = 0;
};

void TakeTraceLine(const char* line, TraceState* state) {
  char name[16];
  int bit = 0, level = 0;
  long long micros = 0;
  if (std::sscanf(line, "%lld %15s %d %d", &micros, name, &bit, &level) != 4 ||
      bit < 0 || bit > 7 || std::strlen(name) > 7) {
    return;
  }
  TracedPort* port = nullptr;
  for (int i = 0; i < state->count; ++i) {
    if (std::strcmp(state->ports[i].name, name) == 0)
      port = &state->ports[i];
  }
  if (port == nullptr) {
    if (state->count == 8)
      return;
    port = &state->ports[state->count++];
    std::strcpy(port->name, name);
  }
  port->level[bit] = level != 0;
}

void ReadTrace(int fd, TraceState* state) {
  char buffer[65536];
  char line[128];
  size_t used = 0;
  off_t offset = 0;
  for (;;) {
    ssize_t n = pread(fd, buffer, sizeof buffer, offset);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return;
    offset += n;
    for (ssize_t i = 0; i < n; ++i) {
      if (buffer[i] == '\n') {
        line[used] = '\0';
        TakeTraceLine(line, state);
        used = 0;
      } else if (used + 1 < sizeof line) {
        line[used++] = buffer[i];
      }
    }
  }
}

// The lines a simulated port's release writes (port_memory.cpp): a serial
// port clears DTR and RTS, a parallel one sets bits 0, 1 and 3.
void ReleaseTrace(const PortGuardOrder& order) {
  TraceState state;
  ReadTrace(order.fd, &state);
  for (int i = 0; i < state.count; ++i) {
    const TracedPort& port = state.ports[i];
    bool parallel = std::strncmp(port.name, "LPT", 3) == 0;
    for (int bit : {0, 1, 3}) {
      int idle = parallel ? 1 : 0;
      if (port.level[bit] < 0 || port.level[bit] == idle ||
          (!parallel && bit == 3)) {
        continue;
      }
      char text[64];
      int length = std::snprintf(text, sizeof text, "%lld %s %d %d\n",
                                 static_cast<long long>(MonotonicMicros()),
                                 port.name, bit, idle);
      ssize_t ignored = write(order.fd, text, static_cast<size_t>(length));
      (void)ignored;
    }
  }
}

}  // namespace

void SetPortGuardProgram(const std::string& path) {
  std::snprintf(guard_program, sizeof guard_program, "%s", path.c_str());
}

const char* PortGuardProgram() {
  return guard_program;
}

void WaitForProgramEnd(int pipe_fd) {
  char byte;
  for (;;) {
    ssize_t n = read(pipe_fd, &byte, 1);
    if (n == 0 || (n < 0 && errno != EINTR))
      return;
  }
}

void ReleaseForGoneProgram(const PortGuardOrder& order, DeviceIo* io) {
  switch (order.kind) {
    case kGuardSerial:
      ReleaseSerial(order, io);
      break;
    case kGuardParallel:
      ReleaseParallel(order, io);
      break;
    case kGuardTrace:
      ReleaseTrace(order);
      break;
    default:
      break;
  }
}

int RunPortGuard(int argc, char** argv) {
  if (argc < 4)
    return 2;
  CloseDescriptorsFrom(kGuardOrderFd + 1);
  // Started through /proc/self/exe it would be listed as "exe". Named only
  // now, once it holds nothing but its pipe and device (the loader has
  // closed the libraries too), so the name also says it is in place.
  prctl(PR_SET_NAME, "zelmont-guard", 0, 0, 0);
  // Its own session already keeps the terminal's signals away; these stay
  // off even if one is sent to it by hand, so it waits for the program.
  for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGPIPE})
    signal(sig, SIG_IGN);
  PortGuardOrder order;
  order.kind = std::atoi(argv[2]);
  order.fd = kGuardOrderFd;
  order.cflag_clear = static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10));
  WaitForProgramEnd(kGuardPipeFd);
  ReleaseForGoneProgram(order, SystemDeviceIo());
  return 0;
}

void PortGuardKeeper::Start(DeviceIo* io, const PortGuardOrder& order) {
  if (pid_ > 0)
    return;
  int pipe_fd = -1;
  int pid = io->StartGuard(order, &pipe_fd);
  if (pid <= 0)
    return;  // keying works without; only a kill is then not covered
  order_ = order;
  pipe_ = pipe_fd;
  pid_ = pid;
}

void PortGuardKeeper::Dismiss(DeviceIo* io) {
  int pid = pid_.exchange(-1);
  if (pid <= 0)
    return;
  io->EndGuard(pid, pipe_.exchange(-1));
  for (auto& slot : dismissed_) {
    int none = -1;
    if (slot.compare_exchange_strong(none, pid))
      return;
  }
}

void PortGuardKeeper::Upkeep(DeviceIo* io, int open_fd) {
  for (auto& slot : dismissed_) {
    int pid = slot;
    if (pid > 0 && io->GuardEnded(pid) && slot.compare_exchange_strong(pid, -1))
      io->ReapGuard(pid);
  }
  int pid = pid_;
  if (pid <= 0 || !io->GuardEnded(pid) ||
      !pid_.compare_exchange_strong(pid, -1))
    return;
  // Ended on its own (killed by hand): the device is still open.
  io->ReapGuard(pid);
  io->EndGuard(-1, pipe_.exchange(-1));
  if (open_fd >= 0 && open_fd == order_.fd)
    Start(io, order_);
}

void PortGuardKeeper::Stop(DeviceIo* io) {
  Dismiss(io);
  for (auto& slot : dismissed_) {
    int pid = slot.exchange(-1);
    if (pid > 0)
      io->ReapGuard(pid);
  }
}
