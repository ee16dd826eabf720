#include "cw/morse_sender.h"

#include <string>

#include "contest/band_mode.h"
#include "contest/settings.h"
#include "cw/keyer_state.h"
#include "cw/keyer_timing.h"
#include "cw/tick_engine.h"
#include "platform/shared_lock.h"
#include "platform/tick_thread.h"
#include "testing/keyer_fixture.h"

namespace {

using MorseSenderTest = KeyerTest;

TEST(MorseTableTest, PatternsAndStepSequences) {
  static const struct {
    char c;
    const char* pattern;
  } cases[] = {{'A', ".-"},    {'E', "."},     {'Q', "--.-"},  {'Z', "--.."},
               {'0', "-----"}, {'9', "----."}, {'/', "-..-."}, {'?', "..--.."},
               {'=', "-...-"}, {'k', "-.-"},   {' ', ""}};
  for (const auto& c : cases) {
    ASSERT_NE(MorsePattern(c.c), nullptr) << c.c;
    EXPECT_STREQ(MorsePattern(c.c), c.pattern) << c.c;
  }
  for (char c : std::string(",!+-%#.\xFF")) {
    EXPECT_EQ(MorsePattern(c), nullptr) << c;
  }
  // "A": dot, element gap, dash, letter gap, done, and done beyond.
  const MorseStep a[] = {kDotMark,   kElementGap,    kDashMark,
                         kLetterGap, kCharacterDone, kCharacterDone};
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
  EXPECT_EQ(LineEvents(1), (std::vector<PortEvent>{{first, "COM2", 1, 1},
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
      {"TU", "SQ9NEW", "TU SQ9NEW"},
      {"TU ", "SQ9NEW", "TU SQ9NEW"},
      {"TU", " SQ9NEW", "TU SQ9NEW"},
      {"+SP6CCC", "TU", "+SP6CCC TU"},
      {"TU-", "+SQ9", "TU- +SQ9"},
      {"", "TU", "TU"},
      {"TU", "", "TU"},
      {"-", "TU", "-TU"},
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

namespace {

// Standard timing, the ticks stepped by hand: every change of the key line
// at its own moment of the tick grid, in nanoseconds.
class StandardTimingTest : public KeyerTest {
 protected:
  void SetUp() override {
    KeyerTest::SetUp();
    SetStandardTiming(true);
  }
  // The marks read back with the dot of s words per minute.
  DecodedMorse HeardAt(int s) const {
    return DecodeMorse(MarksAt(), 1200e6 / s);
  }
};

// The moments of each key-down and key-up of text at s WPM by the
// formulas, from the first key-down at `start`: a dot 1200/s ms, a dash
// dash_factor / 300 dots, the gap in a character gap_factor dots, 3 dots
// between characters and 7 between words.
std::vector<std::pair<double, double>> IdealMarks(const std::string& text,
                                                  int s, int dash_factor,
                                                  double gap_factor,
                                                  double start) {
  double dot = 1200e6 / s;
  std::vector<std::pair<double, double>> marks;
  double t = start;
  bool word_gap = false;
  for (char c : text) {
    if (c == ' ') {
      word_gap = true;
      continue;
    }
    if (!marks.empty())
      t = marks.back().second + (word_gap ? 7 : 3) * dot;
    word_gap = false;
    for (const char* p = MorsePattern(c); *p; ++p) {
      if (p != MorsePattern(c))
        t += gap_factor * dot;
      double length = *p == '-' ? dot * dash_factor / 300.0 : dot;
      marks.push_back({t, t + length});
      t += length;
    }
  }
  return marks;
}

TEST_F(StandardTimingTest, ElementsAtTheirMomentsByTheFormulas) {
  static const struct {
    int speed;
    int dash_presses;  // +50 each or, below 0, -50
    int gap_presses;   // +0.1 each or, below 0, -0.1
  } cases[] = {{20, 0, 0}, {32, 0, 0}, {40, 0, 0},
               {32, 6, 0}, {32, 0, 5}, {40, -4, -3}};
  for (const auto& c : cases) {
    SetCwTimingDefaults();
    for (int i = 0; i < c.dash_presses; ++i)
      AdjustKeyerTiming(kDashLonger);
    for (int i = 0; i > c.dash_presses; --i)
      AdjustKeyerTiming(kDashShorter);
    for (int i = 0; i < c.gap_presses; ++i)
      AdjustKeyerTiming(kGapLonger);
    for (int i = 0; i > c.gap_presses; --i)
      AdjustKeyerTiming(kGapShorter);
    SetCwSpeed(c.speed);
    TimerTicks(400);  // no word gap owed to the case before
    RecordPortEvents(true);
    ReplaceSendBuffer("PARIS PARIS");
    TicksUntilEmpty();
    std::vector<KeyMark> marks = MarksAt();
    ASSERT_FALSE(marks.empty()) << c.speed;
    std::vector<std::pair<double, double>> ideal =
        IdealMarks("PARIS PARIS", c.speed, DashFactor(), GapFactor(),
                   static_cast<double>(marks[0].down));
    ASSERT_EQ(marks.size(), ideal.size()) << c.speed;
    for (size_t i = 0; i < marks.size(); ++i) {
      // Each length is whole nanoseconds: less than 1 ns off per element.
      EXPECT_NEAR(marks[i].down, ideal[i].first, 30) << c.speed << " " << i;
      EXPECT_NEAR(marks[i].up, ideal[i].second, 30) << c.speed << " " << i;
    }
    EXPECT_EQ(HeardAt(c.speed).text, "PARIS PARIS") << c.speed;
  }
  // 50 dots a word: "PARIS " at 32 WPM takes 60 / 32 s.
  SetCwTimingDefaults();
  RecordPortEvents(true);
  TimerTicks(400);
  ReplaceSendBuffer("PARIS PARIS");
  TicksUntilEmpty();
  std::vector<KeyMark> marks = MarksAt();
  ASSERT_EQ(marks.size(), 28u);
  EXPECT_EQ(marks[14].down - marks[0].down, 1875000000);
}

TEST_F(StandardTimingTest, TheFirstMarkStartsOnTheTickThatFindsTheText) {
  TimerTicks(3);
  ReplaceSendBuffer("E");
  TimerTicks(1);
  std::vector<PortEvent> key = LineEvents(0);
  ASSERT_EQ(key.size(), 1u);
  EXPECT_EQ(key[0].tick, 4);
  EXPECT_EQ(key[0].at_ns, TickDeadline(0, 4));
  EXPECT_EQ(ReadRegister(reg_) & 0x01, 0x01);
  TimerTicks(8);  // 37.5 ms later, between ticks 11 and 12
  std::vector<KeyMark> marks = MarksAt();
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(marks[0].length(), 37500000);
  EXPECT_EQ(LineEvents(0)[1].tick, 11);
}

TEST_F(StandardTimingTest,
       ASpeedChangeInTheTextAndControlCharactersTakeNoTime) {
  QrqIncrement = 8;
  ReplaceSendBuffer("E+E,-E");
  TicksUntilEmpty();
  std::vector<KeyMark> marks = MarksAt();
  ASSERT_EQ(marks.size(), 3u);
  EXPECT_EQ(marks[0].length(), 37500000);  // 32 WPM
  EXPECT_EQ(marks[1].length(), 30000000);  // 40 WPM
  EXPECT_EQ(marks[2].length(), 37500000);
  EXPECT_EQ(marks[1].down - marks[0].up, 3 * 37500000);
  EXPECT_EQ(marks[2].down - marks[1].up, 3 * 30000000);
}

TEST_F(StandardTimingTest, ACutTextOwesSevenDotsFromTheNextTick) {
  constexpr int64_t kDot = 37500000;
  for (bool key_down : {true, false}) {
    RecordPortEvents(true);
    TimerTicks(400);
    ReplaceSendBuffer("TEST");
    TimerTicks(key_down ? 3 : 30);  // in the first dash, or the gap after it
    ASSERT_EQ((ReadRegister(reg_) & 0x01) != 0, key_down);
    int64_t cut_tick = Ticks.tick;
    ReplaceSendBuffer("E");
    EXPECT_EQ(ReadRegister(reg_) & 0x01, 0);  // up at once
    TicksUntilEmpty();
    std::vector<KeyMark> marks = MarksAt();
    ASSERT_EQ(marks.size(), 2u) << key_down;
    int64_t from = key_down ? TickDeadline(0, cut_tick + 1) : marks[0].up;
    EXPECT_EQ(marks[1].down, from + 7 * kDot) << key_down;
    // The cut dash sounds as a dot.
    EXPECT_EQ(HeardAt(32).text, key_down ? "E E" : "T E") << key_down;
  }
}

TEST_F(StandardTimingTest, TextsQueuedBackToBackAndAfterRestAreWordsApart) {
  AppendToSendBuffer("CQ");
  AppendToSendBuffer("DE");
  TicksUntilEmpty();
  TimerTicks(2);
  AppendToSendBuffer("SP9ABC");  // the last one has just ended
  TicksUntilEmpty();
  DecodedMorse heard = HeardAt(32);
  EXPECT_EQ(heard.text, "CQ DE SP9ABC");
  ASSERT_EQ(heard.words.size(), 3u);
  EXPECT_NEAR(heard.words[1].gap_before, 7, 1e-6);
  EXPECT_NEAR(heard.words[2].gap_before, 7, 1e-6);
}

TEST_F(StandardTimingTest, TheSettingIsTakenUpBetweenTwoCharacters) {
  ReplaceSendBuffer("TT");
  TimerTicks(3);  // the first T under way in standard timing
  SetStandardTiming(false);
  TicksUntilEmpty();
  std::vector<PortEvent> key = LineEvents(0);
  ASSERT_EQ(key.size(), 4u);
  EXPECT_EQ(key[1].at_ns - key[0].at_ns, 3 * 37500000);  // a whole dash
  // The second T on the tick grid: 28 engine steps, 30 or 31 timer ticks.
  EXPECT_EQ(key[2].at_ns, 0);
  EXPECT_EQ(key[3].at_ns, 0);
  EXPECT_NEAR(key[3].tick - key[2].tick, 30.5, 0.5);
}

}  // namespace
