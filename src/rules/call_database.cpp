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
#include "rules/contest_rules.h"

CallDatabaseState CallDatabase;

void CallDatabaseReset() {
  CallDatabase = CallDatabaseState{};
}

namespace {

constexpr int kMaxCallLength = 14;
// Three million lines of at most 22 bytes: far beyond any real database.
// The whole file is held in memory with its index, so a bigger (or a
// sparse, hostile) file would take its size and more; it is refused from
// its size instead.
constexpr size_t kMaxDatabaseBytes = size_t{64} << 20;

bool SameStatus(const FileStatus& a, const FileStatus& b) {
  return a.kind == b.kind && a.size == b.size && a.device == b.device &&
         a.inode == b.inode && a.modified_ns == b.modified_ns &&
         a.changed_ns == b.changed_ns;
}

DatabaseFile* FileOf(bool vhf) {
  return vhf ? &CallDatabase.vhf : &CallDatabase.hf;
}

// Reads the file whole. Any failure ends the program: the database could
// not be trusted to take the next entry either.
void ReadDatabase(const std::string& name, DatabaseFile* file) {
  FileStatus before, after;
  ContestFileStatus(name, &before);
  std::string data, err;
  int rc = ReadWholeFile(name, kMaxDatabaseBytes, &data, &err);
  if (rc != kFileOk)
    RuntimeError(rc, name, err);
  ContestFileStatus(name, &after);
  // A copy read again because its status could not be trusted is mostly
  // the same text; its index then stays.
  if (!file->read || data != file->copy.data)
    FillDatabaseCopy(&file->copy, std::move(data));
  file->read = true;
  file->certain = SameStatus(before, after) && after.settled &&
                  after.size == static_cast<int64_t>(file->copy.data.size());
  file->seen = after;
}

// Brings the copy up to the file as it is now: one status, and a read only
// when it differs from the one the copy was taken at (or that one could
// not tell). A missing file has no lines.
DatabaseFile* CurrentFile(bool vhf) {
  DatabaseFile* file = FileOf(vhf);
  const char* name = DatabaseFileFor(vhf);
  FileStatus now;
  ContestFileStatus(name, &now);
  if (now.kind == kKindMissing) {
    if (!file->read || file->seen.kind != kKindMissing)
      FillDatabaseCopy(&file->copy, "");
    file->read = file->certain = true;
    file->seen = now;
  } else if (!file->read || !file->certain || !SameStatus(now, file->seen)) {
    ReadDatabase(name, file);
  }
  return file;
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

void OpenCallDatabase() {
  bool vhf = IsVhfBand(Current.current_band);
  UseFile(vhf);
  const std::string& name = CallDatabase.file_name;
  if (!FileExists(name)) {
    std::string err;
    int rc = AppendToFile(name, "", &err);
    if (rc != kFileOk)
      RuntimeError(rc, name, err);
  }
  CallDatabase.line_count = DatabaseCopyLines(CurrentFile(vhf)->copy);
}

int CallDatabaseLineCount() {
  return CallDatabase.line_count;
}

std::vector<std::string> LookupValues(const std::string& call, bool vhf) {
  UseFile(vhf);
  const DatabaseCopy& copy = CurrentFile(vhf)->copy;
  std::vector<uint32_t> hits;
  FindInDatabaseCopy(copy, DatabaseKey(call), &hits);
  CallDatabase.line_count = DatabaseCopyLines(copy);
  int value_length = vhf ? kDatabaseValueLength : Rules.multiplier_length;
  std::vector<std::string> values;
  values.reserve(hits.size());
  for (uint32_t line : hits) {
    values.push_back(DatabaseValue(
        DatabaseCopyLine(copy, line, kLookupLineLength), call, value_length));
  }
  return values;
}

void AppendToDatabase(const std::string& call, const std::string& text,
                      int band) {
  bool vhf = IsVhfBand(band);
  UseFile(vhf);
  const std::string& name = CallDatabase.file_name;
  DatabaseFile* file = CurrentFile(vhf);
  DatabaseCopy& copy = file->copy;
  std::string entry = DatabaseLine(call, text) + "\r\n";
  if (copy.last_line_open)
    entry.insert(0, "\r\n");
  std::string err;
  int rc;
  if (copy.visible < copy.data.size()) {
    rc = ReplaceFile(name, copy.data.substr(0, copy.visible) + entry, &err);
  } else {
    rc = AppendToFile(name, entry, &err);
  }
  if (rc != kFileOk)
    RuntimeError(rc, name, err);
  AppendToDatabaseCopy(&copy, entry);
  CallDatabase.line_count = DatabaseCopyLines(copy);
  // The file now ends as the copy does, unless another program wrote to it
  // meanwhile: then its size tells, and the next use reads it again. The
  // status is trusted although the append has only just changed the file:
  // only another writer rewriting it in place, to the same size and within
  // the same tick of the file system's clock as the append, would go
  // unseen; other programs add lines or save the file anew.
  FileStatus now;
  ContestFileStatus(name, &now);
  file->seen = now;
  file->certain = true;
  if (now.size != static_cast<int64_t>(copy.data.size()))
    file->read = false;
}

std::vector<std::string> SearchLines(const std::string& text) {
  std::vector<std::string> lines;
  const DatabaseCopy& copy =
      CurrentFile(CallDatabase.file_name == kVhfDatabaseFile)->copy;
  for (int i = 0; i < DatabaseCopyLines(copy) && !text.empty(); ++i) {
    std::string_view line = DatabaseCopyLine(copy, i, kSearchLineLength);
    if (line.find(text) != std::string_view::npos)
      lines.push_back(Printable(line));
  }
  return lines;
}
