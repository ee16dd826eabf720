/*
 * Sets ncurses up on the terminal and turns code page 437 cells and plain messages into curses
 * output. StartCursesScreen has to come first, then SetUpCursesColors, whose mode DrawScreenRow
 * needs to turn attributes into pairs and styles. Both drawing functions change only ncurses'
 * window in memory; the caller's refresh sends it to the terminal.
 */
#include "platform/console_curses_linux.h"

#include <curses.h>
#include <termios.h>

#include <algorithm>

#include "platform/console_screen.h"
#include "platform/cp437.h"

void* StartCursesScreen(void (*on_winch)(int), struct sigaction* saved_winch) {
  // ncurses takes SIGINT, SIGTERM and SIGTSTP for itself when nobody has
  // them; the exit path handles those, so their handlers are put back.
  static const int kSignals[] = {SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGTSTP};
  struct sigaction before[5];
  for (int i = 0; i < 5; ++i)
    sigaction(kSignals[i], nullptr, &before[i]);
  struct sigaction winch = {};
  winch.sa_handler = on_winch;
  winch.sa_flags = SA_RESTART;
  sigemptyset(&winch.sa_mask);
  // Installed before newterm, because ncurses takes SIGWINCH only while its handler is still the
  // default.
  sigaction(SIGWINCH, &winch, saved_winch);
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  for (int i = 0; i < 5; ++i)
    sigaction(kSignals[i], &before[i], nullptr);
  if (!screen) {
    sigaction(SIGWINCH, saved_winch, nullptr);
    return nullptr;
  }
  set_term(screen);
  raw();
  noecho();
  nonl();
  keypad(stdscr, FALSE);
  intrflush(stdscr, FALSE);
  // Reads never block: we read only what poll has announced, and a
  // minimum of 0 bytes keeps a stray read from hanging.
  termios t;
  if (tcgetattr(0, &t) == 0) {
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    tcsetattr(0, TCSANOW, &t);
    // ncurses keeps these settings as its program mode, so the zero minimum also comes back when
    // it resumes after endwin.
    def_prog_mode();
  }
  return screen;
}

ColorMode SetUpCursesColors() {
  bool usable = has_colors() && start_color() == OK;
  ColorMode colors = ChooseColorMode(usable, COLORS, COLOR_PAIRS);
  for (int pair = 0; pair < PairCount(colors); ++pair) {
    short fg, bg;
    if (PairColors(colors, pair, &fg, &bg)) {
      init_pair(static_cast<short>(pair), fg, bg);
    }
  }
  return colors;
}

void DrawScreenRow(int y, const uint8_t* row, ColorMode colors) {
  cchar_t line[kScreenColumns];
  for (int x = 0; x < kScreenColumns; ++x) {
    // Each cell is two bytes: column 5 has its character at 10 and its attribute at 11.
    CellLook look = LookOfAttr(row[x * 2 + 1], colors);
    attr_t style = (look.bold ? A_BOLD : 0) | (look.dim ? A_DIM : 0) |
                   (look.blink ? A_BLINK : 0) | (look.reverse ? A_REVERSE : 0);
    wchar_t glyph[2] = {
        look.blank ? L' ' : static_cast<wchar_t>(Cp437ToUnicode(row[x * 2])),
        0};
    setcchar(&line[x], glyph, style, look.pair, nullptr);
  }
  mvadd_wchnstr(y, 0, line, kScreenColumns);
}

void DrawCentredLines(const std::vector<std::string>& lines) {
  attrset(A_NORMAL);
  erase();
  int count = static_cast<int>(lines.size());
  // Three lines on 10 rows start at (10 - 3) / 2 = 3; a text taller than the terminal starts at
  // row 0 and loses its end.
  int first = std::max(0, (LINES - count) / 2);
  for (int i = 0; i < count && first + i < LINES; ++i) {
    int length = static_cast<int>(lines[i].size());
    int col = COLS > length ? (COLS - length) / 2 : 0;
    mvaddnstr(first + i, col, lines[i].c_str(), COLS);
  }
}
