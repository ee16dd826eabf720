// Contest files: names looked up in the contest directory without regard to
// case, as DOS did; whole files replaced atomically; records written in
// place and flushed; text read with CR LF or LF up to a Ctrl-Z.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Result codes: 0 is success, the others are the runtime error numbers of
// platform/exit_path.h (2 not found, 3 path not found, 5 access denied, 100
// read error, 101 write error).
enum FileResult { kFileOk = 0 };

// The directory that holds the contest files ("." in the program; tests use
// a temporary one).
void FilesSetDirectory(const std::string& dir);
const std::string& FilesDirectory();

// The path of `name` in the contest directory: an existing entry whose name
// matches without regard to case, else the name as given. `name` must be a
// plain file name (no "/").
std::string ContestPath(std::string_view name);
bool FileExists(std::string_view name);

int ReadWholeFile(std::string_view name, std::string* data,
                  std::string* err = nullptr);
// Writes a temporary file beside the target, flushes it to disk and renames
// it over the target, so a crash leaves either the old or the new file.
int ReplaceFile(std::string_view name, std::string_view data,
                std::string* err = nullptr);
// Writes data at byte offset of the file (created when missing) and flushes
// it to disk before returning.
int WriteAt(std::string_view name, uint64_t offset, std::string_view data,
            std::string* err = nullptr);
int AppendToFile(std::string_view name, std::string_view data,
                 std::string* err = nullptr);
int RemoveFile(std::string_view name, std::string* err = nullptr);
// Size in bytes, or -1 when missing.
int64_t FileSize(std::string_view name);

// Lines of a text file: CR LF or LF ends a line, a Ctrl-Z ends the text; a
// last line without an end counts.
std::vector<std::string> SplitTextLines(std::string_view data);

// Names in the contest directory matching a DOS pattern ("*" any run, "?"
// one character) without regard to case, sorted, "." and ".." included when
// they match.
std::vector<std::string> MatchingNames(std::string_view pattern);
// Free space of the contest directory's file system in bytes.
uint64_t FreeSpaceBytes();

// The runtime error number for an errno value.
int RuntimeCodeForErrno(int err, bool writing);
