/*
 * Keeps files as nodes in a map from whole path to contents and attributes, and imitates disk
 * failures by switches set beforehand. A handle is an index into a list of paths, and its path is
 * looked up again at each use, so it reaches whatever node is there at that moment. A node gets a
 * new inode number when it is made, which lets the lock code tell a file from its successor at the
 * same path.
 */
#include "platform/files_memory.h"

#include <algorithm>
#include <cstring>

#include "platform/exit_path.h"

namespace {

int ReadOnly(std::string* err) {
  if (err)
    *err = "Read-only file system";
  return kErrAccessDenied;
}

}  // namespace

// Replaces the whole node, so a file put over an existing one has a new inode and counts as
// another file.
void MemoryFiles::Put(const std::string& path, std::string data,
                      uint32_t mode) {
  Node& node = nodes_[path];
  node = Node{};
  node.inode = ++last_inode_;
  node.data = std::move(data);
  node.mode = mode;
  Changed(&node);
}

// One clock serves all files and goes up by one a change. With coarse times on it stands still, so
// a changed file gets the time of the latest step, perhaps the one it had.
void MemoryFiles::Changed(Node* node) {
  if (!coarse_times_)
    ++clock_;
  node->changed = clock_;
}

bool MemoryFiles::Has(const std::string& path) const {
  return nodes_.count(path) != 0;
}

std::string MemoryFiles::Get(const std::string& path) const {
  auto it = nodes_.find(path);
  return it == nodes_.end() ? std::string() : it->second.data;
}

uint32_t MemoryFiles::ModeOf(const std::string& path) const {
  auto it = nodes_.find(path);
  return it == nodes_.end() ? 0 : it->second.mode;
}

uint32_t MemoryFiles::OwnerOf(const std::string& path) const {
  auto it = nodes_.find(path);
  return it == nodes_.end() ? 0 : it->second.owner;
}

// Leaves the kind at regular, so Open takes the node like an empty file; only Status tells that it
// is a link, and refusing it is up to the caller.
void MemoryFiles::PutForeignLink(const std::string& path,
                                 const std::string& owner) {
  Node& node = nodes_[path];
  node = Node{};
  node.inode = ++last_inode_;
  node.link_owner = owner;
}

void MemoryFiles::PutOther(const std::string& path, FileKind kind,
                           const std::string& what) {
  Node& node = nodes_[path];
  node = Node{};
  node.inode = ++last_inode_;
  node.kind = kind;
  node.what = what;
}

void MemoryFiles::DiskFullAfter(uint64_t bytes) {
  limited_ = true;
  room_ = bytes;
}

void MemoryFiles::HoldLock(const std::string& path, const std::string& holder) {
  Put(path, holder);
  locks_.insert(path);
}

std::vector<std::string> MemoryFiles::Paths() const {
  std::vector<std::string> paths;
  for (const auto& [path, node] : nodes_)
    paths.push_back(path);
  return paths;
}

void MemoryFiles::Status(const std::string& path, FileStatus* st) {
  *st = FileStatus{};
  auto it = nodes_.find(path);
  if (it == nodes_.end())
    return;
  st->kind = it->second.kind;
  st->size = static_cast<int64_t>(it->second.data.size());
  st->mode = it->second.mode;
  st->owner = it->second.owner;
  st->group = it->second.group;
  st->inode = it->second.inode;
  st->what = it->second.what;
  st->modified_ns = st->changed_ns = it->second.changed;
  st->settled = !coarse_times_;
  if (!it->second.link_owner.empty()) {
    st->foreign_link = path;
    st->foreign_link_owner = it->second.link_owner;
  }
}

int MemoryFiles::Open(const std::string& path, int flags, uint32_t mode,
                      int* handle, std::string* err) {
  bool writing = flags & kOpenWrite;
  auto it = nodes_.find(path);
  // Tested before the kind, so a directory at the path also gives kFileExists, and a caller
  // looking for a free name can try the next.
  if (it != nodes_.end() && (flags & kOpenExclusive)) {
    if (err)
      *err = "File exists";
    return kFileExists;
  }
  if (it == nodes_.end()) {
    if (!writing || !(flags & kOpenCreate)) {
      if (err)
        *err = "No such file or directory";
      return kErrFileNotFound;
    }
    if (read_only_)
      return ReadOnly(err);
    it = nodes_.emplace(path, Node{}).first;
    it->second.inode = ++last_inode_;
    it->second.mode = mode & 0755;  // as under the usual umask 022
    Changed(&it->second);
  } else if (it->second.kind != kKindRegular) {
    if (err)
      *err = it->second.kind == kKindDirectory ? "Is a directory"
                                               : it->second.what;
    return kErrAccessDenied;
  } else if (writing && read_only_) {
    return ReadOnly(err);
  } else if (writing && !(it->second.mode & 0200)) {
    // Only the owner's write bit counts: 0444 & 0200 is 0 and is refused. A file created just
    // above skips this test, as with open(2).
    if (err)
      *err = "Permission denied";
    return kErrAccessDenied;
  }
  // Numbers are not used twice, since Close clears the entry but keeps its place.
  handles_.push_back(path);
  *handle = static_cast<int>(handles_.size()) - 1;
  if (writing && (flags & kOpenAppend))
    appending_.insert(*handle);
  return kFileOk;
}

// Close leaves an empty path, so a closed handle fails like an unknown number. The pointer leads
// into the map and holds until that node is erased.
MemoryFiles::Node* MemoryFiles::Find(int handle, std::string* err) {
  if (handle >= 0 && handle < static_cast<int>(handles_.size())) {
    auto it = nodes_.find(handles_[handle]);
    if (it != nodes_.end())
      return &it->second;
  }
  if (err)
    *err = "Bad file descriptor";
  return nullptr;
}

int MemoryFiles::ReadAt(int handle, uint64_t offset, char* buf, size_t size,
                        size_t* got, std::string* err) {
  Node* node = Find(handle, err);
  if (!node)
    return kErrRead;
  *got = 0;
  // At or past the end nothing is read, and the result is still kFileOk with *got at 0, as with
  // pread.
  if (offset < node->data.size()) {
    *got = std::min(size, node->data.size() - static_cast<size_t>(offset));
    std::memcpy(buf, node->data.data() + offset, *got);
  }
  bytes_read_ += *got;
  return kFileOk;
}

// A failing write still stores its first part, and the caller has to cut it off. After
// DiskFullAfter(1), 4 bytes written at the end of a 4-byte file leave 5 bytes and kErrWrite.
int MemoryFiles::WriteAt(int handle, uint64_t offset, std::string_view data,
                         std::string* err) {
  Node* node = Find(handle, err);
  if (!node)
    return kErrWrite;
  if (read_only_)
    return ReadOnly(err);
  size_t take = data.size();
  bool fails = false;
  if (short_write_) {
    short_write_ = false;
    take = data.size() / 2;
    fails = true;
  }
  if (limited_ && take > room_) {
    take = static_cast<size_t>(room_);
    fails = true;
  }
  if (limited_)
    room_ -= take;
  if (appending_.count(handle))
    offset = node->data.size();
  // Only grows the file: a write inside it keeps the tail, and one past the end leaves a gap of
  // zeros.
  if (node->data.size() < offset + take)
    node->data.resize(offset + take);
  std::memcpy(node->data.data() + offset, data.data(), take);
  Changed(node);
  if (fails) {
    if (err)
      *err = "No space left on device";
    return kErrWrite;
  }
  return kFileOk;
}

int64_t MemoryFiles::Size(int handle) {
  Node* node = Find(handle, nullptr);
  return node ? static_cast<int64_t>(node->data.size()) : -1;
}

// Does not consult room_, so a file can be cut back while the disk is full.
int MemoryFiles::Truncate(int handle, uint64_t size, std::string* err) {
  Node* node = Find(handle, err);
  if (!node)
    return kErrWrite;
  node->data.resize(size);
  Changed(node);
  return kFileOk;
}

int MemoryFiles::Flush(int handle, std::string* err) {
  if (!Find(handle, err))
    return kErrWrite;
  if (fail_flush_) {
    if (err)
      *err = "Input/output error";
    return kErrWrite;
  }
  return kFileOk;
}

void MemoryFiles::SetModeAndGroup(int handle, uint32_t mode, uint32_t group) {
  if (Node* node = Find(handle, nullptr)) {
    node->mode = mode;
    node->group = group;
  }
}

void MemoryFiles::SetOwner(int handle, uint32_t owner, uint32_t group) {
  if (Node* node = Find(handle, nullptr)) {
    node->owner = owner;
    node->group = group;
  }
}

int MemoryFiles::Close(int handle, std::string* err) {
  if (handle < 0 || handle >= static_cast<int>(handles_.size())) {
    if (err)
      *err = "Bad file descriptor";
    return kErrWrite;
  }
  handles_[handle].clear();
  appending_.erase(handle);
  return kFileOk;
}

int MemoryFiles::Rename(const std::string& from, const std::string& to,
                        std::string* err) {
  if (read_only_)
    return ReadOnly(err);
  auto it = nodes_.find(from);
  if (it == nodes_.end()) {
    if (err)
      *err = "No such file or directory";
    return kErrFileNotFound;
  }
  // Copied before the erase destroys it; the copy takes its inode along and replaces any node at
  // `to`.
  Node node = it->second;
  nodes_.erase(it);
  nodes_[to] = node;
  // Open handles follow the file to its new name, as descriptors do.
  for (std::string& path : handles_) {
    if (path == from)
      path = to;
  }
  return kFileOk;
}

int MemoryFiles::Remove(const char* path, std::string* err) {
  if (read_only_)
    return ReadOnly(err);
  auto it = nodes_.find(path);
  if (it == nodes_.end() || it->second.kind != kKindRegular) {
    if (err)
      *err =
          it == nodes_.end() ? "No such file or directory" : "Is a directory";
    return it == nodes_.end() ? kErrFileNotFound : kErrAccessDenied;
  }
  nodes_.erase(it);
  locks_.erase(path);
  return kFileOk;
}

// Compares inodes, so a file put at the path after Lock, which has a newer number, is left alone.
void MemoryFiles::RemoveLock(const char* path, int handle) {
  auto held = locked_.find(handle);
  auto it = nodes_.find(path);
  if (held != locked_.end() && it != nodes_.end() &&
      it->second.inode == held->second) {
    Remove(path, nullptr);
  }
}

int MemoryFiles::CanCreateIn(const std::string&, std::string* err) {
  return read_only_ ? ReadOnly(err) : kFileOk;
}

std::vector<std::string> MemoryFiles::List(const std::string& dir) {
  std::vector<std::string> names = {".", ".."};
  std::string prefix = dir + "/";
  for (const auto& [path, node] : nodes_) {
    // Direct children only: for "/c" the prefix is "/c/", so "/c/T.LOG" gives "T.LOG", while
    // "/c/sub/x" has a further slash and is left out.
    if (path.compare(0, prefix.size(), prefix) == 0 &&
        path.find('/', prefix.size()) == std::string::npos) {
      names.push_back(path.substr(prefix.size()));
    }
  }
  return names;
}

int MemoryFiles::Lock(const std::string& path, int* handle, std::string* holder,
                      std::string* err) {
  // The set also holds the locks taken through this object, so a second Lock of the path is
  // refused until Remove; Close does not release it.
  if (locks_.count(path)) {
    if (holder)
      *holder = Get(path);
    return kFileLocked;
  }
  if (!Has(path) && read_only_)
    return ReadOnly(err);
  if (!Has(path))
    Put(path, "");
  locks_.insert(path);
  handles_.push_back(path);
  *handle = static_cast<int>(handles_.size()) - 1;
  locked_[*handle] = nodes_[path].inode;
  return kFileOk;
}
