#include "cw/cw_messages.h"

CqRepeatState CqRepeat;

void CwMessagesReset() { CqRepeat = CqRepeatState{}; }

// TODO: the message editor window comes with the CW messages.
void EditMessage(int) {}
