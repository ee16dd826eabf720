/*
 * Drives the Morse keyer step by step on a simulated COM2 and turns the recorded line changes back
 * into text. EngineSteps stamps the events of each engine tick with a step number; LineEvents
 * filters them by line, Marks pairs them into key-downs, and Decoded reads dots, dashes and gaps
 * from those.
 */
#include "testing/keyer_fixture.h"

#include <cstring>

#include "cw/key_line.h"
#include "cw/morse_sender.h"
#include "cw/tick_engine.h"
#include "platform/shared_lock.h"

void KeyerTest::SetUp() {
  ContestDirTest::SetUp();
  PortOptions sim;
  sim.simulated = true;
  ASSERT_EQ(ReadPortList(sim), 0);
  reg_ = Ports.com_base[2] + 4;
  ASSERT_EQ(SwitchKeyLine(reg_), "COM2");
  RecordPortEvents(true);
}

void KeyerTest::TearDown() {
  RecordPortEvents(false);
  PortsReset();
  ContestDirTest::TearDown();
}

void KeyerTest::EngineSteps(int n) {
  for (int i = 0; i < n; ++i) {
    // The lock is taken anew for each step, and the tick is set before EngineTick so that events
    // recorded in it carry that number.
    SharedGuard guard;
    SetPortEventTick(++step_);
    EngineTick();
  }
}

int KeyerTest::StepUntilEmpty(int max) {
  int n = 0;
  while (n < max && !SendBufferCopy().empty()) {
    EngineSteps(1);
    ++n;
  }
  return n;
}

void KeyerTest::TimerTicks(int n) {
  for (int i = 0; i < n; ++i)
    TimerInterrupt();
}

std::vector<PortEvent> KeyerTest::LineEvents(int line) const {
  std::vector<PortEvent> out;
  for (const PortEvent& e : PortEvents()) {
    if (e.port == "COM2" && e.line == line)
      out.push_back(e);
  }
  return out;
}

// A release before the first key-down is dropped; a key still down at the end keeps up at -1.
std::vector<KeyMark> KeyerTest::Marks() const {
  std::vector<KeyMark> marks;
  for (const PortEvent& e : LineEvents(0)) {
    if (e.level == 1) {
      marks.push_back({e.tick, -1});
    } else if (!marks.empty()) {
      marks.back().up = e.tick;
    }
  }
  return marks;
}

std::string KeyerTest::Decoded(int dot_max, int letter_min,
                               int word_min) const {
  static const char kSendable[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/?=";
  std::vector<KeyMark> marks = Marks();
  std::string text, letter;
  auto end_letter = [&] {
    char c = '*';  // a pattern outside the table
    for (const char* p = kSendable; *p; ++p) {
      if (letter == MorsePattern(*p))
        c = *p;
    }
    text += c;
    letter.clear();
  };
  for (size_t i = 0; i < marks.size(); ++i) {
    if (i > 0) {
      // With the limits of Decoded32, a silence of 20 ticks only ends the letter, while 40 ends it
      // and adds a blank.
      int64_t silence = marks[i].down - marks[i - 1].up;
      if (silence > letter_min)
        end_letter();
      if (silence > word_min)
        text += ' ';
    }
    letter += marks[i].length() <= dot_max ? '.' : '-';
  }
  if (!letter.empty())
    end_letter();
  return text;
}
