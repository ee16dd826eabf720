// The program's main routine: start-up in its fixed order, the entry loop,
// and the confirmed exit that writes the parameters and the whole log.
#pragma once

#include <string>

#include "app/command_line.h"

struct Terminal;
struct Sound;

struct Contest {
  std::string base_name;  // upper case, at most 8 characters
  std::string par_name, log_name, cfg_name;
};
extern Contest ContestFiles;


void StartupReset();
// Runs the program on an initialised console: start-up, then the entry
// loop, which never returns; the program ends through ConfirmExit or a
// runtime error.
[[noreturn]] void RunLogger(const CommandLine& cmd);
// Start-up alone, up to the entry loop (tests stop here).
void StartUp(const CommandLine& cmd);
// Alt-X and "KONIEC": asks, and on T, t or Enter ends the program with the
// parameters and the log written; otherwise returns to editing.
void ConfirmExit();
