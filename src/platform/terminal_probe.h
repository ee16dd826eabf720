// What a terminal says about itself when asked at start-up, and the modes
// the program sets from that and gives back at exit: unambiguous key
// reports (xterm's modifyOtherKeys, the kitty keyboard protocol, tmux's
// extended keys), xterm's "meta sends escape" and the window size.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The questions, ended by the primary device attributes request, which
// every VT-compatible terminal answers: its answer ends the replies.
// Asks for the kitty keyboard flags, the secondary device attributes and
// the text area's size.
extern const char kProbeQuestions[];
// The second round, for xterm only: its modifyOtherKeys value.
extern const char kXtermQuestions[];

// The answers gathered so far.
struct TerminalReplies {
  bool primary_attributes = false;   // answered CSI c: a VT-style terminal
  int terminal_id = -1;              // first parameter of the secondary reply
  int terminal_version = 0;          // its second parameter
  int kitty_flags = -1;              // reply to CSI ? u, -1 without one
  int modify_other_keys = -1;        // xterm's reply to CSI ? 4 m
  int text_rows = 0, text_cols = 0;  // reply to CSI 18 t
};

// The secondary device attributes ids of the terminals told apart.
constexpr int kXtermId = 41;
constexpr int kTmuxId = 84;
// The first xterm patch that answers CSI ? 4 m.
constexpr int kXtermModifyQueryVersion = 377;

// Splits what the terminal sent into replies, which fill *replies, and
// everything else (keys typed meanwhile), which is appended to *typed. An
// unfinished sequence at the end stays in *pending for the next call.
// Returns true once a primary device attributes reply has been seen.
bool TakeReplies(std::string_view bytes, std::string* pending,
                 TerminalReplies* replies, std::string* typed);

struct TerminalPlan {
  bool kitty_keys = false;            // push the "disambiguate" flag, pop it
  bool modify_other_keys = false;     // xterm: level 2, then back
  int modify_other_keys_before = -1;  // its value found, -1 unknown
  bool tmux_extended_keys = false;    // ask tmux for extended keys
  bool meta_sends_escape = false;     // xterm: saved, set, restored
  bool may_resize = false;            // the terminal reports its size
  // True when Alt-x can no longer arrive as ESC x: a bare ESC then x is
  // Esc then x.
  bool unambiguous_keys = false;
};

// What to set on a terminal that gave these replies. tmux is known by its
// own id, or by in_tmux (TMUX set) when it sits between.
TerminalPlan PlanTerminal(const TerminalReplies& replies, bool in_tmux);

// The text that saves, where the terminal can (xterm), the modes the
// program will change: sent before anything else, ncurses included.
std::string SaveModesText(const TerminalPlan& plan);
// The text that sets the plan's modes and the keypad's normal mode
// (keypad_normal, terminfo's rmkx).
std::string StartModesText(const TerminalPlan& plan,
                           const std::string& keypad_normal);
// The text that gives back, in reverse order, the modes that belong to the
// program's screen (the kitty flags are kept per screen): sent before the
// terminal's own screen comes back.
std::string EndModesText(const TerminalPlan& plan);
// The text that gives back the modes saved as a whole (xterm's): sent after
// everything else at exit, so that the saved cursor and keypad modes have
// the last word.
std::string SavedModesBackText(const TerminalPlan& plan);
// The request for a text area of rows x cols characters.
std::string ResizeText(int rows, int cols);

// A request to grow the window to at least min_rows x min_cols, and what
// it was before.
struct ResizeRequest {
  bool asked = false;
  int old_rows = 0, old_cols = 0, asked_rows = 0, asked_cols = 0;
};
// Fills *request for a window of rows x cols; returns the text to send.
std::string AskForSize(int rows, int cols, int min_rows, int min_cols,
                       ResizeRequest* request);
// The text that gives the old size back, for a window of rows x cols now:
// empty unless it still has the size asked for, so that a window the
// operator has resized since is left alone.
std::string SizeBackText(const ResizeRequest& request, int rows, int cols);

// Where the terminal stands, for the advice on a window that is too small.
enum TerminalKind { kTermOther, kTermXterm, kTermTmux, kTermLinuxConsole };

// The lines shown while the window is smaller than the screen: its size,
// the size needed and how to get it in this kind of terminal. Plain ASCII.
// may_resize: the terminal was asked to resize itself.
std::vector<std::string> TooSmallLines(int cols, int rows, TerminalKind kind,
                                       bool asked_to_resize);

// The Debian package that holds the terminfo entry of a terminal type
// missing on this machine ("kitty-terminfo" for xterm-kitty).
std::string TerminfoPackage(std::string_view term);

// The text without terminfo's padding ("$<50>", "$<5*/>"), which only
// tputs understands: a text written to the terminal by write(2), as at a
// signal, would otherwise show it (TERM=vt100 pads its clear and sgr0).
std::string WithoutPadding(std::string_view text);
