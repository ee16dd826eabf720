// The Morse sender: the character table, one engine step per tick, and the
// main program's ways of filling and emptying the send buffer.
#pragma once

#include <cstdint>
#include <string>

#include "cw/keyer_state.h"

// The steps a character is made of.
enum MorseStep {
  kDotMark = 0,
  kDashMark = 1,
  kElementGap = 2,
  kLetterGap = 3,
  kCharacterDone = 4,
};

// The Morse pattern of a sendable character ('.' and '-', "" for the blank),
// a to z taken as A to Z; nullptr for a character outside the table.
const char* MorsePattern(char c);
// Step `step` of character c's sequence: a character of n elements has
// marks at steps 0, 2, ..., element gaps between them, a letter gap after
// the last and CharacterDone at 2n and beyond; the blank is ElementGap,
// CharacterDone. REQUIRES: MorsePattern(c) != nullptr.
MorseStep CharacterStep(char c, int step);

// One step of the Morse engine (10 of every 11 timer ticks): sends the first
// character of the send buffer, drives PTT in CW, and carries out the
// control characters "+" (speed + QrqIncrement), "-" (back to cw_speed),
// "%" (a macro), "#" (TypedAfterSend) and the repeat marker.
void EngineTick() REQUIRES(SharedLock);
// Standard timing's key-line changes between the ticks: runs every change
// of the sender due by grid_ns (nanoseconds of the tick grid, tick n at
// TickDeadline(0, n)), each stamped with its own moment, and returns the
// moment of the next one; kNoChange when none is scheduled (classic
// timing, nothing to send, or a sender that waits for the next engine step
// to start it). The tick thread sleeps to each.
int64_t RunKeyChanges(int64_t grid_ns) REQUIRES(SharedLock);
// Whether the engine has nothing to do: the send buffer is empty and the key
// is up, so every further step only repeats what the last one did.
bool EngineIdle() REQUIRES(SharedLock);

// Engine steps skipped while the engine was idle (the tick thread slept):
// they count as key-up time for the word gaps owed.
void CountIdleEngineSteps(int64_t n) REQUIRES(SharedLock);

// Lets the key and the sidetone up at once, empties the send buffer, sets
// the CQ repeat counter to 0 and pauses the repeat. PTT is left alone (the
// next engine step in CW lets it go). When something was being sent, the
// next mark waits until the key has been up for a word gap, so the cut
// text never runs into the next one.
void StopSending() EXCLUDES(SharedLock);
void StopSendingLocked() REQUIRES(SharedLock);

// The two texts as two words: a blank between them when neither has one at
// the join (speed changes and the repeat marker are looked through).
std::string JoinedAsWords(const std::string& first, const std::string& second);

// Each is one change as seen by the tick; text beyond 255 characters is
// cut. The macros of the text are bound to the QSO SetMacroQso last named
// (BindMacros). Append joins the text to what is queued as a word of its
// own (JoinedAsWords), and its first mark comes at least a word gap after
// the last one on the air. Replace cuts short what is being sent, as
// StopSending does but leaving the CQ repeat alone, then queues the text.
void AppendToSendBuffer(const std::string& text) EXCLUDES(SharedLock);
void AppendToSendBufferLocked(const std::string& text) REQUIRES(SharedLock);
void ReplaceSendBuffer(const std::string& text) EXCLUDES(SharedLock);
// A character typed in keyboard CW (a sendable one or the blank), appended
// as it is: the operator spaces the words.
void AppendKeyedCharacter(char c) EXCLUDES(SharedLock);
std::string SendBufferCopy() EXCLUDES(SharedLock);

// Selects the key line of key_port and, when there is one, stops any
// sending on it, as one change seen by the tick; returns the port's name.
std::string SwitchKeyLine(uint16_t key_port) EXCLUDES(SharedLock);

// Tells the keyer the current mode (1 SSB, 2 CW, 3 FM), which decides who
// drives PTT. The program calls it whenever the mode may have changed.
void SetKeyerMode(int mode) EXCLUDES(SharedLock);

void CwKeyerReset();
