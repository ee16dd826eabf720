/*
 * Draws framed windows, boxes, input fields and row choosers on the text console. Framed windows
 * form a stack: opening one saves the cells and window state beneath it, and closing puts them
 * back and makes the next one active, so they close in reverse order. A box works alike but keeps
 * its saved screen in the caller's handle. Framing leaves the window set to the inside, so callers
 * write from (1, 1) within the frame. The input routines wait on the keyboard until Enter or Esc.
 */
#include "ui/screen_toolkit.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/keys.h"

// Order of the eight characters: top left, top edge, top right, left side, right side, bottom
// left, bottom edge, bottom right.
const FrameChars SingleFrame = {
    {'\xDA', '\xC4', '\xBF', '\xB3', '\xB3', '\xC0', '\xC4', '\xD9'}};
const FrameChars DoubleFrame = {
    {'\xC9', '\xCD', '\xBB', '\xBA', '\xBA', '\xC8', '\xCD', '\xBC'}};

namespace {

constexpr size_t kMaxTitle = 63;
constexpr uint8_t kBoxTitleAttr = 112;  // black on light grey
constexpr char kFullBlock = '\xDB';
constexpr char kBadNameChars[] = " ()*+,./:;<=>?[\\]";

// One pushed window. The outer corners are those the console accepted, so
// unframing always returns to exactly the rectangle whose cells were saved.
struct FramedWindow {
  WindowState before;
  std::string title;
  uint8_t title_attr = 0;
  uint8_t frame_attr = 0;
  int x1 = 1, y1 = 1, x2 = 1, y2 = 1;
  std::vector<uint8_t> cells;
};

// The stack of framed windows, bottom first; the last one is active.
struct WindowStack {
  std::vector<FramedWindow> windows;
  int boxes = 0;  // boxes open, each over what it saved
};
WindowStack Stack;

// Draws along the edge of the current window and then shrinks it by a cell on each side, which
// keeps later text off the frame.
void FrameCurrentWindow(const std::string& title, const FrameChars& f,
                        uint8_t title_attr, uint8_t frame_attr) {
  int w = WindowWidth();
  int h = WindowHeight();
  WriteCharsAt(1, 1, f.c[0], 1, frame_attr);
  WriteCharsAt(2, 1, f.c[1], w - 2, frame_attr);
  WriteCharsAt(w, 1, f.c[2], 1, frame_attr);
  std::string cut = title.substr(0, w > 2 ? w - 2 : 0);
  // Centres the title: 24 characters in a width of 69 start at column (69 - 24) / 2 + 1 = 23.
  WriteStringAt((w - static_cast<int>(cut.size())) / 2 + 1, 1, cut, title_attr);
  for (int y = 2; y <= h - 1; ++y) {
    WriteCharsAt(1, y, f.c[3], 1, frame_attr);
    WriteCharsAt(w, y, f.c[4], 1, frame_attr);
  }
  WriteCharsAt(1, h, f.c[5], 1, frame_attr);
  WriteCharsAt(2, h, f.c[6], w - 2, frame_attr);
  WriteCharsAt(w, h, f.c[7], 1, frame_attr);
  const WindowState& win = Screen.window;
  SetWindow(win.x1 + 1, win.y1 + 1, win.x2 - 1, win.y2 - 1);
}

// Redraws the frame of a stacked window; the cursor and attribute of the
// window inside are kept, so the caller's text position survives.
void Reframe(const FramedWindow& fw, const FrameChars& f, uint8_t title_attr) {
  WindowState keep = SaveWindowState();
  SetWindow(fw.x1, fw.y1, fw.x2, fw.y2);
  FrameCurrentWindow(fw.title, f, title_attr, fw.frame_attr);
  // Framing has just set the inner rectangle, which must stay in force; only the cursor and
  // attribute come from the earlier state.
  WindowState inner = SaveWindowState();
  inner.cursor_x = keep.cursor_x;
  inner.cursor_y = keep.cursor_y;
  inner.attr = keep.attr;
  RestoreWindowState(inner);
}

bool InWindow(int x, int y) {
  return x >= 1 && y >= 1 && x <= WindowWidth() && y <= WindowHeight();
}

}  // namespace

void WindowStackReset() {
  Stack.windows.clear();
  Stack.boxes = 0;
}

bool ScreenCovered() {
  return !Stack.windows.empty() || Stack.boxes > 0;
}

int WindowStackDepth() {
  return static_cast<int>(Stack.windows.size());
}

void OpenFramedWindow(int x1, int y1, int x2, int y2, const std::string& title,
                      uint8_t title_attr, uint8_t frame_attr) {
  // The active window drops to a single frame before the new window is saved and drawn, because
  // redrawing it later would paint over a new window that overlaps its edge.
  if (!Stack.windows.empty()) {
    const FramedWindow& top = Stack.windows.back();
    Reframe(top, SingleFrame, top.frame_attr);
  }
  FramedWindow fw;
  fw.before = SaveWindowState();
  fw.title = title.substr(0, kMaxTitle);
  fw.title_attr = title_attr;
  fw.frame_attr = frame_attr;
  SetWindow(x1, y1, x2, y2);
  fw.x1 = Screen.window.x1;
  fw.y1 = Screen.window.y1;
  fw.x2 = Screen.window.x2;
  fw.y2 = Screen.window.y2;
  SaveWindowCells(&fw.cells);
  FrameCurrentWindow(fw.title, DoubleFrame, title_attr, frame_attr);
  Stack.windows.push_back(std::move(fw));
}

void CloseFramedWindow() {
  if (Stack.windows.empty())
    return;
  FramedWindow& top = Stack.windows.back();
  // The outer rectangle must be current again for the saved cells to fit; the state follows, since
  // it brings back the earlier window. top refers into the stack, so the pop comes after its last
  // use.
  SetWindow(top.x1, top.y1, top.x2, top.y2);
  RestoreWindowCells(top.cells);
  RestoreWindowState(top.before);
  Stack.windows.pop_back();
  if (!Stack.windows.empty()) {
    const FramedWindow& beneath = Stack.windows.back();
    Reframe(beneath, DoubleFrame, beneath.title_attr);
  }
}

void OpenBox(int x1, int y1, int x2, int y2, const std::string& title,
             const FrameChars& frame, BoxHandle* box) {
  box->state = SaveWindowState();
  SetWindow(x1, y1, x2, y2);
  box->x1 = Screen.window.x1;
  box->y1 = Screen.window.y1;
  box->x2 = Screen.window.x2;
  box->y2 = Screen.window.y2;
  SaveWindowCells(&box->cells);
  ClearWindow();
  FrameCurrentWindow(title, frame, kBoxTitleAttr, TextAttr());
  box->open = true;
  ++Stack.boxes;
}

void CloseBox(BoxHandle* box) {
  // A second close does nothing, so the count of open boxes cannot drop twice for one box.
  if (!box->open)
    return;
  SetWindow(box->x1, box->y1, box->x2, box->y2);
  RestoreWindowCells(box->cells);
  box->cells.clear();
  box->cells.shrink_to_fit();
  RestoreWindowState(box->state);
  box->open = false;
  --Stack.boxes;
}

// Saves nothing beneath it, and leaves the text colour changed and the cursor on the bottom-right
// corner.
void DrawDoubleFrame(int x1, int y1, int x2, int y2, int colour) {
  TextColor(colour);
  const FrameChars& f = DoubleFrame;
  uint8_t a = TextAttr();
  // Cell writes rather than WriteChar, so that a frame reaching the window's
  // bottom-right corner does not scroll the window.
  int inner = x2 - x1 - 1;
  WriteCharsAt(x1, y1, f.c[0], 1, a);
  WriteCharsAt(x1 + 1, y1, f.c[1], inner, a);
  WriteCharsAt(x2, y1, f.c[2], 1, a);
  for (int y = y1 + 1; y < y2; ++y) {
    WriteCharsAt(x1, y, f.c[3], 1, a);
    WriteCharsAt(x2, y, f.c[4], 1, a);
  }
  WriteCharsAt(x1, y2, f.c[5], 1, a);
  WriteCharsAt(x1 + 1, y2, f.c[6], inner, a);
  WriteCharsAt(x2, y2, f.c[7], 1, a);
  MoveCursor(x2, y2);
}

namespace {

void ShowInputField(int x, int y, int m, const std::string& text,
                    bool underscore) {
  BlankField(x, y, m + 1);
  WriteAtCurrent(x, y, underscore ? text + "_" : text);
}

}  // namespace

// The first key decides what becomes of the initial text: a character replaces it, Enter accepts
// it, Esc returns an empty string, and Backspace or an extended key keeps it for editing.
std::string InputLine(int x, int y, int m, const std::string& initial) {
  std::string text = initial;
  ShowInputField(x, y, m, text, true);
  int key = ReadKeyCode();
  if (key >= kExtended)
    FlushKeys();
  if (key < kExtended && key != kKeyBackspace && key != kKeyEnter &&
      key != kKeyEsc) {
    text = std::string(1, static_cast<char>(key));
  }
  while (key != kKeyEnter) {
    if (key == kKeyEsc) {
      text.clear();
      break;
    }
    ShowInputField(x, y, m, text, true);
    key = ReadKeyCode();
    if (key == kKeyBackspace) {
      if (!text.empty())
        text.pop_back();
    } else if (key >= kExtended) {
      FlushKeys();
    } else if (key >= 32) {
      text += static_cast<char>(key);
    }
    // A text longer than m loses its first character, so typing scrolls: with m 3, ABC and then D
    // gives BCD.
    if (static_cast<int>(text.size()) >= m + 1)
      text.erase(0, 1);
  }
  ShowInputField(x, y, m, text, false);
  return text;
}

// Returns a row counted from 0. Arrows and letters only move the bar; Enter confirms it, and Esc
// gives back initial unchanged, so a caller passing -1 sees row 0 marked but gets -1 on Esc.
int ChooseRow(int x1, int y1, int x2, int y2, int initial, uint8_t mask,
              const std::string& letters) {
  CursorHidden();
  int width = x2 - x1;
  int last = y2 - y1;
  int row = initial < 0 ? 0 : initial;
  int result = row;
  InvertCells(x1, y1 + row, width, mask);
  int key;
  do {
    key = ReadKeyCode();
    if (key < kExtended) {
      int p = HotkeyIndex(letters, key);
      if (p > 0 && p - 1 <= last) {
        // The old row is inverted back before row changes; afterwards its position would be lost
        // and two rows would stay marked.
        InvertCells(x1, y1 + row, width, mask);
        row = p - 1;
        InvertCells(x1, y1 + row, width, mask);
      }
    } else {
      InvertCells(x1, y1 + row, width, mask);
      if (key == kKeyUp && row > 0)
        --row;
      if (key == kKeyDown && row < last)
        ++row;
      InvertCells(x1, y1 + row, width, mask);
    }
    result = key == kKeyEsc ? initial : row;
  } while (key != kKeyEsc && key != kKeyEnter);
  InvertCells(x1, y1 + row, width, mask);
  CursorNormal();
  return result;
}

void InvertCells(int x, int y, int count, uint8_t mask) {
  for (int i = 0; i < count; ++i) {
    // The console ignores a cursor move outside the window; skipping such
    // cells keeps the cell under the old cursor from being inverted.
    if (!InWindow(x + i, y))
      continue;
    MoveCursor(x + i, y);
    char c;
    uint8_t attr;
    ReadCell(&c, &attr);
    // Inverting twice restores the cell: with mask 0x77, 0x07 becomes 0x70 and then 0x07 again.
    WriteCell(attr ^ mask);
  }
}

// A full block shows only its foreground, so the background colour is moved there: attribute 0x1F
// gives 0x01, a solid cell in the field's background colour.
void BlankField(int x, int y, int count) {
  WriteCharsAt(x, y, kFullBlock, count, TextAttr() >> 4);
}

void WriteAtCurrent(int x, int y, const std::string& text) {
  WriteStringAt(x, y, text, TextAttr());
}

void CursorThin() {
  SetCursorShape(30, 31);
}
void CursorBlock() {
  SetCursorShape(0, 31);
}
void CursorHidden() {
  SetCursorShape(32, 32);
}
void CursorNormal() {
  SetCursorShape(6, 7);
}

void FlushKeys() {
  while (KeyWaiting())
    ReadKeyCode();
}

// Gives a position counted from 1, or 0 for no match. The key is raised to upper case, so letters
// must be upper case too: b in ABC gives 2.
int HotkeyIndex(const std::string& letters, int key) {
  if (key <= 0 || key >= kExtended)
    return 0;
  if (key >= 'a' && key <= 'z')
    key -= 'a' - 'A';
  size_t p = letters.find(static_cast<char>(key));
  return p == std::string::npos ? 0 : static_cast<int>(p) + 1;
}

std::string FormatNumber(double value, int width, int decimals) {
  if (width < 0)
    width = 0;
  if (width > 255)
    width = 255;
  char buf[400];
  if (decimals <= 0) {
    // round takes halves away from zero, so 2.5 prints as 3, where the format alone would usually
    // give 2.
    std::snprintf(buf, sizeof buf, "%*.0f", width, std::round(value));
  } else if (decimals < width) {
    std::snprintf(buf, sizeof buf, "%*.*f", width, decimals, value);
  } else {
    // The decimals do not fit the width, so the number goes out in scientific form: 1.5 with width
    // 2 and 2 decimals gives 1.5000000000E+00 behind a blank in the sign's place.
    char sci[64];
    std::snprintf(sci, sizeof sci, "%s%.10E", std::signbit(value) ? "" : " ",
                  value);
    std::snprintf(buf, sizeof buf, "%*s", width, sci);
  }
  return buf;
}

bool IsValidFileName(const std::string& text) {
  if (text.empty())
    return false;
  std::string head = text.substr(0, 12);
  return head.find_first_of(kBadNameChars) == std::string::npos;
}

void Beep(int hz, int ms) {
  BeepTone(hz, ms);
}
