#include "platform/console_linux.h"

#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/console_curses_linux.h"
#include "platform/exit_path.h"
#include "platform/monotonic_clock.h"
#include "platform/shared_lock.h"
#include "platform/terminal_colors.h"
#include "platform/terminal_start_linux.h"

namespace {

constexpr int64_t kMsNs = 1000000;
// The shortest time between two screen updates: a human's keys come
// further apart, while a burst (a line pasted, keys sent by another
// program, a slow link catching up) is drawn once.
constexpr int64_t kFrameNs = 10 * kMsNs;
// Where the toggled Caps Lock is shown: row 1, over the clock's label.
// The toggled Caps Lock's mark: the empty second row of the help hint, so
// it covers neither the clock's label nor a text of the program.
constexpr int kCapsMarkColumn = 68, kCapsMarkRow = 25;
constexpr int kExitTextMax = 512;

// Who has the terminal. Each change is a compare-and-swap, so that a
// signal handler and the code it interrupted (or a crash on another
// thread) never both take the same step; and an exit begun by one is
// finished by the other, as the process may end by the signal before the
// first reaches the tty settings.
enum TtyOwner : int {
  kTtyClosed,      // no screen open, or given back for good
  kTtyStarting,    // settings saved, being made raw: an exit gives them back
  kTtyHeld,        // the program's: raw and showing its screen
  kTtyStopped,     // given back at a job-control stop, the shell's now
  kTtyTakingBack,  // raw again after a stop, not yet held
  kTtyLeaving,     // being given back for good
};

// What the exit path needs, kept where a signal handler can reach it.
// The reset text is double-buffered so a resize can rebuild it while a
// signal may be reading the other copy.
struct LinuxConsoleGlobals {
  std::atomic<int> owner{kTtyClosed};
  std::atomic<bool> continued{false};  // raw mode back, screen to redraw
  termios saved_termios;
  termios raw_termios;
  struct sigaction saved_winch;
  int winch_pipe[2] = {-1, -1};
  char exit_text[2][kExitTextMax];
  int exit_length[2] = {0, 0};
  std::atomic<int> exit_current{0};
  // While a screen update is gathered, descriptor 1 is a memory file and
  // the terminal is here; -1 when updates go straight to the terminal.
  int terminal_copy = -1;
  int gather_file = -1;
};
LinuxConsoleGlobals Tty;

int64_t MonotonicNs() {
  return MonotonicNanos();
}

// How often a hidden screen looks at the window's size, and a job
// continued in the background whether it is the foreground job again.
constexpr int kSizeCheckMs = 250;

int CeilMs(int64_t ns) {
  return ns <= 0 ? 0 : static_cast<int>((ns + kMsNs - 1) / kMsNs);
}

void WriteAll(int fd, const char* data, size_t length) {
  while (length > 0) {
    ssize_t n = write(fd, data, length);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return;
    data += n;
    length -= static_cast<size_t>(n);
  }
}

// ncurses writes its buffer out after every cursor move: some thirty
// writes of a dozen bytes for one QSO on the screen. An update is gathered
// in a memory file standing in for descriptor 1 and leaves in one write.
// Signals wait meanwhile, so a handler writing to descriptor 1 finds the
// terminal; a crash puts the terminal back first (TerminalBackOnFd1).
void OpenGathering() {
  if (Tty.gather_file >= 0)
    return;
  int memory = memfd_create("screen-update", MFD_CLOEXEC);
  int terminal = memory >= 0 ? fcntl(1, F_DUPFD_CLOEXEC, 3) : -1;
  if (terminal < 0) {
    if (memory >= 0)
      close(memory);
    return;  // straight to the terminal, in many writes
  }
  Tty.gather_file = memory;
  Tty.terminal_copy = terminal;
}

void CloseGathering() {
  for (int* fd : {&Tty.gather_file, &Tty.terminal_copy}) {
    if (*fd >= 0)
      close(*fd);
    *fd = -1;
  }
}

// Async-signal-safe.
void TerminalBackOnFd1() {
  if (Tty.terminal_copy >= 0)
    dup2(Tty.terminal_copy, 1);
}

class GatheredUpdate {
 public:
  GatheredUpdate() {
    if (Tty.gather_file < 0)
      return;
    sigset_t all;
    sigfillset(&all);
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS})
      sigdelset(&all, sig);
    pthread_sigmask(SIG_BLOCK, &all, &before_);
    if (lseek(Tty.gather_file, 0, SEEK_SET) != 0 ||
        dup2(Tty.gather_file, 1) < 0) {
      pthread_sigmask(SIG_SETMASK, &before_, nullptr);
      return;
    }
    active_ = true;
  }
  ~GatheredUpdate() {
    if (!active_)
      return;
    std::fflush(stdout);
    off_t length = lseek(Tty.gather_file, 0, SEEK_CUR);
    TerminalBackOnFd1();
    pthread_sigmask(SIG_SETMASK, &before_, nullptr);
    if (length <= 0)
      return;
    text_.resize(static_cast<size_t>(length));
    ssize_t got = pread(Tty.gather_file, text_.data(), text_.size(), 0);
    if (got > 0)
      WriteAll(1, text_.data(), static_cast<size_t>(got));
  }
  GatheredUpdate(const GatheredUpdate&) = delete;
  GatheredUpdate& operator=(const GatheredUpdate&) = delete;

 private:
  bool active_ = false;
  sigset_t before_;
  static inline std::string text_;
};

void OnWinch(int) {
  int saved = errno;
  char c = 1;
  if (Tty.winch_pipe[1] >= 0)
    WriteAll(Tty.winch_pipe[1], &c, 1);
  errno = saved;
}

void ClosePipe() {
  for (int& fd : Tty.winch_pipe) {
    if (fd >= 0)
      close(fd);
    fd = -1;
  }
}

void Fail(std::string* err, const std::string& text) {
  if (err)
    *err = text;
}

// Takes the terminal again, raw, once this job is its foreground job; the
// main thread sets up and draws the screen when the pipe wakes it. In the
// background the terminal is left alone: a tcsetattr there would change
// the shell's settings, or stop the job again. Async-signal-safe.
void TakeBackIfForeground() {
  int owner = kTtyStopped;
  if (Tty.owner != kTtyStopped || tcgetpgrp(0) != getpgrp() ||
      !Tty.owner.compare_exchange_strong(owner, kTtyTakingBack)) {
    return;
  }
  tcsetattr(0, TCSANOW, &Tty.raw_termios);
  owner = kTtyTakingBack;
  if (!Tty.owner.compare_exchange_strong(owner, kTtyHeld)) {
    // The exit took it meanwhile, perhaps before the raw mode above.
    tcsetattr(0, TCSANOW, &Tty.saved_termios);
    return;
  }
  Tty.continued = true;
  char c = 1;
  if (Tty.winch_pipe[1] >= 0)
    WriteAll(Tty.winch_pipe[1], &c, 1);
}

bool Held() {
  return Tty.owner == kTtyHeld;
}

// Takes a held terminal, one being made raw at the start or taken back
// after a stop, to give it back for good. True as well when an exit is under
// way already: the caller may have interrupted it, and ends the process before
// it is done.
bool ClaimToLeave() {
  int owner = Tty.owner;
  for (;;) {
    if (owner == kTtyLeaving)
      return true;
    if (owner != kTtyHeld && owner != kTtyTakingBack && owner != kTtyStarting)
      return false;
    if (Tty.owner.compare_exchange_weak(owner, kTtyLeaving))
      return true;
  }
}

// The shell's tty settings first, so the terminal is cooked even if the
// texts cannot be written (a terminal that stopped reading); then the texts
// that leave the program's screen. Async-signal-safe.
void GiveBackTerminal() {
  tcsetattr(0, TCSANOW, &Tty.saved_termios);
  int current = Tty.exit_current;
  TerminalBackOnFd1();
  WriteAll(1, Tty.exit_text[current], Tty.exit_length[current]);
}

}  // namespace

LinuxConsole::~LinuxConsole() {
  Restore();
  caps_.Stop();
  int fd = event_fd_.exchange(-1);
  if (fd >= 0)
    close(fd);
}

bool LinuxConsole::StartCurses() {
  screen_ = StartCursesScreen(OnWinch, &Tty.saved_winch);
  if (!screen_) {
    ClosePipe();
    return false;
  }
  tcgetattr(0, &Tty.raw_termios);
  return true;
}

int LinuxConsole::Open(std::string* err) {
  if (open_)
    return kTerminalOk;
  if (!isatty(0) || !isatty(1) || tcgetattr(0, &Tty.saved_termios) != 0) {
    Fail(err, TerminalResultText(kTerminalNotTty));
    return kTerminalNotTty;
  }
  // From here on the tty may be raw (the questions to the terminal, then
  // ncurses), so a signal puts the saved settings back.
  Tty.owner = kTtyStarting;
  AddExitCleanup(&LinuxConsole::RestoreFromExitPath);
  int rc = TakeTerminal(err);
  int starting = kTtyStarting;
  if (rc != kTerminalOk)
    Tty.owner.compare_exchange_strong(starting, kTtyClosed);
  return rc;
}

int LinuxConsole::TakeTerminal(std::string* err) {
  TerminalStart start;
  int rc = ChooseTerminalType(&start, err);
  if (rc != kTerminalOk)
    return rc;
  plan_ = start.plan;
  kind_ = start.kind;
  // ncursesw draws the glyphs only under a UTF-8 character type.
  if (!std::setlocale(LC_CTYPE, "C.UTF-8"))
    std::setlocale(LC_CTYPE, "en_US.UTF-8");
  if (event_fd_ < 0)
    event_fd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (event_fd_ < 0 || pipe2(Tty.winch_pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    int e = errno;
    Fail(err, OutOfDescriptors(e)
                  ? OutOfDescriptorsText()
                  : std::string("nie udalo sie przygotowac terminala: ") +
                        std::strerror(e));
    return kTerminalSetupFailed;
  }
  // Saved before ncurses sets the keypad, so they go back as found.
  save_modes_ = SaveModesText(plan_);
  std::fputs(save_modes_.c_str(), stdout);
  std::fflush(stdout);
  errno = 0;
  if (!StartCurses()) {
    if (OutOfDescriptors(errno)) {
      Fail(err, OutOfDescriptorsText());
      return kTerminalSetupFailed;
    }
    Fail(err,
         std::string("nieznany typ terminala TERM=") + std::getenv("TERM"));
    return kTerminalUnknownType;
  }
  OpenGathering();
  colors_ = SetUpCursesColors();
  shapes_ = CursorShapeTextsOfTerminal();
  // Keypad digits and cursor keys in their normal forms, then the modes
  // the terminal offers.
  start_modes_ = StartModesText(plan_, TerminfoText("rmkx"));
  end_modes_ = EndModesText(plan_);
  modes_back_ = SavedModesBackText(plan_);
  putp(start_modes_.c_str());
  std::fflush(stdout);
  open_ = true;
  cursor_shape_ = kCursorUnknown;
  full_redraw_ = true;
  input_closed_ = false;
  resize_ = ResizeRequest();
  DecoderReset(&decoder_);
  decoder_.unambiguous = plan_.unambiguous_keys;
  keys_.clear();
  int starting = kTtyStarting;
  Tty.owner.compare_exchange_strong(starting, kTtyHeld);
  HandleResize();
  AskToGrow();
  AddJobControlHooks(&LinuxConsole::GiveBackForStop,
                     &LinuxConsole::TakeBackAfterContinue);
  caps_.Start(0);
  if (!start.typed.empty()) {
    std::vector<int> keys;
    DecodeBytes(&decoder_, start.typed, &keys);
    QueueKeys(keys);
  }
  return kTerminalOk;
}

void LinuxConsole::AskToGrow() {
  if (!too_small_ || !plan_.may_resize || !Held())
    return;
  std::string ask =
      AskForSize(LINES, COLS, kScreenRows, kScreenColumns, &resize_);
  std::fputs(ask.c_str(), stdout);
  std::fflush(stdout);
  DrawTooSmall();  // now with the advice for a window asked to grow
}

void LinuxConsole::EnterModes() {
  putp((save_modes_ + start_modes_).c_str());
  std::fflush(stdout);
}

void LinuxConsole::LeaveModes() {
  putp((shapes_.reset + end_modes_).c_str());
  std::fflush(stdout);
}

void LinuxConsole::BuildExitSequence() {
  // CAN first ends any sequence cut off by the signal.
  std::string text = "\030" + TerminfoText("sgr0") + TerminfoText("cnorm") +
                     shapes_.reset + end_modes_;
  text += LeaveScreenText() + SizeBackText(resize_, LINES, COLS) + modes_back_;
  text = WithoutPadding(text);  // written with write(2), not tputs
  int next = 1 - Tty.exit_current;
  int length = static_cast<int>(std::min<size_t>(text.size(), kExitTextMax));
  std::memcpy(Tty.exit_text[next], text.data(), length);
  Tty.exit_length[next] = length;
  Tty.exit_current = next;
}

void LinuxConsole::RestoreFromExitPath() {
  // Given back at a stop and not taken again: it is the shell's as it is.
  if (!ClaimToLeave())
    return;
  GiveBackTerminal();
  Tty.owner = kTtyClosed;
}

void LinuxConsole::GiveBackForStop() {
  int owner = kTtyHeld;
  if (!Tty.owner.compare_exchange_strong(owner, kTtyStopped))
    return;
  GiveBackTerminal();
}

void LinuxConsole::TakeBackAfterContinue() {
  // Raw at once, so nothing typed is echoed.
  TakeBackIfForeground();
}

void LinuxConsole::ResumeScreen() {
  putp(TerminfoText("smcup").c_str());
  EnterModes();
  cursor_shape_ = kCursorUnknown;
  curs_set(1);
}

void LinuxConsole::Restore() {
  if (!open_)
    return;
  open_ = false;
  // After a stop not yet followed by fg the shell has the terminal, as the
  // stop gave it back. A signal from here on finds the exit under way and
  // gives the tty settings back itself.
  if (ClaimToLeave()) {
    LeaveModes();
    curs_set(1);
    endwin();
    // Without an alternate screen (the Linux console) the logger's screen
    // would stay above the shell's prompt.
    if (TerminfoText("rmcup").empty())
      putp(TerminfoText("clear").c_str());
    std::fputs((SizeBackText(resize_, LINES, COLS) + modes_back_).c_str(),
               stdout);
    std::fflush(stdout);
    tcsetattr(0, TCSANOW, &Tty.saved_termios);
  }
  Tty.owner = kTtyClosed;
  CloseGathering();
  delscreen(static_cast<SCREEN*>(screen_));
  screen_ = nullptr;
  sigaction(SIGWINCH, &Tty.saved_winch, nullptr);
  ClosePipe();
  keys_.clear();
  DecoderReset(&decoder_);
}

void LinuxConsole::HandleResize() {
  winsize ws;
  if (ioctl(1, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    resizeterm(ws.ws_row, ws.ws_col);
  }
  too_small_ = LINES < kScreenRows || COLS < kScreenColumns;
  if (too_small_)
    keys_.clear();  // typed ahead of a screen that went away
  full_redraw_ = true;
  clear();
  BuildExitSequence();
  if (too_small_ && Held())
    DrawTooSmall();
}

void LinuxConsole::DrawTooSmall() {
  std::vector<std::string> lines =
      TooSmallLines(COLS, LINES, kind_, resize_.asked);
  DrawCentredLines(lines);
  curs_set(0);
  cursor_shape_ = kCursorHidden;
  refresh();
}

void LinuxConsole::DrawCells() {
  uint8_t cells[kScreenBytes];
  CopyScreenBuffer(cells);
  if (caps_.Source() == kCapsToggle && caps_.On()) {
    // The toggled Caps Lock has no LED: show it on the screen.
    static const char kMark[] = "CAPS";
    int first = (kCapsMarkRow - 1) * kScreenColumns + kCapsMarkColumn - 1;
    for (int i = 0; i < 4; ++i) {
      cells[(first + i) * 2] = static_cast<uint8_t>(kMark[i]);
      cells[(first + i) * 2 + 1] = 0xCF;
    }
  }
  constexpr int kRowBytes = kScreenColumns * 2;
  for (int y = 0; y < kScreenRows; ++y) {
    const uint8_t* row = cells + y * kRowBytes;
    if (!full_redraw_ &&
        std::memcmp(row, shown_ + y * kRowBytes, kRowBytes) == 0) {
      continue;
    }
    DrawScreenRow(y, row, colors_);
  }
  std::memcpy(shown_, cells, kScreenBytes);
  full_redraw_ = false;
}

void LinuxConsole::PlaceCursor(bool* shape_changed) {
  const WindowState& w = Screen.window;
  int x = std::clamp(w.x1 + w.cursor_x - 1, 1, kScreenColumns);
  int y = std::clamp(w.y1 + w.cursor_y - 1, 1, kScreenRows);
  move(y - 1, x - 1);
  CursorShape shape = kCursorHidden;
  if (Screen.cursor_start < 32) {
    shape = Screen.cursor_end - Screen.cursor_start >= 3 ? kCursorBlock
                                                         : kCursorLine;
  }
  *shape_changed = shape != cursor_shape_;
  if (*shape_changed)
    curs_set(shape == kCursorHidden ? 0 : 1);
  cursor_shape_ = shape;
}

void LinuxConsole::Refresh() {
  // The cells are copied under the lock and drawn without it: a draw takes
  // far longer than a tick may wait.
  assert(!SharedLockHeld());
  refresh_due_ = false;
  if (!open_ || too_small_ || !Held())
    return;
  last_refresh_ns_ = MonotonicNs();
  DrawCells();
  bool shape_changed = false;
  PlaceCursor(&shape_changed);
  GatheredUpdate one_write;
  refresh();
  // The shape goes out after ncurses' own output, which may have reset it.
  if (shape_changed && cursor_shape_ != kCursorHidden) {
    const std::string& s =
        cursor_shape_ == kCursorBlock ? shapes_.block : shapes_.line;
    if (!s.empty()) {
      putp(s.c_str());
      std::fflush(stdout);
    }
  }
}

void LinuxConsole::RefreshSoon() {
  if (MonotonicNs() - last_refresh_ns_ >= kFrameNs) {
    Refresh();
  } else {
    refresh_due_ = true;
  }
}

// Without a source of the Caps Lock state, F12 stands for the Caps Lock
// key and is not passed on.
void LinuxConsole::QueueKeys(const std::vector<int>& keys) {
  if (keys.empty())
    return;
  // Keys typed at a hidden screen would act unseen: a QSO typed blind, or
  // Alt-X and T.
  if (too_small_) {
    beep();
    std::fflush(stdout);
    return;
  }
  for (int key : keys) {
    if (key == ExtendedKey(kCapsToggleScan) && caps_.Source() == kCapsToggle) {
      caps_.Toggle();
      full_redraw_ = true;
    } else {
      keys_.push_back(key);
    }
  }
}

void LinuxConsole::ReadInput(bool hung_up) {
  char buf[256];
  ssize_t n = read(0, buf, sizeof buf);
  if (n > 0) {
    std::vector<int> keys;
    DecodeBytes(&decoder_, std::string_view(buf, static_cast<size_t>(n)),
                &keys);
    QueueKeys(keys);
    last_input_ns_ = MonotonicNs();
  } else if (n == 0 || hung_up ||
             (n < 0 && errno != EAGAIN && errno != EINTR)) {
    // Poll said there was input, and there is none: the terminal is gone.
    // A SIGHUP may never come (a session of its own), so this is the
    // hang-up.
    input_closed_ = true;
    EndAsSignal(SIGHUP);
  }
}

// The self-pipe woke the main thread: a SIGWINCH, or a continued job whose
// terminal must be taken again.
void LinuxConsole::OnResizeOrContinue() {
  char drain[64];
  while (read(Tty.winch_pipe[0], drain, sizeof drain) > 0) {
  }
  bool resumed = Tty.continued.exchange(false);
  if (resumed)
    ResumeScreen();
  HandleResize();
  if (resumed)
    AskToGrow();  // the stop gave the old size back
  Refresh();
  // The foreground job again: the key lines may follow the keyer again.
  if (resumed)
    RunForegroundHooks();
}

void LinuxConsole::Serve(int timeout_ms, bool until_key) {
  int64_t deadline = MonotonicNs() + int64_t{timeout_ms} * kMsNs;
  for (;;) {
    if (until_key && !keys_.empty())
      return;
    int64_t now = MonotonicNs();
    int wait = timeout_ms < 0 ? -1 : CeilMs(deadline - now);
    if (DecoderWaiting(&decoder_)) {
      int esc = CeilMs(last_input_ns_ + kEscTimeoutMs * kMsNs - now);
      wait = wait < 0 ? esc : std::min(wait, esc);
    }
    // A job in a session of its own (su -c) gets no SIGWINCH, so a hidden
    // screen looks for the new size itself.
    if (too_small_ || !Held())
      wait = wait < 0 ? kSizeCheckMs : std::min(wait, kSizeCheckMs);
    if (refresh_due_) {
      int frame = std::max(0, CeilMs(last_refresh_ns_ + kFrameNs - now));
      wait = wait < 0 ? frame : std::min(wait, frame);
    }
    // Continued in the background (bg): no SIGCONT comes when fg makes it
    // the foreground job under every shell, so it looks itself. Until
    // then its input is not read, which would stop it with SIGTTIN.
    TakeBackIfForeground();
    pollfd fds[3] = {{input_closed_ || !Held() ? -1 : 0, POLLIN, 0},
                     {event_fd_, POLLIN, 0},
                     {Tty.winch_pipe[0], POLLIN, 0}};
    int ready = poll(fds, 3, wait);
    if (ready < 0 && errno != EINTR)
      return;
    if (ready > 0 && (fds[2].revents & POLLIN)) {
      OnResizeOrContinue();
    } else if (too_small_ && WindowSizeDiffers(1, LINES, COLS)) {
      HandleResize();
      Refresh();
    }
    if (ready > 0) {
      if (fds[1].revents & POLLIN) {
        uint64_t count;
        ssize_t r = read(event_fd_, &count, sizeof count);
        (void)r;
        RefreshSoon();
      }
      if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
        ReadInput((fds[0].revents & (POLLHUP | POLLERR)) != 0);
      }
    }
    now = MonotonicNs();
    if (DecoderWaiting(&decoder_) &&
        now - last_input_ns_ >= kEscTimeoutMs * kMsNs) {
      std::vector<int> keys;
      DecoderTimeout(&decoder_, &keys);
      QueueKeys(keys);
    }
    // Keys that came within the frame are handled before it is drawn.
    if (until_key && !keys_.empty())
      return;
    bool timed_out = timeout_ms >= 0 && now >= deadline;
    if (refresh_due_ && (timed_out || now - last_refresh_ns_ >= kFrameNs))
      Refresh();
    if (timed_out)
      return;
  }
}

bool LinuxConsole::WaitForKey(int timeout_ms) {
  if (!keys_.empty() || !open_)
    return !keys_.empty();
  RefreshSoon();
  Serve(timeout_ms, true);
  return !keys_.empty();
}

int LinuxConsole::TakeKey() {
  if (keys_.empty())
    return 0;
  int key = keys_.front();
  keys_.pop_front();
  return key;
}

void LinuxConsole::Pause(int ms) {
  if (!open_)
    return;
  RefreshSoon();
  Serve(ms < 0 ? 0 : ms, false);
}

void LinuxConsole::Bell() {
  if (!open_ || !Held())
    return;
  beep();
  std::fflush(stdout);
}

void LinuxConsole::ScreenChangedAsync() {
  int fd = event_fd_.load(std::memory_order_relaxed);
  if (fd < 0)
    return;
  uint64_t one = 1;
  ssize_t r = write(fd, &one, sizeof one);
  (void)r;
}
