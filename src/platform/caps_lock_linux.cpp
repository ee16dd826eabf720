// The Caps Lock half of the Linux terminal: the state comes from the
// console's keyboard flags, the keyboard LEDs in sysfs or X11, in that
// order, and is read from the tick thread.
#include <dlfcn.h>
#include <fcntl.h>
#include <glob.h>
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/console_linux.h"

namespace {

constexpr int64_t kCapsRereadNs = 20 * 1000000;

int64_t NowNs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

}  // namespace

namespace {

// Xlib's XkbStateRec, of which only locked_mods is read.
struct XkbState {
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

void LinuxTerminal::FindCapsSource() {
  std::lock_guard<std::mutex> lock(caps_mutex_);
  caps_source_ = kCapsNone;
  char kb_type;
  if (ioctl(0, KDGKBTYPE, &kb_type) == 0) {
    caps_source_ = kCapsConsole;
    return;
  }
  glob_t found;
  if (glob("/sys/class/leds/input*::capslock/brightness", 0, nullptr, &found) ==
      0) {
    for (size_t i = 0; i < found.gl_pathc; ++i) {
      int fd = open(found.gl_pathv[i], O_RDONLY | O_CLOEXEC);
      if (fd >= 0)
        led_fds_.push_back(fd);
    }
    globfree(&found);
    if (!led_fds_.empty()) {
      caps_source_ = kCapsSysfs;
      return;
    }
  }
  if (std::getenv("DISPLAY") && OpenX11())
    caps_source_ = kCapsX11;
}

bool LinuxTerminal::OpenX11() {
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

bool LinuxTerminal::ReadCapsLock() {
  switch (caps_source_) {
    case kCapsConsole: {
      char flags = 0;
      return ioctl(0, KDGKBLED, &flags) == 0 && (flags & K_CAPSLOCK) != 0;
    }
    case kCapsSysfs:
      for (int fd : led_fds_) {
        char value[8] = {};
        if (pread(fd, value, sizeof value - 1, 0) > 0 && std::atoi(value) > 0) {
          return true;
        }
      }
      return false;
    case kCapsX11: {
      XkbState state = {};
      return xkb_get_state_(x11_display_, kXkbUseCoreKbd, &state) == 0 &&
             (state.locked_mods & kLockMask) != 0;
    }
    case kCapsNone:
      break;
  }
  return false;
}

bool LinuxTerminal::CapsLock() {
  if (caps_source_ == kCapsNone)
    return false;
  std::unique_lock<std::mutex> lock(caps_mutex_, std::try_to_lock);
  if (!lock.owns_lock())
    return caps_;
  int64_t now = NowNs();
  if (caps_read_ns_ != 0 && now - caps_read_ns_ < kCapsRereadNs)
    return caps_;
  caps_read_ns_ = now;
  caps_ = ReadCapsLock();
  return caps_;
}

void LinuxTerminal::CloseCapsSources() {
  std::lock_guard<std::mutex> lock(caps_mutex_);
  caps_source_ = kCapsNone;
  for (int fd : led_fds_)
    close(fd);
  led_fds_.clear();
  if (x11_display_)
    x_close_display_(x11_display_);
  if (x11_lib_)
    dlclose(x11_lib_);
  x11_display_ = x11_lib_ = nullptr;
}
