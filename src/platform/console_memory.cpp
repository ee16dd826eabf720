/*
 * Keys come back in the order they were queued, and no wait sleeps: a timed one only adds to the
 * paused total.
 */
#include "platform/console_memory.h"

void MemoryConsole::PushKeys(std::string_view text) {
  for (char c : text)
    keys_.push_back(static_cast<unsigned char>(c));
}

void MemoryConsole::PushKey(int key) {
  keys_.push_back(key);
}

bool MemoryConsole::WaitForKey(int timeout_ms) {
  ++refreshes_;
  if (!keys_.empty())
    return true;
  if (timeout_ms > 0)
    paused_ms_ += timeout_ms;
  if (timeout_ms < 0) {
    if (exhausted_)
      exhausted_();
    // Esc queues behind whatever keys the handler has just pushed.
    keys_.push_back(27);
  }
  return !keys_.empty();
}

int MemoryConsole::TakeKey() {
  int key = keys_.front();
  keys_.pop_front();
  return key;
}
