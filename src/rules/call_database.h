// The call database shared by all contests: the exchange each station gave,
// one text line a station in HF.DAT (the HF bands) or VHF.DAT (VHF and
// UHF), only ever appended to. Each file is read whole once and then held
// in memory, indexed; it is read again only when its status shows that
// another program changed it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "rules/call_database_copy.h"

struct QsoRecord;

constexpr char kHfDatabaseFile[] = "HF.DAT";
constexpr char kVhfDatabaseFile[] = "VHF.DAT";
constexpr int kDatabaseValueLength = 6;
// How much of a line the search looks at.
constexpr int kSearchLineLength = 20;

// What the program holds of one database file: its text, and the file's
// status when that text was read or last appended, which tells whether
// another program changed it since.
struct DatabaseFile {
  bool read = false;
  // Whether the status can tell every later change: not so when the file
  // changed just before it was read (FileStatus::settled), or while it was.
  bool certain = false;
  FileStatus seen;  // kKindMissing when there was no file
  DatabaseCopy copy;
};

struct CallDatabaseState {
  // The file in use: chosen by the current band at start-up, then the file
  // of the last QSO looked up or appended.
  std::string file_name = kHfDatabaseFile;
  int line_count = 0;  // lines of that file, as the last read or append saw
  DatabaseFile hf, vhf;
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

// Start-up, after the parameters, rules and log: the file of the current
// band is read and counted, or created empty. A failure to read or create
// it ends the program with its runtime error.
void OpenCallDatabase();
// The line count, for the statistics column and the "DB" command.
int CallDatabaseLineCount();

// Looks the call up in the file of its kind (vhf: VHF.DAT and the whole
// locator; otherwise HF.DAT and multiplier_length characters), as it is
// now: a file another program changed is read again and recounted; that
// file becomes the one in use. Returns the value of every line whose first
// 21 characters contain the key, in file order. A missing file has no
// entries; a read error ends the program.
std::vector<std::string> LookupValues(const std::string& call, bool vhf);
// Appends DatabaseLine(call, text) with CR LF to the file of the band's kind
// and raises the line count; the file is not read for it. A file whose last
// line has no end gets one first; one holding a Ctrl-Z is rewritten as the
// text before it plus the new line, since a reader would never see a line
// behind it. A write error ends the program.
void AppendToDatabase(const std::string& call, const std::string& text,
                      int band);
// The lines of the file in use (as it is now) whose first 20 characters
// contain the text, cut to those 20 with control characters as blanks, in
// file order; none for an empty text.
std::vector<std::string> SearchLines(const std::string& text);
