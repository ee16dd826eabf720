#include "cw/tick_engine.h"

#include "contest/band_mode.h"
#include "contest/settings.h"
#include "contest/contest_params.h"
#include "cw/cw_messages.h"
#include "cw/key_line.h"
#include "cw/morse_sender.h"
#include "platform/ports.h"
#include "platform/text_screen.h"
#include "testing/test_util.h"

class TickEngineTest : public ContestDirTest {
 protected:
  void SetUp() override {
    ContestDirTest::SetUp();
    TickEngineReset();
  }
};

TEST_F(TickEngineTest, TenOfElevenTicksStepTheEngine) {
  for (int i = 0; i < 10; ++i)
    TimerInterrupt();
  EXPECT_EQ(Ticks.engine_steps, 10u);  // the first ten step the engine
  EXPECT_EQ(Ticks.user_ticks, 0u);
  TimerInterrupt();  // the eleventh is the user tick
  EXPECT_EQ(Ticks.engine_steps, 10u);
  EXPECT_EQ(Ticks.user_ticks, 1u);
  for (int i = 11; i < 22; ++i)
    TimerInterrupt();
  EXPECT_EQ(Ticks.engine_steps, 20u);
  EXPECT_EQ(Ticks.user_ticks, 2u);
}

TEST(TickEngineClockTest, ClockTextFromTheTimeOfDayCount) {
  static const struct {
    uint32_t t;
    const char* text;
  } cases[] = {
      {0, "00:00:00"},     {18, "00:00:00"},
      {19, "00:00:01"},    {1092, "00:01:00"},
      {65535, "01:00:00"}, {23 * 65535 + 59 * 1092 + 1091, "23:59:59"}};
  for (const auto& c : cases)
    EXPECT_EQ(ClockText(c.t), c.text) << c.t;
}

TEST_F(TickEngineTest, UserTickDrawsTheClockAndCountsWorkingTime) {
  wall_.now = UtcMicros(2026, 12, 22, 14, 5, 9);
  WorkingTime = 100;
  for (int i = 0; i < 8; ++i)
    ClockTick();
  EXPECT_EQ(CellsText(71, 1, 8), "        ");  // drawn on every 9th user tick
  ClockTick();
  EXPECT_EQ(CellsText(71, 1, 8), "14:05:09");
  EXPECT_EQ(WorkingTime, 109);
  SetWorkingTimeCounting(false);
  ClockTick();
  EXPECT_EQ(WorkingTime, 109);
}

TEST_F(TickEngineTest, CqRepeatQueuesMessageOneWhenTheBufferIsEmpty) {
  Params.messages[1] = "CQ TEST SP9ABC";
  LoadKeyerMessages();
  CqRepeat.on = true;
  CqRepeat.delay = 90;
  for (int i = 0; i < 90; ++i)
    ClockTick();
  EXPECT_EQ(SendBufferCopy(), "");
  ReplaceSendBuffer("TU");
  ClockTick();  // counter 91, but the buffer is busy
  EXPECT_EQ(SendBufferCopy(), "TU");
  ReplaceSendBuffer("");
  ClockTick();
  EXPECT_EQ(SendBufferCopy(), std::string("CQ TEST SP9ABC") + kRepeatMarker);
}

TEST_F(TickEngineTest, CapsLockSwitchesPttInSsbOnly) {
  PortOptions sim;
  sim.simulated = true;
  ASSERT_EQ(ReadPortList(sim), 0);
  Params.key_port = Ports.com_base[2] + 4;
  EXPECT_EQ(SelectKeyLine(Params.key_port), "COM2");
  ClearCapsLockFlag();
  SetKeyerMode(kModeSsb);
  console_.SetCapsLock(true);
  ClockTick();
  EXPECT_TRUE(ReadRegister(Key.key_port) & 0x02);
  console_.SetCapsLock(false);
  ClockTick();
  EXPECT_FALSE(ReadRegister(Key.key_port) & 0x02);
  SetKeyerMode(kModeCw);
  console_.SetCapsLock(true);
  ClockTick();
  EXPECT_FALSE(ReadRegister(Key.key_port) & 0x02);
  PortsReset();
}
