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
    EngineSteps(50);  // no word gap owed to the text before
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
  EXPECT_EQ(Heard(7).text, "CQE");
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

// The silence a blank makes between two words at 32 WPM: 39 periods of
// the 9-period dot.
constexpr double kWordGapDots = 39.0 / 9;

// However sending is cut short (Esc, the dupe reaction, a message key or
// Ins replacing the buffer), in a mark or in a gap, the next text starts a
// word gap after the last mark, and from its first step.
TEST_F(MorseSenderTest, CutShortTextNeverRunsIntoTheNext) {
  enum How { kEscThenKey, kReplaced, kStoppedAndReplaced };
  // "CQ" is sent this far: C's second dash is steps 54 to 82, its letter
  // gap 100 to 128, Q's first dash 130 to 158 (cut after 20 steps or more
  // it is still heard as a dash).
  static const struct {
    const char* name;
    int steps;
    How how;
    const char* next;
    const char* heard;
  } cases[] = {
      {"Esc in a dash", 155, kEscThenKey, "DL5ABC", "CT DL5ABC"},
      {"Esc in a letter gap", 110, kEscThenKey, "DL5ABC", "C DL5ABC"},
      {"Ins in a dash", 80, kReplaced, "QSO B4", "K QSO B4"},
      {"Ins in a letter gap", 110, kReplaced, "QSO B4", "C QSO B4"},
      {"dupe reaction", 155, kStoppedAndReplaced, "  QSO B4", "CT QSO B4"},
  };
  for (const auto& c : cases) {
    EngineSteps(100);  // no word gap owed to the case before
    RecordPortEvents(true);
    step_ = 0;
    ReplaceSendBuffer("CQ");
    EngineSteps(c.steps);
    if (c.how != kReplaced)
      StopSending();
    if (c.how == kEscThenKey) {
      AppendToSendBuffer(c.next);
    } else {
      ReplaceSendBuffer(c.next);
    }
    StepUntilEmpty();
    DecodedMorse heard = Heard();
    EXPECT_EQ(heard.text, c.heard) << c.name;
    ASSERT_GE(heard.words.size(), 2u) << c.name;
    // A word gap, one period more for a key let up between two steps.
    EXPECT_GE(heard.words[1].gap_before, kWordGapDots) << c.name;
    EXPECT_LE(heard.words[1].gap_before, kWordGapDots + 1 / 9.0 + 1e-9)
        << c.name;
  }
}

// A cut owes a word gap only while it lasts: text queued later starts at
// once, and Esc with nothing being sent owes nothing.
TEST_F(MorseSenderTest, AWordGapOwedIsNotWaitedForTwice) {
  ReplaceSendBuffer("T");
  EngineSteps(5);
  StopSending();
  EngineSteps(100);
  AppendToSendBuffer("E");
  int64_t queued = step_;
  StepUntilEmpty();
  std::vector<KeyMark> marks = Marks();
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_EQ(marks[1].down, queued + 1);
  EngineSteps(100);
  RecordPortEvents(true);
  StopSending();
  ReplaceSendBuffer("E");
  queued = step_;
  StepUntilEmpty();
  marks = Marks();
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(marks[0].down, queued + 1);
}

TEST(MorseJoinTest, TextsAreJoinedAsWords) {
  static const struct {
    const char* first;
    const char* second;
    const char* joined;
  } cases[] = {
      {"TU", "SQ9NEW", "TU SQ9NEW"},   {"TU ", "SQ9NEW", "TU SQ9NEW"},
      {"TU", " SQ9NEW", "TU SQ9NEW"},  {"+SP6CCC", "TU", "+SP6CCC TU"},
      {"TU-", "+SQ9", "TU- +SQ9"},     {"", "TU", "TU"},
      {"TU", "", "TU"},                {"-", "TU", "-TU"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(JoinedAsWords(c.first, c.second), c.joined)
        << c.first << "|" << c.second;
  }
}

// F3 then F4: words apart on the air, whether the first is still queued or
// has just ended; characters typed in keyboard CW join their word.
TEST_F(MorseSenderTest, TextsQueuedBackToBackAreWordsApart) {
  ReplaceSendBuffer("TU");
  AppendToSendBuffer("SQ9NEW");
  EXPECT_EQ(SendBufferCopy(), "TU SQ9NEW");
  StepUntilEmpty();
  AppendToSendBuffer("SQ9NEW");  // the buffer emptied on this very step
  StepUntilEmpty();
  DecodedMorse heard = Heard();
  EXPECT_EQ(heard.text, "TU SQ9NEW SQ9NEW");
  ASSERT_EQ(heard.words.size(), 3u);
  EXPECT_GE(heard.words[2].gap_before, kWordGapDots);
  RecordPortEvents(true);
  for (char c : std::string("TEST DE"))
    AppendKeyedCharacter(c);
  StepUntilEmpty();
  AppendKeyedCharacter('R');  // right behind the E
  StepUntilEmpty();
  EXPECT_EQ(Decoded32(), "TEST DER");
}

TEST_F(MorseSenderTest, TextBeyond255CharactersIsCut) {
  ReplaceSendBuffer(std::string(250, 'E'));
  AppendToSendBuffer("TTTTTTTTTT");  // a word of its own
  EXPECT_EQ(SendBufferCopy(), std::string(250, 'E') + " TTTT");
}

}  // namespace
