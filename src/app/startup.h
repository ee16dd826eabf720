// The program's main routine: start-up in its fixed order, then the entry
// loop.
#pragma once

#include <string>

#include "app/command_line.h"
#include "cw/tick_engine.h"

struct Contest {
  std::string base_name;  // upper case, at most 8 characters
  std::string par_name, log_name, cfg_name;
  std::string lock_name;  // held while the program runs
  bool opened = false;    // checked and locked by OpenContest
};
extern Contest ContestFiles;

void StartupReset();
// Refuses a --key-trace file that is no regular file or that is (or would
// be) one of the contest folder's own files; ends the program with a
// message. Run before the ports are opened, which empties the file.
void CheckTraceFile(const std::string& path);
// Takes the contest `base`: its file names, the check that each file it
// reads can be read and each it writes can be written (ending with the
// runtime error otherwise), and the lock against a second copy on the same
// contest (ending with a message when another holds it). Changes no file
// but its own lock. Run before the terminal is taken over when the name is
// known; once done for a name it does nothing more.
void OpenContest(const std::string& base);
// Runs the program on an initialised console: start-up, then the entry
// loop, which never returns; the program ends through ConfirmExit or a
// runtime error.
[[noreturn]] void RunLogger(const CommandLine& cmd,
                            const TickSource& ticks = kManualTicks);
// Start-up alone, up to the entry loop (tests stop here).
void StartUp(const CommandLine& cmd, const TickSource& ticks = kManualTicks);
// Work for the main thread while it waits for a key, every kKeyWaitMs
// while no box covers the screen: the radio followed (FollowRig), the
// broadcasts' radio moves (UdpBroadcastKeyWait) and the other positions'
// QSOs taken in (TakeNetMessages); twice a second the key port watched
// (WatchKeyLine) and the .PAR kept with the operating time (KeepParams).
void KeyWaitWork();
// Short enough that another position's QSO is on screen within a fifth of
// a second of its arrival.
constexpr int kKeyWaitMs = 100;
