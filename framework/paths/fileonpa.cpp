// Finding files, listing folder trees, creating and removing folders.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "framework/paths/paths.h"
#include "platform/xbase/file_rights.h"

namespace vd {

namespace {

namespace fs = std::filesystem;

bool lstat_of(const std::string& path, struct stat* st) { return ::lstat(path.c_str(), st) == 0; }

// Names of a folder's entries, sorted; "." and ".." left out.
std::vector<std::string> entry_names(const std::string& folder) {
  std::vector<std::string> names;
  DIR* d = ::opendir(folder.c_str());
  if (!d) return names;
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n != "." && n != "..") names.push_back(n);
  }
  ::closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

DirRow row_of(const std::string& path, const std::string& name, const struct stat& st) {
  DirRow r;
  r.path = path;
  r.size = S_ISDIR(st.st_mode) ? 0 : static_cast<long long>(st.st_size);
  std::tm tm{};
  ::localtime_r(&st.st_mtime, &tm);
  r.date = xb::Date::from_ymd(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  char hms[16];
  std::snprintf(hms, sizeof hms, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
  r.time = hms;
  if (!(st.st_mode & S_IWUSR)) r.attributes += 'R';
  if (name.size() > 1 && name[0] == '.') r.attributes += 'H';
  r.attributes += S_ISDIR(st.st_mode) ? 'D' : 'A';
  return r;
}

void list_tree(const std::string& folder, std::vector<DirRow>& out) {
  std::vector<std::string> names = entry_names(folder);
  std::vector<std::string> subfolders;
  for (const std::string& n : names) {
    struct stat st;
    std::string path = folder + n;
    if (!lstat_of(path, &st)) continue;
    if (S_ISDIR(st.st_mode)) subfolders.push_back(n);
    else out.push_back(row_of(path, n, st));
  }
  for (const std::string& n : subfolders) {
    struct stat st;
    std::string path = folder + n;
    if (!lstat_of(path, &st)) continue;
    out.push_back(row_of(path, n, st));
    list_tree(path + "/", out);
  }
}

// Valid also once placed under the current folder: a relative path may
// not climb above the root either.
bool resolvable(std::string_view path) { return H_PATHVALID(path) && H_PATHVALID(H_ABSPATH(path)); }

bool exists_any(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

std::vector<DirRow> H_DIRREC(std::string_view folder) {
  std::vector<DirRow> out;
  if (!H_ISDIR(folder)) return out;
  list_tree(H_ADDSL(folder), out);
  return out;
}

std::string H_FILEONPATH(std::string_view name) {
  if (name.empty()) return "";
  std::string n(name);
  if (exists_any(n)) return n;
  if (n.find('/') != std::string::npos) return "";  // a path is not looked for elsewhere
  const char* env = std::getenv("PATH");
  std::string list = env ? env : "";
  size_t from = 0;
  while (from <= list.size()) {
    size_t to = list.find(':', from);
    if (to == std::string::npos) to = list.size();
    std::string folder = list.substr(from, to - from);
    if (!folder.empty() && exists_any(H_ADDPATH(n, folder))) return H_ADDPATH(n, folder);
    from = to + 1;
  }
  return "";
}

bool H_MD(std::string_view path) {
  if (!resolvable(path)) return false;
  std::string full = H_TRUEPATH(path);
  std::string built;
  size_t from = 1;
  while (from <= full.size()) {
    size_t to = full.find('/', from);
    if (to == std::string::npos) to = full.size();
    built = full.substr(0, to);
    if (!built.empty() && !exists_any(built) && xb::rights::make_folder(built) != 0 && errno != EEXIST)
      return false;
    from = to + 1;
  }
  return H_ISDIR(full);
}

// The folder itself is looked at without following a link: removing
// "through" a link would erase a tree that lives elsewhere.
bool X_DELTREE(std::string_view folder) {
  if (!resolvable(folder)) return false;
  std::string path = H_CUTSL(folder);
  if (H_TRUEPATH(path) == "/") return false;
  struct stat st;
  if (!lstat_of(path, &st)) return errno == ENOENT;
  if (!S_ISDIR(st.st_mode)) return false;
  std::error_code ec;
  fs::remove_all(fs::path(path), ec);  // links inside are removed as links
  return !ec && !lstat_of(path, &st);
}

}  // namespace vd
