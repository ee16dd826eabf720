// The file system of the program: plain POSIX calls, errno mapped to the
// runtime error numbers in one place.
#pragma once

#include "platform/files.h"

// Adds no data members: a handle is a bare file descriptor, so several objects of this class can
// work on the same files.
class LinuxFiles : public Files {
 public:
  void Status(const std::string& path, FileStatus* st) override;
  std::string Resolve(const std::string& path) override;
  // Takes regular files only, checked on the opened descriptor, so what was checked is what is
  // then used.
  int Open(const std::string& path, int flags, uint32_t mode, int* handle,
           std::string* err) override;
  int ReadAt(int handle, uint64_t offset, char* buf, size_t size, size_t* got,
             std::string* err) override;
  // Loops until all of `data` is out; on an append handle `offset` is ignored and the kernel
  // places the bytes at the end.
  int WriteAt(int handle, uint64_t offset, std::string_view data,
              std::string* err) override;
  int64_t Size(int handle) override;
  int Truncate(int handle, uint64_t size, std::string* err) override;
  int Flush(int handle, std::string* err) override;
  void SetModeAndGroup(int handle, uint32_t mode, uint32_t group) override;
  void SetOwner(int handle, uint32_t owner, uint32_t group) override;
  int Close(int handle, std::string* err) override;
  int Rename(const std::string& from, const std::string& to,
             std::string* err) override;
  int Remove(const char* path, std::string* err) override;
  void FlushDirectory(const std::string& dir) override;
  int CanCreateIn(const std::string& dir, std::string* err) override;
  std::vector<std::string> List(const std::string& dir) override;
  uint64_t FreeSpace(const std::string& dir) override;
  int Lock(const std::string& path, int* handle, std::string* holder,
           std::string* err) override;
  // Unlinks `path` only if it names the same file as `handle`, by device and inode.
  void RemoveLock(const char* path, int handle) override;
};

// The runtime error number for an errno value.
int RuntimeCodeForErrno(int err, bool writing);
