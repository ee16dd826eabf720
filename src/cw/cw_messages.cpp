#include "cw/cw_messages.h"

#include "platform/shared_lock.h"

CqRepeatState CqRepeat;

void CwMessagesReset() { CqRepeat = CqRepeatState{}; }

void PauseCqRepeat() {
  SharedGuard guard;
  CqRepeat.paused = true;
}

void ResumeCqRepeat() {
  SharedGuard guard;
  if (CqRepeat.paused) {
    CqRepeat.paused = false;
    CqRepeat.counter = CqRepeat.delay - 5;
  }
}

// TODO: the message editor window comes with the CW messages.
void EditMessage(int) {}
