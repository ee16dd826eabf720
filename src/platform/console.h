// The console seam: the device that shows the console screen and
// delivers its keys, a real terminal (LinuxConsole) or a scripted one in
// tests (MemoryConsole).
#pragma once

#include <cstdint>

// Keys travel in the PC's form: an ordinary key is its character code
// (1-255), an extended key its scan code times 256 (F1 0x3B00, Up 0x4800).
constexpr int kExtended = 256;
constexpr int ExtendedKey(int scan) {
  return scan * kExtended;
}

struct Console {
  virtual ~Console() = default;
  // Brings the device up to date with the console screen (cells, cursor).
  virtual void Refresh() = 0;
  // Waits at most timeout_ms (negative: for ever) until a key is queued,
  // keeping the device up to date meanwhile. Returns true if one is.
  virtual bool WaitForKey(int timeout_ms) = 0;
  // Takes the oldest queued key. REQUIRES: WaitForKey(0) returned true.
  virtual int TakeKey() = 0;
  // Lets ms milliseconds pass, keeping the device up to date.
  virtual void Pause(int ms) = 0;
  // Rings the terminal's bell: a key was refused.
  virtual void Bell() = 0;
  // The Caps Lock state, which switches PTT in SSB.
  virtual bool CapsLock() = 0;
  // Tells the device that a cell changed outside the main thread (the tick's
  // clock). Safe to call from any thread.
  virtual void ScreenChangedAsync() = 0;
  // Leaves the device as it was found. Safe to call more than once and from
  // a signal handler's exit path.
  virtual void Restore() = 0;
};
