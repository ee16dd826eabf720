// The terminal back-end on Linux: ncurses draws the text screen in code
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
#include "platform/key_decoder.h"
#include "platform/terminal.h"
#include "platform/terminal_colors.h"
#include "platform/text_screen.h"

enum TerminalResult {
  kTerminalOk = 0,
  kTerminalNotTty = 1,       // standard input or output is no terminal
  kTerminalUnknownType = 2,  // TERM missing or unknown to terminfo
  kTerminalSetupFailed = 3,  // the system refused an eventfd or a pipe
};
const char* TerminalResultText(int code);

class LinuxTerminal : public Terminal {
 public:
  LinuxTerminal() = default;
  ~LinuxTerminal() override;
  LinuxTerminal(const LinuxTerminal&) = delete;
  LinuxTerminal& operator=(const LinuxTerminal&) = delete;

  // Takes over the terminal on standard input and output: full screen,
  // raw keys, Alt sent as an ESC prefix. Registers the exit cleanup that
  // puts it back. Returns a TerminalResult; *err (may be null) gets the
  // detail. Only one LinuxTerminal may be open at a time.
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

 private:
  enum CursorShape { kCursorUnknown, kCursorHidden, kCursorBlock, kCursorLine };

  bool StartCurses();
  void Serve(int timeout_ms, bool until_key);
  void ReadInput(bool hung_up);
  void QueueKeys(const std::vector<int>& keys);
  void HandleResize();
  void DrawTooSmall();
  void DrawCells();
  void PlaceCursor(bool* shape_changed);
  void SetupColors();
  void PrepareCursorShapes();
  void BuildExitSequence();

  bool open_ = false;
  void* screen_ = nullptr;  // the ncurses SCREEN
  std::atomic<int> event_fd_{-1};
  bool input_closed_ = false;
  KeyDecoder decoder_;
  std::deque<int> keys_;
  int64_t last_input_ns_ = 0;

  bool too_small_ = false;
  bool full_redraw_ = true;
  uint8_t shown_[kScreenBytes] = {};
  ColorMode colors_ = kColorMono;
  CursorShape cursor_shape_ = kCursorUnknown;
  std::string shape_block_, shape_line_, shape_reset_;

  CapsLockReader caps_;
};
