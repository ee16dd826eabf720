#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/exit_path.h"

namespace {

std::string directory = ".";

int Fail(int err, bool writing, const char* op, std::string* out) {
  if (out) *out = std::string(op) + ": " + std::strerror(err);
  return RuntimeCodeForErrno(err, writing);
}

bool WildMatch(const char* pat, const char* name) {
  for (; *pat; ++pat, ++name) {
    if (*pat == '*') {
      for (const char* rest = name;; ++rest) {
        if (WildMatch(pat + 1, rest)) return true;
        if (!*rest) return false;
      }
    }
    if (!*name) return false;
    if (*pat != '?' && toupper(static_cast<unsigned char>(*pat)) !=
                           toupper(static_cast<unsigned char>(*name))) {
      return false;
    }
  }
  return !*name;
}

int WriteAll(int fd, std::string_view data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += n;
  }
  return 0;
}

}  // namespace

void FilesSetDirectory(const std::string& dir) { directory = dir; }
const std::string& FilesDirectory() { return directory; }

int RuntimeCodeForErrno(int err, bool writing) {
  switch (err) {
    case ENOENT:
      return kErrFileNotFound;
    case ENOTDIR:
      return kErrPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return kErrAccessDenied;
    default:
      return writing ? kErrWrite : kErrRead;
  }
}

std::string ContestPath(std::string_view name) {
  std::string wanted(name);
  if (DIR* d = opendir(directory.c_str())) {
    std::string exact;
    while (dirent* e = readdir(d)) {
      if (strcasecmp(e->d_name, wanted.c_str()) == 0) {
        exact = e->d_name;
        if (exact == wanted) break;  // an exact match wins over a case match
      }
    }
    closedir(d);
    if (!exact.empty()) wanted = exact;
  }
  return directory + "/" + wanted;
}

bool FileExists(std::string_view name) {
  struct stat st;
  return stat(ContestPath(name).c_str(), &st) == 0;
}

int64_t FileSize(std::string_view name) {
  struct stat st;
  if (stat(ContestPath(name).c_str(), &st) != 0) return -1;
  return st.st_size;
}

int ReadWholeFile(std::string_view name, std::string* data, std::string* err) {
  int fd = open(ContestPath(name).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Fail(errno, false, "open", err);
  data->clear();
  char buf[65536];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      close(fd);
      return Fail(e, false, "read", err);
    }
    if (n == 0) break;
    data->append(buf, n);
  }
  close(fd);
  return kFileOk;
}

int ReplaceFile(std::string_view name, std::string_view data,
                std::string* err) {
  std::string path = ContestPath(name);
  std::string tmp = path + ".tmp";
  int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return Fail(errno, true, "create", err);
  int e = WriteAll(fd, data);
  if (e == 0 && fsync(fd) != 0) e = errno;
  if (close(fd) != 0 && e == 0) e = errno;
  if (e == 0 && rename(tmp.c_str(), path.c_str()) != 0) e = errno;
  if (e != 0) {
    unlink(tmp.c_str());
    return Fail(e, true, "write", err);
  }
  // The rename itself reaches the disk with the directory.
  int dfd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    fsync(dfd);
    close(dfd);
  }
  return kFileOk;
}

int WriteAt(std::string_view name, uint64_t offset, std::string_view data,
            std::string* err) {
  int fd = open(ContestPath(name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC,
                0644);
  if (fd < 0) return Fail(errno, true, "open", err);
  int e = 0;
  size_t done = 0;
  while (e == 0 && done < data.size()) {
    ssize_t n = pwrite(fd, data.data() + done, data.size() - done,
                       offset + done);
    if (n < 0 && errno != EINTR) e = errno;
    if (n > 0) done += n;
  }
  if (e == 0 && fdatasync(fd) != 0) e = errno;
  if (close(fd) != 0 && e == 0) e = errno;
  return e == 0 ? kFileOk : Fail(e, true, "write", err);
}

int AppendToFile(std::string_view name, std::string_view data,
                 std::string* err) {
  int fd = open(ContestPath(name).c_str(),
                O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return Fail(errno, true, "open", err);
  int e = WriteAll(fd, data);
  if (e == 0 && fdatasync(fd) != 0) e = errno;
  if (close(fd) != 0 && e == 0) e = errno;
  return e == 0 ? kFileOk : Fail(e, true, "write", err);
}

int RemoveFile(std::string_view name, std::string* err) {
  if (unlink(ContestPath(name).c_str()) != 0) {
    return Fail(errno, true, "delete", err);
  }
  return kFileOk;
}

std::vector<std::string> SplitTextLines(std::string_view data) {
  std::vector<std::string> lines;
  size_t end = data.find('\x1a');
  if (end != std::string_view::npos) data = data.substr(0, end);
  size_t pos = 0;
  while (pos < data.size()) {
    size_t nl = data.find('\n', pos);
    std::string_view line = data.substr(
        pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    if (nl == std::string_view::npos) break;
    pos = nl + 1;
  }
  return lines;
}

std::vector<std::string> MatchingNames(std::string_view pattern) {
  std::vector<std::string> names;
  std::string pat(pattern);
  if (DIR* d = opendir(directory.c_str())) {
    while (dirent* e = readdir(d)) {
      if (WildMatch(pat.c_str(), e->d_name)) names.push_back(e->d_name);
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

uint64_t FreeSpaceBytes() {
  struct statvfs st;
  if (statvfs(directory.c_str(), &st) != 0) return 0;
  return static_cast<uint64_t>(st.f_bavail) * st.f_frsize;
}
