// Low-level files, folders and whole-file text: FOPEN, FREAD, FWRITE, FILE,
// DIRECTORY, MEMOREAD, MEMOWRIT and friends.
//
// Bytes pass untouched in both directions: no code-page or newline
// translation, and names keep their case (the table engine, not this layer,
// decides about upper-case names).  A backslash is accepted as a folder
// separator because paths stored by the Windows programs use it.
//
// These functions never raise run-time errors for file trouble: they return
// -1 / .F. / "" and leave a DOS error number for FERROR(), which scripts test
// against the numbers DOS reported (2 file not found, 32 sharing violation..).
// Only a wrong argument type is an argument error.
//
// A handle is the descriptor number of a file opened here; the table below
// holds the ones scripts own, so FCLOSE(0) or a stale number never touches a
// descriptor that belongs to someone else.  Handles and FERROR are shared by
// the whole process, as they were in the DOS programs.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>
#include <unordered_map>

#include "platform/xbase/file_rights.h"
#include "platform/xbase/stdlib.h"

namespace xb {
namespace {

// The DOS error numbers FERROR() reports.  Scripts compare against these
// numbers: do not renumber.
enum DosError : int {
  kOk = 0,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpen = 4,
  kAccessDenied = 5,
  kBadHandle = 6,
  kNoMemory = 8,
  kBadAccessCode = 12,
  kNotSameDevice = 17,
  kSeekError = 25,
  kWriteFault = 29,
  kReadFault = 30,
  kSharingViolation = 32,
  kDiskFull = 39,
  kBadParameter = 87,
};

// What a script asked to do with a handle.
enum Access : int { kRead = 1, kWrite = 2 };

struct FileTable {
  std::unordered_map<int, int> open;  // descriptor -> Access bits
  int last_error = kOk;
};

FileTable& table() {
  static FileTable t;
  return t;
}

void set_ferror(int code) { table().last_error = code; }

bool folder_exists(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return true;
  std::string dir = slash == 0 ? "/" : path.substr(0, slash);
  struct stat st;
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// errno as DOS saw it.  A missing name is "path not found" when the folder
// part is what is missing, as DOS told the two apart.
int dos_error(int err, const std::string& path) {
  switch (err) {
    case 0: return kOk;
    case ENOENT: return folder_exists(path) ? kFileNotFound : kPathNotFound;
    case ENOTDIR: case ENAMETOOLONG: case ELOOP: return kPathNotFound;
    case EMFILE: case ENFILE: return kTooManyOpen;
    case EBADF: return kBadHandle;
    case ENOMEM: return kNoMemory;
    case EXDEV: return kNotSameDevice;
    case EWOULDBLOCK: case EBUSY: case ETXTBSY: return kSharingViolation;
    case ENOSPC: case EDQUOT: return kDiskFull;
    case EINVAL: return kBadParameter;
    default: return kAccessDenied;  // EACCES, EPERM, EROFS, EISDIR, EEXIST...
  }
}

// Records the failure of the last call (errno) and gives the usual -1.
int fail_errno(const std::string& path) {
  set_ferror(dos_error(errno, path));
  return -1;
}

std::string os_path(std::string_view name) {
  std::string p(name);
  for (char& c : p)
    if (c == '\\') c = '/';
  return p;
}

// A file name argument; false (with FERROR 2) for a name no file can have.
bool name_arg(const Args& a, size_t i, std::string& out) {
  const std::string& name = a.str(i);
  if (name.empty() || name.find('\0') != std::string::npos) {
    set_ferror(kFileNotFound);
    return false;
  }
  out = os_path(name);
  return true;
}

// A count or offset: NaN and negatives are 0, huge values saturate.
long long count_arg(double d) {
  if (!(d > 0)) return 0;
  return d >= 9.0e18 ? static_cast<long long>(9.0e18) : static_cast<long long>(d);
}

// The handle argument; -1 when scripts do not own it (FERROR 6) or did not
// open it for what they now try (FERROR 5).
int handle_arg(const Args& a, size_t i, int need = 0) {
  double d = a.num(i);
  auto it = table().open.find(d >= 0 && d <= 1.0e9 ? static_cast<int>(d) : -1);
  if (it == table().open.end() || (need & ~it->second)) {
    set_ferror(it == table().open.end() ? kBadHandle : kAccessDenied);
    return -1;
  }
  return it->first;
}

ssize_t read_all(int fd, char* buf, size_t want) {
  size_t got = 0;
  while (got < want) {
    ssize_t n = ::read(fd, buf + got, want - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return got ? static_cast<ssize_t>(got) : -1;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(got);
}

ssize_t write_all(int fd, const char* buf, size_t len) {
  size_t done = 0;
  while (done < len) {
    ssize_t n = ::write(fd, buf + done, len - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return done ? static_cast<ssize_t>(done) : -1;
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

// --- Opening ------------------------------------------------------------

// The byte the table engine locks to emulate DOS share modes (a read lock
// for a shared open, a write lock for an exclusive one), beyond any data and
// record lock.  FOPEN locks the same byte, so scripts, tables and other
// stations exclude each other as DOS sharing did.  Open-file-description
// locks: two opens in this process conflict like two in different ones.
constexpr off_t kShareModeByte = 0x7fffffff;

// FOPEN's access part (mode & 3) as kRead / kWrite bits; 0 when invalid.
int access_bits(int mode) {
  switch (mode & 3) {
    case 0: return kRead;
    case 1: return kWrite;
    case 2: return kRead | kWrite;
    default: return 0;
  }
}

// The sharing part (mode & 0x70): exclusive (16) and deny-read (48) lock the
// share byte for writing; compatibility (0), deny-write (32) and deny-none
// (64) share it.  -1: not a sharing mode.
int share_lock_type(int mode) {
  switch (mode & 0x70) {
    case 0x10: case 0x30: return F_WRLCK;
    case 0x00: case 0x20: case 0x40: return F_RDLCK;
    default: return -1;
  }
}

// A write lock needs a writable descriptor and a read lock a readable one,
// so files are opened read-write when they allow it whatever the script
// asked for; FREAD and FWRITE check the asked access themselves.
int open_descriptor(const std::string& path, int access) {
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd >= 0 || access == (kRead | kWrite)) return fd;
  if (errno != EACCES && errno != EPERM && errno != EROFS) return fd;
  return ::open(path.c_str(), (access == kRead ? O_RDONLY : O_WRONLY) | O_CLOEXEC);
}

// Locks the share byte; kOk or kSharingViolation.  A read-only file gets the
// strongest lock it allows; where the file system has no locks, none.
int share_lock(int fd, int type) {
  int acc = ::fcntl(fd, F_GETFL) & O_ACCMODE;
  if (type == F_WRLCK && acc == O_RDONLY) type = F_RDLCK;
  if (type == F_RDLCK && acc == O_WRONLY) return kOk;
  struct flock fl {};
  fl.l_type = static_cast<short>(type);
  fl.l_whence = SEEK_SET;
  fl.l_start = kShareModeByte;
  fl.l_len = 1;
  if (::fcntl(fd, F_OFD_SETLK, &fl) == 0) return kOk;
  return errno == EAGAIN || errno == EACCES ? kSharingViolation : kOk;
}

// Makes a fresh descriptor a script's handle; closes it on failure.
int adopt(int fd, int lock_type, int access) {
  struct stat st;
  int err = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) ? kAccessDenied : share_lock(fd, lock_type);
  if (err != kOk) {
    ::close(fd);
    set_ferror(err);
    return -1;
  }
  table().open[fd] = access;
  set_ferror(kOk);
  return fd;
}

int open_file(const std::string& path, int mode) {
  int access = access_bits(mode);
  int lock_type = share_lock_type(mode);
  if (!access || lock_type < 0 || (mode & ~0x73)) {
    set_ferror(kBadAccessCode);
    return -1;
  }
  int fd = open_descriptor(path, access);
  if (fd < 0) return fail_errno(path);
  return adopt(fd, lock_type, access);
}

// FCREATE truncates only once the share lock is held, so creating over a
// file another program holds exclusively fails without destroying it.
int create_file(const std::string& path, int attr) {
  int fd = rights::open_new(path, O_RDWR | O_CLOEXEC);
  if (fd < 0) return fail_errno(path);
  if (adopt(fd, F_RDLCK, kRead | kWrite) < 0) return -1;
  if (::ftruncate(fd, 0) != 0) {
    int err = dos_error(errno, path);
    table().open.erase(fd);
    ::close(fd);
    set_ferror(err);
    return -1;
  }
  if (attr & 1) ::fchmod(fd, rights::new_file_mode() & ~0222);  // the read-only attribute
  return fd;
}

// FOPEN(name, [mode]) -> handle, -1 on failure
Value fn_fopen(Args& a) {
  std::string path;
  int mode = static_cast<int>(count_arg(a.num(2, 0)));
  if (!name_arg(a, 1, path)) return Value::num(-1);
  return Value::num(open_file(path, mode));
}

// FCREATE(name, [attribute]) -> handle, -1 on failure
Value fn_fcreate(Args& a) {
  std::string path;
  int attr = static_cast<int>(count_arg(a.num(2, 0)));
  if (!name_arg(a, 1, path)) return Value::num(-1);
  return Value::num(create_file(path, attr));
}

// FCLOSE(handle) -> .T. when closed
Value fn_fclose(Args& a) {
  int fd = handle_arg(a, 1);
  if (fd < 0) return Value(false);
  table().open.erase(fd);
  if (::close(fd) != 0) {
    set_ferror(dos_error(errno, {}));
    return Value(false);
  }
  set_ferror(kOk);
  return Value(true);
}

// --- Reading and writing ------------------------------------------------

// Reads up to want bytes at the handle's position into the start of out;
// the count read, 0 on failure.
long long read_into(int fd, std::string& out, size_t want) {
  ssize_t got = read_all(fd, out.data(), want);
  if (got < 0) {
    set_ferror(kReadFault);
    return 0;
  }
  set_ferror(kOk);
  return got;
}

// FREAD(handle, @buffer, bytes) -> bytes read.  The bytes overwrite the
// start of the buffer, whose length stays as it was; at most its length is
// read.  A buffer not passed by reference still moves the file position.
Value fn_fread(Args& a) {
  const std::string& given = a.str(2);
  long long want = std::min<long long>(count_arg(a.num(3)), static_cast<long long>(given.size()));
  int fd = handle_arg(a, 1, kRead);
  if (fd < 0) return Value::num(0);
  Ref cell = a.ref(2);
  std::string buf = given;
  long long got = read_into(fd, buf, static_cast<size_t>(want));
  if (cell) *cell = Value(std::move(buf));
  return Value::num(static_cast<double>(got));
}

// The bytes between the position and the end: a bound for allocations.
size_t remaining(int fd) {
  struct stat st;
  off_t pos = ::lseek(fd, 0, SEEK_CUR);
  if (pos < 0 || ::fstat(fd, &st) != 0 || st.st_size <= pos) return 0;
  return static_cast<size_t>(st.st_size - pos);
}

// FREADSTR(handle, bytes) -> the text read, up to the first NUL byte
Value fn_freadstr(Args& a) {
  long long want = count_arg(a.num(2));
  int fd = handle_arg(a, 1, kRead);
  if (fd < 0) return Value("");
  std::string buf(std::min<size_t>(static_cast<size_t>(want), remaining(fd)), '\0');
  buf.resize(static_cast<size_t>(read_into(fd, buf, buf.size())));
  auto nul = buf.find('\0');
  if (nul != std::string::npos) buf.resize(nul);
  return Value(std::move(buf));
}

// FWRITE(handle, text, [bytes]) -> bytes written
Value fn_fwrite(Args& a) {
  const std::string& text = a.str(2);
  size_t len = text.size();
  if (a.has(3)) len = std::min<size_t>(len, static_cast<size_t>(count_arg(a.num(3))));
  int fd = handle_arg(a, 1, kWrite);
  if (fd < 0) return Value::num(0);
  ssize_t done = write_all(fd, text.data(), len);
  if (done < static_cast<ssize_t>(len)) {
    set_ferror(errno == ENOSPC || errno == EDQUOT ? kDiskFull : kWriteFault);
    return Value::num(static_cast<double>(std::max<ssize_t>(done, 0)));
  }
  set_ferror(kOk);
  return Value::num(static_cast<double>(done));
}

// FSEEK(handle, offset, [origin]) -> the new position.  A move before the
// start or an unknown origin leaves the position where it was.
Value fn_fseek(Args& a) {
  double offset = a.num(2);
  long long origin = a.integer(3, 0);
  int fd = handle_arg(a, 1);
  if (fd < 0) return Value::num(0);
  static const int whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  off_t pos = -1;
  if (origin >= 0 && origin <= 2 && std::isfinite(offset) && std::fabs(offset) < 9.0e18)
    pos = ::lseek(fd, static_cast<off_t>(offset), whence[origin]);
  if (pos < 0) {
    set_ferror(origin >= 0 && origin <= 2 ? kSeekError : kBadParameter);
    pos = ::lseek(fd, 0, SEEK_CUR);
  } else {
    set_ferror(kOk);
  }
  return Value::num(static_cast<double>(std::max<off_t>(pos, 0)));
}

// FERROR() -> the DOS error of the last file function, 0 after success
Value fn_ferror(Args&) { return Value::num(table().last_error); }

// --- Names ---------------------------------------------------------------

// FERASE(name) -> 0, or -1 on failure
Value fn_ferase(Args& a) {
  std::string path;
  if (!name_arg(a, 1, path)) return Value::num(-1);
  if (::unlink(path.c_str()) != 0) return Value::num(fail_errno(path));
  set_ferror(kOk);
  return Value::num(0);
}

// rename(2) would silently replace an existing target; DOS refused, and
// callers rely on that (they erase the target first when they mean it).
int rename_no_replace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  struct stat st;
  if (::lstat(to.c_str(), &st) == 0) {
    errno = EEXIST;
    return -1;
  }
  return ::rename(from.c_str(), to.c_str());
}

// FRENAME(old, new) -> 0, or -1 on failure
Value fn_frename(Args& a) {
  std::string from, to;
  if (!name_arg(a, 1, from) || !name_arg(a, 2, to)) return Value::num(-1);
  if (rename_no_replace(from, to) != 0) return Value::num(fail_errno(from));
  set_ferror(kOk);
  return Value::num(0);
}

// --- Wildcards and folder listings ---------------------------------------

// "*" any run of characters, "?" any one character; case as written.
bool wild_match(std::string_view pat, std::string_view name) {
  size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
  while (n < name.size()) {
    if (p < pat.size() && (pat[p] == '?' || pat[p] == name[n])) {
      ++p, ++n;
    } else if (p < pat.size() && pat[p] == '*') {
      star = p++, mark = n;
    } else if (star != std::string_view::npos) {
      p = star + 1, n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pat.size() && pat[p] == '*') ++p;
  return p == pat.size();
}

// DOS matching: "*.*" (and "name.*") also take names without an extension.
bool dos_match(std::string_view pat, std::string_view name) {
  if (wild_match(pat, name)) return true;
  bool dotless = name.find('.') == std::string_view::npos;
  return dotless && pat.size() >= 2 && pat.substr(pat.size() - 2) == ".*" &&
         wild_match(pat.substr(0, pat.size() - 2), name);
}

bool has_wildcards(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

struct Spec {
  std::string dir;      // "" for the current folder, else ends with '/'
  std::string pattern;  // the name part
};

Spec split_spec(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return {"", path.empty() ? "*" : path};
  std::string name = path.substr(slash + 1);
  return {path.substr(0, slash + 1), name.empty() ? "*" : name};
}

struct Entry {
  std::string name;
  struct stat st;
};

// Calls fn(entry) for each entry of spec.dir whose name matches; stops
// when fn returns false.
template <class Fn>
void scan_folder(const Spec& spec, Fn fn) {
  DIR* d = ::opendir(spec.dir.empty() ? "." : spec.dir.c_str());
  if (!d) return;
  while (dirent* e = ::readdir(d)) {
    Entry entry{e->d_name, {}};
    if (!dos_match(spec.pattern, entry.name)) continue;
    if (::stat((spec.dir + entry.name).c_str(), &entry.st) != 0) continue;
    if (!fn(entry)) break;
  }
  ::closedir(d);
}

// FILE(spec) -> .T. when a file (not a folder) matches; "*" and "?" allowed
Value fn_file(Args& a) {
  std::string path;
  if (!name_arg(a, 1, path)) return Value(false);
  Spec spec = split_spec(path);
  if (!has_wildcards(spec.pattern)) {
    struct stat st;
    return Value(::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode));
  }
  bool found = false;
  scan_folder(spec, [&](const Entry& e) {
    found = !S_ISDIR(e.st.st_mode);
    return !found;
  });
  return Value(found);
}

bool hidden_name(const std::string& name) {
  return name[0] == '.' && name != "." && name != "..";
}

// The attribute letters DOS showed: R read-only, H hidden, D folder,
// A an ordinary file.
std::string attributes(const Entry& e) {
  std::string out;
  if (!(e.st.st_mode & S_IWUSR)) out += 'R';
  if (hidden_name(e.name)) out += 'H';
  out += S_ISDIR(e.st.st_mode) ? 'D' : 'A';
  return out;
}

Value directory_row(const Entry& e) {
  struct tm tm {};
  time_t t = e.st.st_mtime;
  localtime_r(&t, &tm);
  char hms[16];
  std::snprintf(hms, sizeof hms, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
  double size = S_ISDIR(e.st.st_mode) ? 0 : static_cast<double>(e.st.st_size);
  return Value::array(Array{Value(e.name), Value::num(size),
                            Value(Date::from_ymd(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday)),
                            Value(std::string(hms)), Value(attributes(e))});
}

// Folders are listed only with "D" and hidden (dot) names only with "H",
// as DOS listed them.
bool wanted(const Entry& e, const std::string& attrs) {
  auto has = [&](char c) {
    return attrs.find(c) != std::string::npos || attrs.find(char(c + 32)) != std::string::npos;
  };
  if (S_ISDIR(e.st.st_mode) && !has('D')) return false;
  return !hidden_name(e.name) || has('H');
}

// DIRECTORY([spec], [attributes]) -> {{name, size, date, time, attrs}, ...}
Value fn_directory(Args& a) {
  std::string attrs = a.str(2, "");
  std::string given = a.str(1, "");
  auto rows = std::make_shared<Array>();
  if (given.find('\0') != std::string::npos) return Value(rows);
  std::string path = os_path(given);
  if (!path.empty() && path.back() != '/' && !has_wildcards(path)) {
    struct stat st;  // a folder named without a pattern lists its contents
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) path += '/';
  }
  scan_folder(split_spec(path), [&](const Entry& e) {
    if (wanted(e, attrs)) rows->push_back(directory_row(e));
    return true;
  });
  return Value(rows);
}

// --- Folders -------------------------------------------------------------

// CURDIR([drive]) -> the current folder without its leading separator
Value fn_curdir(Args&) {
  char buf[4096];
  if (!::getcwd(buf, sizeof buf)) return Value("");
  std::string_view cwd(buf);
  while (!cwd.empty() && cwd.front() == '/') cwd.remove_prefix(1);
  return Value(cwd);
}

// The folder functions return 0 or the DOS error (also left for FERROR);
// a missing folder is "path not found" to them.
Value folder_result(int rc, const std::string& path) {
  int err = errno;
  set_ferror(rc == 0 ? kOk : err == ENOENT ? kPathNotFound : dos_error(err, path));
  return Value::num(table().last_error);
}

template <int (*Op)(const char*)>
Value folder_op(Args& a) {
  std::string path;
  if (!name_arg(a, 1, path)) return Value::num(kPathNotFound);
  return folder_result(Op(path.c_str()), path);
}

int make_dir(const char* p) { return rights::make_folder(p); }
int remove_dir(const char* p) { return ::rmdir(p); }
int change_dir(const char* p) { return ::chdir(p); }

// DIRMAKE(folder), DIRREMOVE(folder), DIRCHANGE(folder) -> 0 or DOS error
Value fn_dirmake(Args& a) { return folder_op<make_dir>(a); }
Value fn_dirremove(Args& a) { return folder_op<remove_dir>(a); }
Value fn_dirchange(Args& a) { return folder_op<change_dir>(a); }

// HB_DIREXISTS(folder), HB_FILEEXISTS(name) -> logical, no wildcards
Value kind_exists(Args& a, bool folder) {
  std::string path;
  struct stat st;
  if (!name_arg(a, 1, path) || ::stat(path.c_str(), &st) != 0) return Value(false);
  return Value(S_ISDIR(st.st_mode) == folder);
}
Value fn_hb_direxists(Args& a) { return kind_exists(a, true); }
Value fn_hb_fileexists(Args& a) { return kind_exists(a, false); }

// DISKSPACE([drive or folder]) -> free bytes for this user.  Drive numbers
// mean nothing here: the current folder's file system is measured.
Value fn_diskspace(Args& a) {
  std::string path = a[1].is_string() ? os_path(a[1].str()) : ".";
  if (!a[1].is_string() && !a[1].is_nil()) a.num(1);  // type check only
  struct statvfs vfs;
  if (path.find('\0') != std::string::npos || ::statvfs(path.c_str(), &vfs) != 0)
    return Value::num(0);
  return Value::num(static_cast<double>(vfs.f_bavail) * static_cast<double>(vfs.f_frsize));
}

// --- Whole files -----------------------------------------------------------

constexpr char kEofByte = 0x1A;

bool read_whole(const std::string& path, std::string& out) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    fail_errno(path);
    return false;
  }
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
  if (ok) {
    out.resize(static_cast<size_t>(st.st_size));
    ssize_t got = read_all(fd, out.data(), out.size());
    ok = got >= 0;
    out.resize(ok ? static_cast<size_t>(got) : 0);
  }
  ::close(fd);
  set_ferror(ok ? kOk : kAccessDenied);
  return ok;
}

// MEMOREAD(name) -> the file's bytes ("" on failure).  One final Ctrl-Z,
// the end-of-file mark of DOS text files, is not part of the text.
Value fn_memoread(Args& a) {
  std::string path, text;
  if (!name_arg(a, 1, path) || !read_whole(path, text)) return Value("");
  if (!text.empty() && text.back() == kEofByte) text.pop_back();
  return Value(std::move(text));
}

// MEMOWRIT(name, text, [write EOF mark]) -> .T. when written.  The Ctrl-Z
// end mark is written only when asked, so the bytes come back unchanged.
Value fn_memowrit(Args& a) {
  std::string path;
  const std::string& text = a.str(2);
  bool eof = a.log(3, false);
  if (!name_arg(a, 1, path)) return Value(false);
  int fd = rights::open_new(path, O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) {
    fail_errno(path);
    return Value(false);
  }
  bool ok = write_all(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  if (ok && eof) ok = write_all(fd, &kEofByte, 1) == 1;
  ok = (::close(fd) == 0) && ok;
  set_ferror(ok ? kOk : kWriteFault);
  return Value(ok);
}

const FunctionEntry kFileFunctions[] = {
    {"FOPEN", fn_fopen},
    {"FCREATE", fn_fcreate},
    {"FCLOSE", fn_fclose},
    {"FREAD", fn_fread},
    {"FREADSTR", fn_freadstr},
    {"FWRITE", fn_fwrite},
    {"FSEEK", fn_fseek},
    {"FERROR", fn_ferror},
    {"FERASE", fn_ferase},
    {"FRENAME", fn_frename},
    {"FILE", fn_file},
    {"DIRECTORY", fn_directory},
    {"CURDIR", fn_curdir},
    {"DIRMAKE", fn_dirmake},
    {"MAKEDIR", fn_dirmake},
    {"HB_DIRCREATE", fn_dirmake},
    {"DIRREMOVE", fn_dirremove},
    {"HB_DIRDELETE", fn_dirremove},
    {"DIRCHANGE", fn_dirchange},
    {"HB_DIREXISTS", fn_hb_direxists},
    {"HB_FILEEXISTS", fn_hb_fileexists},
    {"DISKSPACE", fn_diskspace},
    {"MEMOREAD", fn_memoread},
    {"MEMOWRIT", fn_memowrit},
};

}  // namespace

XB_REGISTRATION void register_file_functions(Registry& r) { r.add(kFileFunctions); }

}  // namespace xb
