// The command line: the contest's base name and the platform options.
#pragma once

#include <string>
#include <vector>

#include "contest/station_settings.h"
#include "platform/ports.h"

struct CommandLine {
  bool has_contest = false;
  std::string contest;  // upper-cased, at most 8 characters
  PortOptions ports;
  bool no_sound = false;
  // The station settings given as options; they override the file's.
  StationSettings station;
  bool list_rigs = false;  // --list-rigs: print the rig models and end
  bool help = false;
  bool version = false;
};

enum ParseResult { kParseOk = 0, kParseBad = 2 };

// Parses the arguments after the program name. Returns kParseBad with the
// reason in *err for an unknown option, a missing value or a contest name
// that could not be a file name.
int ParseCommandLine(const std::vector<std::string>& args, CommandLine* out,
                     std::string* err);
// The text of --help, in Polish as every screen is.
std::string UsageText();
// The text of --version.
std::string VersionText();

// The program's version, as the parameters form and the screen saver show it.
inline constexpr char kProgramVersionNumber[] = "2.52";
