#include "platform/terminal_start_linux.h"

#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <term.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/monotonic_clock.h"

namespace {

// How long the terminal may take to answer each round of questions; a
// local one answers within a few milliseconds.
constexpr int kProbeTimeoutMs = 400;
constexpr char kFallbackTerm[] = "xterm-256color";
// Descriptors that terminfo and ncurses open at once, at most.
constexpr int kDescriptorsNeeded = 3;

void Fail(std::string* err, const std::string& text) {
  if (err)
    *err = text;
}

int64_t NowMs() {
  return MonotonicMillis();
}

bool WriteText(int fd, const char* text) {
  size_t length = std::strlen(text);
  while (length > 0) {
    ssize_t n = write(fd, text, length);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    text += n;
    length -= static_cast<size_t>(n);
  }
  return true;
}

// Sends questions and reads until the closing primary attributes reply or
// the deadline. Returns true when the reply came.
bool AskRound(int in_fd, int out_fd, const char* questions, int timeout_ms,
              std::string* pending, TerminalReplies* replies,
              std::string* typed) {
  if (!WriteText(out_fd, questions))
    return false;
  int64_t deadline = NowMs() + timeout_ms;
  for (;;) {
    int64_t left = deadline - NowMs();
    if (left <= 0)
      return false;
    pollfd fd = {in_fd, POLLIN, 0};
    int ready = poll(&fd, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR)
      continue;
    if (ready <= 0 || !(fd.revents & POLLIN))
      return false;
    char buf[256];
    ssize_t n = read(in_fd, buf, sizeof buf);
    if (n <= 0)
      return false;
    if (TakeReplies(std::string_view(buf, static_cast<size_t>(n)), pending,
                    replies, typed)) {
      return true;
    }
  }
}

}  // namespace

std::string TerminfoText(const char* name) {
  const char* text = tigetstr(name);
  return text != nullptr && text != reinterpret_cast<char*>(-1) ? text : "";
}

TerminfoEntry LookUpTerminfo(const std::string& term) {
  TerminfoEntry entry;
  if (term.empty())
    return entry;
  int err = 0;
  TERMINAL* before = cur_term;
  errno = 0;
  if (setupterm(term.c_str(), 1, &err) != OK) {
    entry.error = errno;
    return entry;
  }
  entry.known = true;
  entry.addressable = !TerminfoText("cup").empty() && tigetflag("hc") <= 0;
  TERMINAL* looked_up = cur_term;
  set_curterm(before);
  del_curterm(looked_up);
  return entry;
}

void ProbeTerminal(int in_fd, int out_fd, int timeout_ms,
                   TerminalReplies* replies, std::string* typed) {
  termios saved;
  if (tcgetattr(in_fd, &saved) != 0)
    return;
  // No echo, so the answers do not show; no signals, so Ctrl-C cannot end
  // the program before the exit path can put the tty back.
  termios raw = saved;
  raw.c_lflag &= ~(ICANON | ECHO | ISIG | IEXTEN);
  raw.c_iflag &= ~(IXON | ICRNL);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  tcsetattr(in_fd, TCSANOW, &raw);
  std::string pending;
  if (AskRound(in_fd, out_fd, kProbeQuestions, timeout_ms, &pending, replies,
               typed) &&
      replies->terminal_id == kXtermId &&
      replies->terminal_version >= kXtermModifyQueryVersion) {
    AskRound(in_fd, out_fd, kXtermQuestions, timeout_ms, &pending, replies,
             typed);
  }
  *typed += pending;
  tcsetattr(in_fd, TCSANOW, &saved);
}

bool OutOfDescriptors(int error) {
  if (error == EMFILE || error == ENFILE)
    return true;
  // terminfo and ncurses do not always leave errno as their failed open
  // set it, and need a few at once (the file, a copy of the tty): fewer
  // than that to be had now tells as much.
  int fds[kDescriptorsNeeded];
  int got = 0;
  bool out = false;
  for (; got < kDescriptorsNeeded; ++got) {
    fds[got] = fcntl(0, F_DUPFD_CLOEXEC, 0);
    if (fds[got] < 0) {
      out = errno == EMFILE || errno == ENFILE;
      break;
    }
  }
  for (int i = 0; i < got; ++i)
    close(fds[i]);
  return out;
}

std::string OutOfDescriptorsText() {
  rlimit limit{};
  std::string value = getrlimit(RLIMIT_NOFILE, &limit) == 0
                          ? std::to_string(limit.rlim_cur)
                          : std::string("?");
  return "zabraklo deskryptorow plikow (limit ulimit -n wynosi " + value +
         "); program potrzebuje kilkunastu, uruchom go np. po ulimit -n 1024";
}

const char* TerminalResultText(int code) {
  switch (code) {
    case kTerminalOk:
      return "ok";
    case kTerminalNotTty:
      return "wejscie i wyjscie programu musza byc terminalem";
    case kTerminalUnknownType:
      return "nieznany typ terminala";
    case kTerminalSetupFailed:
      return "nie udalo sie przygotowac terminala";
    case kTerminalNoCursor:
      return "terminal nie umie ustawiac kursora";
  }
  return "nieznany blad terminala";
}

std::string UnknownTermText(const std::string& term) {
  if (term.empty()) {
    return std::string("zmienna TERM nie jest ustawiona; ustaw ja, np. TERM=") +
           kFallbackTerm;
  }
  std::string package = TerminfoPackage(term);
  return "nieznany typ terminala TERM=" + term +
         ": brak jego opisu terminfo na tym komputerze. Zainstaluj pakiet " +
         package + " (sudo apt install " + package +
         ") albo uruchom program z TERM=" + kFallbackTerm + ".";
}

// Checks TERM and asks the terminal about itself, before anything is
// drawn: a terminal that cannot address the cursor gets nothing written to
// it, and an unknown TERM is replaced when the terminal answers as a VT.
int ChooseTerminalType(TerminalStart* start, std::string* err) {
  const char* env = std::getenv("TERM");
  std::string term = env ? env : "";
  TerminfoEntry entry = LookUpTerminfo(term);
  if (entry.known && !entry.addressable) {
    Fail(err, "TERM=" + term +
                  ": ten terminal nie umie ustawiac kursora, a program "
                  "potrzebuje pelnego ekranu 80 x 25. Uruchom go w xterm lub "
                  "innym terminalu graficznym, w tmux albo na konsoli Linux.");
    return kTerminalNoCursor;
  }
  bool linux_console = term.rfind("linux", 0) == 0;
  bool in_tmux = std::getenv("TMUX") != nullptr;
  // The Linux console takes some of the questions for text and answers
  // none that matter, so it is not asked.
  TerminalReplies replies;
  if (!linux_console)
    ProbeTerminal(0, 1, kProbeTimeoutMs, &replies, &start->typed);
  if (!entry.known && OutOfDescriptors(entry.error)) {
    Fail(err, OutOfDescriptorsText());
    return kTerminalSetupFailed;
  }
  if (!entry.known) {
    if (!replies.primary_attributes ||
        !LookUpTerminfo(kFallbackTerm).addressable) {
      Fail(err, UnknownTermText(term));
      return kTerminalUnknownType;
    }
    setenv("TERM", kFallbackTerm, 1);
  }
  start->plan = PlanTerminal(replies, in_tmux);
  if (in_tmux || replies.terminal_id == kTmuxId) {
    start->kind = kTermTmux;
  } else if (linux_console) {
    start->kind = kTermLinuxConsole;
  } else if (replies.terminal_id == kXtermId) {
    start->kind = kTermXterm;
  }
  return kTerminalOk;
}

CursorShapeTexts CursorShapeTextsOfTerminal() {
  const char* env = std::getenv("TERM");
  std::string term = env ? env : "";
  if (term.rfind("linux", 0) == 0)
    return {"\033[?6c", "\033[?2c", "\033[?0c"};
  std::string ss = TerminfoText("Ss");
  if (!ss.empty())
    return {tiparm(ss.c_str(), 2), tiparm(ss.c_str(), 4), TerminfoText("Se")};
  // tmux under TERM=screen, and VTE, know the xterm form without saying so.
  if (std::getenv("TMUX") || std::getenv("VTE_VERSION") ||
      term.rfind("screen", 0) == 0 || term.rfind("tmux", 0) == 0) {
    return {"\033[2 q", "\033[4 q", "\033[0 q"};
  }
  return {};
}

std::string LeaveScreenText() {
  std::string rmcup = TerminfoText("rmcup");
  return rmcup.empty() ? TerminfoText("clear") : rmcup;
}

bool WindowSizeDiffers(int fd, int rows, int cols) {
  winsize ws;
  return ioctl(fd, TIOCGWINSZ, &ws) == 0 &&
         (ws.ws_row != rows || ws.ws_col != cols);
}
