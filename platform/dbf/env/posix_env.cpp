// Files of the real file system.
//
// Locks.  Classic POSIX record locks belong to the process and vanish when
// the process closes ANY descriptor of the file, so closing a second alias of
// a table would silently drop the first alias's record locks.  We use Linux
// open-file-description locks (F_OFD_SETLK) instead, and every handle of one
// inode in this process shares ONE open file description: the kernel then
// sees one owner per station, as the xBase lock protocol expects (a second
// handle may lock a record while the first holds the table lock), and
// LockSet keeps each handle's own ranges so that closing or unlocking one
// handle lowers only what no other handle still holds.
//
// Share modes.  POSIX has no DENY READ / DENY WRITE; an open holds a read
// lock (shared) or a write lock (exclusive) on kShareModeByte, beyond any
// data and beyond the record-lock area.  Inside the process the open counts
// do the same job, since the kernel never refuses us our own locks.
//
// Live heads.  On a local file system a shared mapping is the page cache
// that pread() copies from, so another process's write is in it at once;
// a reader checking a header at every step then needs no system call.  A
// network client fills mapped pages and revalidates them on its own
// schedule, so there, and on file systems not known to share one cache
// (overlay files live in two layers), the caller keeps reading.
#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <set>
#include <mutex>

#include "platform/dbf/env/env.h"
#include "platform/dbf/env/posix_stats.h"
#include "platform/dbf/lockset.h"
#include "platform/xbase/file_rights.h"

namespace dbf {

namespace {

uint64_t g_disk_syncs = 0;  // see posix_disk_syncs()

struct Inode {
  int fd = -1;
  bool writable = false;
  int opens = 0;
  int exclusive_opens = 0;
  dev_t dev = 0;
  ino_t ino = 0;
  LockSet locks;
  // Written by this program since the last sync (also through handles
  // closed since: see closed_unsynced()).
  bool unsynced = false;
  void* head = nullptr;  // the first page mapped shared, once asked for
  size_t head_len = 0;
  bool head_tried = false;
};

bool one_page_cache(int fd) {
  struct statfs fs;
  if (::fstatfs(fd, &fs) != 0) return false;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case 0xEF53:      // ext2, ext3, ext4
    case 0x58465342:  // xfs
    case 0x9123683E:  // btrfs
    case 0x01021994:  // tmpfs
    case 0xF2F52010:  // f2fs
      return true;
    default:
      return false;
  }
}

// Maps the first page of the file once it is at least n bytes long: a page
// wholly past the end would fault where a read returns short.
void map_head(Inode* node, size_t n) {
  long page = ::sysconf(_SC_PAGESIZE);
  struct stat st;
  if (::fstat(node->fd, &st) != 0 || st.st_size < static_cast<off_t>(n)) return;
  node->head_tried = true;
  if (page <= 0 || n > static_cast<size_t>(page) || !one_page_cache(node->fd)) return;
  void* p = ::mmap(nullptr, static_cast<size_t>(page), PROT_READ, MAP_SHARED, node->fd, 0);
  if (p == MAP_FAILED) return;
  node->head = p;
  node->head_len = static_cast<size_t>(page);
}

// Never destroyed: files held by other static objects close after exit
// handlers have run.
std::mutex& registry_mutex() {
  static auto* mu = new std::mutex;
  return *mu;
}

// Files this program wrote and closed before syncing them: their next
// open must sync for real.  An inode number used again only costs a sync.
std::set<std::pair<dev_t, ino_t>>& closed_unsynced() {
  static auto* s = new std::set<std::pair<dev_t, ino_t>>;
  return *s;
}

std::map<std::pair<dev_t, ino_t>, Inode*>& registry() {
  static auto* m = new std::map<std::pair<dev_t, ino_t>, Inode*>;
  return *m;
}

Status os_status(const std::string& what, const std::string& path, int err) {
  std::string msg = what + " " + path;
  if (err == ENOENT) return Status::NotFound(msg, err);
  if (err == EAGAIN || err == EACCES || err == EWOULDBLOCK) return Status::Locked(msg, err);
  return Status::IoError(msg, err);
}

LockSet::Setter kernel_setter(int fd, const std::string& path) {
  return [fd, path](uint64_t off, uint64_t len, LockSet::Level level) {
    struct flock fl = {};
    fl.l_type = level == LockSet::kNone ? F_UNLCK : level == LockSet::kRead ? F_RDLCK : F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(off);
    fl.l_len = static_cast<off_t>(len);
    if (::fcntl(fd, F_OFD_SETLK, &fl) == 0) return Status::Ok();
    int err = errno;
    if (err == EAGAIN || err == EACCES) return Status::Locked("lock refused on " + path, err);
    return Status::IoError("cannot lock " + path, err);
  };
}

class PosixFile : public File {
 public:
  PosixFile(Inode* node, std::string path, OpenMode mode)
      : node_(node), path_(std::move(path)), mode_(mode) {}
  ~PosixFile() override;

  Status read_at(uint64_t offset, void* buf, size_t n, size_t* got) override;
  Status write_at(uint64_t offset, const void* buf, size_t n) override;
  Status size(uint64_t* out) override;
  Status truncate(uint64_t size) override;
  Status sync() override;
  Status lock_range(uint64_t offset, uint64_t len, LockKind kind) override;
  Status unlock_range(uint64_t offset, uint64_t len) override;
  Status change_mark(uint64_t* out) override;
  const std::string& path() const override { return path_; }
  const volatile uint8_t* live_head(size_t n) override;

 private:
  Inode* node_;
  std::string path_;
  OpenMode mode_;
};

PosixFile::~PosixFile() {
  std::lock_guard<std::mutex> g(registry_mutex());
  node_->locks.unlock_all(this, kernel_setter(node_->fd, path_));
  --node_->opens;
  if (mode_.exclusive) --node_->exclusive_opens;
  if (node_->opens > 0) return;
  if (node_->head) ::munmap(node_->head, node_->head_len);
  ::close(node_->fd);
  if (node_->unsynced) closed_unsynced().insert({node_->dev, node_->ino});
  registry().erase({node_->dev, node_->ino});
  delete node_;
}

Status PosixFile::read_at(uint64_t offset, void* buf, size_t n, size_t* got) {
  size_t done = 0;
  while (done < n) {
    ssize_t r = ::pread(node_->fd, static_cast<char*>(buf) + done, n - done,
                        static_cast<off_t>(offset + done));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return Status::IoError("cannot read " + path_, errno);
    if (r == 0) break;
    done += static_cast<size_t>(r);
  }
  if (got) *got = done;
  return Status::Ok();
}

Status PosixFile::write_at(uint64_t offset, const void* buf, size_t n) {
  if (!mode_.write) return Status::ReadOnly("opened read-only: " + path_);
  if (Status s = before_any_write(path_); !s.ok()) return s;
  node_->unsynced = true;
  size_t done = 0;
  while (done < n) {
    ssize_t r = ::pwrite(node_->fd, static_cast<const char*>(buf) + done, n - done,
                         static_cast<off_t>(offset + done));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return Status::IoError("cannot write " + path_, errno);
    done += static_cast<size_t>(r);
  }
  return Status::Ok();
}

Status PosixFile::size(uint64_t* out) {
  struct stat st;
  if (::fstat(node_->fd, &st) != 0) return Status::IoError("cannot stat " + path_, errno);
  *out = static_cast<uint64_t>(st.st_size);
  return Status::Ok();
}

Status PosixFile::truncate(uint64_t size) {
  if (!mode_.write) return Status::ReadOnly("opened read-only: " + path_);
  if (Status s = before_any_write(path_); !s.ok()) return s;
  node_->unsynced = true;
  if (::ftruncate(node_->fd, static_cast<off_t>(size)) != 0)
    return Status::IoError("cannot truncate " + path_, errno);
  return Status::Ok();
}

Status PosixFile::sync() {
  // A commit of a table nothing was written to costs no disk flush.
  if (!mode_.write || !node_->unsynced) return Status::Ok();
  node_->unsynced = false;
  ++g_disk_syncs;
  if (::fdatasync(node_->fd) != 0) {
    node_->unsynced = true;
    return Status::IoError("cannot sync " + path_, errno);
  }
  return Status::Ok();
}

Status PosixFile::lock_range(uint64_t offset, uint64_t len, LockKind kind) {
  std::lock_guard<std::mutex> g(registry_mutex());
  if (node_->locks.holds(this, offset, len, kind)) return Status::Ok();
  return node_->locks.lock(this, offset, len, kind, kernel_setter(node_->fd, path_));
}

Status PosixFile::unlock_range(uint64_t offset, uint64_t len) {
  std::lock_guard<std::mutex> g(registry_mutex());
  return node_->locks.unlock(this, offset, len, kernel_setter(node_->fd, path_));
}

Status PosixFile::change_mark(uint64_t* out) {
  struct stat st;
  if (::fstat(node_->fd, &st) != 0) return Status::IoError("cannot stat " + path_, errno);
  uint64_t h = static_cast<uint64_t>(st.st_size);
  for (uint64_t v : {uint64_t(st.st_mtim.tv_sec), uint64_t(st.st_mtim.tv_nsec),
                     uint64_t(st.st_ctim.tv_sec), uint64_t(st.st_ctim.tv_nsec)})
    h = h * 1000003u ^ v;
  *out = h;
  return Status::Ok();
}

const volatile uint8_t* PosixFile::live_head(size_t n) {
  std::lock_guard<std::mutex> g(registry_mutex());
  if (!node_->head_tried) map_head(node_, n);
  if (!node_->head || n > node_->head_len) return nullptr;
  return static_cast<const volatile uint8_t*>(node_->head);
}

// Opens the descriptor: read-write whenever the file allows it, so that the
// shared description can serve later read-write handles and write locks.
int open_fd(const std::string& path, OpenMode mode, bool* writable) {
  int flags = O_RDWR | O_CLOEXEC | (mode.create ? O_CREAT : 0);
  int fd = mode.create ? xb::rights::open_new(path, flags) : ::open(path.c_str(), flags);
  *writable = fd >= 0;
  if (fd < 0 && !mode.write && (errno == EACCES || errno == EROFS))
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  return fd;
}

// The shared description of the inode behind fd (fd is closed if one exists).
Status attach_inode(int fd, bool writable, const std::string& path, OpenMode mode, Inode** out) {
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    int err = errno;
    ::close(fd);
    return Status::IoError("cannot stat " + path, err);
  }
  auto& reg = registry();
  auto it = reg.find({st.st_dev, st.st_ino});
  Inode* node = it == reg.end() ? nullptr : it->second;
  if (node) {
    ::close(fd);  // our locks live on the shared description, not this one
    if (node->exclusive_opens > 0 || (mode.exclusive && node->opens > 0))
      return Status::Locked("file already open in this program: " + path, EACCES);
    if (mode.write && !node->writable) return Status::ReadOnly("no write access to " + path);
  } else {
    node = new Inode{fd, writable, 0, 0, st.st_dev, st.st_ino, {}};
    node->unsynced = closed_unsynced().erase({st.st_dev, st.st_ino}) > 0;
    reg[{st.st_dev, st.st_ino}] = node;
  }
  ++node->opens;
  if (mode.exclusive) ++node->exclusive_opens;
  if (mode.create) node->unsynced = true;  // emptied by the open itself
  *out = node;
  return Status::Ok();
}

class PosixEnv : public Env {
 public:
  Status open(const std::string& path, OpenMode mode, std::unique_ptr<File>* out) override;
  bool exists(const std::string& path) override { return ::access(path.c_str(), F_OK) == 0; }
  Status remove(const std::string& path) override {
    struct stat st;
    const bool last_name = ::stat(path.c_str(), &st) == 0 && st.st_nlink == 1;
    if (::unlink(path.c_str()) != 0) return os_status("cannot remove", path, errno);
    // A work file written, closed and removed needs no sync any more: the
    // list of files closed unsynced would otherwise grow all day.
    if (last_name) {
      std::lock_guard<std::mutex> g(registry_mutex());
      closed_unsynced().erase({st.st_dev, st.st_ino});
    }
    return Status::Ok();
  }
  Status rename(const std::string& from, const std::string& to) override {
    if (::rename(from.c_str(), to.c_str()) != 0) return os_status("cannot rename", from, errno);
    return Status::Ok();
  }
  std::string match_case(const std::string& path) override;
};

// Several spellings in one folder: the first in byte order, so every
// station picks the same one.
std::string PosixEnv::match_case(const std::string& path) {
  if (exists(path)) return path;
  size_t slash = path.find_last_of('/');
  std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  DIR* d = ::opendir(dir.c_str());
  if (!d) return path;
  std::string best;
  while (const dirent* e = ::readdir(d))
    if (same_name_but_case(e->d_name, name) && (best.empty() || best > e->d_name)) best = e->d_name;
  ::closedir(d);
  return best.empty() ? path : path.substr(0, slash + 1) + best;
}

Status PosixEnv::open(const std::string& path, OpenMode mode, std::unique_ptr<File>* out) {
  if (mode.create) mode.write = true;
  bool writable = false;
  int fd = open_fd(path, mode, &writable);
  if (fd < 0) return os_status("cannot open", path, errno);
  Inode* node = nullptr;
  {
    std::lock_guard<std::mutex> g(registry_mutex());
    Status s = attach_inode(fd, writable, path, mode, &node);
    if (!s.ok()) return s;
  }
  auto file = std::make_unique<PosixFile>(node, path, mode);
  Status s = file->lock_range(kShareModeByte, 1, mode.exclusive ? LockKind::kExclusive : LockKind::kShared);
  if (!s.ok()) return Status::Locked("file in use by another station: " + path, s.os_error());
  if (mode.create && !(s = file->truncate(0)).ok()) return s;
  *out = std::move(file);
  return Status::Ok();
}

}  // namespace

namespace {
WriteHook g_write_hook = nullptr;
bool g_durable_close = false;
}  // namespace

void set_durable_close(bool on) { g_durable_close = on; }

uint64_t posix_disk_syncs() { return g_disk_syncs; }
bool durable_close() { return g_durable_close; }

void set_write_hook(WriteHook hook) { g_write_hook = hook; }

Status before_any_write(const std::string& path) { return g_write_hook ? g_write_hook(path) : Status::Ok(); }

Env* Env::posix() {
  static PosixEnv env;
  return &env;
}

}  // namespace dbf
