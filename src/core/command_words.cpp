#include "core/command_words.h"

bool FixedPrefixOn = false;

void CommandWordsReset() { FixedPrefixOn = false; }

// TODO: the command words come with their own issue; until then no text
// is a command.
int DispatchCommandWord(const std::string&) { return kNoCommand; }
