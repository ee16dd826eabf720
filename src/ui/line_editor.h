// The short line editor of forms and dialogs: overwrite only, upper case.
#pragma once

#include <string>

enum SimpleEditCode {
  kEditEnter = 0,
  kEditTab = 1,
  kEditUp = 3,
  kEditDown = 4,
  kEditEsc = 5,
  kEditing = 255,
};

// Set by the editor when a character is typed; callers clear it.
extern bool EditModified;
// Clears EditModified.
void LineEditorReset();

// Edits text in place at (x, y) of the current window; the text never grows
// beyond width characters. Typing overwrites from the cursor (appending past
// the end) and upper-cases a-z; Backspace drops the last character wherever
// the cursor is; Left, Right and Del move and delete. Ends on Enter, Tab,
// Up, Down or Esc and returns one of SimpleEditCode.
int SimpleLineEditor(int x, int y, int width, std::string* text);
