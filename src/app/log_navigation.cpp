#include "app/log_navigation.h"

// TODO: the navigation keys come with their own issue.
void ShowLogStart() {}
void ShowLogEnd() {}
void JumpToQso() {}
void SearchLog() {}
void EditTimeDate() {}
void SetMode(int) {}
void StepBand(bool) {}
