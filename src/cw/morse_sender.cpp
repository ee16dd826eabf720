/*
 * Turns the text in the send buffer into key, PTT and sidetone changes, one small step per
 * EngineTick call. A first character found in the Morse table goes through CharacterStep, which
 * picks the mark, gap or end for the current step, and RunMorseStep, which counts its ticks.
 * Control characters are handled in EngineTick's switch instead. The step and tick counts live in
 * Keyer between calls, so each public function that changes them holds the lock, and new text or a
 * new mode wakes the ticks afterwards.
 */
#include "cw/morse_sender.h"

#include <cstring>

#include "contest/band_mode.h"
#include "contest/settings.h"
#include "cw/cw_messages.h"
#include "cw/key_line.h"
#include "cw/keyer_timing.h"
#include "platform/text_screen.h"

namespace {

// International Morse code (ITU-R M.1677); "=" is the double dash.
struct MorseEntry {
  char c;
  const char* pattern;
};
constexpr MorseEntry kMorseTable[] = {
    {'A', ".-"},     {'B', "-..."},   {'C', "-.-."},   {'D', "-.."},
    {'E', "."},      {'F', "..-."},   {'G', "--."},    {'H', "...."},
    {'I', ".."},     {'J', ".---"},   {'K', "-.-"},    {'L', ".-.."},
    {'M', "--"},     {'N', "-."},     {'O', "---"},    {'P', ".--."},
    {'Q', "--.-"},   {'R', ".-."},    {'S', "..."},    {'T', "-"},
    {'U', "..-"},    {'V', "...-"},   {'W', ".--"},    {'X', "-..-"},
    {'Y', "-.--"},   {'Z', "--.."},   {'0', "-----"},  {'1', ".----"},
    {'2', "..---"},  {'3', "...--"},  {'4', "....-"},  {'5', "....."},
    {'6', "-...."},  {'7', "--..."},  {'8', "---.."},  {'9', "----."},
    {'/', "-..-."},  {'?', "..--.."}, {'=', "-...-"},  {' ', ""},
};

char Upper(char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

// Cuts at the end, so text already queued is kept: 250 characters and ten more leave room for five
// of the ten.
void Store(std::string text) REQUIRES(SharedLock) {
  if (text.size() > kSendBufferCapacity)
    text.resize(kSendBufferCapacity);
  Keyer.send_buffer = std::move(text);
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
  KeyDown();
  // KeyDown is repeated on every tick of the mark, but the tone is started only on the first.
  if (!Keyer.key_down) {
    Keyer.key_down = true;
    if (SidetoneOn)
      StartTone(SidetoneHz);
  }
  // With length 9, nine calls count up and the tenth lifts the key.
  if (Keyer.element_ticks < length) {
    ++Keyer.element_ticks;
    return;
  }
  Keyer.element_ticks = 0;
  ++Keyer.step;
  KeyUp();
  Keyer.key_down = false;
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
  if (Keyer.send_buffer.empty()) {
    if (Inputs.mode == kModeCw)
      PttOff();
    // Set only on a step that found the buffer empty, after PTT was let go in CW.
    Keyer.at_rest = true;
    return;
  }
  Keyer.at_rest = false;
  if (Inputs.mode == kModeCw)
    PttOn();
  char c = Upper(Keyer.send_buffer[0]);
  if (MorsePattern(c) != nullptr) {
    RunMorseStep(CharacterStep(c, Keyer.step));
    return;
  }
  switch (c) {
    case '+':
      // Timing.cw_speed itself is not changed, so "-" can return to it and a second "+" does not
      // add up: 32 with an increment of 8 gives 40 both times.
      SetEngineSpeed(Timing.cw_speed + QrqIncrement);
      CharacterDone();
      break;
    case '-':
      SetEngineSpeed(Timing.cw_speed);
      CharacterDone();
      break;
    case '%':
      // No CharacterDone follows here or for "#": the called function decides what becomes of the
      // buffer.
      ExpandMacro();
      break;
    case '#':
      InsertTypedAfterSend();
      break;
    case kRepeatMarker:
      // The marker stands after the CQ text, so the wait for the next CQ counts from the end of
      // this one.
      CqRepeat.counter = 0;
      CharacterDone();
      break;
    default:
      CharacterDone();  // not in the table: dropped
      break;
  }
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

void StopSendingLocked() {
  StopKeyUp();
  if (Keyer.key_down)  // the sidetone sounds only with the key down
    StopTone();
  Keyer.key_down = false;
  Keyer.send_buffer.clear();
  // With both counts at 0 the next text starts at its first mark, unlike text put in by
  // ReplaceSendBuffer in the middle of a character.
  Keyer.element_ticks = 0;
  Keyer.step = 0;
  CqRepeat.counter = 0;
  CqRepeat.paused = true;
}

void StopSending() {
  SharedGuard guard;
  StopSendingLocked();
}

void AppendToSendBuffer(const std::string& text) {
  {
    SharedGuard guard;
    Store(Keyer.send_buffer + text);
  }
  // Called once the guard is gone, so a woken tick thread need not wait for this one to release
  // the lock.
  WakeTicks();
}

void ReplaceSendBuffer(const std::string& text) {
  {
    SharedGuard guard;
    Store(text);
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
