// A file system in memory for tests: files by whole path, any directory
// exists, and it can be told to fail the way disks do (full, read-only, a
// short write), so each failure case is one line of a test.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/files.h"

class MemoryFiles : public Files {
 public:
  // Test controls.
  void Put(const std::string& path, std::string data, uint32_t mode = 0644);
  bool Has(const std::string& path) const;
  std::string Get(const std::string& path) const;  // "" when missing
  uint32_t ModeOf(const std::string& path) const;
  uint32_t OwnerOf(const std::string& path) const;
  // Makes `path` a link that `owner` made (to no file of the memory's).
  void PutForeignLink(const std::string& path, const std::string& owner);
  // Makes `path` something that is not a regular file, described by `what`.
  void PutOther(const std::string& path, FileKind kind,
                const std::string& what);
  // Later writes take `bytes` bytes more in all, then fail as a full disk.
  void DiskFullAfter(uint64_t bytes);
  // Nothing may be created, written, renamed or removed.
  void SetReadOnly(bool read_only) { read_only_ = read_only; }
  // The next write stores only the first half of its data and fails.
  void ShortWriteNext() { short_write_ = true; }
  // Flushes fail as a disk that reports an error.
  void FailFlushes(bool fail) { fail_flush_ = fail; }
  // Another process holds the lock on `path` and wrote `holder` into it.
  void HoldLock(const std::string& path, const std::string& holder);
  void SetFreeSpace(uint64_t bytes) { free_space_ = bytes; }
  // While on, changes leave the files' times as they were and every status
  // says they are not settled: a file system whose clock has not moved on.
  void CoarseTimes(bool on) { coarse_times_ = on; }
  // Bytes read through ReadAt since the start.
  uint64_t BytesRead() const { return bytes_read_; }
  // The folders flushed, in order.
  const std::vector<std::string>& FlushedFolders() const {
    return flushed_folders_;
  }
  // Paths of the files that exist, in order.
  std::vector<std::string> Paths() const;

  void Status(const std::string& path, FileStatus* st) override;
  std::string Resolve(const std::string& path) override { return path; }
  int Open(const std::string& path, int flags, uint32_t mode, int* handle,
           std::string* err) override;
  int ReadAt(int handle, uint64_t offset, char* buf, size_t size, size_t* got,
             std::string* err) override;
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
  void FlushDirectory(const std::string& dir) override {
    flushed_folders_.push_back(dir);
  }
  int CanCreateIn(const std::string& dir, std::string* err) override;
  std::vector<std::string> List(const std::string& dir) override;
  uint64_t FreeSpace(const std::string&) override { return free_space_; }
  int Lock(const std::string& path, int* handle, std::string* holder,
           std::string* err) override;
  void RemoveLock(const char* path, int handle) override;

 private:
  struct Node {
    std::string data;
    FileKind kind = kKindRegular;
    uint32_t mode = 0644;
    uint32_t owner = 0;
    uint32_t group = 0;
    uint64_t inode = 0;
    int64_t changed = 0;  // stands for both times: one step a change
    std::string what;
    std::string link_owner;  // a foreign link: who made it
  };
  Node* Find(int handle, std::string* err);
  void Changed(Node* node);

  std::map<std::string, Node> nodes_;
  std::vector<std::string> handles_;  // the path of each open handle
  std::set<int> appending_;           // handles opened with kOpenAppend
  std::map<int, uint64_t> locked_;    // lock handles and the file they hold
  std::vector<std::string> flushed_folders_;
  std::set<std::string> locks_;  // paths locked by another process
  bool read_only_ = false;
  bool short_write_ = false;
  bool fail_flush_ = false;
  bool limited_ = false;
  uint64_t room_ = 0;
  uint64_t free_space_ = 1000000000;
  uint64_t last_inode_ = 0;
  int64_t clock_ = 0;
  bool coarse_times_ = false;
  uint64_t bytes_read_ = 0;
};
