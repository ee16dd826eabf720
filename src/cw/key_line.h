// The key and PTT lines of the selected COM or LPT port, as one set of
// operations chosen when the port changes.
#pragma once

#include <cstdint>
#include <string>

enum KeyLineKind { kKeyLineNone = 0, kKeyLineCom = 1, kKeyLineLpt = 2 };

struct KeyLineOps {
  void (*key_down)();
  void (*key_up)();
  void (*ptt_on)();
  void (*ptt_off)();
  void (*stop_key_up)();  // the key-up of StopSending
  void (*release)();
};

struct KeyLine {
  uint16_t key_port = 0;
  int kind = kKeyLineNone;
  std::string name;  // "COM2", "LPT1" or ""
  const KeyLineOps* ops = nullptr;
};
extern KeyLine Key;

void KeyLineReset();
// Installs the operations for the port whose register is key_port, puts
// the lines idle and returns the port's name ("" when no port matches). The
// sender is not touched: SwitchKeyLine also stops it.
std::string SelectKeyLine(uint16_t key_port);
// Lets go of the selected port: COM bits 0, 1, 3 clear, LPT bits set.
void ReleaseKeyLine();
void KeyDown();
void KeyUp();
void PttOn();
void PttOff();
void StopKeyUp();
