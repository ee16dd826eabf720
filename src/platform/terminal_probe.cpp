#include "platform/terminal_probe.h"

#include <cstdio>

const char kProbeQuestions[] = "\033[?u\033[>c\033[18t\033[c";
const char kXtermQuestions[] = "\033[?4m\033[c";

namespace {

constexpr char kEsc = 0x1B;
constexpr size_t kMaxReply = 64;

// Up to max numbers of "n;m;...", empty ones 0. Returns the count, or -1
// when something else is in the text.
int Numbers(std::string_view text, int* out, int max) {
  int n = 0;
  long value = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == ';') {
      if (n < max)
        out[n] = static_cast<int>(value);
      ++n;
      value = 0;
    } else if (text[i] >= '0' && text[i] <= '9' && value < 100000000) {
      value = value * 10 + (text[i] - '0');
    } else {
      return -1;
    }
  }
  return n;
}

// One complete CSI sequence: the private marker (0 for none), the
// parameters and the final byte. True when it was a reply.
bool TakeReply(char marker, std::string_view params, char final,
               TerminalReplies* r, bool* primary) {
  int p[3] = {0, 0, 0};
  int n = Numbers(params, p, 3);
  if (n < 0)
    return false;
  if (final == 'c' && marker == '?') {
    r->primary_attributes = true;
    *primary = true;
    return true;
  }
  if (final == 'c' && marker == '>') {
    r->terminal_id = p[0];
    r->terminal_version = n >= 2 ? p[1] : 0;
    return true;
  }
  if (final == 'u' && marker == '?') {
    r->kitty_flags = p[0];
    return true;
  }
  if (final == 'm' && marker == '>' && p[0] == 4) {
    r->modify_other_keys = n >= 2 ? p[1] : 0;
    return true;
  }
  if (final == 't' && marker == 0 && n == 3 && p[0] == 8) {
    r->text_rows = p[1];
    r->text_cols = p[2];
    return true;
  }
  return false;
}

}  // namespace

bool TakeReplies(std::string_view bytes, std::string* pending,
                 TerminalReplies* replies, std::string* typed) {
  std::string s = *pending + std::string(bytes);
  pending->clear();
  bool primary = false;
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] != kEsc) {
      *typed += s[i++];
      continue;
    }
    if (i + 1 >= s.size()) {
      *pending = s.substr(i);  // an Esc key or the start of a reply
      break;
    }
    if (s[i + 1] != '[') {
      *typed += s[i++];
      continue;
    }
    size_t j = i + 2;
    while (j < s.size() && j - i < kMaxReply && s[j] >= 0x20 && s[j] <= 0x3F)
      ++j;
    if (j >= s.size() && j - i < kMaxReply) {
      *pending = s.substr(i);
      break;
    }
    bool complete = j < s.size() && s[j] >= 0x40 && s[j] <= 0x7E;
    size_t end = complete ? j + 1 : j;
    if (complete) {
      std::string_view body(s.data() + i + 2, j - i - 2);
      char marker = 0;
      if (!body.empty() && (body[0] == '?' || body[0] == '>')) {
        marker = body[0];
        body.remove_prefix(1);
      }
      if (TakeReply(marker, body, s[j], replies, &primary)) {
        i = end;
        continue;
      }
    }
    typed->append(s, i, end - i);  // a key, for the key decoder
    i = end;
  }
  return primary;
}

TerminalPlan PlanTerminal(const TerminalReplies& replies, bool in_tmux) {
  TerminalPlan plan;
  bool xterm = replies.terminal_id == kXtermId;
  bool tmux = replies.terminal_id == kTmuxId || in_tmux;
  if (replies.kitty_flags >= 0) {
    // Esc itself then arrives as a sequence, so nothing is ambiguous.
    plan.kitty_keys = true;
    plan.unambiguous_keys = true;
  } else if (xterm) {
    // Level 2 reports Alt-x as CSI 27;3;x~, so ESC x is Esc then x. Only
    // an xterm that answered for its value is trusted with that: another
    // terminal that calls itself xterm would lose every Alt key.
    plan.modify_other_keys = true;
    plan.modify_other_keys_before = replies.modify_other_keys;
    plan.unambiguous_keys = replies.modify_other_keys >= 0;
  } else if (tmux) {
    // tmux 3.3 still sends Alt-x as ESC x even with extended keys, so the
    // wait for Esc stays; the request brings the other modified keys.
    plan.tmux_extended_keys = true;
  }
  // Real xterm sends Alt-letters with the high bit set unless told this.
  plan.meta_sends_escape = xterm;
  plan.may_resize = replies.text_rows > 0 && !tmux;
  return plan;
}

// xterm's private modes the program changes: cursor keys (through the
// keypad's normal mode), cursor shown, meta sends escape. (xterm cannot
// save the keypad's own mode, which shells keep normal while a command
// runs.)
constexpr char kXtermSavedModes[] = "1;25;1036";

std::string SaveModesText(const TerminalPlan& plan) {
  if (!plan.meta_sends_escape)
    return "";
  return std::string("\033[?") + kXtermSavedModes + "s";
}

std::string StartModesText(const TerminalPlan& plan,
                           const std::string& keypad_normal) {
  std::string text = keypad_normal;
  if (plan.meta_sends_escape)
    text += "\033[?1036h";
  if (plan.modify_other_keys)
    text += "\033[>4;2m";
  if (plan.tmux_extended_keys)
    text += "\033[>4;1m";
  if (plan.kitty_keys)
    text += "\033[>1u";
  return text;
}

std::string EndModesText(const TerminalPlan& plan) {
  std::string text;
  if (plan.kitty_keys)
    text += "\033[<u";
  if (plan.tmux_extended_keys)
    text += "\033[>4m";
  if (plan.modify_other_keys) {
    // Without a known value, the reset returns to xterm's resource value.
    if (plan.modify_other_keys_before >= 0) {
      text += "\033[>4;" + std::to_string(plan.modify_other_keys_before) + "m";
    } else {
      text += "\033[>4m";
    }
  }
  return text;
}

std::string SavedModesBackText(const TerminalPlan& plan) {
  if (!plan.meta_sends_escape)
    return "";
  return std::string("\033[?") + kXtermSavedModes + "r";
}

std::string ResizeText(int rows, int cols) {
  char text[32];
  std::snprintf(text, sizeof text, "\033[8;%d;%dt", rows, cols);
  return text;
}

std::string AskForSize(int rows, int cols, int min_rows, int min_cols,
                       ResizeRequest* request) {
  request->asked = true;
  request->old_rows = rows;
  request->old_cols = cols;
  request->asked_rows = rows > min_rows ? rows : min_rows;
  request->asked_cols = cols > min_cols ? cols : min_cols;
  return ResizeText(request->asked_rows, request->asked_cols);
}

std::string SizeBackText(const ResizeRequest& request, int rows, int cols) {
  if (!request.asked || rows != request.asked_rows ||
      cols != request.asked_cols) {
    return "";
  }
  return ResizeText(request.old_rows, request.old_cols);
}

std::vector<std::string> TooSmallLines(int cols, int rows, TerminalKind kind,
                                       bool asked_to_resize) {
  char size[64];
  std::snprintf(size, sizeof size, "Okno terminala jest za male: %d x %d.",
                cols, rows);
  std::vector<std::string> lines = {
      size, "Potrzeba co najmniej 80 x 25 (kolumn x wierszy).", ""};
  switch (kind) {
    case kTermXterm:
      if (asked_to_resize) {
        lines.push_back("Powieksz okno xterm do 80 x 25.");
      } else {
        lines.push_back("xterm: uruchom  xterm -geometry 80x25");
        lines.push_back("albo pozwol na zmiane rozmiaru:");
        lines.push_back("xterm -xrm 'XTerm*allowWindowOps: true'");
      }
      break;
    case kTermTmux:
      lines.push_back("tmux: powieksz okno terminala o jeden wiersz");
      lines.push_back("albo ukryj pasek stanu:  tmux set status off");
      break;
    case kTermLinuxConsole:
      lines.push_back("Konsola Linux: wybierz czcionke dajaca");
      lines.push_back("co najmniej 25 wierszy (setfont, dpkg-reconfigure");
      lines.push_back("console-setup).");
      break;
    case kTermOther:
      lines.push_back("Powieksz okno terminala (lub ustaw rozmiar");
      lines.push_back("80 x 25 w ustawieniach terminala).");
      break;
  }
  lines.push_back("");
  lines.push_back("Klawisze nie dzialaja, dopoki okno jest za male.");
  return lines;
}

std::string TerminfoPackage(std::string_view term) {
  // ncurses-term has "kitty" but not the "xterm-kitty" that kitty sets.
  if (term.rfind("xterm-kitty", 0) == 0)
    return "kitty-terminfo";
  if (term.rfind("foot", 0) == 0)
    return "foot-terminfo";
  return "ncurses-term";
}

std::string WithoutPadding(std::string_view text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '$' && i + 1 < text.size() && text[i + 1] == '<') {
      size_t j = i + 2;
      while (j < text.size() &&
             ((text[j] >= '0' && text[j] <= '9') || text[j] == '.' ||
              text[j] == '*' || text[j] == '/')) {
        ++j;
      }
      if (j > i + 2 && j < text.size() && text[j] == '>') {
        i = j + 1;
        continue;
      }
    }
    out += text[i++];
  }
  return out;
}
