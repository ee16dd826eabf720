#include "platform/program_clock.h"

ProgramClock Clock;

void ClockInit(WallClock* wall) {
  Clock.wall = wall;
  Clock.offset_us = 0;
}

void ProgramClockReset() { Clock = ProgramClock{}; }
