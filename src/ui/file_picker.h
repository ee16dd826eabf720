// The list of existing contests that start-up shows above its name prompt.
#pragma once

#include <cstdint>
#include <string>

// Opens a framed window from (x1, y1) to x2 (screen coordinates) listing the
// base names of the contest directory's entries that match pattern, in order
// without regard to case, five to a line, pages of 60 names separated by a
// key press that a prompt asks for, with the free space of the directory's
// file system under them. More than 55 names make the window one line
// taller, so that the free space keeps a line of its own. The window stays
// open: the caller closes it with CloseFramedWindow. Returns the first screen
// row below it.
int ShowContestFiles(int x1, int y1, int x2, const std::string& pattern,
                     uint8_t title_attr, uint8_t frame_attr);

// Whether `name` may be a contest's base name: 1 to 8 characters, each a
// letter A-Z or a-z, a digit or one of ! # $ % & ' - @ ^ _ ` { } ~ (what a
// DOS file name may hold, less the characters the name prompt refuses).
// Letters with diacritics are refused: a DOS name would hold a code-page
// byte that no Linux tool shows as the letter.
bool IsContestName(const std::string& name);
// What a contest name may be, for messages.
extern const char kContestNameRulePolish[];
