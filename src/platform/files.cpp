#include "platform/files.h"

#include <signal.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/ascii_text.h"
#include "platform/exit_path.h"

namespace {

constexpr size_t kMaxPath = 4096;
constexpr size_t kChunk = 65536;
constexpr int kTempTries = 100;

// The state of the files module. The two paths are kept in plain buffers
// because the exit cleanup reads them from a signal handler.
struct FilesState {
  Files* files = nullptr;
  std::string directory = ".";
  unsigned temp_counter = 0;
  char temp_path[kMaxPath] = {};
  volatile sig_atomic_t temp_pending = 0;
  char lock_path[kMaxPath] = {};
  volatile sig_atomic_t lock_held = 0;
  int lock_handle = -1;
  uint64_t lock_device = 0, lock_inode = 0;  // the file locked
  bool lock_lost = false;  // the lock's name came to name another file
  // The contest directory's names as last listed, so that finding a name
  // without regard to case costs no listing of the directory on every
  // write. Listed again when a name the list gives is gone (another program
  // renamed or removed the file) and whenever the whole directory is
  // matched against a pattern.
  bool names_listed = false;
  std::vector<std::string> names;
  FileStatus listed_directory;  // the directory as it was when listed
};
FilesState FilesModule;

// Splits text into lines as it arrives, chunk by chunk, so a file is never
// held whole: CR LF, LF and CR each end a line, a Ctrl-Z ends the text.
struct LineSplitter {
  LineSplitter(std::vector<std::string>* out, size_t most_lines,
               size_t most_length)
      : lines(out), max_lines(most_lines), max_length(most_length) {}
  std::vector<std::string>* lines;
  size_t max_lines;
  size_t max_length;
  std::string line;
  // Tells an unfinished line from no line at all: after "a\n" it is false, so Finish adds no empty
  // line at the end.
  bool in_line = false;
  // Outlives the chunk, so a CR LF split between two reads still ends one line and not two.
  bool after_cr = false;
  bool done = false;

  void EndLine() {
    lines->push_back(line);
    line.clear();
    in_line = false;
    if (lines->size() >= max_lines)
      done = true;
  }
  void Feed(std::string_view chunk) {
    for (char c : chunk) {
      if (done)
        return;
      if (after_cr) {
        after_cr = false;
        if (c == '\n')
          continue;
      }
      if (c == '\x1a') {
        if (in_line)
          EndLine();
        done = true;
      } else if (c == '\r' || c == '\n') {
        EndLine();
        after_cr = c == '\r';
      } else {
        in_line = true;
        if (line.size() < max_length)
          line += c;
      }
    }
  }
  void Finish() {
    if (!done && in_line)
      EndLine();
  }
};

// The path as the messages show it: relative to the contest directory.
std::string Shown(const std::string& path) {
  const std::string& dir = FilesModule.directory;
  // The slash test keeps a sibling folder whole: with the directory "/logs", "/logs/A.DAT" is
  // shown as "A.DAT" but "/logs2/A.DAT" stays as it is.
  if (path.size() > dir.size() + 1 && path.compare(0, dir.size(), dir) == 0 &&
      path[dir.size()] == '/') {
    return path.substr(dir.size() + 1);
  }
  return path;
}

// The detail of a failure, for a message that names the file already:
// "op: detail", or "op OTHER: detail" when another file (a temporary) failed.
int Failed(int code, const char* op, const std::string& other,
           const std::string& detail, std::string* err) {
  if (err) {
    *err = std::string(op);
    if (!other.empty())
      *err += " " + Shown(other);
    *err += (err->empty() ? "" : ": ") + detail;
  }
  return code;
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos)
    return ".";
  if (slash == 0)
    return "/";
  return path.substr(0, slash);
}

bool WildMatch(const char* pat, const char* name) {
  for (; *pat; ++pat, ++name) {
    if (*pat == '*') {
      for (const char* rest = name;; ++rest) {
        if (WildMatch(pat + 1, rest))
          return true;
        if (!*rest)
          return false;
      }
    }
    if (!*name)
      return false;
    if (*pat != '?' && UpperAscii(*pat) != UpperAscii(*name)) {
      return false;
    }
  }
  return !*name;
}

// Refuses what is not a regular file before anything opens it: a FIFO
// would block the open, a device would be read without end.
int CheckKind(const FileStatus& st, std::string* err) {
  switch (st.kind) {
    case kKindMissing:
      return Failed(kErrFileNotFound, "", "", "not found", err);
    case kKindRegular:
      return kFileOk;
    case kKindDirectory:
      return Failed(kErrAccessDenied, "", "", "is a directory", err);
    default:
      return Failed(kErrAccessDenied, "", "", st.what, err);
  }
}

void CopyPath(char* buf, const std::string& path) {
  // Leaves room for the terminating zero.
  size_t n = std::min(path.size(), kMaxPath - 1);
  std::memcpy(buf, path.data(), n);
  buf[n] = '\0';
}

void ListNames() {
  Files* files = FilesModule.files;
  files->Status(FilesModule.directory, &FilesModule.listed_directory);
  FilesModule.names = files->List(FilesModule.directory);
  FilesModule.names_listed = true;
}

// Whether an entry may have come or gone since the listing: the directory's
// times move with every entry made, renamed or removed in it. A listing
// made while they could still stand (or of a directory that gave no status)
// is taken as out of date.
bool DirectoryChanged() {
  const FileStatus& then = FilesModule.listed_directory;
  if (then.kind != kKindDirectory || !then.settled)
    return true;
  FileStatus now;
  FilesModule.files->Status(FilesModule.directory, &now);
  return now.kind != kKindDirectory || now.inode != then.inode ||
         now.device != then.device || now.modified_ns != then.modified_ns ||
         now.changed_ns != then.changed_ns;
}

void ForgetNames() {
  FilesModule.names_listed = false;
  FilesModule.names.clear();
}

// The entry of the last listing that `wanted` names: an exact match wins
// over a case match; "" when there is none.
const std::string* ListedName(const std::string& wanted) {
  const std::string* found = nullptr;
  for (const std::string& entry : FilesModule.names) {
    if (strcasecmp(entry.c_str(), wanted.c_str()) != 0)
      continue;
    if (entry == wanted)
      return &entry;
    if (!found)
      found = &entry;
  }
  return found;
}

std::string NameOf(const std::string& path) {
  return path.substr(path.rfind('/') + 1);
}

// The program made a file at `path` of the contest directory.
void NoteCreated(const std::string& path) {
  if (FolderOf(path) != FilesModule.directory || !FilesModule.names_listed)
    return;
  std::string name = NameOf(path);
  const std::string* listed = ListedName(name);
  if (!listed || *listed != name)
    FilesModule.names.push_back(name);
}

void NoteRemoved(const std::string& path) {
  if (FolderOf(path) != FilesModule.directory)
    return;
  std::string name = NameOf(path);
  std::vector<std::string>& names = FilesModule.names;
  names.erase(std::remove(names.begin(), names.end(), name), names.end());
}

// The path of `name` with its status. A name not found where the last
// listing puts it is looked for in a new listing when the directory has
// changed since: another program may have renamed the file, or put one of
// that name in another case.
std::string FindContestFile(std::string_view name, FileStatus* st) {
  std::string path = ContestPath(name);
  FilesModule.files->Status(path, st);
  if (st->kind != kKindMissing)
    return path;
  if (!DirectoryChanged() && !ListedName(NameOf(path)))
    return path;
  ListNames();
  std::string again = ContestPath(name);
  if (again != path)
    FilesModule.files->Status(again, st);
  return again;
}

void FilesExitCleanup() {
  Files* files = FilesModule.files;
  if (!files)
    return;
  if (FilesModule.temp_pending) {
    FilesModule.temp_pending = 0;
    files->Remove(FilesModule.temp_path, nullptr);
  }
  if (FilesModule.lock_held) {
    // Removed while still held, so a copy that opened it meanwhile sees
    // that its file is gone and takes a new one; a lock file made by
    // another copy in its place stays.
    FilesModule.lock_held = 0;
    files->RemoveLock(FilesModule.lock_path, FilesModule.lock_handle);
  }
}

// A link that another user made is not followed for writing: in a shared
// folder it could lead to any file of the user's (his ~/.bashrc replaced by
// an export).
int RefuseForeignLink(const std::string& path, const FileStatus& st,
                      std::string* err) {
  if (st.foreign_link.empty())
    return kFileOk;
  std::string which =
      st.foreign_link == path
          ? std::string("is a link")
          : "leads through " + Shown(st.foreign_link) + ", a link";
  return Failed(kErrAccessDenied, "", "",
                which + " made by " + st.foreign_link_owner +
                    ", not by the user running the program; it is not "
                    "followed for writing",
                err);
}

// Run as root, a new file in a folder of another user's is given to him,
// as if he had made it: otherwise his next run could not write it.
void GiveToFolderOwner(int handle, const std::string& folder) {
  FileStatus st;
  FilesModule.files->Status(folder, &st);
  if (st.kind == kKindDirectory && st.owner != 0) {
    FilesModule.files->SetOwner(handle, st.owner, st.group);
  }
}

// Every write checks the lock first, so that a copy started after the lock
// file was removed never has a second writer beside it. *path is where the
// file of `name` is, *st its status: missing, or a regular file that no
// other user's link leads to.
int CheckBeforeWrite(std::string_view name, std::string* path, FileStatus* st,
                     std::string* err) {
  *path = FindContestFile(name, st);
  if (st->kind != kKindMissing && st->kind != kKindRegular) {
    return CheckKind(*st, err);
  }
  if (int rc = CheckContestLock(err))
    return rc;
  return RefuseForeignLink(*path, *st, err);
}

bool ProcessGone(const std::string& digits) {
  if (digits.empty() || digits.size() > 9)
    return false;
  pid_t pid = static_cast<pid_t>(std::strtol(digits.c_str(), nullptr, 10));
  return pid > 0 && kill(pid, 0) != 0 && errno == ESRCH;
}

// The writer's pid when `entry` is the name of a temporary file of
// `target_name` (TARGET.PID-N.tmp), else "".
std::string TemporaryOf(const std::string& entry,
                        const std::string& target_name) {
  size_t n = target_name.size();
  if (entry.size() < n + 8 || entry.compare(entry.size() - 4, 4, ".tmp") != 0 ||
      strncasecmp(entry.c_str(), target_name.c_str(), n) != 0 ||
      entry[n] != '.') {
    return "";
  }
  std::string rest = entry.substr(n + 1, entry.size() - n - 5);
  size_t dash = rest.find('-');
  bool digits = dash != std::string::npos && dash > 0 &&
                dash + 1 < rest.size() &&
                rest.find_first_not_of("0123456789-") == std::string::npos &&
                rest.find('-', dash + 1) == std::string::npos;
  return digits ? rest.substr(0, dash) : "";
}

// Removes the temporaries of the file at `target` in its folder; with
// `only_dead`, only those whose writer is gone.
void RemoveTemporariesOf(const std::string& target, bool only_dead) {
  Files* files = FilesModule.files;
  std::string folder = FolderOf(target);
  std::string name = target.substr(target.rfind('/') + 1);
  for (const std::string& entry : files->List(folder)) {
    std::string pid = TemporaryOf(entry, name);
    if (!pid.empty() && (!only_dead || ProcessGone(pid))) {
      files->Remove((folder + "/" + entry).c_str(), nullptr);
    }
  }
}

// Creates a temporary file of this process's own beside target.
int CreateTemp(const std::string& target, uint32_t mode, int* handle,
               std::string* err) {
  Files* files = FilesModule.files;
  int rc = kFileOk;
  for (int i = 0; i < kTempTries; ++i) {
    std::string tmp = target + "." + std::to_string(getpid()) + "-" +
                      std::to_string(++FilesModule.temp_counter) + ".tmp";
    // Marked before it exists, so a signal between the two cannot leave it.
    CopyPath(FilesModule.temp_path, tmp);
    FilesModule.temp_pending = 1;
    std::string detail;
    rc = files->Open(tmp, kOpenWrite | kOpenCreate | kOpenExclusive, mode,
                     handle, &detail);
    if (rc == kFileOk)
      return kFileOk;
    FilesModule.temp_pending = 0;
    if (rc != kFileExists)
      return Failed(rc, "create", tmp, detail, err);
  }
  return Failed(kErrWrite, "create", target + ".*.tmp",
                "no free temporary name", err);
}

int WriteAtEnd(std::string_view name, const uint64_t* offset,
               std::string_view data, std::string* err) {
  Files* files = FilesModule.files;
  FileStatus st;
  std::string path;
  if (int rc = CheckBeforeWrite(name, &path, &st, err))
    return rc;
  bool created = st.kind == kKindMissing;
  // The file the links name, opened without following one: a link put at
  // its name meanwhile is refused, not written through.
  std::string target = created ? path : files->Resolve(path);
  int flags = kOpenWrite | kOpenCreate | kOpenNoFollow;
  if (!offset)
    flags |= kOpenAppend;
  int handle = -1;
  std::string detail;
  int rc = files->Open(target, flags, 0666, &handle, &detail);
  if (rc != kFileOk)
    return Failed(rc, "open", "", detail, err);
  if (created)
    GiveToFolderOwner(handle, FolderOf(target));
  int64_t size = files->Size(handle);
  uint64_t old_size = static_cast<uint64_t>(size >= 0 ? size : st.size);
  rc = files->WriteAt(handle, offset ? *offset : old_size, data, &detail);
  if (rc != kFileOk) {
    // Part of the data may be on the disk: cut it off, so the file keeps
    // only whole records.
    files->Truncate(handle, old_size, nullptr);
    files->Flush(handle, nullptr);
    files->Close(handle, nullptr);
    return Failed(rc, "write", "", detail, err);
  }
  rc = files->Flush(handle, &detail);
  if (rc != kFileOk) {
    files->Truncate(handle, old_size, nullptr);
    files->Close(handle, nullptr);
    return Failed(rc, "write", "", detail, err);
  }
  rc = files->Close(handle, &detail);
  if (rc != kFileOk)
    return Failed(rc, "close", "", detail, err);
  // The new name is in the folder, which is flushed apart from the file.
  if (created) {
    NoteCreated(target);
    files->FlushDirectory(FolderOf(target));
  }
  return kFileOk;
}

}  // namespace

void FilesInit(Files* files) {
  if (files != FilesModule.files) {
    // What the old file system held is no handle of the new one.
    FilesModule.lock_handle = -1;
    FilesModule.lock_held = 0;
    FilesModule.temp_pending = 0;
  }
  FilesModule.files = files;
  ForgetNames();
  AddExitCleanup(FilesExitCleanup);
}

void FilesReset() {
  if (FilesModule.files && FilesModule.lock_handle >= 0) {
    FilesModule.files->Close(FilesModule.lock_handle, nullptr);
  }
  FilesModule.lock_held = 0;
  FilesModule.lock_lost = false;
  FilesModule.temp_pending = 0;
  FilesModule.lock_handle = -1;
  ForgetNames();
}

void FilesSetDirectory(const std::string& dir) {
  FilesModule.directory = dir;
  ForgetNames();
}
const std::string& FilesDirectory() {
  return FilesModule.directory;
}

std::string ContestPath(std::string_view name) {
  if (!FilesModule.names_listed)
    ListNames();
  std::string wanted(name);
  if (const std::string* listed = ListedName(wanted))
    return FilesModule.directory + "/" + *listed;
  return FilesModule.directory + "/" + wanted;
}

void ContestFileStatus(std::string_view name, FileStatus* st) {
  FindContestFile(name, st);
}

void PathStatus(const std::string& path, FileStatus* st) {
  FilesModule.files->Status(path, st);
}

// True for a directory or a device too, since only a missing entry counts as absent.
bool FileExists(std::string_view name) {
  FileStatus st;
  ContestFileStatus(name, &st);
  return st.kind != kKindMissing;
}

int64_t FileSize(std::string_view name) {
  FileStatus st;
  ContestFileStatus(name, &st);
  return st.kind == kKindMissing ? -1 : st.size;
}

int CheckContestFile(std::string_view name, bool writing, std::string* err) {
  Files* files = FilesModule.files;
  FileStatus st;
  std::string path = FindContestFile(name, &st);
  std::string detail;
  if (st.kind == kKindMissing) {
    if (!writing)
      return kFileOk;
    int rc = files->CanCreateIn(FilesModule.directory, &detail);
    return rc == kFileOk
               ? kFileOk
               : Failed(rc, "create", "",
                        "the folder takes no new file: " + detail, err);
  }
  if (int rc = CheckKind(st, err))
    return rc;
  if (writing) {
    if (int rc = RefuseForeignLink(path, st, err))
      return rc;
  }
  int handle = -1;
  int rc = files->Open(path, writing ? kOpenRead | kOpenWrite : kOpenRead, 0,
                       &handle, &detail);
  if (rc != kFileOk)
    return Failed(rc, "open", "", detail, err);
  files->Close(handle, nullptr);
  if (!writing)
    return kFileOk;
  // The exit writes a new file beside it and renames it over the old one.
  std::string folder = FolderOf(files->Resolve(path));
  rc = files->CanCreateIn(folder, &detail);
  return rc == kFileOk ? kFileOk
                       : Failed(rc, "replace", "",
                                "its folder takes no new file: " + detail, err);
}

int ReadWholeFile(std::string_view name, size_t max_bytes, std::string* data,
                  std::string* err) {
  Files* files = FilesModule.files;
  FileStatus st;
  std::string path = FindContestFile(name, &st);
  if (int rc = CheckKind(st, err))
    return rc;
  if (static_cast<uint64_t>(st.size) > max_bytes) {
    return Failed(kErrRead, "read", "",
                  std::to_string(st.size) + " bytes is more than the " +
                      std::to_string(max_bytes) + " it may hold",
                  err);
  }
  int handle = -1;
  std::string detail;
  int rc = files->Open(path, kOpenRead, 0, &handle, &detail);
  if (rc != kFileOk)
    return Failed(rc, "open", "", detail, err);
  data->clear();
  data->reserve(static_cast<size_t>(st.size));
  std::string buf(kChunk, '\0');
  for (;;) {
    size_t got = 0;
    rc = files->ReadAt(handle, data->size(), buf.data(), buf.size(), &got,
                       &detail);
    if (rc != kFileOk || got == 0)
      break;
    data->append(buf.data(), got);
    if (data->size() > max_bytes) {  // it grew since it was looked at
      rc = kErrRead;
      detail = "more than " + std::to_string(max_bytes) + " bytes";
      break;
    }
  }
  files->Close(handle, nullptr);
  return rc == kFileOk ? kFileOk : Failed(rc, "read", "", detail, err);
}

int ReadTextLines(std::string_view name, size_t max_lines,
                  size_t max_line_length, std::vector<std::string>* lines,
                  std::string* err) {
  Files* files = FilesModule.files;
  FileStatus st;
  std::string path = FindContestFile(name, &st);
  if (int rc = CheckKind(st, err))
    return rc;
  int handle = -1;
  std::string detail;
  int rc = files->Open(path, kOpenRead, 0, &handle, &detail);
  if (rc != kFileOk)
    return Failed(rc, "open", "", detail, err);
  lines->clear();
  LineSplitter splitter(lines, max_lines, max_line_length);
  std::string buf(kChunk, '\0');
  uint64_t offset = 0;
  while (!splitter.done) {
    size_t got = 0;
    rc = files->ReadAt(handle, offset, buf.data(), buf.size(), &got, &detail);
    if (rc != kFileOk || got == 0)
      break;
    offset += got;
    splitter.Feed(std::string_view(buf.data(), got));
  }
  splitter.Finish();
  files->Close(handle, nullptr);
  return rc == kFileOk ? kFileOk : Failed(rc, "read", "", detail, err);
}

int ReplaceFile(std::string_view name, std::string_view data,
                std::string* err) {
  Files* files = FilesModule.files;
  FileStatus st;
  std::string path;
  if (int rc = CheckBeforeWrite(name, &path, &st, err))
    return rc;
  bool existed = st.kind == kKindRegular;
  // A link is followed: the file it names is replaced in its own folder,
  // and the link stays.
  std::string target = existed ? files->Resolve(path) : path;
  int handle = -1;
  int rc = CreateTemp(target, existed ? 0600 : 0666, &handle, err);
  if (rc != kFileOk)
    return rc;
  std::string tmp = FilesModule.temp_path;
  // A data file has no business with set-user-id; the rest of the mode,
  // the group and the owner stay as they were (the owner changes back
  // first, since that clears set-group-id).
  if (existed) {
    files->SetOwner(handle, st.owner, st.group);
    files->SetModeAndGroup(handle, st.mode & 02777, st.group);
  } else {
    GiveToFolderOwner(handle, FolderOf(target));
  }
  std::string detail;
  const char* op = "write";
  rc = files->WriteAt(handle, 0, data, &detail);
  if (rc == kFileOk)
    rc = files->Flush(handle, &detail);
  int closed = files->Close(handle, rc == kFileOk ? &detail : nullptr);
  if (rc == kFileOk)
    rc = closed;
  if (rc == kFileOk) {
    op = "rename";
    rc = files->Rename(tmp, target, &detail);
  }
  if (rc != kFileOk) {
    files->Remove(tmp.c_str(), nullptr);
    FilesModule.temp_pending = 0;
    return Failed(rc, op, tmp, detail, err);
  }
  FilesModule.temp_pending = 0;
  if (!existed)
    NoteCreated(target);
  files->FlushDirectory(FolderOf(target));
  return kFileOk;
}

int WriteFileAt(std::string_view name, uint64_t offset, std::string_view data,
                std::string* err) {
  return WriteAtEnd(name, &offset, data, err);
}

int AppendToFile(std::string_view name, std::string_view data,
                 std::string* err) {
  return WriteAtEnd(name, nullptr, data, err);
}

int RemoveFile(std::string_view name, std::string* err) {
  std::string path = ContestPath(name);
  if (int rc = CheckContestLock(err))
    return rc;
  std::string detail;
  int rc = FilesModule.files->Remove(path.c_str(), &detail);
  if (rc == kErrFileNotFound) {
    ListNames();  // renamed meanwhile
    path = ContestPath(name);
    rc = FilesModule.files->Remove(path.c_str(), &detail);
  }
  if (rc == kFileOk)
    NoteRemoved(path);
  return rc == kFileOk ? kFileOk : Failed(rc, "delete", "", detail, err);
}

int LockContest(std::string_view name, std::string* err) {
  Files* files = FilesModule.files;
  FileStatus st;
  std::string path = FindContestFile(name, &st);
  if (int rc = RefuseForeignLink(path, st, err))
    return rc;
  int handle = -1;
  std::string holder, detail;
  int rc = files->Lock(path, &handle, &holder, &detail);
  if (rc == kFileLocked) {
    // Only the process number's digits: the file is anyone's to write, and
    // the message goes to the terminal.
    size_t digits = 0;
    while (digits < holder.size() && digits < 10 && holder[digits] >= '0' &&
           holder[digits] <= '9') {
      ++digits;
    }
    if (err) {
      *err = Shown(path) + ": proces " +
             (digits == 0 ? std::string("?") : holder.substr(0, digits));
    }
    return rc;
  }
  if (rc != kFileOk)
    return Failed(rc, "lock", "", detail, err);
  std::string pid = std::to_string(getpid());
  files->Truncate(handle, 0, nullptr);
  files->WriteAt(handle, 0, pid, nullptr);
  // A lock file that SIGKILL leaves must not be root's, or the operator's
  // next run could not open it.
  GiveToFolderOwner(handle, FolderOf(path));
  files->Status(path, &st);
  CopyPath(FilesModule.lock_path, path);
  FilesModule.lock_handle = handle;
  FilesModule.lock_device = st.device;
  FilesModule.lock_inode = st.inode;
  FilesModule.lock_lost = false;
  FilesModule.lock_held = 1;
  return kFileOk;
}

int CheckContestLock(std::string* err) {
  std::string path = FilesModule.lock_path;
  if (!FilesModule.lock_lost && FilesModule.lock_held) {
    FileStatus st;
    FilesModule.files->Status(path, &st);
    if (st.kind != kKindRegular || st.device != FilesModule.lock_device ||
        st.inode != FilesModule.lock_inode) {
      // For good: a copy may have started meanwhile and be writing, and
      // the file at the name now is not ours to remove at exit.
      FilesModule.lock_lost = true;
      FilesModule.lock_held = 0;
    }
  }
  if (!FilesModule.lock_lost)
    return kFileOk;
  return Failed(kErrAccessDenied, "", "",
                "the lock file " + Shown(path) +
                    " was removed or replaced while the program ran, so "
                    "another copy may have opened this contest; nothing more "
                    "is written",
                err);
}

// Splits text already in memory by the same rules as ReadTextLines, but without limits. Empty text
// gives no lines.
std::vector<std::string> SplitTextLines(std::string_view data) {
  std::vector<std::string> lines;
  LineSplitter splitter(&lines, SIZE_MAX, SIZE_MAX);
  splitter.Feed(data);
  splitter.Finish();
  return lines;
}

std::vector<std::string> MatchingNames(std::string_view pattern) {
  std::vector<std::string> names;
  std::string pat(pattern);
  ListNames();
  for (const std::string& entry : FilesModule.names) {
    if (WildMatch(pat.c_str(), entry.c_str()))
      names.push_back(entry);
  }
  std::sort(names.begin(), names.end());
  return names;
}

void RemoveStaleTemporaries(std::string_view base_name,
                            const std::vector<std::string>& shared_names) {
  Files* files = FilesModule.files;
  std::string base(base_name);
  for (const std::string& entry : MatchingNames(base + ".*.*-*.tmp")) {
    // What follows the extension is the writer's pid, "-" and a count.
    std::string target = entry.substr(0, entry.find('.', base.size() + 1));
    if (!TemporaryOf(entry, target).empty()) {
      std::string path = FilesModule.directory + "/" + entry;
      if (files->Remove(path.c_str(), nullptr) == kFileOk)
        NoteRemoved(path);
    }
  }
  // The files that links name are replaced in their own folders, where the
  // temporaries stay; no lock guards those folders.
  std::vector<std::string> names = MatchingNames(base + ".*");
  for (const std::string& shared : shared_names) {
    std::string path = ContestPath(shared);
    RemoveTemporariesOf(path, true);
    names.push_back(path.substr(path.rfind('/') + 1));
  }
  for (const std::string& entry : names) {
    std::string path = FilesModule.directory + "/" + entry;
    std::string target = files->Resolve(path);
    if (target != path)
      RemoveTemporariesOf(target, true);
  }
}

uint64_t FreeSpaceBytes() {
  return FilesModule.files->FreeSpace(FilesModule.directory);
}
