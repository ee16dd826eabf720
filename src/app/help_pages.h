// The help screen: the command words and the keys on two scrollable pages.
#pragma once

constexpr int kHelpLines = 49;
constexpr int kHelpWindowRows = 23;
// The last index of the line above the first one shown.
constexpr int kHelpLastTop = kHelpLines - kHelpWindowRows;  // 26

// Lines 1 to 49 of the help text; HelpText[0] is unused.
extern const char* const HelpText[kHelpLines + 1];

// The index of the line above the first one shown after the key (in the
// form of ReadKeyCode) at top `t`; keys that do not scroll keep t.
int HelpScroll(int t, int key);
// Runs the help screen over the whole screen until Esc, then restores every
// cell, the window and the colours it covered.
void ShowHelp();
// "POMOC" and Alt-H: the help screen, then the log window in white on green
// and the editing cursor again: the block one when insert_mode (the field
// editors' InsertMode) is on, the thin one otherwise.
void HelpCommand(bool insert_mode);
