// The log navigation and correction keys of the call field.
#pragma once

void ShowLogStart();
void ShowLogEnd();
void JumpToQso();
void SearchLog();
void EditTimeDate();
// scan is that of Alt-F1 (SSB), Alt-F2 (CW) or Alt-F3 (FM).
void SetMode(int scan);
// up: Alt-F5; otherwise Alt-F4.
void StepBand(bool up);
