/*
 * Defines the run-time settings with their start-up values. SettingsReset repeats those values, so
 * a changed default has to be edited twice.
 */
#include "contest/settings.h"

std::atomic<int32_t> WorkingTime{0};
std::atomic<int> QrqIncrement{0};
bool CallDatabaseOn = false;
bool FixedPrefixOn = false;
std::atomic<bool> SidetoneOn{false};
std::atomic<int> SidetoneHz{500};
std::atomic<bool> CutNumbers{true};

void SettingsReset() {
  WorkingTime = 0;
  QrqIncrement = 0;
  CallDatabaseOn = false;
  FixedPrefixOn = false;
  SidetoneOn = false;
  SidetoneHz = 500;
  CutNumbers = true;
}
