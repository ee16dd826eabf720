#include "ui/file_picker.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/console_screen.h"
#include "platform/files.h"
#include "ui/screen_toolkit.h"

namespace {

constexpr int kNamesPerLine = 5;
constexpr int kMaxRows = 11;
constexpr int kLastLine = 12;  // names fill lines 1-12: 60 to a page
constexpr int kColumnWidth = 14;
constexpr uint8_t kNameAttr = 14;  // yellow
constexpr int kPromptColumn = 20;  // behind the free space
constexpr char kNextPagePrompt[] = "Nacisnij dowolny klawisz - dalsze nazwy";

// The base name as DOS showed it: upper case, and cut so that a long Linux
// name cannot run into the next column.
std::string ListedName(const std::string& name) {
  std::string base = name.substr(0, name.find('.'));
  base = base.substr(0, kColumnWidth - 1);
  for (char& c : base) {
    if (c >= 'a' && c <= 'z')
      c -= 'a' - 'A';
  }
  return base;
}

std::string FreeSpaceText() {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%8llu kB free",
                static_cast<unsigned long long>(FreeSpaceBytes() / 1000));
  return buf;
}

// Names as an operator looks for them: DOS showed no case, so neither does
// the order.
bool BeforeIgnoringCase(const std::string& a, const std::string& b) {
  int c = strcasecmp(a.c_str(), b.c_str());
  return c != 0 ? c < 0 : a < b;
}

}  // namespace

const char kContestNameRulePolish[] =
    "Nazwa: 1-8 znakow, litery A-Z, cyfry lub ! # $ % & ' - @ ^ _ ` { } ~";

bool IsContestName(const std::string& name) {
  if (name.empty() || name.size() > 8)
    return false;
  for (char ch : name) {
    unsigned char c = static_cast<unsigned char>(ch);
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
              (c >= '0' && c <= '9') ||
              (c != 0 && std::strchr("!#$%&'-@^_`{}~", c) != nullptr);
    if (!ok)
      return false;
  }
  return true;
}

int ShowContestFiles(int x1, int y1, int x2, const std::string& pattern,
                     uint8_t title_attr, uint8_t frame_attr) {
  std::vector<std::string> entries = MatchingNames(pattern);
  int count = static_cast<int>(entries.size());
  std::vector<std::string> names;
  for (const std::string& name : entries) {
    if (!name.empty() && name[0] != '.')
      names.push_back(name);
  }
  std::sort(names.begin(), names.end(), BeforeIgnoringCase);
  int rows = std::min((count + kNamesPerLine - 1) / kNamesPerLine, kMaxRows);
  // Names that need the twelfth line get a window one line taller, so the
  // free space and the page prompt have a line of their own inside the
  // frame instead of covering names or the frame.
  if (static_cast<int>(names.size()) > kMaxRows * kNamesPerLine)
    rows = kLastLine;
  OpenFramedWindow(x1, y1, x2, y1 + rows + 2, " ARCHIVED CONTEST FILES ",
                   title_attr, frame_attr);
  ClearWindow();
  uint8_t free_attr = static_cast<uint8_t>(frame_attr + 2);
  int col = 0;
  int row = 1;
  for (size_t i = 0; i < names.size(); ++i) {
    WriteStringAt(col * kColumnWidth + 3, row, ListedName(names[i]), kNameAttr);
    if (++col < kNamesPerLine)
      continue;
    col = 0;
    if (row < kLastLine) {
      ++row;
    } else if (i + 1 < names.size()) {
      WriteStringAt(2, rows + 1, FreeSpaceText(), free_attr);
      WriteStringAt(kPromptColumn, rows + 1, kNextPagePrompt, free_attr);
      MoveCursor(kPromptColumn + static_cast<int>(sizeof kNextPagePrompt) - 1,
                 rows + 1);  // where the key is awaited
      ReadKeyCode();
      ClearWindow();
      row = 1;
    }
  }
  WriteStringAt(2, rows + 1, FreeSpaceText(), free_attr);
  return y1 + rows + 3;
}
