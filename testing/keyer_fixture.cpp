#include "testing/keyer_fixture.h"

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
    SharedGuard guard;
    // The tick is set before the engine runs, so that the events it causes carry this step's
    // number.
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
    StepTick();
}

int KeyerTest::TicksUntilEmpty(int max) {
  int n = 0;
  while (n < max && !SendBufferCopy().empty()) {
    StepTick();
    ++n;
  }
  return n;
}

std::vector<PortEvent> KeyerTest::LineEvents(int line) const {
  std::vector<PortEvent> out;
  for (const PortEvent& e : PortEvents()) {
    if (e.port == "COM2" && e.line == line)
      out.push_back(e);
  }
  return out;
}

namespace {

// A rise to level 1 opens a mark with up at -1 and a fall closes it: a rise at 10 and a fall at 19
// give a mark of length 9. A fall before the first rise is dropped.
std::vector<KeyMark> MarksOf(const std::vector<PortEvent>& events,
                             bool at_moments) {
  std::vector<KeyMark> marks;
  for (const PortEvent& e : events) {
    int64_t when = at_moments ? e.at_ns : e.tick;
    if (e.level == 1) {
      marks.push_back({when, -1});
    } else if (!marks.empty()) {
      marks.back().up = when;
    }
  }
  return marks;
}

}  // namespace

std::vector<KeyMark> KeyerTest::Marks() const {
  return MarksOf(LineEvents(0), false);
}

std::vector<KeyMark> KeyerTest::MarksAt() const {
  return MarksOf(LineEvents(0), true);
}
