/*
 * Picks one way to learn the Caps Lock state and keeps a copy of it in an atomic that other
 * threads read without waiting. Start tests the sources, takes a first reading and hands the
 * polling to Run on its own thread, which stores each result and wakes the tick thread when it
 * differs. With the toggle source no thread runs, and Toggle changes the state instead. Stop
 * leaves the reader ready for a new Start.
 */
#include "platform/caps_lock.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <glob.h>
#include <linux/kd.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/tick_thread.h"

namespace {

constexpr long kPollNs = 20 * 1000000;
constexpr long kIdlePollNs = 250 * 1000000;
// Polled fast for this long after the state was last asked for.
constexpr int kFastRounds = 50;

// Xlib's XkbStateRec, of which only locked_mods is read.
struct XkbState {
  // XkbGetState fills the record through a void pointer, so the fields up to locked_mods must keep
  // Xlib's sizes and order.
  unsigned char group, locked_group;
  unsigned short base_group, latched_group;
  unsigned char mods, base_mods, latched_mods, locked_mods;
  unsigned char compat_state, grab_mods, compat_grab_mods, lookup_mods,
      compat_lookup_mods;
  unsigned short ptr_buttons;
  unsigned char spare[32];
};
constexpr unsigned kXkbUseCoreKbd = 0x0100;
constexpr unsigned kLockMask = 1 << 1;

// Xlib's default handler ends the program on any protocol error.
int IgnoreXError(void*, void*) {
  return 0;
}

}  // namespace

CapsLockReader::~CapsLockReader() {
  Stop();
}

CapsSource CapsLockReader::Start(int tty_fd) {
  if (source_ != kCapsNone)
    return source_;
  tty_fd_ = tty_fd;
  CapsSource source = kCapsToggle;
  char kb_type;
  glob_t found;
  if (ioctl(tty_fd, KDGKBTYPE, &kb_type) == 0) {
    source = kCapsConsole;
  } else if (glob("/sys/class/leds/input*::capslock/brightness", 0, nullptr,
                  &found) == 0) {
    for (size_t i = 0; i < found.gl_pathc; ++i) {
      int fd = open(found.gl_pathv[i], O_RDONLY | O_CLOEXEC);
      if (fd >= 0)
        led_fds_.push_back(fd);
    }
    globfree(&found);
    // LED files that exist but cannot be opened leave the list empty, and the choice goes on to
    // X11, then to the key.
    if (!led_fds_.empty())
      source = kCapsSysfs;
  }
  if (source == kCapsToggle && std::getenv("DISPLAY") && OpenX11())
    source = kCapsX11;
  // Read switches on source_, so it is set before the first reading below.
  source_ = source;
  if (source == kCapsToggle)
    return source;
  on_ = Read();
  stop_ = false;
  // The reader needs no signals: they stay with the main thread.
  sigset_t all, old;
  sigfillset(&all);
  // A new thread inherits its creator's mask, so everything is blocked across pthread_create and
  // the caller's mask is put back after it.
  pthread_sigmask(SIG_SETMASK, &all, &old);
  thread_started_ = pthread_create(&thread_, nullptr, Run, this) == 0;
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return source;
}

void CapsLockReader::Stop() {
  // Joined before the sources close, so Read never meets a closed descriptor or display; the wait
  // may last a nap of up to 250 ms.
  if (thread_started_) {
    stop_ = true;
    pthread_join(thread_, nullptr);
    thread_started_ = false;
  }
  CloseSources();
  source_ = kCapsNone;
}

void CapsLockReader::Toggle() {
  if (source_ == kCapsToggle) {
    on_ = !on_;
    WakeTickThread();
  }
}

void* CapsLockReader::Run(void* self) {
  auto* reader = static_cast<CapsLockReader*>(self);
  int fast_rounds = kFastRounds;
  while (!reader->stop_.load()) {
    // Taking the request also clears it: after the last On, 50 rounds of 20 ms, about a second,
    // pass before the naps grow to 250 ms.
    if (reader->asked_.exchange(false, std::memory_order_relaxed))
      fast_rounds = kFastRounds;
    timespec pause = {0, fast_rounds > 0 ? kPollNs : kIdlePollNs};
    if (fast_rounds > 0)
      --fast_rounds;
    nanosleep(&pause, nullptr);
    bool on = reader->Read();
    // An idle tick sleeps until the next clock update; in SSB a press
    // must reach PTT within a user tick.
    if (reader->on_.exchange(on, std::memory_order_relaxed) != on)
      WakeTickThread();
  }
  return nullptr;
}

// Whatever was opened stays in its field even when this returns false; CloseSources lets go of it.
bool CapsLockReader::OpenX11() {
  if (!x11_lib_)
    x11_lib_ = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!x11_lib_)
    return false;
  using OpenFn = void* (*)(const char*);
  using HandlerFn = void* (*)(int (*)(void*, void*));
  using QueryFn = int (*)(void*, int*, int*, int*, int*, int*);
  auto open_display = reinterpret_cast<OpenFn>(dlsym(x11_lib_, "XOpenDisplay"));
  auto set_handler =
      reinterpret_cast<HandlerFn>(dlsym(x11_lib_, "XSetErrorHandler"));
  auto query = reinterpret_cast<QueryFn>(dlsym(x11_lib_, "XkbQueryExtension"));
  xkb_get_state_ = reinterpret_cast<int (*)(void*, unsigned, void*)>(
      dlsym(x11_lib_, "XkbGetState"));
  x_close_display_ =
      reinterpret_cast<int (*)(void*)>(dlsym(x11_lib_, "XCloseDisplay"));
  if (!open_display || !set_handler || !query || !xkb_get_state_ ||
      !x_close_display_) {
    return false;
  }
  if (!x11_display_)
    x11_display_ = open_display(nullptr);
  if (!x11_display_)
    return false;
  set_handler(IgnoreXError);
  int opcode, event, error, major = 1, minor = 0;
  return query(x11_display_, &opcode, &event, &error, &major, &minor) != 0;
}

bool CapsLockReader::Read() {
  switch (source_.load()) {
    case kCapsConsole: {
      char flags = 0;
      return ioctl(tty_fd_, KDGKBLED, &flags) == 0 && (flags & K_CAPSLOCK) != 0;
    }
    case kCapsSysfs:
      for (int fd : led_fds_) {
        char value[8] = {};
        // Reading at offset 0 makes sysfs give the present value on a descriptor kept open; one
        // lit LED is enough.
        if (pread(fd, value, sizeof value - 1, 0) > 0 && std::atoi(value) > 0) {
          return true;
        }
      }
      return false;
    case kCapsX11: {
      XkbState state = {};
      // Only the Lock bit counts: locked_mods 0x12 & 2 is nonzero, so on, while 0x10 alone gives
      // off.
      return xkb_get_state_(x11_display_, kXkbUseCoreKbd, &state) == 0 &&
             (state.locked_mods & kLockMask) != 0;
    }
    case kCapsNone:
    case kCapsToggle:
      break;
  }
  return on_;
}

void CapsLockReader::CloseSources() {
  for (int fd : led_fds_)
    close(fd);
  led_fds_.clear();
  // The closing function lives in the library, so the display goes before dlclose.
  if (x11_display_)
    x_close_display_(x11_display_);
  if (x11_lib_)
    dlclose(x11_lib_);
  x11_display_ = x11_lib_ = nullptr;
}
