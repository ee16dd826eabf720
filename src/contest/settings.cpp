#include "contest/settings.h"

int32_t WorkingTime = 0;
int QrqIncrement = 0;
bool CallDatabaseOn = false;
bool FixedPrefixOn = false;
bool SidetoneOn = false;
int SidetoneHz = 500;
bool CutNumbers = true;

void SettingsReset() {
  WorkingTime = 0;
  QrqIncrement = 0;
  CallDatabaseOn = false;
  FixedPrefixOn = false;
  SidetoneOn = false;
  SidetoneHz = 500;
  CutNumbers = true;
}
