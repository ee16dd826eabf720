// The terminal back-end on Linux: ncurses draws the console screen in code
// page 437 glyphs and colours; keys are read from standard input and
// decoded by our own decoder; Caps Lock comes from the console, the
// keyboard LEDs or X11.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/caps_lock.h"
#include "platform/console.h"
#include "platform/console_screen.h"
#include "platform/key_decoder.h"
#include "platform/terminal_colors.h"
#include "platform/terminal_probe.h"
#include "platform/terminal_start_linux.h"

class LinuxConsole : public Console {
 public:
  LinuxConsole() = default;
  ~LinuxConsole() override;
  LinuxConsole(const LinuxConsole&) = delete;
  LinuxConsole& operator=(const LinuxConsole&) = delete;

  // Takes over the terminal on standard input and output: checks TERM,
  // asks the terminal what it offers, then full screen, raw keys, Alt keys
  // reported unambiguously where the terminal can, every mode saved first,
  // and a request for 80 x 25 where the terminal resizes itself. Registers
  // the exit cleanup that puts it all back. Returns a TerminalResult; *err
  // (may be null) gets the detail in Polish for the operator. Only one
  // LinuxConsole may be open at a time.
  int Open(std::string* err);

  void Refresh() override;
  bool WaitForKey(int timeout_ms) override;
  int TakeKey() override;
  void Pause(int ms) override;
  void Bell() override;
  // Lock-free: the state is read on a thread of its own every 20 ms.
  bool CapsLock() override { return caps_.On(); }
  void ScreenChangedAsync() override;
  // Ends ncurses and puts back the cursor, the keys' modes and the tty
  // settings. For the main thread; the exit cleanup and signal handlers
  // use RestoreFromExitPath, which Open registers.
  void Restore() override;

  // Where the Caps Lock state comes from; kCapsToggle when no source was
  // found and F12 toggles it instead (shown in the top right corner).
  CapsSource CapsLockSource() const { return caps_.Source(); }

  // Puts the open terminal back with write(2) and tcsetattr only, so it is
  // safe in a signal handler. Does nothing when none is open or it ran.
  static void RestoreFromExitPath();
  // Job control: the terminal is put back as the shell had it before a
  // stop (the screen stays armed), and taken again, raw, on continuing.
  static void GiveBackForStop();
  static void TakeBackAfterContinue();

 private:
  enum CursorShape { kCursorUnknown, kCursorHidden, kCursorBlock, kCursorLine };

  bool StartCurses();
  // Open once the shell's tty settings are saved: asks the terminal about
  // itself and starts ncurses.
  int TakeTerminal(std::string* err);
  // Saves the terminal's modes and sets the ones the program needs (on
  // continuing a stopped job; Open saves before ncurses starts), and gives
  // them back as they were found.
  void EnterModes();
  // Asks a terminal that resizes itself for 80 x 25 while it is smaller.
  void AskToGrow();
  void LeaveModes();
  void Serve(int timeout_ms, bool until_key);
  void ReadInput(bool hung_up);
  void QueueKeys(const std::vector<int>& keys);
  void HandleResize();
  void OnResizeOrContinue();
  void ResumeScreen();
  void DrawTooSmall();
  void DrawCells();
  void PlaceCursor(bool* shape_changed);
  // Brings the screen up to date now, or, within a frame of the last
  // update, at the end of that frame: keys that arrive meanwhile are
  // handled first and reach the terminal in the same write.
  void RefreshSoon();
  void BuildExitSequence();

  bool open_ = false;
  void* screen_ = nullptr;  // the ncurses SCREEN
  std::atomic<int> event_fd_{-1};
  bool input_closed_ = false;
  KeyDecoder decoder_;
  std::deque<int> keys_;
  int64_t last_input_ns_ = 0;
  int64_t last_refresh_ns_ = 0;
  bool refresh_due_ = false;  // RefreshSoon waits for the frame's end

  // What the terminal offers, and the modes set from it (given back by
  // end_modes_ at exit).
  TerminalPlan plan_;
  TerminalKind kind_ = kTermOther;
  std::string save_modes_, start_modes_, end_modes_, modes_back_;
  // The size before the program asked for 80 x 25, and the size asked.
  ResizeRequest resize_;

  bool too_small_ = false;
  bool full_redraw_ = true;
  uint8_t shown_[kScreenBytes] = {};
  ColorMode colors_ = kColorMono;
  CursorShape cursor_shape_ = kCursorUnknown;
  CursorShapeTexts shapes_;

  CapsLockReader caps_;
};
