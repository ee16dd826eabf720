#include "platform/rig_thread.h"

#include <gtest/gtest.h>
#include <time.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/monotonic_clock.h"
#include "platform/rig_hamlib.h"
#include "testing/rigctld.h"

namespace {

using Calls = std::vector<std::string>;

RigConfig NetRig(const std::string& port) {
  RigConfig config;
  config.model = 2;
  config.port = port;
  return config;
}

class RigStepTest : public ::testing::Test {
 protected:
  void SetUp() override { RigAttach(&rig_, NetRig("127.0.0.1:4532")); }
  void TearDown() override { RigThreadReset(); }
  MemoryRig rig_;
};

TEST_F(RigStepTest, OpensOnceAndPublishesEachReading) {
  EXPECT_TRUE(RigStatusCopy().active);
  EXPECT_FALSE(RigStatusCopy().connected);
  RigStep(0);
  rig_.Move(14025000, "CWR");
  RigStep(250);
  RigStatus st = RigStatusCopy();
  EXPECT_TRUE(st.connected);
  EXPECT_EQ(st.hz, 14025000);
  EXPECT_STREQ(st.mode, "CWR");
  EXPECT_EQ(st.readings, 2u);
  EXPECT_EQ(st.losses, 0u);
  EXPECT_EQ(rig_.Calls(), (Calls{"open 2 127.0.0.1:4532 0", "read", "read"}));
}

TEST_F(RigStepTest, ALostRadioIsCountedOnceAndRetriedEveryFewSeconds) {
  RigStep(0);
  rig_.SetAnswering(false);
  RigStep(250);
  RigStatus st = RigStatusCopy();
  EXPECT_FALSE(st.connected);
  EXPECT_EQ(st.losses, 1u);
  EXPECT_EQ(st.hz, 3525000);  // the last frequency known stays
  EXPECT_STREQ(st.error, "no answer");
  EXPECT_FALSE(rig_.IsOpen());
  // Nothing is asked before the retry is due; each retry that fails is
  // the same loss.
  RigStep(250 + kRigRetryMs - 1);
  RigStep(250 + kRigRetryMs);
  EXPECT_EQ(RigStatusCopy().losses, 1u);
  rig_.SetAnswering(true);
  RigStep(250 + 2 * kRigRetryMs - 1);
  EXPECT_FALSE(RigStatusCopy().connected);
  // Found again, the radio is back from its second answer.
  RigStep(250 + 2 * kRigRetryMs);
  EXPECT_FALSE(RigStatusCopy().connected);
  EXPECT_FALSE(RequestRigFrequency(7000000));
  RigStep(250 + 2 * kRigRetryMs + 250);
  EXPECT_TRUE(RigStatusCopy().connected);
  EXPECT_EQ(rig_.Calls(), (Calls{"open 2 127.0.0.1:4532 0", "read", "read",
                                 "close", "open 2 127.0.0.1:4532 0",
                                 "open 2 127.0.0.1:4532 0", "read", "read"}));
  // Lost again: a second loss.
  rig_.SetAnswering(false);
  RigStep(250 + 2 * kRigRetryMs + 500);
  EXPECT_EQ(RigStatusCopy().losses, 2u);
}

TEST_F(RigStepTest, ARadioThatAnswersOnceAfterALossIsStillLost) {
  RigStep(0);
  rig_.SetAnswering(false);
  RigStep(250);
  // A rigctld on its way out: the retry's connection taken, one answer,
  // then nothing more.
  rig_.SetAnswering(true);
  rig_.Move(7025000, "CW");
  RigStep(250 + kRigRetryMs);
  RigStatus st = RigStatusCopy();
  EXPECT_FALSE(st.connected);
  EXPECT_EQ(st.hz, 7025000);  // read all the same
  rig_.SetAnswering(false);
  RigStep(500 + kRigRetryMs);
  st = RigStatusCopy();
  EXPECT_EQ(st.losses, 1u);
  EXPECT_FALSE(st.connected);
  // Each new opening starts the count again.
  rig_.SetAnswering(true);
  RigStep(500 + 2 * kRigRetryMs);
  EXPECT_FALSE(RigStatusCopy().connected);
  RigStep(750 + 2 * kRigRetryMs);
  EXPECT_TRUE(RigStatusCopy().connected);
  EXPECT_EQ(RigStatusCopy().losses, 1u);
}

TEST_F(RigStepTest, ARadioThatNeverAnswersIsOneLoss) {
  rig_.SetAnswering(false);
  RigStep(0);
  RigStep(kRigRetryMs);
  EXPECT_EQ(RigStatusCopy().losses, 1u);
  EXPECT_FALSE(RigStatusCopy().connected);
}

TEST_F(RigStepTest, TuningGoesThroughTheOneSlotMailbox) {
  EXPECT_FALSE(RequestRigFrequency(7012500));  // not answering yet
  RigStep(0);
  EXPECT_TRUE(RequestRigFrequency(21000000));
  EXPECT_TRUE(RequestRigFrequency(21030000));  // replaces the first
  RigStep(250);
  EXPECT_EQ(RigStatusCopy().hz, 21030000);
  EXPECT_EQ(rig_.Calls(),
            (Calls{"open 2 127.0.0.1:4532 0", "read", "set 21030000", "read"}));
  // A request to a radio that stops answering is dropped with it.
  EXPECT_TRUE(RequestRigFrequency(7000000));
  rig_.SetAnswering(false);
  RigStep(500);
  rig_.SetAnswering(true);
  RigStep(500 + kRigRetryMs);
  EXPECT_EQ(rig_.Reading().hz, 21030000);
}

TEST(RigStepNoRigTest, NothingWithoutARig) {
  RigThreadReset();
  RigStep(0);
  EXPECT_FALSE(RigStatusCopy().active);
  EXPECT_FALSE(RequestRigFrequency(14000000));
}

// Waits up to 5 s of real time for done() (the thread runs on its own).
bool Within5s(const std::function<bool()>& done) {
  int64_t until = MonotonicMillis() + 5000;
  while (!done()) {
    if (MonotonicMillis() > until)
      return false;
    timespec step{0, 5000000};
    nanosleep(&step, nullptr);
  }
  return true;
}

// The radios outlive the thread, which TearDown stops.
class RigThreadTest : public ::testing::Test {
 protected:
  void TearDown() override { RigThreadReset(); }
  MemoryRig memory_;
  HamlibRig hamlib_;
};

TEST_F(RigThreadTest, ASlowRadioHoldsUpNoOneButTheRigThread) {
  MemoryRig& rig = memory_;
  ASSERT_EQ(StartRigThread(&rig, NetRig("x"), 10, 100), 0);
  ASSERT_TRUE(Within5s([] { return RigStatusCopy().connected; }));
  rig.Hold(true);  // the next call on the radio hangs
  size_t before = rig.Calls().size();
  EXPECT_TRUE(Within5s([&] { return rig.Calls().size() > before; }));
  int64_t start = MonotonicNanos();
  for (int i = 0; i < 1000; ++i) {
    RigStatusCopy();
    RequestRigFrequency(14000000 + i);
  }
  int64_t took = MonotonicNanos() - start;
  rig.Hold(false);
  EXPECT_LT(took, 50 * 1000000LL);
  ASSERT_TRUE(Within5s([] { return RigStatusCopy().hz == 14000999; }));
  StopRigThread();
  EXPECT_FALSE(rig.IsOpen());
}

TEST_F(RigThreadTest, HamlibsDummyRigInProcess) {
  RigConfig config;
  config.model = 1;
  ASSERT_EQ(StartRigThread(&hamlib_, config, 20), 0);
  ASSERT_TRUE(Within5s([] { return RigStatusCopy().connected; }));
  ASSERT_TRUE(RequestRigFrequency(7025000));
  ASSERT_TRUE(Within5s([] { return RigStatusCopy().hz == 7025000; }))
      << RigStatusCopy().hz;
  EXPECT_EQ(RigStatusCopy().losses, 0u);
}

TEST_F(RigThreadTest, ARigctldStoppedMidRunIsLostAndFoundAgain) {
  Rigctld rigctld;
  if (!rigctld.Start())
    GTEST_SKIP() << "rigctld cannot run here";
  ASSERT_EQ(StartRigThread(&hamlib_, NetRig(rigctld.Address()), 20, 200), 0);
  ASSERT_TRUE(Within5s([] { return RigStatusCopy().connected; }))
      << RigStatusCopy().error;
  ASSERT_TRUE(RequestRigFrequency(14250000));
  ASSERT_TRUE(Within5s([] { return RigStatusCopy().hz == 14250000; }));
  rigctld.Stop();
  // A rigctld on its way out may still take a connection and answer, so
  // at this fast polling the radio can be back and lost again meanwhile.
  ASSERT_TRUE(Within5s([] {
    RigStatus st = RigStatusCopy();
    return !st.connected && st.losses >= 1;
  }));
  ASSERT_TRUE(Within5s([] { return !RequestRigFrequency(7000000); }));
  ASSERT_TRUE(rigctld.Start());
  ASSERT_TRUE(Within5s([] { return RigStatusCopy().connected; }))
      << RigStatusCopy().error;
  uint32_t readings = RigStatusCopy().readings;
  ASSERT_TRUE(
      Within5s([&] { return RigStatusCopy().readings >= readings + 3; }));
}

TEST(HamlibRigTest, ModelsAndRefusals) {
  std::string list = HamlibModelList();
  EXPECT_NE(list.find("     1  Hamlib"), std::string::npos);
  EXPECT_NE(list.find("     2  Hamlib"), std::string::npos);
  HamlibRig rig;
  std::string err;
  RigConfig config;
  config.model = 999999;
  EXPECT_EQ(rig.Open(config, &err), kRigFailed);
  EXPECT_EQ(err, "Hamlib nie zna modelu 999999");
  config.model = 1;
  config.conf = {{"no_such_setting", "1"}};
  EXPECT_EQ(rig.Open(config, &err), kRigFailed);
  EXPECT_EQ(err, "nieznane ustawienie Hamlib no_such_setting");
  RigReading reading;
  EXPECT_EQ(rig.Read(&reading, &err), kRigFailed);
}

}  // namespace
