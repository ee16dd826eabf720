/*
 * Edits a short field by handling one key per pass of a loop, changing the caller's string and
 * redrawing it at once. Esc therefore does not bring the old text back; the returned code tells
 * how the edit ended, and EditModified whether a character was typed.
 */
#include "ui/line_editor.h"

#include "platform/console_screen.h"
#include "platform/keys.h"

bool EditModified = false;

void LineEditorReset() {
  EditModified = false;
}

namespace {

// The extended key with scan code 10 ends an edit as Esc does.
constexpr int kKeyEndsAsEsc = ExtendedKey(10);

void ShowText(int x, int y, const std::string& text) {
  WriteStringAt(x, y, text, TextAttr());
}

}  // namespace

int SimpleLineEditor(int x, int y, int width, std::string* text) {
  int code = kEditing;
  // The cursor's position in the field, counted from 1; len + 1 is just past the text, and Right
  // may carry it further, up to width.
  int p = 1;
  if (text->empty()) {
    WriteCharsAt(x, y, ' ', width, TextAttr());
  } else {
    ShowText(x, y, *text);
  }
  MoveCursor(x, y);
  while (code > kEditEsc) {
    int c = ReadKeyCode();
    if (c >= 'a' && c <= 'z')
      c -= 'a' - 'A';
    int len = static_cast<int>(text->size());
    if (c == kKeyEnter) {
      code = kEditEnter;
    } else if (c == kKeyTab) {
      code = kEditTab;
    } else if (c == kKeyEsc) {
      code = kEditEsc;
    } else if (c >= 32 && c <= 126) {
      // A full field refuses characters even over existing text: HELLO in width 5 ignores X
      // without a bell.
      if (len >= width)
        continue;
      EditModified = true;
      if (p > len) {
        *text += static_cast<char>(c);
      } else {
        (*text)[p - 1] = static_cast<char>(c);
      }
      ShowText(x, y, *text);
      MoveCursor(x + p, y);
      ++p;
    } else if (c > 126 && c < kExtended) {
      RingBell();  // code page letters have no place in the plain files
    } else if (c == kKeyBackspace) {
      if (!text->empty())
        text->pop_back();
      // Blanking the whole width wipes the dropped character, which the shorter text no longer
      // covers.
      WriteCharsAt(x, y, ' ', width, TextAttr());
      ShowText(x, y, *text);
      p = static_cast<int>(text->size()) + 1;
      MoveCursor(x + p - 1, y);  // where writing the text left it
    } else if (c == kKeyUp) {
      code = kEditUp;
    } else if (c == kKeyDown) {
      code = kEditDown;
    } else if (c == kKeyEndsAsEsc) {
      code = kEditEsc;
    } else if (c == kKeyLeft) {
      if (p >= 2)
        --p;
      MoveCursor(x + p - 1, y);
    } else if (c == kKeyRight) {
      if (p < width)
        ++p;
      MoveCursor(x + p - 1, y);
    } else if (c == kKeyUnknownChar) {
      RingBell();
    } else if (c == kKeyDel) {
      if (p <= len)
        text->erase(p - 1, 1);
      // The added blank covers the cell the shortened text gave up.
      ShowText(x, y, *text + " ");
      MoveCursor(x + p - 1, y);
    }
  }
  return code;
}
