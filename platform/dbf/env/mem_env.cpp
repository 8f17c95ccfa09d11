// Files in memory, for unit tests.  Every Env made by new_mem_station() over
// the same files is a separate station: locks and share modes behave as
// between processes of the POSIX Env, without touching the disk.
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "platform/dbf/env/env.h"
#include <cerrno>

namespace dbf {

namespace {

// owner is the MemFile that took the lock; station alone decides conflicts, so handles of one
// station never refuse each other.
struct MemLock {
  const void* owner;
  int station;
  uint64_t off;
  uint64_t len;
  LockKind kind;
};

// One file's contents and state, shared by every station's handles: version rises at each write,
// truncation and creating open, and the open counts enforce share modes.
struct MemNode {
  std::vector<char> bytes;
  uint64_t version = 0;
  int opens = 0;
  int exclusive_opens = 0;
  std::vector<MemLock> locks;
};

// Shared by every station made over the same files; the one mutex guards the map and every node in
// it, and stations is the last station number given out.
struct MemFs {
  std::mutex mu;
  std::map<std::string, std::shared_ptr<MemNode>> files;
  int stations = 0;
};

// Half-open ranges: a lock at 10 of length 5 covers 10 to 14, so a range starting at 15 does not
// overlap it.
bool overlaps(const MemLock& l, uint64_t off, uint64_t len) {
  return l.off < off + len && off < l.off + l.len;
}

class MemFile : public File {
 public:
  // Holding the node by shared pointer keeps its bytes reachable after the name is removed or
  // renamed away.
  MemFile(std::shared_ptr<MemFs> fs, std::shared_ptr<MemNode> node, int station, std::string path,
          OpenMode mode)
      : fs_(std::move(fs)), node_(std::move(node)), station_(station), path_(std::move(path)),
        mode_(mode) {}
  ~MemFile() override;

  Status read_at(uint64_t offset, void* buf, size_t n, size_t* got) override;
  Status write_at(uint64_t offset, const void* buf, size_t n) override;
  Status size(uint64_t* out) override;
  Status truncate(uint64_t size) override;
  Status sync() override { return Status::Ok(); }
  Status lock_range(uint64_t offset, uint64_t len, LockKind kind) override;
  Status unlock_range(uint64_t offset, uint64_t len) override;
  Status change_mark(uint64_t* out) override;
  const std::string& path() const override { return path_; }

 private:
  void drop_locks(uint64_t off, uint64_t len, bool all);
  std::shared_ptr<MemFs> fs_;
  std::shared_ptr<MemNode> node_;
  int station_;
  std::string path_;
  OpenMode mode_;
};

// Drops only this handle's locks, so other handles of the station keep theirs.
MemFile::~MemFile() {
  std::lock_guard<std::mutex> g(fs_->mu);
  drop_locks(0, 0, true);
  --node_->opens;
  if (mode_.exclusive) --node_->exclusive_opens;
}

// With all set, every lock this handle holds goes; otherwise only the one with exactly this offset
// and length.
void MemFile::drop_locks(uint64_t off, uint64_t len, bool all) {
  auto mine = [&](const MemLock& l) {
    return l.owner == this && (all || (l.off == off && l.len == len));
  };
  auto& v = node_->locks;
  v.erase(std::remove_if(v.begin(), v.end(), mine), v.end());
}

Status MemFile::read_at(uint64_t offset, void* buf, size_t n, size_t* got) {
  std::lock_guard<std::mutex> g(fs_->mu);
  const auto& b = node_->bytes;
  // An offset at or past the end reads nothing and still returns Ok; a range running past the end
  // reads short: 10 bytes asked at 95 of a 100-byte file give 5.
  size_t k = offset >= b.size() ? 0 : std::min<uint64_t>(n, b.size() - offset);
  if (k) std::memcpy(buf, b.data() + offset, k);
  if (got) *got = k;
  return Status::Ok();
}

Status MemFile::write_at(uint64_t offset, const void* buf, size_t n) {
  if (!mode_.write) return Status::ReadOnly("opened read-only: " + path_);
  // The write hook is asked before the mutex is taken.
  if (Status s = before_any_write(path_); !s.ok()) return s;
  std::lock_guard<std::mutex> g(fs_->mu);
  auto& b = node_->bytes;
  // Writing past the end grows the file, and the gap reads as zeros.
  if (offset + n > b.size()) b.resize(offset + n);
  if (n) std::memcpy(b.data() + offset, buf, n);
  ++node_->version;
  return Status::Ok();
}

Status MemFile::size(uint64_t* out) {
  std::lock_guard<std::mutex> g(fs_->mu);
  *out = node_->bytes.size();
  return Status::Ok();
}

Status MemFile::truncate(uint64_t size) {
  if (!mode_.write) return Status::ReadOnly("opened read-only: " + path_);
  if (Status s = before_any_write(path_); !s.ok()) return s;
  std::lock_guard<std::mutex> g(fs_->mu);
  // The same resize serves a shrink and a zero-filled growth.
  node_->bytes.resize(size);
  ++node_->version;
  return Status::Ok();
}

Status MemFile::lock_range(uint64_t offset, uint64_t len, LockKind kind) {
  if (len == 0) return Status::Invalid("empty lock range");
  std::lock_guard<std::mutex> g(fs_->mu);
  for (const auto& l : node_->locks) {
    // Refused only by another station's overlapping lock when either side is exclusive; shared
    // next to shared passes.
    bool conflict = l.station != station_ && overlaps(l, offset, len) &&
                    (kind == LockKind::kExclusive || l.kind == LockKind::kExclusive);
    if (conflict) return Status::Locked("lock refused on " + path_, EAGAIN);
  }
  // Relocking the exact same range replaces the handle's lock, so its kind can change without
  // locks piling up.
  drop_locks(offset, len, false);
  node_->locks.push_back({this, station_, offset, len, kind});
  return Status::Ok();
}

Status MemFile::unlock_range(uint64_t offset, uint64_t len) {
  std::lock_guard<std::mutex> g(fs_->mu);
  drop_locks(offset, len, false);
  return Status::Ok();
}

Status MemFile::change_mark(uint64_t* out) {
  std::lock_guard<std::mutex> g(fs_->mu);
  *out = node_->version ^ (uint64_t(node_->bytes.size()) << 40);
  return Status::Ok();
}

class MemEnv : public Env {
 public:
  MemEnv(std::shared_ptr<MemFs> fs, int station) : fs_(std::move(fs)), station_(station) {}

  Status open(const std::string& path, OpenMode mode, std::unique_ptr<File>* out) override;
  bool exists(const std::string& path) override {
    std::lock_guard<std::mutex> g(fs_->mu);
    return fs_->files.count(path) > 0;
  }
  Status remove(const std::string& path) override {
    std::lock_guard<std::mutex> g(fs_->mu);
    // Handles still open keep the node and their bytes; only the name goes.
    if (!fs_->files.erase(path)) return Status::NotFound("cannot remove " + path, ENOENT);
    return Status::Ok();
  }
  Status rename(const std::string& from, const std::string& to) override;
  std::string match_case(const std::string& path) override;
  const std::shared_ptr<MemFs>& fs() const { return fs_; }

 private:
  std::shared_ptr<MemFs> fs_;
  int station_;
};

// Overwrites any file already named to; its open handles keep the old node.
Status MemEnv::rename(const std::string& from, const std::string& to) {
  std::lock_guard<std::mutex> g(fs_->mu);
  auto it = fs_->files.find(from);
  if (it == fs_->files.end()) return Status::NotFound("cannot rename " + from, ENOENT);
  auto node = it->second;
  fs_->files.erase(it);
  fs_->files[to] = node;
  return Status::Ok();
}

std::string MemEnv::match_case(const std::string& path) {
  std::lock_guard<std::mutex> g(fs_->mu);
  if (fs_->files.count(path)) return path;
  // With no '/', npos + 1 wraps to 0, so the whole path is the name.
  size_t start = path.find_last_of('/') + 1;  // 0 when there is no folder
  // Picks the first name in map order with the same length and folder whose name differs only in
  // case; with no match the path comes back unchanged.
  for (const auto& [name, node] : fs_->files)
    if (name.size() == path.size() && name.compare(0, start, path, 0, start) == 0 &&
        same_name_but_case(std::string_view(name).substr(start), std::string_view(path).substr(start)))
      return name;
  return path;
}

Status MemEnv::open(const std::string& path, OpenMode mode, std::unique_ptr<File>* out) {
  // A creating open always writes, so the handle it returns is never read-only.
  if (mode.create) mode.write = true;
  std::lock_guard<std::mutex> g(fs_->mu);
  auto it = fs_->files.find(path);
  if (it == fs_->files.end() && !mode.create) return Status::NotFound("cannot open " + path, ENOENT);
  auto node = it == fs_->files.end() ? std::make_shared<MemNode>() : it->second;
  // An exclusive open anywhere refuses every other open, and an exclusive open is refused while
  // any handle is open, on any station.
  if (node->exclusive_opens > 0 || (mode.exclusive && node->opens > 0))
    return Status::Locked("file in use: " + path, EACCES);
  fs_->files[path] = node;
  ++node->opens;
  if (mode.exclusive) ++node->exclusive_opens;
  // Creating an existing file empties it, and open handles see it emptied.
  if (mode.create) {
    node->bytes.clear();
    ++node->version;
  }
  *out = std::make_unique<MemFile>(fs_, node, station_, path, mode);
  return Status::Ok();
}

}  // namespace

// The first station, numbered 0; stations made from it share its files.
std::unique_ptr<Env> new_mem_env() { return std::make_unique<MemEnv>(std::make_shared<MemFs>(), 0); }

// Returns nullptr for an Env that is not in memory; otherwise numbers stations from 1, under the
// files' mutex so that two of them never share a number.
std::unique_ptr<Env> new_mem_station(Env* mem) {
  auto* base = dynamic_cast<MemEnv*>(mem);
  if (!base) return nullptr;
  int station;
  {
    std::lock_guard<std::mutex> g(base->fs()->mu);
    station = ++base->fs()->stations;
  }
  return std::make_unique<MemEnv>(base->fs(), station);
}

}  // namespace dbf
