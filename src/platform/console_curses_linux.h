// The console screen's ncurses side: starting it on the terminal, the colour
// pairs, one row of code page 437 cells, and centred lines of plain text.
#pragma once

#include <signal.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/terminal_colors.h"

// Starts ncurses on standard input and output with raw keys, no echo, the
// keypad in normal mode and reads that never block; on_winch becomes the
// SIGWINCH handler, the one before it kept in *saved_winch. The handlers of
// the ending signals stay as they were. Returns the ncurses SCREEN, or null
// when terminfo does not know TERM (the old SIGWINCH handler is back then).
void* StartCursesScreen(void (*on_winch)(int), struct sigaction* saved_winch);

// Starts the terminal's colours and sets up the pairs; returns the mode
// the cells are drawn in.
ColorMode SetUpCursesColors();

// Draws screen row y (0-based) from its 80 cells, character then
// attribute, in glyphs and colours.
void DrawScreenRow(int y, const uint8_t* row, ColorMode colors);

// Clears the terminal and writes the lines in its middle, each cut at its
// width.
void DrawCentredLines(const std::vector<std::string>& lines);
