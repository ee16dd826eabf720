// Words typed into the call field that switch settings, start the exports
// or open tools, and the notice box and message line they report in.
#pragma once

#include <string>
#include <vector>

enum CommandResult {
  kNoCommand = 0,            // the text is taken as a call
  kCommandDone = 1,          // the call field is emptied
  kFixedPrefixSwitched = 2,  // the call field gets "SP" when FixedPrefixOn
};

// What the words need from start-up: the contest's base name (upper case,
// at most 8 characters) for the export notices.
struct CommandWordsState {
  std::string base_name;
  std::string station_file;  // see SetStationSettingsFile
};
extern CommandWordsState CommandWords;

void CommandWordsReset();
// Gives the words the contest's base name.
void CommandWordsInit(const std::string& base_name);
// The station settings file the PARIS word keeps its choice in; "" (the
// start-up value) keeps it for the run only.
void SetStationSettingsFile(const std::string& path);

// Carries out the word if text (the call field, at most 14 characters) is
// one, and returns a CommandResult. Words are compared as typed, in
// capitals; COM, LPT, DZW and QRQ compare their first three characters and
// CQCQ its first four, the rest being the argument. Every word ends with
// the log window current in white on green.
int DispatchCommandWord(const std::string& text);

// The notice box on row 20 from column 14: the text cut to 35 characters,
// a to z in capitals, after one blank, white on magenta. It stays until
// something is drawn over it.
void ShowNotice(const std::string& text);
// The message line on row 25 from column 3 to last_column, white on brown,
// cleared first.
void ShowMessageLine(const std::string& text, int last_column = 37);

// The CQ repeat delay of a CQCQ word in user ticks: characters 5 and 6 as
// seconds times 18, or 60 when they are no number or give no delay.
int CqRepeatDelayOf(const std::string& word);
// The rules listing of "CFG", one item a line.
std::vector<std::string> RulesListing();
