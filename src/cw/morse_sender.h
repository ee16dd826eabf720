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
// Whether the engine has nothing to do: the send buffer is empty and the key
// is up, so every further step only repeats what the last one did.
bool EngineIdle() REQUIRES(SharedLock);

// Lets the key and the sidetone up at once, empties the send buffer, sets
// the CQ repeat counter to 0 and pauses the repeat. PTT is left alone (the
// next engine step in CW lets it go).
void StopSending() EXCLUDES(SharedLock);
void StopSendingLocked() REQUIRES(SharedLock);

// Each is one change as seen by the tick; text beyond 255 characters is
// cut. The keyer's step state is kept: a replaced buffer's new first
// character continues from the step the old one had reached.
void AppendToSendBuffer(const std::string& text) EXCLUDES(SharedLock);
void ReplaceSendBuffer(const std::string& text) EXCLUDES(SharedLock);
std::string SendBufferCopy() EXCLUDES(SharedLock);

// Selects the key line of key_port and, when there is one, stops any
// sending on it, as one change seen by the tick; returns the port's name.
std::string SwitchKeyLine(uint16_t key_port) EXCLUDES(SharedLock);

// Tells the keyer the current mode (1 SSB, 2 CW, 3 FM), which decides who
// drives PTT. The program calls it whenever the mode may have changed.
void SetKeyerMode(int mode) EXCLUDES(SharedLock);

void CwKeyerReset();
