// The keyer's test fixture: the simulated ports with COM2 as the key line,
// their line changes recorded by tick, and the Morse engine or the timer
// stepped by hand; what was keyed is read back as text.
#pragma once

#include <string>
#include <vector>

#include "platform/ports.h"
#include "testing/morse_decoder.h"
#include "testing/test_util.h"

class KeyerTest : public ContestDirTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Runs n engine steps; the events of each carry its number (from 1).
  void EngineSteps(int n);
  // Engine steps until the buffer is empty (at most max); returns how many.
  int StepUntilEmpty(int max = 100000);
  // Timer ticks through StepTick.
  void TimerTicks(int n);
  // Timer ticks until the buffer is empty (at most max); returns how many.
  int TicksUntilEmpty(int max = 100000);
  // The key line's marks so far (COM2 bit 0), and the PTT line's changes.
  std::vector<KeyMark> Marks() const;
  // The marks at the moments of standard timing, in nanoseconds of the
  // tick grid.
  std::vector<KeyMark> MarksAt() const;
  std::vector<PortEvent> LineEvents(int line) const;
  // The marks read back with a dot of `dot` ticks (9 at the start-up speed
  // of 32 WPM, 7 at 40), and only their text.
  DecodedMorse Heard(double dot = 9) const { return DecodeMorse(Marks(), dot); }
  std::string Decoded32() const { return Heard().text; }

  uint16_t reg_ = 0;  // COM2's modem-control register
  int64_t step_ = 0;  // engine steps run by EngineSteps
};
