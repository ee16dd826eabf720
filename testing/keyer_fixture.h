// The keyer's test fixture: the simulated ports with COM2 as the key line,
// their line changes recorded by tick, and the Morse engine or the timer
// stepped by hand; what was keyed is read back as text.
#pragma once

#include <string>
#include <vector>

#include "platform/ports.h"
#include "testing/test_util.h"

// A key-down of the key line, in engine (or timer) ticks.
struct KeyMark {
  int64_t down;  // the tick that put the key down
  int64_t up;    // the tick that let it up
  int64_t length() const { return up - down; }
};

class KeyerTest : public ContestDirTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Runs n engine steps; the events of each carry its number (from 1).
  void EngineSteps(int n);
  // Engine steps until the buffer is empty (at most max); returns how many.
  int StepUntilEmpty(int max = 100000);
  // Timer ticks through TimerInterrupt.
  void TimerTicks(int n);
  // The key line's marks so far (COM2 bit 0), and the PTT line's changes.
  std::vector<KeyMark> Marks() const;
  std::vector<PortEvent> LineEvents(int line) const;
  // The marks read back as text: a mark of at most `dot_max` ticks is a
  // dot, a longer one a dash; a silence of more than `letter_min` ticks
  // ends a letter and one of more than `word_min` also adds a blank.
  std::string Decoded(int dot_max, int letter_min, int word_min) const;
  // The same at the start-up speed of 32 WPM.
  std::string Decoded32() const { return Decoded(18, 15, 36); }

  uint16_t reg_ = 0;  // COM2's modem-control register
  int64_t step_ = 0;  // engine steps run by EngineSteps
};
