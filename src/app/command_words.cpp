#include "app/command_words.h"


void CommandWordsReset() {}

// TODO: the command words come with their own issue; until then no text
// is a command.
int DispatchCommandWord(const std::string&) { return kNoCommand; }
