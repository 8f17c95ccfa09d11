#include "platform/xbase/file_rights.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace xb::rights {

// The kernel reports the umask; where it does not, the usual 022.
mode_t umask_now() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
  return 022;
}

mode_t new_file_mode() { return kFileBits & ~umask_now(); }
mode_t new_folder_mode() { return kFolderBits & ~umask_now(); }

int open_new(const std::string& path, int flags) { return ::open(path.c_str(), flags | O_CREAT, kFileBits); }

bool ensure_file(const std::string& path) {
  int fd = open_new(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  return ::close(fd) == 0;
}

// A file that cannot be made here is left to the stream, which fails as it
// always did.
std::ofstream new_stream(const std::string& path, std::ios::openmode mode) {
  (void)ensure_file(path);
  return std::ofstream(path, mode | std::ios::out);
}

std::ofstream renewed_stream(const std::string& path) {
  const mode_t replaced = rights_of(path);
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return std::ofstream();
  std::ofstream out = new_stream(path);
  set_rights(path, replaced);
  return out;
}

std::FILE* open_file(const std::string& path, const char* mode) {
  if (mode[0] == 'w' || mode[0] == 'a') (void)ensure_file(path);
  return std::fopen(path.c_str(), mode);
}

mode_t rights_of(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

void set_rights(const std::string& path, mode_t mode) {
  if (mode != 0) (void)::chmod(path.c_str(), mode);
}

void keep_rights(const std::string& replaced, const std::string& replacement) {
  set_rights(replacement, rights_of(replaced));
}

int make_folder(const std::string& path) { return ::mkdir(path.c_str(), kFolderBits); }

bool make_folders(const std::string& path) {
  struct stat st;
  std::string built;
  size_t at = 0;
  while (at <= path.size()) {
    size_t slash = path.find('/', at);
    if (slash == std::string::npos) slash = path.size();
    built = path.substr(0, slash);
    at = slash + 1;
    if (built.empty() || ::stat(built.c_str(), &st) == 0) continue;
    if (make_folder(built) != 0 && errno != EEXIST) return false;
  }
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace xb::rights
