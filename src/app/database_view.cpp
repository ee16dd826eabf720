#include "app/database_view.h"

#include <cstdio>
#include <string>
#include <vector>

#include "contest/log_table.h"
#include "platform/ascii_text.h"
#include "platform/console_screen.h"
#include "rules/call_database.h"
#include "ui/screen_toolkit.h"

namespace {

constexpr char kNoEntry[] = "  Brak zapisu...";
constexpr int kSearchTextLength = 20;
constexpr int kSearchPageLines = 22;

// The operator's text, upper-cased; "" when nothing was typed.
std::string AskSearchText() {
  BoxHandle box;
  OpenBox(50, 2, 75, 4, " SZUKAJ w DB ", DoubleFrame, &box);
  ClearWindow();
  MoveCursor(3, 1);
  std::string text = UpperCase(ReadLine(kSearchTextLength));
  CloseBox(&box);
  return text;
}

// Lists the lines, numbered; Esc at a page's wait ends the list.
void ListMatches(const std::vector<std::string>& lines) {
  int hits = 0;
  for (const std::string& line : lines) {
    ++hits;
    char number[16];
    std::snprintf(number, sizeof number, "%5d ", hits);
    WriteText(number + line);
    // At the end of a full page the list waits; the line end that follows
    // scrolls the next page in below it.
    if (hits % kSearchPageLines == 0 && ReadKeyCode() == 27)
      return;
    WriteLine();
  }
  if (hits == 0)
    WriteText(kNoEntry);
}

}  // namespace

bool LookupCall(const std::string& call, bool vhf, QsoRecord* qso,
                bool new_qso) {
  std::vector<std::string> values = LookupValues(call, vhf);
  WindowState saved = SaveWindowState();
  int cursor_start = Screen.cursor_start, cursor_end = Screen.cursor_end;
  CursorHidden();
  TextBackground(4);
  SetWindow(1, 20, 56, 25);
  for (const std::string& value : values) {
    WriteText(" " + value + " ");
    if (new_qso && qso != nullptr)
      qso->exchange.Set(value);
  }
  RestoreWindowState(saved);
  SetCursorShape(cursor_start, cursor_end);
  return !values.empty();
}

void SearchDatabase() {
  TextBackground(1);
  std::string text = AskSearchText();
  std::vector<std::string> lines = SearchLines(text);
  BoxHandle box;
  OpenBox(46, 2, 76, 25, " ZNALAZLEM w DB ", DoubleFrame, &box);
  ClearWindow();
  ListMatches(lines);
  ReadKeyCode();
  CloseBox(&box);
  TextBackground(2);
}
