#include "ui/file_picker.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/files.h"
#include "platform/text_screen.h"
#include "ui/screen_toolkit.h"

namespace {

constexpr int kNamesPerLine = 5;
constexpr int kMaxRows = 11;
constexpr int kLastLine = 12;  // names fill lines 1-12: 60 to a page
constexpr int kColumnWidth = 14;
constexpr uint8_t kNameAttr = 14;  // yellow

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

// While a full page waits for its key the inside has no free line, so the
// free space is shown over the window's bottom edge and the edge is put back
// afterwards: the operator sees it on every page and no name is hidden.
void WaitShowingFreeSpace(int x1, int x2, int bottom, uint8_t attr) {
  WindowState inside = SaveWindowState();
  std::string text = FreeSpaceText();
  int last = std::min(x1 + 1 + static_cast<int>(text.size()), x2 - 1);
  std::vector<uint8_t> edge;
  if (x1 + 2 <= last) {
    SetWindow(x1 + 2, bottom, last, bottom);
    SaveWindowCells(&edge);
    WriteStringAt(1, 1, text, attr);
  }
  ReadKeyCode();
  if (!edge.empty())
    RestoreWindowCells(edge);
  RestoreWindowState(inside);
}

}  // namespace

int ShowContestFiles(int x1, int y1, int x2, const std::string& pattern,
                     uint8_t title_attr, uint8_t frame_attr) {
  std::vector<std::string> names = MatchingNames(pattern);
  int count = static_cast<int>(names.size());
  int rows = std::min((count + kNamesPerLine - 1) / kNamesPerLine, kMaxRows);
  OpenFramedWindow(x1, y1, x2, y1 + rows + 2, " ARCHIVED CONTEST FILES ",
                   title_attr, frame_attr);
  ClearWindow();
  uint8_t free_attr = static_cast<uint8_t>(frame_attr + 2);
  int col = 0;
  int row = 1;
  for (const std::string& name : names) {
    if (name.empty() || name[0] == '.')
      continue;
    WriteStringAt(col * kColumnWidth + 3, row, ListedName(name), kNameAttr);
    if (++col < kNamesPerLine)
      continue;
    col = 0;
    if (row < kLastLine) {
      ++row;
    } else {
      WaitShowingFreeSpace(x1, x2, y1 + rows + 2, free_attr);
      ClearWindow();
      row = 1;
    }
  }
  WriteStringAt(2, rows + 1, FreeSpaceText(), free_attr);
  return y1 + rows + 3;
}
