#include "cw/key_line.h"

#include "platform/ports.h"
#include "platform/shared_lock.h"

namespace {

// The operation sets are called through pointers, where the analysis
// cannot follow; every caller holds the lock (the functions below say so).
void Bit(int bit, bool set) NO_THREAD_SAFETY_ANALYSIS {
  SetRegisterBit(Key.key_port, bit, set);
}

// Serial: DTR keys, RTS is PTT, both active when set.
const KeyLineOps kComOps = {
    [] { Bit(0, true); },
    [] { Bit(0, false); },
    [] { Bit(1, true); },
    [] { Bit(1, false); },
    [] { Bit(0, false); },
    [] {
      Bit(0, false);
      Bit(1, false);
      Bit(3, false);
    },
};

// Parallel: the control lines are inverted, so a cleared bit is active.
const KeyLineOps kLptOps = {
    [] { Bit(3, false); },
    [] { Bit(3, true); },
    [] { Bit(1, false); },
    [] { Bit(1, true); },
    [] {
      Bit(3, true);
      Bit(0, true);
    },
    [] {
      Bit(0, true);
      Bit(1, true);
      Bit(3, true);
    },
};

const KeyLineOps kNoOps = {[] {}, [] {}, [] {}, [] {}, [] {}, [] {}};

void Install(int kind, const KeyLineOps* ops, std::string name)
    REQUIRES(SharedLock) {
  Key.kind = kind;
  Key.ops = ops;
  Key.name = std::move(name);
}

const KeyLineOps& Ops() REQUIRES(SharedLock) {
  return Key.ops ? *Key.ops : kNoOps;
}

}  // namespace

void KeyLineReset() {
  SharedGuard guard;
  Key = KeyLine{};
}

std::string SelectKeyLine(uint16_t key_port) {
  // The tick keys through Key.key_port and the installed set: it must never
  // see the new register with the old set, nor the lines half set up.
  SharedGuard guard;
  return SelectKeyLineLocked(key_port);
}

std::string SelectKeyLineLocked(uint16_t key_port) {
  Key.key_port = key_port;
  Install(kKeyLineNone, &kNoOps, "");
  for (int n = 1; n <= Ports.com_count; ++n) {
    if (Key.key_port == Ports.com_base[n] + 4) {
      Install(kKeyLineCom, &kComOps, "COM" + std::to_string(n));
    }
  }
  for (int n = 1; n <= Ports.lpt_count && Key.kind == kKeyLineNone; ++n) {
    if (Key.key_port == Ports.lpt_base[n] + 2) {
      Bit(0, true);
      Bit(3, true);
      Install(kKeyLineLpt, &kLptOps, "LPT" + std::to_string(n));
    }
  }
  if (Key.kind != kKeyLineNone)
    PttOff();
  return Key.name;
}

void ReleaseKeyLine() {
  SharedGuard guard;  // no tick keys between the three bits
  Ops().release();
}
std::string KeyLineName() {
  SharedGuard guard;
  return Key.name;
}

uint16_t KeyLinePort() {
  SharedGuard guard;
  return Key.key_port;
}

void KeyDown() {
  Ops().key_down();
}
void KeyUp() {
  Ops().key_up();
}
void PttOn() {
  Ops().ptt_on();
}
void PttOff() {
  Ops().ptt_off();
}
void StopKeyUp() {
  Ops().stop_key_up();
}
