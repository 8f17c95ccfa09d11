// Input and output text files, whole-file reads and writes.
//
// File names are used exactly as given: the file layer converts no case, so
// nothing needs switching off around these opens.
#include "framework/data/textfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "framework/session/hend.h"
#include "platform/xbase/file_rights.h"

namespace vd {

namespace {

// refill reads at most this many bytes at a time.
constexpr size_t kChunk = 512;
// H_MEMOWRIT hands write_fd pieces of this size.
constexpr size_t kWritePiece = 256;

FileModeHook g_file_mode = nullptr;

// Descriptor 0 means "closed" to scripts, so an open never returns it.
int open_file(const std::string& name, int flags) {
  // New files go through xb::rights::open_new; O_CLOEXEC keeps the descriptor out of programs this
  // process runs by exec.
  int fd = (flags & O_CREAT) ? xb::rights::open_new(name, flags | O_CLOEXEC)
                             : ::open(name.c_str(), flags | O_CLOEXEC);
  if (fd == 0) {
    // Moves the file to the lowest free descriptor from 3 up and closes 0; if the move fails,
    // moved is -1 and the caller's check reports it.
    int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    ::close(fd);
    fd = moved;
  }
  return fd;
}

// Ends the program on failure through H_FILEERR, with errno mapped to its DOS number.
void check(bool ok, std::string_view file) {
  if (!ok) H_FILEERR(file, dos_error(errno));
}

void write_fd(int fd, std::string_view bytes, std::string_view file) {
  while (!bytes.empty()) {
    // errno is cleared so a zero-byte write is not reported with a stale value.
    errno = 0;
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 bytes gets ENOSPC; left at 0 it would map to DOS error 0, which H_FILEERR
    // accepts, and the loop would make no progress.
    if (n == 0) errno = ENOSPC;
    check(n > 0, file);
    // A partial write removes only the bytes written and the loop writes the rest.
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace

// --- Errors ---------------------------------------------------------------

int dos_error(int e) {
  // Unlisted errno values give 31; ENOENT, for example, gives 2.
  switch (e) {
    case 0: return 0;
    case ENOENT: return 2;
    case ENOTDIR: return 3;
    case EMFILE: case ENFILE: return 4;
    case EACCES: case EPERM: case EROFS: case EISDIR: return 5;
    case EBADF: return 6;
    case EBUSY: case ETXTBSY: return 32;
    case ENOSPC: return 39;
    case EEXIST: return 80;
    default: return 31;  // general failure
  }
}

bool H_FILEERR(std::string_view file, int dosError) {
  if (dosError == 0) return true;
  H_END(kEndConfig, "Eroare DOS " + std::to_string(dosError) + " ptr. fisierul " + xb::upper_name(file));
}

void set_file_mode_hook(FileModeHook hook) { g_file_mode = hook; }

// Called by H_MEMOWRIT and h_OutFile::Close once the file is closed.
void apply_file_mode(const std::string& path) {
  if (g_file_mode) g_file_mode(path);
}

std::string H_MEMOREAD(std::string_view file) {
  std::string name(file);
  int fd = open_file(name, O_RDONLY);
  check(fd >= 0, file);
  std::string out;
  char buf[8192];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    // The descriptor is closed before check, which does not return on a failure.
    if (n < 0) ::close(fd);
    check(n >= 0, file);
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return out;
}

bool H_MEMOWRIT(std::string_view file, std::string_view text) {
  std::string name(file);
  int fd = open_file(name, O_WRONLY | O_CREAT | O_TRUNC);
  check(fd >= 0, file);
  // An empty text writes nothing and leaves an empty file.
  for (size_t at = 0; at < text.size(); at += kWritePiece) {
    // The descriptor is closed before any exception from write_fd passes on, so the file is not
    // left open.
    try {
      write_fd(fd, text.substr(at, kWritePiece), file);
    } catch (...) {
      ::close(fd);
      throw;
    }
  }
  // Errors from close are reported too; the file-mode hook runs only after a successful close.
  check(::close(fd) == 0, file);
  apply_file_mode(name);
  return true;
}

// --- h_InpFile --------------------------------------------------------------

h_InpFile::~h_InpFile() {
  if (fd_ >= 0) ::close(fd_);
}

// Only records the name and drops any open file; Open must follow before any read.
void h_InpFile::Init(std::string file) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  file_ = std::move(file);
  buff_.clear();
  buff_p_ = 0;
}

void h_InpFile::Open() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = open_file(file_, O_RDONLY);
  check(fd_ >= 0, file_);
  buff_.clear();
  buff_p_ = 0;
  at_end_ = false;
}

void h_InpFile::require_open(const char* message) const {
  if (fd_ < 0) H_END(kEndConfig, message);
}

// Keeps the last character read and appends the next chunk behind it, or a
// Ctrl Z at the end of the file.
void h_InpFile::refill() {
  // After the refill buff_p_ points just past the kept character: an exhausted "ab" becomes "b"
  // plus the chunk, with buff_p_ 1.
  std::string kept = buff_.empty() ? "" : buff_.substr(buff_.size() - 1);
  char chunk[kChunk];
  ssize_t n = 0;
  if (!at_end_) {
    do n = ::read(fd_, chunk, kChunk);
    while (n < 0 && errno == EINTR);
    check(n >= 0, file_);
  }
  // Once at the end no more reads are made and each refill yields one Ctrl Z, so GetChar keeps
  // returning Ctrl Z.
  at_end_ = n == 0;
  buff_ = kept + (at_end_ ? std::string(1, kCtrlZ) : std::string(chunk, static_cast<size_t>(n)));
  buff_p_ = kept.size();
}

char h_InpFile::GetChar() {
  require_open("h_InpFile:GetChar() -fisierul input nu a fost deschis!");
  if (buff_p_ >= buff_.size()) refill();
  return buff_[buff_p_++];
}

char h_InpFile::NextChar() {
  require_open("h_InpFile:GetChar() -fisierul input nu a fost deschis!");
  if (buff_p_ >= buff_.size()) refill();
  return buff_[buff_p_];
}

bool h_InpFile::GetLine(std::string& line, std::string& eol) {
  line.clear();
  eol.clear();
  // A Ctrl Z byte ends the text even before the end of the file; it is peeked, not consumed, so
  // later calls stop at it again.
  for (char c; (c = NextChar()) != kCtrlZ;) {
    GetChar();
    // A form feed ends the line alone and is never paired.
    if (c == '\f') return eol = "\f", true;
    if (c != '\r' && c != '\n') {
      line += c;
      continue;
    }
    // Only CR with LF or LF with CR pair up, so "\r\r" ends two lines, the second empty.
    char pair = c == '\r' ? '\n' : '\r';
    eol = std::string(1, c);
    if (NextChar() == pair) eol += GetChar();
    return true;
  }
  // A last line without an end still returns true, with eol empty.
  return !line.empty();
}

void h_InpFile::Close() {
  require_open("h_InpFile:Close() -fisierul input nu a fost deschis!");
  // fd_ is reset before close is checked, so the object counts as closed even when close fails.
  int fd = fd_;
  fd_ = -1;
  buff_.clear();
  buff_p_ = 0;
  check(::close(fd) == 0, file_);
}

// --- h_OutFile ------------------------------------------------------------

h_OutFile::~h_OutFile() {
  if (fd_ >= 0) ::close(fd_);
}

void h_OutFile::Init(std::string file, bool append) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  file_ = std::move(file);
  append_ = append;
}

void h_OutFile::Open() {
  if (fd_ >= 0) ::close(fd_);
  // Appends only to an existing file; otherwise the file is created or truncated as if append were
  // off.
  bool extend = append_ && ::access(file_.c_str(), F_OK) == 0;
  fd_ = open_file(file_, extend ? O_WRONLY | O_APPEND : O_WRONLY | O_CREAT | O_TRUNC);
  check(fd_ >= 0, file_);
}

void h_OutFile::write_all(std::string_view bytes) { write_fd(fd_, bytes, file_); }

void h_OutFile::PutLine(std::string_view text, std::optional<std::string_view> end) {
  if (fd_ < 0) H_END(kEndConfig, "h_OutFile:PutLine() -fisierul output nu a fost deschis!");
  // Text and end are joined so they go to write_fd together.
  write_all(std::string(text) + std::string(end ? *end : "\r\n"));
}

void h_OutFile::Close(std::optional<std::string_view> end) {
  if (fd_ < 0) H_END(kEndConfig, "h_OutFile:Close() -fisierul output nu a fost deschis!");
  // An empty end writes nothing before the close.
  write_all(end ? *end : std::string_view(&kCtrlZ, 1));
  int fd = fd_;
  fd_ = -1;
  check(::close(fd) == 0, file_);
  apply_file_mode(file_);
}

}  // namespace vd
