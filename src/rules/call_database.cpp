#include "rules/call_database.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "contest/band_mode.h"
#include "contest/log_table.h"
#include "platform/ascii_text.h"
#include "platform/exit_path.h"
#include "platform/files.h"
#include "platform/text_screen.h"
#include "rules/contest_rules.h"
#include "ui/screen_toolkit.h"

CallDatabaseState CallDatabase;

void CallDatabaseReset() {
  CallDatabase = CallDatabaseState{};
}

namespace {

constexpr int kMaxCallLength = 14;
constexpr char kNoEntry[] = "  Brak zapisu...";
// Three million lines of at most 22 bytes: far beyond any real database.
// The whole file is read at start-up and at every lookup, so a bigger (or a
// sparse, hostile) file would freeze the entry line and take its size in
// memory; it is refused from its size instead.
constexpr size_t kMaxDatabaseBytes = size_t{64} << 20;

// The whole file, "" when it is missing. Any other failure ends the
// program: the database could not be trusted to take the next entry either.
std::string ReadDatabase(const std::string& name) {
  std::string data, err;
  if (!FileExists(name))
    return data;
  int rc = ReadWholeFile(name, kMaxDatabaseBytes, &data, &err);
  if (rc != kFileOk)
    RuntimeError(rc, name, err);
  return data;
}

void UseFile(bool vhf) {
  CallDatabase.file_name = DatabaseFileFor(vhf);
}

// Control characters of a damaged line would move the cursor or beep.
std::string Printable(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127)
      c = ' ';
  }
  return out;
}

}  // namespace

const char* DatabaseFileFor(bool vhf) {
  return vhf ? kVhfDatabaseFile : kHfDatabaseFile;
}

std::string DatabaseKey(const std::string& call) {
  std::string key = call.substr(0, kDatabaseKeyLength);
  key.resize(kDatabaseKeyLength, ' ');
  return key;
}

std::string DatabaseLine(const std::string& call, const std::string& text) {
  std::string line = call.substr(0, kMaxCallLength);
  if (line.size() < static_cast<size_t>(kDatabaseKeyLength))
    line.resize(kDatabaseKeyLength, ' ');
  return line + text.substr(0, kDatabaseValueLength);
}

std::string DatabaseValue(std::string_view line, const std::string& call,
                          int value_length) {
  // A long call has no blank behind it, so the value starts where the call
  // ends; that is known only when the line is the same call's.
  size_t start = kDatabaseKeyLength;
  std::string whole = call.substr(0, kMaxCallLength);
  if (whole.size() > start && line.substr(0, whole.size()) == whole)
    start = whole.size();
  if (start >= line.size() || value_length <= 0)
    return "";
  if (value_length > kDatabaseValueLength)
    value_length = kDatabaseValueLength;
  std::string_view value = line.substr(start, value_length);
  for (size_t i = 0; i < value.size(); ++i) {
    unsigned char u = static_cast<unsigned char>(value[i]);
    if (u < 32 || u == 127)
      return std::string(value.substr(0, i));
  }
  return std::string(value);
}

int CountTextLines(std::string_view data) {
  int lines = 0;
  ForEachDatabaseLine(data, 0, [&lines](std::string_view) { ++lines; });
  return lines;
}

void SplitDatabaseLines(std::string_view data, size_t length,
                        std::vector<std::string_view>* lines) {
  lines->clear();
  ForEachDatabaseLine(
      data, length, [lines](std::string_view line) { lines->push_back(line); });
}

void OpenCallDatabase() {
  UseFile(IsVhfBand(Current.current_band));
  const std::string& name = CallDatabase.file_name;
  if (FileExists(name)) {
    CallDatabase.line_count = CountTextLines(ReadDatabase(name));
    return;
  }
  std::string err;
  int rc = AppendToFile(name, "", &err);
  if (rc != kFileOk)
    RuntimeError(rc, name, err);
  CallDatabase.line_count = 0;
}

int CallDatabaseLineCount() {
  return CallDatabase.line_count;
}

bool LookupCall(const std::string& call, bool vhf, QsoRecord* qso,
                bool new_qso) {
  UseFile(vhf);
  std::string data = ReadDatabase(CallDatabase.file_name);
  int value_length = vhf ? kDatabaseValueLength : Rules.multiplier_length;
  std::string key = DatabaseKey(call);
  WindowState saved = SaveWindowState();
  int cursor_start = Screen.cursor_start, cursor_end = Screen.cursor_end;
  CursorHidden();
  TextBackground(4);
  SetWindow(1, 20, 56, 25);
  bool found = false;
  int lines = 0;
  ForEachDatabaseLine(data, kLookupLineLength, [&](std::string_view line) {
    ++lines;
    if (line.find(key) == std::string_view::npos)
      return;
    found = true;
    std::string value = DatabaseValue(line, call, value_length);
    WriteText(" " + value + " ");
    if (new_qso && qso != nullptr)
      qso->exchange.Set(value);
  });
  CallDatabase.line_count = lines;
  RestoreWindowState(saved);
  SetCursorShape(cursor_start, cursor_end);
  return found;
}

void AppendToDatabase(const std::string& call, const std::string& text,
                      int band) {
  UseFile(IsVhfBand(band));
  const std::string& name = CallDatabase.file_name;
  std::string data = ReadDatabase(name);
  std::string_view visible = VisibleText(data);
  std::string entry = DatabaseLine(call, text) + "\r\n";
  if (!visible.empty() && visible.back() != '\n' && visible.back() != '\r')
    entry.insert(0, "\r\n");
  std::string err;
  int rc;
  if (visible.size() < data.size()) {
    rc = ReplaceFile(name, std::string(visible) + entry, &err);
  } else {
    rc = AppendToFile(name, entry, &err);
  }
  if (rc != kFileOk)
    RuntimeError(rc, name, err);
  CallDatabase.line_count = CountTextLines(visible) + 1;
}

namespace {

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

// Lists the matching lines, numbered; Esc at a page's wait ends the list.
void ListMatches(const std::vector<std::string_view>& lines,
                 const std::string& text) {
  int hits = 0;
  for (std::string_view line : lines) {
    if (text.empty() || line.find(text) == std::string_view::npos)
      continue;
    ++hits;
    char number[16];
    std::snprintf(number, sizeof number, "%5d ", hits);
    WriteText(number + Printable(line));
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

void SearchDatabase() {
  TextBackground(1);
  std::string text = AskSearchText();
  std::string data = ReadDatabase(CallDatabase.file_name);
  std::vector<std::string_view> lines;
  SplitDatabaseLines(data, kSearchLineLength, &lines);
  BoxHandle box;
  OpenBox(46, 2, 76, 25, " ZNALAZLEM w DB ", DoubleFrame, &box);
  ClearWindow();
  ListMatches(lines, text);
  ReadKeyCode();
  CloseBox(&box);
  TextBackground(2);
}
