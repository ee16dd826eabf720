// Contest files: names looked up in the contest directory without regard to
// case, as DOS did; whole files replaced atomically through a temporary file
// of their own; records written in place and flushed; text read line by line
// (CR LF, LF or CR alone ends a line, a Ctrl-Z ends the text). Every
// operation goes through the `Files` seam: `LinuxFiles` in the program,
// `MemoryFiles` (which can be told to fail) in tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Result codes: 0 is success, the others are the runtime error numbers of
// platform/exit_path.h (2 not found, 3 path not found, 5 access denied, 100
// read error, 101 write error), kFileExists (an exclusive create found the
// name taken) and kFileLocked (another process holds the lock).
enum FileResult { kFileOk = 0, kFileLocked = 1, kFileExists = 80 };

enum FileKind {
  kKindMissing = 0,
  kKindRegular = 1,
  kKindDirectory = 2,
  kKindOther = 3,    // a FIFO, a device, a socket
  kKindBadLink = 4,  // a link that does not resolve (dangling or a loop)
};

struct FileStatus {
  FileKind kind = kKindMissing;
  int64_t size = 0;
  uint32_t mode = 0;               // permission bits
  uint32_t owner = 0;              // user id
  uint32_t group = 0;              // group id
  uint64_t device = 0, inode = 0;  // the same pair is the same file
  std::string what;  // for kKindOther and kKindBadLink: what it is
  // When the data and when the file last changed, in nanoseconds since 1970.
  int64_t modified_ns = 0, changed_ns = 0;
  // False while the change is so recent that the file system's clock may
  // still stand at the time it gave it: a further change, of the same size,
  // could then leave every field above as it is.
  bool settled = true;
  // The first link on the way to the file that neither the user running
  // the program nor root made ("" when none), and who made it ("nobody (uid
  // 65534)"). Such a link is never followed for writing: in a folder that
  // others can write to, it could point at any file of the user's.
  std::string foreign_link, foreign_link_owner;
};

enum OpenFlags {
  kOpenRead = 1,
  kOpenWrite = 2,
  kOpenCreate = 4,     // with kOpenWrite: create when missing
  kOpenExclusive = 8,  // with kOpenCreate: fail when it exists
  kOpenAppend = 16,    // with kOpenWrite: every write goes to the end
  kOpenNoFollow = 32,  // a link at the path is refused, not followed
};

// The file system seam. Paths are whole paths (directory, "/", name). Every
// operation returns a FileResult and may put what went wrong into *err
// (which may be null); the Linux side maps errno in one place.
struct Files {
  virtual ~Files() = default;
  // Kind, size, mode and group of `path`, links followed. Never fails: a
  // path that cannot be looked up is kKindMissing.
  virtual void Status(const std::string& path, FileStatus* st) = 0;
  // The path of the file `path` finally names, links followed (`path`
  // itself when it is no link or does not exist).
  virtual std::string Resolve(const std::string& path) = 0;
  // Opens a regular file; never blocks (a FIFO is refused, not waited on).
  // New files get `mode` less the umask.
  virtual int Open(const std::string& path, int flags, uint32_t mode,
                   int* handle, std::string* err) = 0;
  // Reads up to `size` bytes at `offset`; *got is 0 at the end.
  virtual int ReadAt(int handle, uint64_t offset, char* buf, size_t size,
                     size_t* got, std::string* err) = 0;
  // Writes all of `data` at `offset` (at the end on a handle opened with
  // kOpenAppend), or fails (part of it may be written).
  virtual int WriteAt(int handle, uint64_t offset, std::string_view data,
                      std::string* err) = 0;
  // The size of the open file; -1 when it cannot be told.
  virtual int64_t Size(int handle) = 0;
  virtual int Truncate(int handle, uint64_t size, std::string* err) = 0;
  // Flushes the file's data to the disk.
  virtual int Flush(int handle, std::string* err) = 0;
  // Best effort: a group the user may not give is left as it is.
  virtual void SetModeAndGroup(int handle, uint32_t mode, uint32_t group) = 0;
  // Gives the file to `owner` and `group` when the program runs as root
  // (only root may), so that a run as root leaves the operator's files his;
  // does nothing for any other user. Best effort.
  virtual void SetOwner(int handle, uint32_t owner, uint32_t group) = 0;
  virtual int Close(int handle, std::string* err) = 0;
  virtual int Rename(const std::string& from, const std::string& to,
                     std::string* err) = 0;
  // Removes a file; safe in a signal handler when err is null.
  virtual int Remove(const char* path, std::string* err) = 0;
  // Flushes a directory, so that a rename in it reaches the disk.
  virtual void FlushDirectory(const std::string& dir) = 0;
  // Whether a new file may be made in `dir`.
  virtual int CanCreateIn(const std::string& dir, std::string* err) = 0;
  // The names in `dir`, "." and ".." included, in no order.
  virtual std::vector<std::string> List(const std::string& dir) = 0;
  virtual uint64_t FreeSpace(const std::string& dir) = 0;
  // Takes an exclusive lock that ends with the process, on `path` (created
  // when missing). kFileLocked when another process holds it; *holder then
  // gets what the holder wrote into the file (WriteAt on the handle).
  virtual int Lock(const std::string& path, int* handle, std::string* holder,
                   std::string* err) = 0;
  // Removes the lock file at `path` only while it is still the file that
  // `handle` locked, so that a lock file another copy made in its place
  // stays; safe in a signal handler.
  virtual void RemoveLock(const char* path, int handle) = 0;
};

// Installs the file system used by every operation below and the exit
// cleanup that removes a temporary file not yet renamed and the contest
// lock. REQUIRES: files outlives its use.
void FilesInit(Files* files);
// Forgets the temporary file and releases the lock; the file system and
// the directory stay as they were set.
void FilesReset();

// The directory that holds the contest files ("." in the program; tests use
// a temporary one).
void FilesSetDirectory(const std::string& dir);
const std::string& FilesDirectory();

// The path of `name` in the contest directory: an existing entry whose name
// matches without regard to case, else the name as given. `name` must be a
// plain file name (no "/").
std::string ContestPath(std::string_view name);
void ContestFileStatus(std::string_view name, FileStatus* st);
// The status of any path (not only the contest directory's).
void PathStatus(const std::string& path, FileStatus* st);
bool FileExists(std::string_view name);
// Size in bytes, or -1 when missing.
int64_t FileSize(std::string_view name);

// Whether the file may be read (when it exists) and, with `writing`, be
// written in place and replaced at exit: anything that is not a regular
// file or a link to one is refused (for writing also a link another user
// made), an existing file must open for writing
// and its folder must take a new file; a missing one needs the contest
// directory to take it. The file is not changed.
int CheckContestFile(std::string_view name, bool writing, std::string* err);

// Reads the whole file when it holds at most max_bytes (a longer file is
// refused from its size, kErrRead).
int ReadWholeFile(std::string_view name, size_t max_bytes, std::string* data,
                  std::string* err = nullptr);
// Reads a text file line by line: at most max_lines lines (the rest is not
// read), each cut to max_line_length characters.
int ReadTextLines(std::string_view name, size_t max_lines,
                  size_t max_line_length, std::vector<std::string>* lines,
                  std::string* err = nullptr);
// Every writer below refuses (kErrAccessDenied) a link that another user
// made (FileStatus::foreign_link), and, once the contest's lock file is no
// longer the one this program locked, any write at all: another copy may
// then be writing the same contest.
//
// Writes a temporary file of its own beside the target (beside the file a
// link names), flushes it and renames it over the target, so a crash leaves
// either the old or the new file. The new file keeps the old one's mode,
// group and (run as root) owner; a file new to a folder of another user's
// is given to him when root makes it. On failure the old file is untouched
// and the temporary removed.
int ReplaceFile(std::string_view name, std::string_view data,
                std::string* err = nullptr);
// Writes data at byte offset of the file (created when missing) and flushes
// it before returning. A failed write leaves the file's length as it was.
int WriteFileAt(std::string_view name, uint64_t offset, std::string_view data,
                std::string* err = nullptr);
// Adds data at the end of the file (created when missing), also when
// another process appends to it meanwhile, and flushes it; a failed write
// leaves the file's length as it was. A file created by either writer has
// its folder flushed too, so that its name survives a crash.
int AppendToFile(std::string_view name, std::string_view data,
                 std::string* err = nullptr);

// Removes the file.
int RemoveFile(std::string_view name, std::string* err = nullptr);

// Locks the contest whose lock file is `name`; the kernel drops the lock
// when the process ends, and the exit cleanup removes the file. A refusal
// (kFileLocked, *err naming the holder by the digits of its process
// number) changes no file.
int LockContest(std::string_view name, std::string* err);
// Whether the lock file is still the file this program locked. Once it is
// not (removed, or replaced by another copy's), the writers refuse every
// write, *err saying why, and the exit leaves the file at the lock's name.
// kFileOk also when no lock is held.
int CheckContestLock(std::string* err);
// Removes the temporary files that a killed run left (NAME.PID-N.tmp;
// SIGKILL gives no chance to clean up): in the contest directory beside
// the files of contest `base_name`, and beside the file that a link among
// them, or among `shared_names` (files other contests write too), names
// in its own folder; those of another folder, and those of `shared_names`,
// only when the process that made them is gone. REQUIRES: the contest's
// lock is held, so no other copy is writing its files.
void RemoveStaleTemporaries(std::string_view base_name,
                            const std::vector<std::string>& shared_names = {});

// Lines of a text: CR LF, LF or CR ends a line, a Ctrl-Z ends the text; a
// last line without an end counts.
std::vector<std::string> SplitTextLines(std::string_view data);

// Names in the contest directory matching a DOS pattern ("*" any run, "?"
// one character) without regard to case, sorted, "." and ".." included when
// they match.
std::vector<std::string> MatchingNames(std::string_view pattern);
// Free space of the contest directory's file system in bytes.
uint64_t FreeSpaceBytes();
