// The PC text console: an 80 x 25 screen of character and attribute cells
// with a current window, cursor and text attribute, and the keyboard.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/sound.h"
#include "platform/tone.h"

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;
constexpr int kScreenBytes = kScreenColumns * kScreenRows * 2;

// The window's corners (screen coordinates, 1-based), the cursor within the
// window and the current text attribute, saved and restored as one value.
struct WindowState {
  int x1 = 1, y1 = 1, x2 = kScreenColumns, y2 = kScreenRows;
  int cursor_x = 1, cursor_y = 1;
  uint8_t attr = 7;
};

// The console's globals. Only console_screen.cpp writes them; the screen cells
// are written under the shared lock because the tick writes the clock.
struct ConsoleScreen {
  uint8_t cells[kScreenBytes];  // the ScreenBuffer: character, attribute
  WindowState window;
  uint8_t start_attr = 7;                // the attribute NormalVideo returns to
  int cursor_start = 6, cursor_end = 7;  // cursor scan lines; 32 hides it
  int pending_scan = -1;                 // second half of an extended key
  int injected_key = -1;                 // InjectKey's, in the PC form
  Console* console = nullptr;
  Sound* sound = nullptr;
};
extern ConsoleScreen Screen;

// Attaches the console to its device and sound, clears the screen and resets
// window, cursor, attribute and keyboard flags. REQUIRES: terminal != null.
void ScreenInit(Console* console, Sound* sound);
// Returns the console to its start-up state without a device.
void ConsoleScreenReset();

// Window and cursor. Positions outside the window are ignored.
void SetWindow(int x1, int y1, int x2, int y2);
void FullScreenWindow();
void MoveCursor(int x, int y);
int CursorColumn();
int CursorRow();
int WindowWidth();
int WindowHeight();
void ClearWindow();
// Blanks from the cursor to the window's right edge.
void ClearToLineEnd();

// Attributes: bits 0-3 foreground, 4-6 background, 7 blink.
// A foreground above 15 keeps its low four bits and sets the blink bit.
void TextColor(int fg);
void TextBackground(int bg);
void SetTextAttr(uint8_t attr);
uint8_t TextAttr();
void NormalVideo();

// Writing at the cursor in the current attribute. Control characters act
// as on the PC: CR to column 1, LF a line down, BS back one, BEL a beep.
// Writing past the right edge wraps; a line feed on the last line scrolls
// the window only.
void WriteText(std::string_view text);
void WriteChar(char c);
void WriteLine(std::string_view text = {});

// Cell operations relative to the window, clipped at its edges; the cursor
// does not move.
void WriteStringAt(int x, int y, std::string_view text, uint8_t attr);
void WriteCharsAt(int x, int y, char c, int count, uint8_t attr);
void FillWindow(char c, uint8_t attr);
// The cell under the cursor.
void ReadCell(char* c, uint8_t* attr);
void WriteCell(uint8_t attr);
// One cell at screen coordinates (1-based), for tests and the screen saver;
// a cell off the screen reads as a blank with attribute 0.
char ScreenChar(int x, int y);
uint8_t ScreenAttr(int x, int y);
// A screen row's characters (1-based), blanks included.
std::string ScreenRowText(int y);

// The window's cells, row by row, two bytes a cell.
void SaveWindowCells(std::vector<uint8_t>* out);
void RestoreWindowCells(const std::vector<uint8_t>& in);
WindowState SaveWindowState();
void RestoreWindowState(const WindowState& state);

// The whole ScreenBuffer, copied under the shared lock.
void CopyScreenBuffer(uint8_t out[kScreenBytes]);
void RestoreScreenBuffer(const uint8_t in[kScreenBytes]);
// Sets the character byte of screen cell `offset` (0-1999), leaving its
// attribute, the cursor and the window. Called by the tick for the clock.
void PutScreenCharAt(int offset, char c);

// Cursor shape as start and end scan line: 0-31 block, 30-31 thin line,
// 6-7 normal, 32-32 hidden.
void SetCursorShape(int start, int end);

// Keyboard.
bool KeyWaiting();
// One key as a number: ordinary keys their code, extended keys scan * 256.
// The way to read a key.
int ReadKeyCode();
// Half a key: an extended key reads as 0 and then its scan code.
int ReadKeyChar();
// Work for the main thread while it waits for a key (watching the key
// port): hook runs every interval_ms of waiting. Null removes it. Only for
// a terminal that waits in real time; a scripted one never runs out.
void SetKeyWaitHook(void (*hook)(), int interval_ms);
// A key in the PC form that the program gives itself, read before any the
// terminal holds; a wait hook's way to end the editor that waits (a later
// one replaces one not yet read).
void InjectKey(int pc_key);
// A line typed with echo and Backspace, at most max_length characters kept.
std::string ReadLine(int max_length);
// The same, but Esc ends it: returns false, *line holding what was typed.
bool ReadLineUnlessEsc(int max_length, std::string* line);
// Bit 6 is Caps Lock, read from the device at each call; safe from the tick.
uint8_t KeyboardFlags();
void ClearCapsLockFlag();

// Speaker and time.
// The terminal's bell, for a refused key; the speaker tone stays free for
// the sidetone.
void RingBell();
// A warning sound of ms milliseconds: the tone, or the terminal's bell
// where no tone can be heard, so that a warning is never silent.
void BeepTone(int hz, int ms);
void Wait(int ms);
