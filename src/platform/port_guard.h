// The key-line guard: a helper process, started with a port, that puts the
// port's key and PTT lines idle as soon as the program is gone, even when
// it was killed with SIGKILL or the port is also held open by another
// program (so the kernel's hang-up on the last close never comes). It
// never touches the lines while the program lives.
#pragma once

#include <atomic>
#include <string>

struct DeviceIo;

enum PortGuardKind {
  kGuardSerial = 1,    // DTR and RTS of a serial device
  kGuardParallel = 2,  // the control register of a ppdev port
  kGuardTrace = 3,     // the simulated ports' key trace
};

// What a guard releases once the program is gone.
struct PortGuardOrder {
  int kind = 0;
  // The device's descriptor, shared with the program (the same open file:
  // a new open of a serial device would raise DTR and RTS, and a ppdev
  // claim belongs to the open file). A trace: the trace file, open for
  // reading and appending.
  int fd = -1;
  // Serial: the termios c_cflag bits the program set (CLOCAL, HUPCL), to
  // clear again on the settings as they are then.
  unsigned cflag_clear = 0;
};

// The hidden first argument that makes the program a guard.
inline constexpr char kPortGuardArgument[] = "--port-guard";

// The program the system's DeviceIo starts in guard mode ("/proc/self/exe":
// this very binary); "" (the default) starts no guards.
void SetPortGuardProgram(const std::string& path);
const char* PortGuardProgram();

// The guard's main, for argv[1] == kPortGuardArgument; argv[2] is the kind
// and argv[3] cflag_clear. Descriptor 3 is its end of the pipe from the
// program, 4 the order's descriptor; 0 to 2 are /dev/null. Returns the exit
// code.
int RunPortGuard(int argc, char** argv);

// The guard's two steps, apart for tests. Returns once nothing can ever be
// read from pipe_fd again: every copy of the program's end is closed.
void WaitForProgramEnd(int pipe_fd);
// Serial: DTR and RTS cleared, then cflag_clear cleared from the settings.
// Parallel: bits 0, 1 and 3 of the control register set (key up, PTT off)
// and the port let go, if the program's claim is still held (a program
// that let go of the port wrote idle itself). Trace: for every simulated
// port the trace shows with a line active, the lines the program's own
// release would have written.
void ReleaseForGoneProgram(const PortGuardOrder& order, DeviceIo* io);

// The guard of one open device, as the device keeps it. Start, Upkeep and
// Stop where the device opens and polls (not the tick, not a signal
// handler); Dismiss from any thread and from signal handlers.
class PortGuardKeeper {
 public:
  // Starts a guard for `order` unless one runs; none where io has none.
  void Start(DeviceIo* io, const PortGuardOrder& order);
  // Ends the guard at once without its release: the device is about to
  // close its descriptor on purpose (an unplugged adapter).
  void Dismiss(DeviceIo* io);
  // Reaps the guards that have ended, so no zombie stays, and starts a new
  // one for a guard that ended on its own while the device is still open
  // at open_fd (the device's descriptor now, -1 when closed).
  void Upkeep(DeviceIo* io, int open_fd);
  // Dismisses the guard and waits until it has ended.
  void Stop(DeviceIo* io);

 private:
  static constexpr int kDismissedSlots = 4;
  std::atomic<int> pid_{-1};
  std::atomic<int> pipe_{-1};
  std::atomic<int> dismissed_[kDismissedSlots] = {-1, -1, -1, -1};
  PortGuardOrder order_;
};
