#include "cw/morse_sender.h"

#include <string>

#include "contest/band_mode.h"
#include "contest/settings.h"
#include "cw/keyer_state.h"
#include "platform/shared_lock.h"
#include "testing/keyer_fixture.h"

namespace {

using MorseSenderTest = KeyerTest;

TEST(MorseTableTest, PatternsAndStepSequences) {
  static const struct {
    char c;
    const char* pattern;
  } cases[] = {{'A', ".-"},     {'E', "."},      {'Q', "--.-"},
               {'Z', "--.."},   {'0', "-----"},  {'9', "----."},
               {'/', "-..-."},  {'?', "..--.."}, {'=', "-...-"},
               {'k', "-.-"},    {' ', ""}};
  for (const auto& c : cases) {
    ASSERT_NE(MorsePattern(c.c), nullptr) << c.c;
    EXPECT_STREQ(MorsePattern(c.c), c.pattern) << c.c;
  }
  for (char c : std::string(",!+-%#.\xFF")) {
    EXPECT_EQ(MorsePattern(c), nullptr) << c;
  }
  // "A": dot, element gap, dash, letter gap, done, and done beyond.
  const MorseStep a[] = {kDotMark, kElementGap, kDashMark, kLetterGap,
                         kCharacterDone, kCharacterDone};
  for (int step = 0; step < 6; ++step)
    EXPECT_EQ(CharacterStep('A', step), a[step]) << step;
  EXPECT_EQ(CharacterStep('E', 0), kDotMark);
  EXPECT_EQ(CharacterStep('E', 1), kLetterGap);
  EXPECT_EQ(CharacterStep('E', 2), kCharacterDone);
  EXPECT_EQ(CharacterStep(' ', 0), kElementGap);
  EXPECT_EQ(CharacterStep(' ', 1), kCharacterDone);
}

// The worked example at 32 WPM: "A" is a dot from tick 1 to 10, a dash from
// 18 to 46, and the letter is done on tick 76.
TEST_F(MorseSenderTest, LetterATickByTick) {
  ReplaceSendBuffer("A");
  EngineSteps(75);
  EXPECT_EQ(SendBufferCopy(), "A");
  EngineSteps(1);
  EXPECT_EQ(SendBufferCopy(), "");
  std::vector<KeyMark> marks = Marks();
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_EQ(marks[0].down, 1);
  EXPECT_EQ(marks[0].up, 10);
  EXPECT_EQ(marks[1].down, 18);
  EXPECT_EQ(marks[1].up, 46);
}

TEST_F(MorseSenderTest, EAndLowerCaseEAreTheSame) {
  for (const char* text : {"E", "e"}) {
    RecordPortEvents(true);
    step_ = 0;
    ReplaceSendBuffer(text);
    EXPECT_EQ(StepUntilEmpty(), 40) << text;
    std::vector<KeyMark> marks = Marks();
    ASSERT_EQ(marks.size(), 1u) << text;
    EXPECT_EQ(marks[0].down, 1) << text;
    EXPECT_EQ(marks[0].length(), 9) << text;
  }
}

TEST_F(MorseSenderTest, CharactersOutsideTheTableVanishInOneTickEach) {
  ReplaceSendBuffer(",!");
  EXPECT_EQ(StepUntilEmpty(), 2);
  EXPECT_TRUE(PortEvents().empty());
}

// Between the last mark of one letter and the first of the next the key is
// up letter_gap + 3 periods; a blank adds gap + 2.
TEST_F(MorseSenderTest, ABlankAddsEightTicksToTheLetterGap) {
  ReplaceSendBuffer("EE");
  StepUntilEmpty();
  std::vector<KeyMark> marks = Marks();
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_EQ(marks[1].down - marks[0].up, 31);
  RecordPortEvents(true);
  ReplaceSendBuffer("E E");
  StepUntilEmpty();
  marks = Marks();
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_EQ(marks[1].down - marks[0].up, 39);
  // Two marks of one letter: gap + 2 periods apart.
  RecordPortEvents(true);
  ReplaceSendBuffer("I");
  StepUntilEmpty();
  marks = Marks();
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_EQ(marks[1].down - marks[0].up, 8);
}

TEST_F(MorseSenderTest, PlusAndMinusChangeTheSpeedForTheTextBetween) {
  QrqIncrement = 8;
  ReplaceSendBuffer("+CQ-E");
  StepUntilEmpty();
  std::vector<KeyMark> marks = Marks();
  ASSERT_EQ(marks.size(), 9u);  // -.-. --.- .
  // C and Q at 40 WPM: dash 22, dot 7, element gap 5 + 2.
  EXPECT_EQ(marks[0].length(), 22);
  EXPECT_EQ(marks[1].length(), 7);
  EXPECT_EQ(marks[1].down - marks[0].up, 7);
  EXPECT_EQ(marks[7].length(), 22);
  // The E after "-" is at 32 again.
  EXPECT_EQ(marks[8].length(), 9);
  EXPECT_EQ(Decoded(14, 12, 30), "CQE");
  SharedGuard guard;
  EXPECT_EQ(Keyer.dot_ticks, 9);
  EXPECT_EQ(Keyer.dash_ticks, 28);
}

TEST_F(MorseSenderTest, ASpeedWithoutLowBitsKeepsTheLengths) {
  QrqIncrement = 256 - 32;  // 32 + 224 is 256, whose low 8 bits are 0
  ReplaceSendBuffer("+E");
  StepUntilEmpty();
  std::vector<KeyMark> marks = Marks();
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(marks[0].length(), 9);
}

TEST_F(MorseSenderTest, PttInCwFollowsTheTextAndIsLeftAloneOtherwise) {
  SetKeyerMode(kModeCw);
  EngineSteps(3);
  EXPECT_TRUE(LineEvents(1).empty());  // already off
  ReplaceSendBuffer("E");
  int64_t first = step_ + 1;
  int n = StepUntilEmpty();
  EXPECT_EQ(ReadRegister(reg_) & 0x02, 0x02);  // on until the next step
  EngineSteps(1);
  EXPECT_EQ(ReadRegister(reg_) & 0x02, 0);
  EXPECT_EQ(LineEvents(1),
            (std::vector<PortEvent>{{first, "COM2", 1, 1},
                                    {first + n, "COM2", 1, 0}}));
  for (int mode : {kModeSsb, kModeFm}) {
    RecordPortEvents(true);
    SetKeyerMode(mode);
    ReplaceSendBuffer("E");
    StepUntilEmpty();
    EngineSteps(2);
    EXPECT_TRUE(LineEvents(1).empty()) << mode;
  }
}

TEST_F(MorseSenderTest, StopSendingInADashLetsGoAtOnce) {
  SidetoneOn = true;
  ReplaceSendBuffer("T");
  EngineSteps(5);
  EXPECT_EQ(ReadRegister(reg_) & 0x01, 0x01);
  EXPECT_EQ(sound_.calls, std::vector<int>{500});
  {
    SharedGuard guard;
    CqRepeat.counter = 40;
  }
  StopSending();
  EXPECT_EQ(ReadRegister(reg_) & 0x01, 0);
  EXPECT_EQ(sound_.calls, (std::vector<int>{500, 0}));
  EXPECT_EQ(SendBufferCopy(), "");
  SharedGuard guard;
  EXPECT_EQ(Keyer.step, 0);
  EXPECT_EQ(Keyer.element_ticks, 0);
  EXPECT_EQ(CqRepeat.counter, 0);
  EXPECT_TRUE(CqRepeat.paused);
}

TEST_F(MorseSenderTest, SidetoneSoundsWithEachMarkWhenOn) {
  SidetoneOn = true;
  SidetoneHz = 700;
  ReplaceSendBuffer("I");
  StepUntilEmpty();
  EXPECT_EQ(sound_.calls, (std::vector<int>{700, 0, 700, 0}));
  sound_.calls.clear();
  SidetoneOn = false;
  ReplaceSendBuffer("I");
  StepUntilEmpty();
  EXPECT_EQ(sound_.calls, (std::vector<int>{0, 0}));  // up is always quiet
}

TEST_F(MorseSenderTest, ReplacedBufferContinuesFromTheStepReached) {
  ReplaceSendBuffer("A");
  EngineSteps(12);  // into the gap after the dot
  ReplaceSendBuffer("T");
  StepUntilEmpty();
  // T goes on at step 1, its letter gap: only A's dot was keyed.
  std::vector<KeyMark> marks = Marks();
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(marks[0].length(), 9);
}

TEST_F(MorseSenderTest, TextBeyond255CharactersIsCut) {
  ReplaceSendBuffer(std::string(250, 'E'));
  AppendToSendBuffer("TTTTTTTTTT");
  EXPECT_EQ(SendBufferCopy(), std::string(250, 'E') + "TTTTT");
}

}  // namespace
