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
// Sets CqPaused: a message sent by hand holds the CQ repeat.
void PauseCqRepeat();
// F1: a paused CQ repeat runs again, its next call due 5 user ticks early;
// nothing when it is not paused.
void ResumeCqRepeat();
// Edits message n (1-10) in its window.
void EditMessage(int n);
