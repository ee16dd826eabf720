#include "testing/module_resets.h"

#include "platform/program_clock.h"
#include "platform/text_screen.h"

void ResetAllModules() {
  TextScreenReset();
  ProgramClockReset();
}
