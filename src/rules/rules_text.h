// Small text helpers of the rules readers: numbers as the rules files write
// them, blanks, columns, and text files read line by line.
#pragma once

#include <string>
#include <vector>

#include "platform/ascii_text.h"

// A decimal integer with leading blanks and an optional sign, nothing after
// it. False for anything else (and beyond the range of 32 bits).
bool ParsePascalNumber(const std::string& text, long* value);
// The number, or 0 when the text is not one.
long PascalNumberOrZero(const std::string& text);
// `count` characters from column `first` (from 1); fewer at the end.
std::string Columns(const std::string& text, int first, int count);
// The lines of a text file, each cut to 255 characters, up to a Ctrl-Z. A
// read error ends the program with its runtime error and the file's name.
std::vector<std::string> ReadTextFileOrStop(const std::string& name);
