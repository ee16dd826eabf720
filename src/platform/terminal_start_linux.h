// The terminal's type and abilities: whether terminfo knows TERM and can
// address the cursor, what the terminal answers when asked before ncurses
// takes it over, and its cursor shapes.
#pragma once

#include <string>

#include "platform/terminal_probe.h"

enum TerminalResult {
  kTerminalOk = 0,
  kTerminalNotTty = 1,       // standard input or output is no terminal
  kTerminalUnknownType = 2,  // TERM missing or unknown to terminfo
  kTerminalSetupFailed = 3,  // the system refused an eventfd or a pipe
  kTerminalNoCursor = 4,     // TERM=dumb and the like: no cursor addressing
};
const char* TerminalResultText(int code);

struct TerminfoEntry {
  bool known = false;        // terminfo has an entry for the name
  bool addressable = false;  // it can put the cursor anywhere (cup)
  int error = 0;             // errno after a look-up that found nothing
};

// Whether a failure was the process running out of file descriptors
// (ulimit -n): its errno value says so, or no descriptor can be had now.
// The text that says so, in Polish, with the limit.
bool OutOfDescriptors(int error);
std::string OutOfDescriptorsText();

// A string capability of the terminal ncurses has set up, empty where it
// has none.
std::string TerminfoText(const char* name);

// Looks the terminal type up in terminfo without touching the terminal.
TerminfoEntry LookUpTerminfo(const std::string& term);

// Asks the terminal on in_fd/out_fd the probe's questions, with the tty in
// raw mode for at most timeout_ms per round, then puts the tty settings
// back as they were. Keys typed meanwhile go to *typed, for the decoder.
void ProbeTerminal(int in_fd, int out_fd, int timeout_ms,
                   TerminalReplies* replies, std::string* typed);

// What start-up learnt about the terminal.
struct TerminalStart {
  TerminalPlan plan;
  TerminalKind kind = kTermOther;
  std::string typed;  // keys typed while the terminal answered
};

// Checks TERM and asks the terminal about itself, before anything is
// drawn. A terminal that cannot address the cursor is refused with nothing
// written to it (kTerminalNoCursor); an unknown TERM becomes xterm-256color
// when the terminal answers as a VT, and is refused otherwise
// (kTerminalUnknownType), *err naming the package with its terminfo.
int ChooseTerminalType(TerminalStart* start, std::string* err);

// The texts that make the cursor a block or a thin line and reset it, for
// the terminal ncurses has set up; empty where it has none.
struct CursorShapeTexts {
  std::string block, line, reset;
};
CursorShapeTexts CursorShapeTextsOfTerminal();

// What leaves the program's screen at exit: the terminal's own screen
// back, or where it has no alternate screen (the Linux console) a clear
// one, so the logger's screen does not stay above the shell's prompt.
std::string LeaveScreenText();

// True when the terminal on fd no longer has rows x cols characters.
bool WindowSizeDiffers(int fd, int rows, int cols);
