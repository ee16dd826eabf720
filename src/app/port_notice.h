// What the operator is told about the key port: why it cannot be used, at
// start-up in a box that waits for a key, and when it is lost or comes back
// during the run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Whether the key port has failed, as last seen by WatchKeyLine.
struct PortWatch {
  bool failed = false;
  int foreign_told = 0;  // kForeign* changes the operator has been told of
};
extern PortWatch KeyPortWatch;
void PortWatchReset();

// The notice's lines (Polish, at most 74 characters each) for the key port
// named `name` ("COM1") at register reg: the port and its device, the
// reason, the fix and that the program runs on without a key line. With
// no port selected (name ""), the port the .PAR names at reg when this
// machine lacks it. Empty when the port works without limits, and for a
// reg of no port.
std::vector<std::string> PortNoticeLines(const std::string& name, uint16_t reg);
// At start-up, after the key line is selected: shows the notice, if any,
// in a box until a key is pressed.
void ShowPortNotice(const std::string& name, uint16_t reg);
// For the main thread's key waits: opens failed devices again; when the
// key line fails, stops the sending and says so; says when it is back.
void WatchKeyLine();
// For the main thread's key waits, about twice a second: while the keyer
// sends nothing, a serial key line gets back the DTR, RTS and HUPCL another
// program on its device changed (a rig-control program opening the same
// cable raises DTR and RTS), with one notice for each kind of change.
void WatchForeignChanges();
// The notice for what RestoreForeignChanges found on port `name`.
std::string ForeignChangeNotice(const std::string& name, int found);
