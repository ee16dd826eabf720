#include "platform/files_linux.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/exit_path.h"

namespace {

constexpr int kLockTries = 10;
// As many links as the kernel follows on one path.
constexpr int kMaxLinkHops = 40;

int Fail(int err, bool writing, std::string* out) {
  if (out)
    *out = std::strerror(err);
  return RuntimeCodeForErrno(err, writing);
}

const char* KindText(mode_t mode) {
  if (S_ISFIFO(mode))
    return "is a FIFO, not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode))
    return "is a device, not a file";
  if (S_ISSOCK(mode))
    return "is a socket, not a file";
  return "is not a regular file";
}

int64_t Nanoseconds(const timespec& t) {
  return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// File times come from the kernel's coarse clock, which moves on once a
// jiffy (10 ms at the slowest); FAT keeps them to 2 s. A change older than
// that, by the precise clock, cannot share its time with a later one.
constexpr int64_t kTimeStepNs = 50000000;
constexpr int64_t kFatTimeStepNs = 2000000000;
constexpr long kFatMagic = 0x4d44;

bool Settled(const std::string& path, int64_t changed_ns) {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  int64_t age = Nanoseconds(now) - changed_ns;
  if (age > kFatTimeStepNs)
    return true;
  if (age <= kTimeStepNs)
    return false;
  struct statfs fs;
  return statfs(path.c_str(), &fs) == 0 && fs.f_type != kFatMagic;
}

std::string UserText(uid_t uid) {
  std::string id = "uid " + std::to_string(uid);
  passwd entry, *found = nullptr;
  char buf[1024];
  if (getpwuid_r(uid, &entry, buf, sizeof buf, &found) == 0 && found) {
    return std::string(found->pw_name) + " (" + id + ")";
  }
  return id;
}

// Walks the links from `path` as open(2) would follow them at the last
// name, and notes the first one that neither this user nor root made: the
// kernel's own protection of sticky folders, for every folder.
void FindForeignLink(const std::string& path, FileStatus* st) {
  std::string at = path;
  uid_t me = geteuid();
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat s;
    if (lstat(at.c_str(), &s) != 0 || !S_ISLNK(s.st_mode))
      return;
    if (s.st_uid != me && s.st_uid != 0) {
      st->foreign_link = at;
      st->foreign_link_owner = UserText(s.st_uid);
      return;
    }
    char target[PATH_MAX];
    ssize_t n = readlink(at.c_str(), target, sizeof target - 1);
    if (n <= 0)
      return;
    target[n] = '\0';
    if (target[0] == '/') {
      at = target;
    } else {
      size_t slash = at.rfind('/');
      at = (slash == std::string::npos ? std::string()
                                       : at.substr(0, slash + 1)) +
           target;
    }
  }
}

}  // namespace

// Errors without a case of their own depend on the direction: a full disk (ENOSPC) while writing
// gives kErrWrite, an EIO while reading gives kErrRead.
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
    case ELOOP:
    case ENXIO:
      return kErrAccessDenied;
    case EEXIST:
      return kFileExists;
    default:
      return writing ? kErrWrite : kErrRead;
  }
}

void LinuxFiles::Status(const std::string& path, FileStatus* st) {
  *st = FileStatus{};
  FindForeignLink(path, st);
  struct stat s;
  if (stat(path.c_str(), &s) != 0) {
    int e = errno;
    struct stat link;
    if (e == ELOOP) {
      st->kind = kKindBadLink;
      st->what = "is a link that loops";
    } else if (e == ENOENT && lstat(path.c_str(), &link) == 0) {
      st->kind = kKindBadLink;
      st->what = "is a link to a file that does not exist";
    } else if (e != ENOENT && e != ENOTDIR) {
      st->kind = kKindOther;
      st->what = std::string("cannot be looked up: ") + std::strerror(e);
    }
    return;
  }
  st->size = s.st_size;
  st->mode = s.st_mode & 07777;
  st->owner = s.st_uid;
  st->group = s.st_gid;
  st->device = s.st_dev;
  st->inode = s.st_ino;
  st->modified_ns = Nanoseconds(s.st_mtim);
  st->changed_ns = Nanoseconds(s.st_ctim);
  st->settled = Settled(path, std::max(st->modified_ns, st->changed_ns));
  if (S_ISREG(s.st_mode)) {
    st->kind = kKindRegular;
  } else if (S_ISDIR(s.st_mode)) {
    st->kind = kKindDirectory;
  } else {
    st->kind = kKindOther;
    st->what = KindText(s.st_mode);
  }
}

std::string LinuxFiles::Resolve(const std::string& path) {
  struct stat s;
  if (lstat(path.c_str(), &s) != 0 || !S_ISLNK(s.st_mode))
    return path;
  char real[PATH_MAX];
  if (!realpath(path.c_str(), real))
    return path;
  return real;
}

int LinuxFiles::Open(const std::string& path, int flags, uint32_t mode,
                     int* handle, std::string* err) {
  bool writing = flags & kOpenWrite;
  int how = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  if (writing)
    how |= (flags & kOpenRead) ? O_RDWR : O_WRONLY;
  if (flags & kOpenCreate)
    how |= O_CREAT;
  if (flags & kOpenExclusive)
    how |= O_EXCL;
  if (flags & kOpenAppend)
    how |= O_APPEND;
  if (flags & kOpenNoFollow)
    how |= O_NOFOLLOW;
  int fd = open(path.c_str(), how, static_cast<mode_t>(mode));
  if (fd < 0)
    return Fail(errno, writing, err);
  struct stat s {};
  if (fstat(fd, &s) != 0 || !S_ISREG(s.st_mode)) {
    close(fd);
    if (err)
      *err = KindText(s.st_mode);
    return kErrAccessDenied;
  }
  // The non-blocking open only keeps a FIFO from hanging it; the file
  // itself is used as usual.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  *handle = fd;
  return kFileOk;
}

int LinuxFiles::ReadAt(int handle, uint64_t offset, char* buf, size_t size,
                       size_t* got, std::string* err) {
  for (;;) {
    ssize_t n = pread(handle, buf, size, static_cast<off_t>(offset));
    if (n >= 0) {
      *got = static_cast<size_t>(n);
      return kFileOk;
    }
    if (errno != EINTR)
      return Fail(errno, false, err);
  }
}

int LinuxFiles::WriteAt(int handle, uint64_t offset, std::string_view data,
                        std::string* err) {
  bool append = (fcntl(handle, F_GETFL) & O_APPEND) != 0;
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = append ? write(handle, data.data() + done, data.size() - done)
                       : pwrite(handle, data.data() + done, data.size() - done,
                                static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return Fail(errno, true, err);
    }
    if (n == 0)
      return Fail(ENOSPC, true, err);
    done += static_cast<size_t>(n);
  }
  return kFileOk;
}

int64_t LinuxFiles::Size(int handle) {
  struct stat s;
  return fstat(handle, &s) == 0 ? static_cast<int64_t>(s.st_size) : -1;
}

int LinuxFiles::Truncate(int handle, uint64_t size, std::string* err) {
  if (ftruncate(handle, static_cast<off_t>(size)) != 0) {
    return Fail(errno, true, err);
  }
  return kFileOk;
}

int LinuxFiles::Flush(int handle, std::string* err) {
  if (fdatasync(handle) != 0)
    return Fail(errno, true, err);
  return kFileOk;
}

void LinuxFiles::SetModeAndGroup(int handle, uint32_t mode, uint32_t group) {
  // Only a member of the group (or root) may give it; otherwise the file
  // keeps the user's own group.
  if (fchown(handle, static_cast<uid_t>(-1), static_cast<gid_t>(group)) != 0) {
    mode &= ~static_cast<uint32_t>(S_ISGID);
  }
  fchmod(handle, static_cast<mode_t>(mode));
}

void LinuxFiles::SetOwner(int handle, uint32_t owner, uint32_t group) {
  if (geteuid() != 0)
    return;
  // Best effort: a file system without owners (FAT, some network ones)
  // keeps what it has.
  int ignored =
      fchown(handle, static_cast<uid_t>(owner), static_cast<gid_t>(group));
  (void)ignored;
}

int LinuxFiles::Close(int handle, std::string* err) {
  if (close(handle) != 0 && errno != EINTR)
    return Fail(errno, true, err);
  return kFileOk;
}

int LinuxFiles::Rename(const std::string& from, const std::string& to,
                       std::string* err) {
  if (rename(from.c_str(), to.c_str()) != 0)
    return Fail(errno, true, err);
  return kFileOk;
}

int LinuxFiles::Remove(const char* path, std::string* err) {
  if (unlink(path) != 0)
    return Fail(errno, true, err);
  return kFileOk;
}

void LinuxFiles::FlushDirectory(const std::string& dir) {
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
}

int LinuxFiles::CanCreateIn(const std::string& dir, std::string* err) {
  // A new entry needs both write and search permission on the folder. AT_EACCESS asks for the
  // effective user, the one open would be judged by.
  if (faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    return Fail(errno, true, err);
  }
  return kFileOk;
}

void LinuxFiles::RemoveLock(const char* path, int handle) {
  struct stat held, now;
  if (fstat(handle, &held) == 0 && lstat(path, &now) == 0 &&
      held.st_dev == now.st_dev && held.st_ino == now.st_ino) {
    unlink(path);
  }
}

std::vector<std::string> LinuxFiles::List(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      names.push_back(e->d_name);
    closedir(d);
  }
  return names;
}

uint64_t LinuxFiles::FreeSpace(const std::string& dir) {
  struct statvfs st;
  if (statvfs(dir.c_str(), &st) != 0)
    return 0;
  return static_cast<uint64_t>(st.f_bavail) * st.f_frsize;
}

int LinuxFiles::Lock(const std::string& path, int* handle, std::string* holder,
                     std::string* err) {
  for (int i = 0; i < kLockTries; ++i) {
    // An existing lock file is only opened, so a refused start changes
    // nothing; a link is not followed.
    int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0 && errno == ENOENT) {
      fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (fd < 0 && errno == EEXIST)
        continue;
    }
    if (fd < 0)
      return Fail(errno, true, err);
    struct stat held {};
    if (fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
      close(fd);
      if (err)
        *err = KindText(held.st_mode);
      return kErrAccessDenied;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      int e = errno;
      if (e == ENOLCK || e == EOPNOTSUPP || e == ENOSYS) {
        // A file system without locks (some network and FUSE ones): the
        // program still runs there, only unguarded.
        *handle = fd;
        return kFileOk;
      }
      if (e == EWOULDBLOCK) {
        char buf[32] = {};
        ssize_t n = pread(fd, buf, sizeof buf - 1, 0);
        if (holder)
          *holder = std::string(buf, n > 0 ? n : 0);
        close(fd);
        return kFileLocked;
      }
      close(fd);
      return Fail(e, true, err);
    }
    // The holder before us may have removed the file between our open and
    // our lock: then the lock is on a file nobody else will find.
    struct stat now;
    if (stat(path.c_str(), &now) == 0 && now.st_ino == held.st_ino &&
        now.st_dev == held.st_dev) {
      *handle = fd;
      return kFileOk;
    }
    close(fd);
  }
  if (err)
    *err = "the lock file keeps changing";
  return kErrAccessDenied;
}
