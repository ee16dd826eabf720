// Words typed into the call field that switch settings or start tools.
#pragma once

#include <string>

enum CommandResult {
  kNoCommand = 0,
  kCommandDone = 1,
  kFixedPrefixSwitched = 2,
};

void CommandWordsReset();
// Carries out the word if it is a command; returns a CommandResult.
int DispatchCommandWord(const std::string& text);
