// A scripted terminal for tests: keys come from a queue, time is counted
// instead of passing, and the screen is read straight from the console screen.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <string_view>

#include "platform/console.h"

class MemoryConsole : public Console {
 public:
  // Queues ordinary characters; "\r" is Enter, "\x1b" Esc, "\b" Backspace.
  void PushKeys(std::string_view text);
  // Queues one key in the PC form (ExtendedKey(0x3B) for F1).
  void PushKey(int key);
  int KeysLeft() const { return static_cast<int>(keys_.size()); }
  void SetCapsLock(bool on) { caps_ = on; }
  // Called when the program waits for a key that the script does not have.
  // The default reports a test failure through the handler and returns Esc
  // keys so the program can unwind.
  void OnExhausted(std::function<void()> handler) { exhausted_ = handler; }
  long paused_ms() const { return paused_ms_; }
  int refreshes() const { return refreshes_; }
  int bells() const { return bells_; }

  void Refresh() override { ++refreshes_; }
  bool WaitForKey(int timeout_ms) override;
  int TakeKey() override;
  void Pause(int ms) override { paused_ms_ += ms; }
  void Bell() override { ++bells_; }
  bool CapsLock() override { return caps_; }
  void ScreenChangedAsync() override {}
  void Restore() override {}

 private:
  std::deque<int> keys_;
  std::function<void()> exhausted_;
  std::atomic<bool> caps_{false};  // read by the tick thread
  long paused_ms_ = 0;
  int refreshes_ = 0;
  int bells_ = 0;
};
