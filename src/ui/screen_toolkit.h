// Framed pop-up windows that stack and restore what they covered, boxes
// that the caller keeps, a one-line input, a highlighted-row menu, cursor
// shapes, keyboard routines and the file-name check.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/console_screen.h"

// Top-left, top, top-right, left, right, bottom-left, bottom, bottom-right,
// in code page 437.
struct FrameChars {
  char c[8];
};
extern const FrameChars SingleFrame;  // 218 196 191 179 179 192 196 217
extern const FrameChars DoubleFrame;  // 201 205 187 186 186 200 205 188

// What OpenBox saved, kept by the caller until CloseBox.
struct BoxHandle {
  WindowState state;
  std::vector<uint8_t> cells;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // the box with its frame
  bool open = false;
};

// Empties the window stack (start-up).
void WindowStackReset();
int WindowStackDepth();
// Whether a framed window or a box is open: what is drawn from the key
// waits beneath it would be written over it, or lost when it closes.
bool ScreenCovered();

// Pushes a framed window over the screen rectangle; its inside becomes the
// current window. The window beneath is shown inactive (single frame).
void OpenFramedWindow(int x1, int y1, int x2, int y2, const std::string& title,
                      uint8_t title_attr, uint8_t frame_attr);
// Pops the top window and restores what it covered; nothing when empty.
void CloseFramedWindow();

// Saves the state and the cells of the rectangle, blanks it in the current
// attribute and frames it: title in attribute 112, frame in the current
// attribute. The inside becomes the current window.
void OpenBox(int x1, int y1, int x2, int y2, const std::string& title,
             const FrameChars& frame, BoxHandle* box);
void CloseBox(BoxHandle* box);

// Writes a double frame in the colour with ordinary writes (window
// coordinates).
void DrawDoubleFrame(int x1, int y1, int x2, int y2, int colour);

// The one-line input: the first ordinary key replaces the initial text,
// Esc gives "", Enter ends; the field keeps the last m characters typed.
std::string InputLine(int x, int y, int m, const std::string& initial);
// A highlighted-row menu over window rows y1..y2; returns the row from 0,
// the initial row on Esc. Letters are hot keys that move the highlight.
int ChooseRow(int x1, int y1, int x2, int y2, int initial, uint8_t mask,
              const std::string& letters);
void InvertCells(int x, int y, int count, uint8_t mask);
// Full blocks in the background colour.
void BlankField(int x, int y, int count);
void WriteAtCurrent(int x, int y, const std::string& text);

void CursorThin();
void CursorBlock();
void CursorHidden();
void CursorNormal();

void FlushKeys();
// 1-based position of the upper-cased key in letters; 0 when absent.
int HotkeyIndex(const std::string& letters, int key);
// The value right-aligned in at least width characters. Decimals 0 (or
// below): rounded to a whole number, halves away from zero. Decimals d
// below the width: fixed point with d decimals. Decimals not below the
// width: scientific, a sign place (blank or "-"), one digit, "." and ten
// digits, "E", the exponent's sign and at least two digits, as in
// " 1.2345678900E+01" or "-5.0000000000E-03".
std::string FormatNumber(double value, int width, int decimals);
// False when empty or holding a blank or one of ( ) * + , . / : ; < = > ? [ \ ]
// within its first 12 characters.
bool IsValidFileName(const std::string& text);
void Beep(int hz, int ms);
