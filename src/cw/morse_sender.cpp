#include "cw/morse_sender.h"

#include <cstring>

#include "contest/band_mode.h"
#include "contest/settings.h"
#include "cw/cw_messages.h"
#include "cw/key_line.h"
#include "cw/keyer_timing.h"
#include "platform/ports.h"
#include "platform/tick_thread.h"
#include "platform/tone.h"

namespace {

// International Morse code (ITU-R M.1677); "=" is the double dash.
struct MorseEntry {
  char c;
  const char* pattern;
};
constexpr MorseEntry kMorseTable[] = {
    {'A', ".-"},    {'B', "-..."},   {'C', "-.-."},  {'D', "-.."},
    {'E', "."},     {'F', "..-."},   {'G', "--."},   {'H', "...."},
    {'I', ".."},    {'J', ".---"},   {'K', "-.-"},   {'L', ".-.."},
    {'M', "--"},    {'N', "-."},     {'O', "---"},   {'P', ".--."},
    {'Q', "--.-"},  {'R', ".-."},    {'S', "..."},   {'T', "-"},
    {'U', "..-"},   {'V', "...-"},   {'W', ".--"},   {'X', "-..-"},
    {'Y', "-.--"},  {'Z', "--.."},   {'0', "-----"}, {'1', ".----"},
    {'2', "..---"}, {'3', "...--"},  {'4', "....-"}, {'5', "....."},
    {'6', "-...."}, {'7', "--..."},  {'8', "---.."}, {'9', "----."},
    {'/', "-..-."}, {'?', "..--.."}, {'=', "-...-"}, {' ', ""},
};

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

void Store(std::string text) REQUIRES(SharedLock) {
  if (text.size() > kSendBufferCapacity)
    text.resize(kSendBufferCapacity);
  Keyer.send_buffer = std::move(text);
  ForgetUnboundCalls();
}

// The key up for as long as a blank makes it between two words: the
// letter gap's letter_gap + 3 periods and the blank's gap + 2.
int WordGapTicks() REQUIRES(SharedLock) {
  return Keyer.letter_gap_ticks + Keyer.gap_ticks + 5;
}

// Standard timing's word gap: 7 dots from the last key-up.
int64_t WordGapNs() REQUIRES(SharedLock) {
  StandardLengths l = StandardLengthsNow();
  return l.letter_gap + l.blank;
}

// A word gap owed to the next mark, in both timings' terms, so that it
// holds whichever timing sends that mark.
void OweWordGap(int ticks) REQUIRES(SharedLock) {
  if (Keyer.quiet_needed < ticks)
    Keyer.quiet_needed = ticks;
  int64_t until = Keyer.last_up_ns + WordGapNs();
  if (Keyer.quiet_until_ns < until)
    Keyer.quiet_until_ns = until;
}

bool SpeedOrMarker(char c) {
  return c == '+' || c == '-' || c == kRepeatMarker;
}

// The first (or last) character of text that is sent as sound or silence
// rather than as a speed change or the repeat marker; 0 when none is.
char EdgeCharacter(const std::string& text, bool last) {
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[last ? text.size() - 1 - i : i];
    if (!SpeedOrMarker(c))
      return c;
  }
  return 0;
}

// Appends text (macros bound already) as a word of its own (see
// JoinedAsWords). When nothing is queued the last text may have ended just
// now: the first mark then waits for a word gap after the last one.
void QueueWord(const std::string& text) REQUIRES(SharedLock) {
  char head = EdgeCharacter(text, false);
  if (head != 0 && head != ' ' && EdgeCharacter(Keyer.send_buffer, true) == 0)
    OweWordGap(WordGapTicks());
  Store(JoinedAsWords(Keyer.send_buffer, text));
}

// Sending cut short: the key and the sidetone up at once, the buffer empty,
// and the next mark owes a word gap, so the cut text never runs into the
// next one. A key let up between two ticks is owed one period more.
void CutShort() REQUIRES(SharedLock) {
  bool sending = !Keyer.send_buffer.empty() || Keyer.key_down;
  StopKeyUp();
  if (Keyer.key_down) {  // the sidetone sounds only with the key down
    StopTone();
    Keyer.quiet_ticks = 0;
    // Let up between the last tick and the next: counted from the next.
    Keyer.last_up_ns = TickDeadline(0, Keyer.tick + 1);
    OweWordGap(WordGapTicks() + 1);
  } else if (sending) {
    OweWordGap(WordGapTicks());
  }
  Keyer.key_down = false;
  Keyer.send_buffer.clear();
  Keyer.element_ticks = 0;
  Keyer.step = 0;
  Keyer.next_change_ns = kNoChange;
}

void CharacterDone() REQUIRES(SharedLock) {
  if (!Keyer.send_buffer.empty())
    Keyer.send_buffer.erase(0, 1);
  Keyer.step = 0;
  Keyer.element_ticks = 0;
}

// A mark of `length` ticks: the key goes down on its first engine tick and
// up on its last, so it is down for `length` tick periods.
void Mark(int length) REQUIRES(SharedLock) {
  if (!Keyer.key_down) {
    if (Keyer.quiet_ticks < Keyer.quiet_needed)
      return;  // a word gap is still owed
    Keyer.quiet_needed = 0;
  }
  KeyDown();
  if (!Keyer.key_down) {
    Keyer.key_down = true;
    if (SidetoneOn)
      StartTone(SidetoneHz);
  }
  if (Keyer.element_ticks < length) {
    ++Keyer.element_ticks;
    return;
  }
  Keyer.element_ticks = 0;
  ++Keyer.step;
  KeyUp();
  Keyer.key_down = false;
  Keyer.quiet_ticks = 0;
  Keyer.last_up_ns = TickDeadline(0, Keyer.tick);
  StopTone();
}

// Takes length + 1 calls. With a gap of 6 the key goes up on tick 10, ticks 11 to 17 pass here,
// and the next mark starts on tick 18.
void Gap(int length) REQUIRES(SharedLock) {
  if (Keyer.element_ticks < length) {
    ++Keyer.element_ticks;
    return;
  }
  Keyer.element_ticks = 0;
  ++Keyer.step;
}

void RunMorseStep(MorseStep step) REQUIRES(SharedLock) {
  switch (step) {
    case kDotMark:
      Mark(Keyer.dot_ticks);
      break;
    case kDashMark:
      Mark(Keyer.dash_ticks);
      break;
    case kElementGap:
      Gap(Keyer.gap_ticks);
      break;
    case kLetterGap:
      Gap(Keyer.letter_gap_ticks);
      break;
    case kCharacterDone:
      CharacterDone();
      break;
  }
}

// A speed whose low 8 bits are 0 (a hand-edited QRQ increment) has no
// element lengths: the ones in force stay.
void SetEngineSpeed(int s) REQUIRES(SharedLock) {
  // Brings the sum into 0 to 255: 290 becomes 34, while 256 becomes 0 and would be no usable
  // divisor.
  s &= 0xFF;
  if (s != 0)
    ComputeElementTicks(s);
}

// A character of the buffer that is not sent as sound or silence.
void RunControlCharacter(char c) REQUIRES(SharedLock) {
  switch (c) {
    case '+':
      SetEngineSpeed(Timing.cw_speed + QrqIncrement);
      CharacterDone();
      break;
    case '-':
      SetEngineSpeed(Timing.cw_speed);
      CharacterDone();
      break;
    case kBoundCall:
      ExpandBoundCall();
      break;
    case '#':
      InsertTypedAfterSend();
      break;
    case kRepeatMarker:
      CqRepeat.counter = 0;
      CharacterDone();
      break;
    default:
      CharacterDone();  // not in the table: dropped
      break;
  }
}

// The timing setting is taken up only between two characters, where the
// step state means the same in both.
void TakeUpTiming() REQUIRES(SharedLock) {
  if (Keyer.next_change_ns == kNoChange && Keyer.step == 0 &&
      Keyer.element_ticks == 0 && !Keyer.key_down) {
    Keyer.standard = Timing.standard;
  }
}

// Standard timing: each step is a change at its own moment, t, and sets
// the moment of the next; a step of no length (a control character, the
// end of a character) passes on at once. element_ticks tells a gap's start
// (0) from its end (1).
void StandardMark(int64_t t, int64_t length) REQUIRES(SharedLock) {
  if (!Keyer.key_down) {
    if (t < Keyer.quiet_until_ns) {
      Keyer.next_change_ns = Keyer.quiet_until_ns;  // a word gap is owed
      return;
    }
    Keyer.quiet_needed = 0;
    KeyDown();
    Keyer.key_down = true;
    if (SidetoneOn)
      StartTone(SidetoneHz);
    Keyer.next_change_ns = t + length;
    return;
  }
  KeyUp();
  Keyer.key_down = false;
  StopTone();
  Keyer.quiet_ticks = 0;
  Keyer.last_up_ns = t;
  ++Keyer.step;
}

void StandardGap(int64_t t, int64_t length) REQUIRES(SharedLock) {
  if (Keyer.element_ticks == 0) {
    Keyer.element_ticks = 1;
    Keyer.next_change_ns = t + length;
    return;
  }
  Keyer.element_ticks = 0;
  ++Keyer.step;
}

void StandardStep(int64_t t) REQUIRES(SharedLock) {
  SetPortEventTime(t);
  if (Keyer.send_buffer.empty()) {
    Keyer.next_change_ns = kNoChange;  // the next engine step lets PTT go
    return;
  }
  char c = Upper(Keyer.send_buffer[0]);
  if (MorsePattern(c) == nullptr) {
    RunControlCharacter(c);
    return;
  }
  StandardLengths l = StandardLengthsNow();
  switch (CharacterStep(c, Keyer.step)) {
    case kDotMark:
      StandardMark(t, l.dot);
      break;
    case kDashMark:
      StandardMark(t, l.dash);
      break;
    case kElementGap:
      StandardGap(t, c == ' ' ? l.blank : l.gap);
      break;
    case kLetterGap:
      StandardGap(t, l.letter_gap);
      break;
    case kCharacterDone:
      CharacterDone();
      if (!Timing.standard) {  // switched off: the engine steps go on
        Keyer.standard = false;
        Keyer.next_change_ns = kNoChange;
      }
      break;
  }
}

// More changes than a full buffer makes in a stall of the tick: the rest
// waits for the next call.
constexpr int kMaxStepsAtOnce = 8192;

// Runs every step due by `now`; with `start`, a sender that waits for an
// engine step begins at `now`.
void RunStandard(int64_t now, bool start) REQUIRES(SharedLock) {
  if (Keyer.next_change_ns == kNoChange) {
    if (!start)
      return;
    Keyer.next_change_ns = now;
  }
  for (int i = 0; i < kMaxStepsAtOnce && Keyer.next_change_ns != kNoChange &&
                  Keyer.next_change_ns <= now;
       ++i) {
    StandardStep(Keyer.next_change_ns);
  }
}

}  // namespace

const char* MorsePattern(char c) {
  c = Upper(c);
  for (const MorseEntry& e : kMorseTable) {
    if (e.c == c)
      return e.pattern;
  }
  return nullptr;
}

MorseStep CharacterStep(char c, int step) {
  const char* pattern = MorsePattern(c);
  int n = pattern ? static_cast<int>(std::strlen(pattern)) : 0;
  if (n == 0)  // the blank
    return step == 0 ? kElementGap : kCharacterDone;
  // "A" has n = 2: steps 0 and 2 are its marks, 1 the element gap, 3 the letter gap, and from 4 on
  // it is done.
  if (step >= 2 * n)
    return kCharacterDone;
  if (step % 2 == 0)
    return pattern[step / 2] == '-' ? kDashMark : kDotMark;
  return step == 2 * n - 1 ? kLetterGap : kElementGap;
}

void EngineTick() {
  if (!Keyer.key_down && Keyer.quiet_ticks < kLongQuiet)
    ++Keyer.quiet_ticks;
  TakeUpTiming();
  if (Keyer.send_buffer.empty()) {
    if (Inputs.mode == kModeCw)
      PttOff();
    Keyer.at_rest = true;
    return;
  }
  Keyer.at_rest = false;
  if (Inputs.mode == kModeCw)
    PttOn();
  if (Keyer.standard) {
    RunStandard(TickDeadline(0, Keyer.tick), true);
    return;
  }
  char c = Upper(Keyer.send_buffer[0]);
  if (MorsePattern(c) != nullptr) {
    RunMorseStep(CharacterStep(c, Keyer.step));
    return;
  }
  RunControlCharacter(c);
}

int64_t RunKeyChanges(int64_t grid_ns) {
  if (!Keyer.standard)
    return kNoChange;
  RunStandard(grid_ns, false);
  return Keyer.standard ? Keyer.next_change_ns : kNoChange;
}

std::string JoinedAsWords(const std::string& first, const std::string& second) {
  char tail = EdgeCharacter(first, true);
  char head = EdgeCharacter(second, false);
  if (tail == 0 || tail == ' ' || head == 0 || head == ' ')
    return first + second;
  return first + " " + second;
}

bool EngineIdle() {
  // An empty buffer is not enough: in CW, PTT is let go one step after the last character leaves,
  // and that step must still run.
  return Keyer.send_buffer.empty() && !Keyer.key_down && Keyer.at_rest;
}

// Also puts the element lengths back to their defaults, whatever speed Timing holds.
void CwKeyerReset() {
  SharedGuard guard;
  Keyer = CwKeyer{};
}

void CountIdleEngineSteps(int64_t n) {
  if (Keyer.key_down || n <= 0)
    return;
  int64_t quiet = Keyer.quiet_ticks + n;
  Keyer.quiet_ticks = quiet < kLongQuiet ? static_cast<int>(quiet) : kLongQuiet;
}

void StopSendingLocked() {
  CutShort();
  ForgetUnboundCalls();
  CqRepeat.counter = 0;
  CqRepeat.paused = true;
}

void StopSending() {
  SharedGuard guard;
  StopSendingLocked();
}

void AppendToSendBufferLocked(const std::string& text) {
  QueueWord(BindMacros(text));
}

void AppendToSendBuffer(const std::string& text) {
  {
    SharedGuard guard;
    AppendToSendBufferLocked(text);
  }
  WakeTicks();
}

void ReplaceSendBuffer(const std::string& text) {
  {
    SharedGuard guard;
    std::string bound = BindMacros(text);
    CutShort();
    QueueWord(bound);
  }
  WakeTicks();
}

void AppendKeyedCharacter(char c) {
  {
    SharedGuard guard;
    Store(Keyer.send_buffer + c);
  }
  WakeTicks();
}

std::string SendBufferCopy() {
  SharedGuard guard;
  return Keyer.send_buffer;
}

std::string SwitchKeyLine(uint16_t key_port) {
  SharedGuard guard;
  // Selected before the stop, so that the stop acts on the new line; with no line, the queued text
  // and the CQ repeat stay as they are.
  std::string name = SelectKeyLineLocked(key_port);
  if (Key.kind != kKeyLineNone)
    StopSendingLocked();
  return name;
}

void SetKeyerMode(int mode) {
  {
    SharedGuard guard;
    Inputs.mode = mode;
    Keyer.at_rest = false;  // the next step drives PTT the new mode's way
  }
  WakeTicks();
}
