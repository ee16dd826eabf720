// Caps Lock, which switches PTT in SSB, read on a thread of its own: the
// sources (a console ioctl, a sysfs file, an X11 round trip) may wait, and
// the tick that samples the state must never wait on anything.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <vector>

enum CapsSource {
  kCapsNone = 0,     // not started
  kCapsConsole = 1,  // the Linux console's keyboard flags (KDGKBLED)
  kCapsSysfs = 2,    // the keyboard LEDs in /sys/class/leds
  kCapsX11 = 3,      // the X server's lock state, libX11 loaded at run time
  kCapsToggle = 4,   // no source: a key (F12) toggles the state kept here
};
// The key that toggles the state where no source exists.
constexpr int kCapsToggleScan = 0x86;  // F12

class CapsLockReader {
 public:
  CapsLockReader() = default;
  ~CapsLockReader();
  CapsLockReader(const CapsLockReader&) = delete;
  CapsLockReader& operator=(const CapsLockReader&) = delete;

  // Finds the best source for the terminal on tty_fd, in the order of
  // CapsSource, and starts polling it: every 20 ms while the state is being
  // asked for (the tick samples it in SSB), four times a second otherwise,
  // so that an idle machine is not woken for nothing. Returns the source.
  CapsSource Start(int tty_fd);
  // Stops the thread and closes the sources; the state stays as last read.
  void Stop();
  // The last state read; any thread, lock-free. A change wakes an idle
  // tick thread (WakeTickThread).
  bool On() const {
    asked_.store(true, std::memory_order_relaxed);
    return on_.load(std::memory_order_relaxed);
  }
  CapsSource Source() const { return source_.load(); }
  // With the toggle source: flips the state.
  void Toggle();

 private:
  static void* Run(void* self);
  bool OpenX11();
  bool Read();
  void CloseSources();

  std::atomic<CapsSource> source_{kCapsNone};
  std::atomic<bool> on_{false};
  mutable std::atomic<bool> asked_{false};
  std::atomic<bool> stop_{false};
  bool thread_started_ = false;
  pthread_t thread_{};
  int tty_fd_ = 0;
  std::vector<int> led_fds_;
  void* x11_lib_ = nullptr;
  void* x11_display_ = nullptr;
  int (*xkb_get_state_)(void*, unsigned, void*) = nullptr;
  int (*x_close_display_)(void*) = nullptr;
};
