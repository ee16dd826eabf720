/*
 * Keeps the screen in memory as pairs of character and attribute bytes, and offers windows, a
 * cursor, colours, key input and tones on top of it. Window coordinates count from 1 inside the
 * current window and become screen coordinates just before a cell is touched. Cells are read and
 * written under SharedGuard, while the window, cursor and colour are changed without it. Drawing
 * changes memory only; keys, pauses and the bell go through Screen.console and tones through
 * Screen.sound. ScreenInit sets both, so it has to run before a key is read.
 */
#include "platform/console_screen.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/keys.h"
#include "platform/shared_lock.h"

ConsoleScreen Screen;

namespace {

// The Caps Lock state that counts as "off" for KeyboardFlags.
std::atomic<bool> caps_baseline{false};
void (*key_wait_hook)() = nullptr;
int key_wait_ms = -1;

uint8_t* CellAt(int x, int y) {  // screen coordinates, 1-based
  // With 80 columns, (3, 2) gives (80 + 2) * 2 = byte 164. There is no range check, so callers
  // pass coordinates that are on the screen.
  return &Screen.cells[((y - 1) * kScreenColumns + (x - 1)) * 2];
}

WindowState& Win() {
  return Screen.window;
}

bool OnScreen(int x, int y) {
  return x >= 1 && y >= 1 && x <= kScreenColumns && y <= kScreenRows;
}

void BlankRows(int first, int last) {  // window rows, inclusive
  SharedGuard guard;
  // Window row r lies on screen row y1 + r - 1: with y1 = 5, rows 1 to 3 are screen rows 5 to 7.
  for (int y = Win().y1 + first - 1; y <= Win().y1 + last - 1; ++y) {
    for (int x = Win().x1; x <= Win().x2; ++x) {
      uint8_t* cell = CellAt(x, y);
      cell[0] = ' ';
      cell[1] = Win().attr;
    }
  }
}

void ScrollWindowUp() {
  {
    SharedGuard guard;
    int width_bytes = (Win().x2 - Win().x1 + 1) * 2;
    // Goes from the top down, so each row is copied before the next step overwrites it. Only the
    // window's columns move; text beside the window stays.
    for (int y = Win().y1; y < Win().y2; ++y) {
      std::memmove(CellAt(Win().x1, y), CellAt(Win().x1, y + 1), width_bytes);
    }
  }
  BlankRows(WindowHeight(), WindowHeight());
}

void LineFeed() {
  // The column is kept, as '\n' alone does not return to column 1. On the bottom row the text
  // moves up instead of the cursor.
  if (Win().cursor_y < WindowHeight()) {
    ++Win().cursor_y;
  } else {
    ScrollWindowUp();
  }
}

// What WriteChar puts on the screen as it is, not as a movement or a beep.
bool IsGlyph(char c) {
  return c != '\r' && c != '\n' && c != '\b' && c != '\a';
}

void PutGlyph(char c) {
  {
    SharedGuard guard;
    uint8_t* cell =
        CellAt(Win().x1 + Win().cursor_x - 1, Win().y1 + Win().cursor_y - 1);
    cell[0] = static_cast<uint8_t>(c);
    cell[1] = Win().attr;
  }
  // The wrap happens at once, not at the next character, so a glyph put in the bottom right cell
  // scrolls the window. Code that must fill that cell without scrolling uses WriteStringAt.
  if (++Win().cursor_x > WindowWidth()) {
    Win().cursor_x = 1;
    LineFeed();
  }
}

}  // namespace

// Leaves Screen.console and Screen.sound as they are. key_wait_ms may keep its old value, since it
// is used only while a hook is set.
void ConsoleScreenReset() {
  Screen.window = WindowState{};
  Screen.start_attr = 7;
  Screen.cursor_start = 6;
  Screen.cursor_end = 7;
  Screen.pending_scan = -1;
  Screen.injected_key = -1;
  caps_baseline = false;
  key_wait_hook = nullptr;
  SharedGuard guard;
  for (int i = 0; i < kScreenBytes; i += 2) {
    Screen.cells[i] = ' ';
    Screen.cells[i + 1] = 7;
  }
}

void ScreenInit(Console* console, Sound* sound) {
  ConsoleScreenReset();
  Screen.console = console;
  Screen.sound = sound;
}

void SetWindow(int x1, int y1, int x2, int y2) {
  // A bad rectangle leaves the old window and cursor in force, so width and height stay at least 1
  // and the cells on the screen.
  if (x1 < 1 || y1 < 1 || x2 > kScreenColumns || y2 > kScreenRows || x1 > x2 ||
      y1 > y2) {
    return;
  }
  Win().x1 = x1;
  Win().y1 = y1;
  Win().x2 = x2;
  Win().y2 = y2;
  Win().cursor_x = 1;
  Win().cursor_y = 1;
}

void FullScreenWindow() {
  SetWindow(1, 1, kScreenColumns, kScreenRows);
}

void MoveCursor(int x, int y) {
  if (x < 1 || y < 1 || x > WindowWidth() || y > WindowHeight())
    return;
  Win().cursor_x = x;
  Win().cursor_y = y;
}

int CursorColumn() {
  return Win().cursor_x;
}
int CursorRow() {
  return Win().cursor_y;
}
int WindowWidth() {
  return Win().x2 - Win().x1 + 1;
}
int WindowHeight() {
  return Win().y2 - Win().y1 + 1;
}

void ClearWindow() {
  BlankRows(1, WindowHeight());
  Win().cursor_x = 1;
  Win().cursor_y = 1;
}

void ClearToLineEnd() {
  // Written by position, so the cursor stays put and nothing scrolls. In an 80-column window with
  // the cursor in column 78 this blanks 80 - 78 + 1 = 3 cells.
  WriteCharsAt(Win().cursor_x, Win().cursor_y, ' ',
               WindowWidth() - Win().cursor_x + 1, Win().attr);
}

void TextColor(int fg) {
  // Keeps the background bits and replaces the rest; colours above 15 also set the top bit. From
  // 0x17, colour 20 gives 0x10 | 0x04 | 0x80 = 0x94.
  uint8_t a = (Win().attr & 0x70) | (fg & 0x0F);
  if (fg > 15)
    a |= 0x80;
  Win().attr = a;
}

void TextBackground(int bg) {
  // Keeps the foreground and the top bit: background 1 turns 0x87 into 0x97.
  Win().attr = (Win().attr & 0x8F) | ((bg & 7) << 4);
}

void SetTextAttr(uint8_t attr) {
  Win().attr = attr;
}
uint8_t TextAttr() {
  return Win().attr;
}
void NormalVideo() {
  Win().attr = Screen.start_attr;
}

void WriteChar(char c) {
  switch (c) {
    case '\r':
      Win().cursor_x = 1;
      break;
    case '\n':
      LineFeed();
      break;
    case '\b':
      // Only moves the cursor, erasing nothing, and stops at column 1 rather than going up a row.
      if (Win().cursor_x > 1)
        --Win().cursor_x;
      break;
    case '\a':
      BeepTone(800, 100);
      break;
    default:
      PutGlyph(c);
  }
}

void WriteText(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    // A run of glyphs that ends within the row is put in under one hold of
    // the lock, rather than one for each character.
    size_t room =
        static_cast<size_t>(std::max(0, WindowWidth() - Win().cursor_x + 1));
    size_t run = 0;
    while (i + run < text.size() && run < room && IsGlyph(text[i + run]))
      ++run;
    // A run of 0 means a control character comes next; WriteChar takes it, which also keeps the
    // loop moving forward.
    if (run < 2) {
      WriteChar(text[i++]);
      continue;
    }
    {
      SharedGuard guard;
      uint8_t* cell =
          CellAt(Win().x1 + Win().cursor_x - 1, Win().y1 + Win().cursor_y - 1);
      for (size_t k = 0; k < run; ++k) {
        cell[2 * k] = static_cast<uint8_t>(text[i + k]);
        cell[2 * k + 1] = Win().attr;
      }
    }
    i += run;
    Win().cursor_x += static_cast<int>(run);
    // The run was limited to the room left, so the cursor is at most one past the edge, and wraps
    // just as in PutGlyph.
    if (Win().cursor_x > WindowWidth()) {
      Win().cursor_x = 1;
      LineFeed();
    }
  }
}

void WriteLine(std::string_view text) {
  WriteText(text);
  WriteChar('\r');
  WriteChar('\n');
}

void WriteStringAt(int x, int y, std::string_view text, uint8_t attr) {
  if (y < 1 || y > WindowHeight())
    return;
  SharedGuard guard;
  for (size_t i = 0; i < text.size(); ++i) {
    // Text is clipped at both edges, never wrapped, and the cursor does not move. "ABCD" at x = -1
    // puts C in column 1 and D in column 2.
    int col = x + static_cast<int>(i);
    if (col < 1)
      continue;
    if (col > WindowWidth())
      break;
    uint8_t* cell = CellAt(Win().x1 + col - 1, Win().y1 + y - 1);
    cell[0] = static_cast<uint8_t>(text[i]);
    cell[1] = attr;
  }
}

void WriteCharsAt(int x, int y, char c, int count, uint8_t attr) {
  if (count > 0)
    WriteStringAt(x, y, std::string(count, c), attr);
}

void FillWindow(char c, uint8_t attr) {
  for (int y = 1; y <= WindowHeight(); ++y) {
    WriteCharsAt(1, y, c, WindowWidth(), attr);
  }
}

void ReadCell(char* c, uint8_t* attr) {
  SharedGuard guard;
  const uint8_t* cell =
      CellAt(Win().x1 + Win().cursor_x - 1, Win().y1 + Win().cursor_y - 1);
  *c = static_cast<char>(cell[0]);
  *attr = cell[1];
}

// Recolours the cell under the cursor and keeps its character.
void WriteCell(uint8_t attr) {
  SharedGuard guard;
  CellAt(Win().x1 + Win().cursor_x - 1, Win().y1 + Win().cursor_y - 1)[1] =
      attr;
}

// Takes screen coordinates, whatever the window is.
char ScreenChar(int x, int y) {
  if (!OnScreen(x, y))
    return ' ';
  SharedGuard guard;
  return static_cast<char>(CellAt(x, y)[0]);
}

uint8_t ScreenAttr(int x, int y) {
  if (!OnScreen(x, y))
    return 0;
  SharedGuard guard;
  return CellAt(x, y)[1];
}

std::string ScreenRowText(int y) {
  std::string row;
  for (int x = 1; x <= kScreenColumns; ++x)
    row += ScreenChar(x, y);
  return row;
}

void SaveWindowCells(std::vector<uint8_t>* out) {
  SharedGuard guard;
  out->clear();
  for (int y = Win().y1; y <= Win().y2; ++y) {
    const uint8_t* row = CellAt(Win().x1, y);
    out->insert(out->end(), row, row + WindowWidth() * 2);
  }
}

void RestoreWindowCells(const std::vector<uint8_t>& in) {
  SharedGuard guard;
  size_t width_bytes = WindowWidth() * 2;
  size_t pos = 0;
  // Expects a window of the same size as when the cells were saved, because the rows lie end to
  // end with no width stored. A buffer that is too short restores whole rows only.
  for (int y = Win().y1; y <= Win().y2 && pos + width_bytes <= in.size();
       ++y, pos += width_bytes) {
    std::memcpy(CellAt(Win().x1, y), in.data() + pos, width_bytes);
  }
}

WindowState SaveWindowState() {
  return Screen.window;
}
// Brings back bounds, cursor and colour together, but no cells; those are saved separately.
void RestoreWindowState(const WindowState& state) {
  Screen.window = state;
}

void CopyScreenBuffer(uint8_t out[kScreenBytes]) {
  SharedGuard guard;
  std::memcpy(out, Screen.cells, kScreenBytes);
}

void RestoreScreenBuffer(const uint8_t in[kScreenBytes]) {
  SharedGuard guard;
  std::memcpy(Screen.cells, in, kScreenBytes);
}

// The offset counts cells, not bytes, from the top left of the screen: with 80 columns, 81 is
// column 2 of row 2. The attribute stays.
void PutScreenCharAt(int offset, char c) {
  if (offset < 0 || offset >= kScreenBytes / 2)
    return;
  SharedGuard guard;
  Screen.cells[offset * 2] = static_cast<uint8_t>(c);
}

void SetCursorShape(int start, int end) {
  Screen.cursor_start = start;
  Screen.cursor_end = end;
}

bool KeyWaiting() {
  // The second half of an extended key counts as a waiting key too.
  if (Screen.pending_scan >= 0 || Screen.injected_key >= 0)
    return true;
  return Screen.console->WaitForKey(0);
}

void SetKeyWaitHook(void (*hook)(), int interval_ms) {
  key_wait_hook = hook;
  key_wait_ms = interval_ms > 0 ? interval_ms : 1000;
}

void InjectKey(int pc_key) {
  // There is one slot, so a second key replaces one not yet read, and a negative value empties it.
  Screen.injected_key = pc_key;
}

int ReadKeyChar() {
  // An extended key takes two calls: the first returns 0 and stores the scan code, the second
  // returns that code without waiting.
  if (Screen.pending_scan >= 0) {
    int scan = Screen.pending_scan;
    Screen.pending_scan = -1;
    return scan;
  }
  // Without a hook the wait has no limit. With one, the hook runs after each wait that times out,
  // and may end the loop by calling InjectKey.
  while (Screen.injected_key < 0 &&
         !Screen.console->WaitForKey(key_wait_hook ? key_wait_ms : -1)) {
    if (key_wait_hook)
      key_wait_hook();
  }
  // An injected key goes ahead of the console's own, which stay queued for later calls.
  int key = Screen.injected_key;
  Screen.injected_key = -1;
  if (key < 0)
    key = Screen.console->TakeKey();
  if (key >= kExtended) {
    Screen.pending_scan = key / kExtended;
    return 0;
  }
  return key & 0xFF;
}

int ReadKeyCode() {
  int c = ReadKeyChar();
  if (c == 0)
    return ExtendedKey(ReadKeyChar());
  return c;
}

namespace {

bool ReadLineWithEcho(int max_length, bool esc_ends, std::string* line) {
  line->clear();
  // Characters beyond max_length are dropped without a beep, as are other control codes, including
  // Esc when esc_ends is false.
  for (;;) {
    int c = ReadKeyCode();
    if (c >= kExtended) {
      if (c == kKeyUnknownChar)  // other extended keys do nothing
        RingBell();
    } else if (c == '\r') {
      WriteLine();
      return true;
    } else if (c == 27 && esc_ends) {
      // The line keeps what was typed so far, so callers must look at the result before using it.
      return false;
    } else if (c == '\b') {
      if (!line->empty()) {
        line->pop_back();
        // Steps back, overwrites the character with a space, and steps back again.
        WriteText("\b \b");
      }
    } else if (c >= 32 && static_cast<int>(line->size()) < max_length) {
      *line += static_cast<char>(c);
      WriteChar(static_cast<char>(c));
    }
  }
}

}  // namespace

std::string ReadLine(int max_length) {
  std::string line;
  ReadLineWithEcho(max_length, false, &line);
  return line;
}

bool ReadLineUnlessEsc(int max_length, std::string* line) {
  return ReadLineWithEcho(max_length, true, line);
}

uint8_t KeyboardFlags() {
  bool caps = Screen.console && Screen.console->CapsLock();
  // Reports a difference from the baseline, not the lock itself: if the lock was on at
  // ClearCapsLockFlag, on gives 0 and off gives 0x40.
  return caps != caps_baseline ? 0x40 : 0;
}

void ClearCapsLockFlag() {
  // The state of the lock cannot be changed from here, so the state found
  // now counts as "off" and the operator's next press turns it on.
  caps_baseline = Screen.console && Screen.console->CapsLock();
}

void RingBell() {
  if (Screen.console)
    Screen.console->Bell();
}

void StartTone(int hz) {
  if (Screen.sound && hz > 18)
    Screen.sound->StartTone(hz);
}

void StopTone() {
  if (Screen.sound)
    Screen.sound->StopTone();
}

void BeepTone(int hz, int ms) {
  // Both ways last ms milliseconds, so the program's timing does not depend on whether sound is
  // audible.
  if (Screen.sound && Screen.sound->Audible()) {
    StartTone(hz);
    Wait(ms);
    StopTone();
    return;
  }
  RingBell();
  Wait(ms);
}

void Wait(int ms) {
  if (Screen.console)
    Screen.console->Pause(ms);
}
