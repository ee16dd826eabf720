// The stored CW messages' repeat state and the message editor.
#pragma once

#include <cstdint>

struct CqRepeatState {
  bool on = false;        // CqRepeatOn
  bool paused = false;    // CqPaused
  int32_t counter = 0;    // CqRepeatCounter, user ticks
  int32_t delay = 0;      // CqRepeatDelay, user ticks
};
extern CqRepeatState CqRepeat;

void CwMessagesReset();
// Edits message n (1-10) in its window.
void EditMessage(int n);
