// The call database shared by all contests: the exchange each station gave,
// one text line a station in HF.DAT (the HF bands) or VHF.DAT (VHF and
// UHF), only ever appended to and read from the start on every lookup.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct QsoRecord;

constexpr char kHfDatabaseFile[] = "HF.DAT";
constexpr char kVhfDatabaseFile[] = "VHF.DAT";
// Columns 1-8 of a line hold the call padded with blanks; the value follows.
constexpr int kDatabaseKeyLength = 8;
constexpr int kDatabaseValueLength = 6;
// How much of a line the lookup and the search look at.
constexpr int kLookupLineLength = 21;
constexpr int kSearchLineLength = 20;
constexpr int kSearchTextLength = 20;
constexpr int kSearchPageLines = 22;

struct CallDatabaseState {
  // The file in use: chosen by the current band at start-up, then the file
  // of the last QSO looked up or appended.
  std::string file_name = kHfDatabaseFile;
  int line_count = 0;  // lines of that file, as the last read or append saw
};
extern CallDatabaseState CallDatabase;

void CallDatabaseReset();

// HF.DAT or VHF.DAT.
const char* DatabaseFileFor(bool vhf);
// The lookup key: the call's first 8 characters, padded with blanks to 8.
std::string DatabaseKey(const std::string& call);
// One entry as stored, without its line end: the call (at most 14) padded
// to 8, then the text (at most 6). A call of 8 or more characters is
// written whole with no blank behind it.
std::string DatabaseLine(const std::string& call, const std::string& text);
// The value a line gives a call found in it: value_length characters (at
// most 6) from column 9, or, for a call of 8 or more characters that the
// line starts with, from behind the whole call. It ends at a control
// character; a short line gives what it has, possibly "".
std::string DatabaseValue(std::string_view line, const std::string& call,
                          int value_length);
// Lines of a text as the readers see it: CR LF, LF or CR alone ends a line,
// a Ctrl-Z ends the text, a last line without an end counts.
int CountTextLines(std::string_view data);
// The text a reader sees: everything before the first Ctrl-Z.
inline std::string_view VisibleText(std::string_view data) {
  size_t end = data.find('\x1a');
  return end == std::string_view::npos ? data : data.substr(0, end);
}
// Calls visit(line) for each of those lines, cut to `length`, as views into
// data. A plain loop: find_first_of tests every character against its set
// with a call of its own, several times slower on a large file.
template <typename Visit>
void ForEachDatabaseLine(std::string_view data, size_t length, Visit visit) {
  std::string_view text = VisibleText(data);
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = pos;
    while (end < text.size() && text[end] != '\n' && text[end] != '\r')
      ++end;
    size_t n = end - pos < length ? end - pos : length;
    visit(text.substr(pos, n));
    pos = end + 1;
    if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n')
      ++pos;
  }
}
// The same lines collected.
void SplitDatabaseLines(std::string_view data, size_t length,
                        std::vector<std::string_view>* lines);

// Start-up, after the parameters, rules and log: the file of the current
// band is counted, or created empty. A failure to create it ends the
// program with its runtime error.
void OpenCallDatabase();
// The line count, for the statistics column and the "DB" command.
int CallDatabaseLineCount();

// Looks the call up in the file of its kind (vhf: VHF.DAT and the whole
// locator; otherwise HF.DAT and multiplier_length characters), recounting
// its lines. Every line containing the key is shown as " value " over the
// top of the lower area (red, columns 1-56, rows 20-25); on the new QSO
// (new_qso) the exchange becomes the value of the last of them. Returns
// whether any line matched. The window, colours and cursor are restored.
// A missing file has no entries; a read error ends the program.
bool LookupCall(const std::string& call, bool vhf, QsoRecord* qso,
                bool new_qso);
// Appends DatabaseLine(call, text) with CR LF to the file of the band's kind
// and raises the line count. A file whose last line has no end gets one
// first; one holding a Ctrl-Z is rewritten as the text before it plus the
// new line, since a reader would never see a line behind it. A write error
// ends the program.
void AppendToDatabase(const std::string& call, const std::string& text,
                      int band);
// Alt-D: asks for a text and lists, numbered and 22 to a page, the lines of
// the file in use that contain it; Esc at a page's wait ends the list.
void SearchDatabase();
