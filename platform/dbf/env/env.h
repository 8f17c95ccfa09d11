// The table engine reaches the disk only through these interfaces: a POSIX
// implementation for real files, an in-memory one for unit tests, and a
// wrapper that fails a chosen write or lock to test what damage a crash or
// an I/O error can leave.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace dbf {

// The result of every engine call that can fail.
class Status {
 public:
  enum Code : uint8_t { kOk, kNotFound, kLocked, kCorrupt, kIoError, kInvalid, kReadOnly, kExists };

  Status() = default;
  static Status Ok() { return Status(); }
  static Status NotFound(std::string msg, int os = 0) { return Status(kNotFound, std::move(msg), os); }
  static Status Locked(std::string msg, int os = 0) { return Status(kLocked, std::move(msg), os); }
  static Status Corrupt(std::string msg) { return Status(kCorrupt, std::move(msg), 0); }
  static Status IoError(std::string msg, int os = 0) { return Status(kIoError, std::move(msg), os); }
  static Status Invalid(std::string msg) { return Status(kInvalid, std::move(msg), 0); }
  static Status ReadOnly(std::string msg) { return Status(kReadOnly, std::move(msg), 0); }
  static Status Exists(std::string msg) { return Status(kExists, std::move(msg), 0); }

  bool ok() const { return code_ == kOk; }
  Code code() const { return code_; }
  int os_error() const { return os_; }  // errno of the failed call, 0 if none
  const std::string& message() const { return msg_; }
  std::string to_string() const;

 private:
  Status(Code c, std::string m, int os) : code_(c), os_(os), msg_(std::move(m)) {}
  Code code_ = kOk;
  int os_ = 0;
  std::string msg_;
};

enum class LockKind : uint8_t { kShared, kExclusive };

// An open file.  Byte-range locks never wait: a conflicting lock answers
// Locked at once.  Locks belong to the process (the station) and survive the
// closing of any other File of the same file in that process.
class File {
 public:
  virtual ~File() = default;
  virtual Status read_at(uint64_t offset, void* buf, size_t n, size_t* got) = 0;
  virtual Status write_at(uint64_t offset, const void* buf, size_t n) = 0;
  virtual Status size(uint64_t* out) = 0;
  virtual Status truncate(uint64_t size) = 0;
  virtual Status sync() = 0;
  virtual Status lock_range(uint64_t offset, uint64_t len, LockKind kind) = 0;
  virtual Status unlock_range(uint64_t offset, uint64_t len) = 0;
  // A token that moves whenever another process changes the file
  // (modification time and size); used to drop stale buffers.
  virtual Status change_mark(uint64_t* out) = 0;
  virtual const std::string& path() const = 0;
  // The file's first n bytes as a read_at() would find them at each look,
  // without a system call; nullptr where the Env cannot promise that (a
  // network file system, whose client caches mapped pages between its own
  // checks; in-memory files) or the file is shorter than n.  Valid while
  // this File lives.  Read it through the pointer every time, as bytes
  // another process may be writing: a check, not a snapshot.
  virtual const volatile uint8_t* live_head(size_t n) {
    (void)n;
    return nullptr;
  }
};

struct OpenMode {
  bool write = false;      // read-write, else read-only
  bool exclusive = false;  // no other process may have the file open
  bool create = false;     // create (truncate) instead of opening
};

class Env {
 public:
  virtual ~Env() = default;
  static Env* posix();  // the process-wide real file system

  virtual Status open(const std::string& path, OpenMode mode, std::unique_ptr<File>* out) = 0;
  virtual bool exists(const std::string& path) = 0;
  virtual Status remove(const std::string& path) = 0;
  virtual Status rename(const std::string& from, const std::string& to) = 0;
  // path when it exists; otherwise an existing file of the same folder whose
  // name differs only in case (other xBase tools on Linux write "name.fpt"
  // where we look for "NAME.FPT"), or path again when there is none.
  virtual std::string match_case(const std::string& path) { return path; }
};

// Runs before any write or truncate of a File of the POSIX or in-memory Env
// reaches the file, with the file's path; a failure is the write's.  The
// roll-back journal puts its pending before-images on disk here, ahead of
// the first byte of any record they protect.  nullptr: nothing runs.
using WriteHook = Status (*)(const std::string& path);
void set_write_hook(WriteHook hook);
Status before_any_write(const std::string& path);

// While on, a table closed puts its writes on disk as commit() does: the
// roll-back journal turns it on for the length of an update, so a table
// closed inside one is on disk before the journal that undoes it goes.
void set_durable_close(bool on);
bool durable_close();

// Whether two file names are the same but for the case of ASCII letters.
bool same_name_but_case(std::string_view a, std::string_view b);

// An Env whose files live in memory, for unit tests.  It is one station:
// its File objects share locks as the handles of one process do.
std::unique_ptr<Env> new_mem_env();

// Another station on the same in-memory files (mem must come from
// new_mem_env() or new_mem_station() and outlive the result): its locks and
// exclusive opens conflict with those of every other station.
std::unique_ptr<Env> new_mem_station(Env* mem);

// The byte ranges a File of the POSIX Env locks to emulate DOS share modes:
// a shared open holds a read lock on this byte, an exclusive open a write
// lock, so that other processes (ours or another xBase tool's) are refused.
inline constexpr uint64_t kShareModeByte = 0x7fffffff;

}  // namespace dbf
