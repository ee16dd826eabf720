// The key and PTT lines of the selected COM or LPT port, as one set of
// operations chosen when the port changes.
#pragma once

#include <cstdint>
#include <string>

#include "cw/keyer_state.h"

struct KeyLineOps {
  void (*key_down)();
  void (*key_up)();
  void (*ptt_on)();
  void (*ptt_off)();
  void (*stop_key_up)();  // the key-up of StopSending
  void (*release)();
};

void KeyLineReset();
// Installs the operations for the port whose register is key_port, puts
// the lines idle and returns the port's name ("" when no port matches). The
// sender is not touched: SwitchKeyLine also stops it.
std::string SelectKeyLine(uint16_t key_port) EXCLUDES(SharedLock);
std::string SelectKeyLineLocked(uint16_t key_port) REQUIRES(SharedLock);
// Lets go of the selected port: COM bits 0, 1, 3 clear, LPT bits set.
void ReleaseKeyLine() EXCLUDES(SharedLock);
// The line operations of the installed set, one register change each.
void KeyDown() REQUIRES(SharedLock);
void KeyUp() REQUIRES(SharedLock);
void PttOn() REQUIRES(SharedLock);
void PttOff() REQUIRES(SharedLock);
void StopKeyUp() REQUIRES(SharedLock);
// The selected port's name ("" for none) and register, for the panels.
std::string KeyLineName() EXCLUDES(SharedLock);
uint16_t KeyLinePort() EXCLUDES(SharedLock);
