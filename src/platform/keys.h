// Names of the keys the editors use, in the PC form of platform/console.h.
#pragma once

#include "platform/console.h"

constexpr int kKeyBackspace = 8;
constexpr int kKeyTab = 9;
constexpr int kKeyEnter = 13;
constexpr int kKeyEsc = 27;

// Scan codes of extended keys.
enum ScanCode {
  kScanShiftTab = 0x0F,
  kScanAltW = 0x11,
  kScanAltE = 0x12,
  kScanAltT = 0x14,
  kScanAltI = 0x17,
  kScanAltP = 0x19,
  kScanAltS = 0x1F,
  kScanAltD = 0x20,
  kScanAltF = 0x21,
  kScanAltH = 0x23,
  kScanAltK = 0x25,
  kScanAltX = 0x2D,
  kScanAltB = 0x30,
  kScanAltM = 0x32,
  kScanF1 = 0x3B,  // F1 to F10: 0x3B to 0x44
  kScanHome = 0x47,
  kScanUp = 0x48,
  kScanPgUp = 0x49,
  kScanLeft = 0x4B,
  kScanRight = 0x4D,
  kScanEnd = 0x4F,
  kScanDown = 0x50,
  kScanPgDn = 0x51,
  kScanIns = 0x52,
  kScanDel = 0x53,
  kScanShiftF1 = 0x54,  // Shift-F1 to Shift-F10: 0x54 to 0x5D
  kScanCtrlF1 = 0x5E,   // Ctrl-F1 to Ctrl-F10: 0x5E to 0x67
  kScanAltF1 = 0x68,    // Alt-F1 to Alt-F10: 0x68 to 0x71
  kScanCtrlLeft = 0x73,
  kScanCtrlRight = 0x74,
  kScanCtrlEnd = 0x75,
  kScanCtrlPgDn = 0x76,
  kScanCtrlHome = 0x77,
  kScanAlt1 = 0x78,  // Alt-1 to Alt-0: 0x78 to 0x81
  kScanCtrlPgUp = 0x84,
  kScanF11 = 0x85,
  kScanF12 = 0x86,
  // No PC key: given by the program itself (InjectKey) when the radio
  // moved to another band or mode, so the call field starts its line again.
  kScanRigMoved = 0xF0,
  // No PC key: a typed character that code page 437 cannot hold, which the
  // editors refuse with the bell.
  kScanUnknownChar = 0xFF,
};

constexpr int kKeyF1 = ExtendedKey(kScanF1);
constexpr int kKeyUp = ExtendedKey(kScanUp);
constexpr int kKeyDown = ExtendedKey(kScanDown);
constexpr int kKeyLeft = ExtendedKey(kScanLeft);
constexpr int kKeyRight = ExtendedKey(kScanRight);
constexpr int kKeyHome = ExtendedKey(kScanHome);
constexpr int kKeyEnd = ExtendedKey(kScanEnd);
constexpr int kKeyPgUp = ExtendedKey(kScanPgUp);
constexpr int kKeyPgDn = ExtendedKey(kScanPgDn);
constexpr int kKeyIns = ExtendedKey(kScanIns);
constexpr int kKeyDel = ExtendedKey(kScanDel);
constexpr int kKeyAltX = ExtendedKey(kScanAltX);
constexpr int kKeyUnknownChar = ExtendedKey(kScanUnknownChar);
constexpr int FunctionKey(int n) {
  return ExtendedKey(kScanF1 + n - 1);
}
