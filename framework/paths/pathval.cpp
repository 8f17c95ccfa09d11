// Path validation, the parts of a path and joining folders with names.
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "framework/paths/paths.h"
#include "framework/session/hend.h"

namespace vd {

namespace {

constexpr char kSep = '/';

// The characters no component may hold; the wildcards are allowed in the
// file name when the caller looks for a pattern.
bool bad_component(std::string_view c, bool wildcards) {
  // An empty component is refused; this is what makes a doubled separator inside a path ("a//b")
  // invalid.
  if (c.empty()) return true;
  for (char ch : c) {
    if (ch == '\\' || ch == '/') return true;
    if (!wildcards && (ch == '*' || ch == '?')) return true;
  }
  return false;
}

// Splits on every separator and keeps empty pieces: "a//b" gives "a", "", "b" and "a/" gives "a",
// "". The <= bound makes sure the piece after the last separator is always included.
std::vector<std::string_view> components(std::string_view path) {
  std::vector<std::string_view> out;
  size_t from = 0;
  while (from <= path.size()) {
    size_t to = path.find(kSep, from);
    if (to == std::string_view::npos) to = path.size();
    out.push_back(path.substr(from, to - from));
    from = to + 1;
  }
  return out;
}

bool stat_of(std::string_view path, struct stat* st) {
  // An empty path is refused before stat is called.
  return !path.empty() && ::stat(std::string(path).c_str(), st) == 0;
}

std::string current_folder() {
  std::vector<char> buf(4096);
  // If getcwd fails, for example on a folder name longer than the buffer, "/" is used as the
  // current folder.
  if (::getcwd(buf.data(), buf.size()) == nullptr) return "/";
  return buf.data();
}

}  // namespace

bool H_PATHVALID(std::string_view path, int* depth, bool wildcards) {
  // A leading "//" is refused here; a doubled separator anywhere else is refused later as an empty
  // component.
  if (path.empty() || path.substr(0, 2) == "//") return false;
  const bool absolute = path.front() == kSep;
  if (absolute) path.remove_prefix(1);
  // Only one trailing separator is dropped, so "a//" leaves "a/", whose empty last piece makes the
  // path invalid.
  if (!path.empty() && path.back() == kSep) path.remove_suffix(1);
  int level = 0;
  if (!path.empty()) {
    std::vector<std::string_view> parts = components(path);
    for (size_t i = 0; i < parts.size(); ++i) {
      std::string_view c = parts[i];
      if (c == ".") continue;
      if (c == "..") {
        // A relative path may climb below zero ("../a" ends at depth 0 after going to -1), while
        // "/.." is refused.
        if (--level < 0 && absolute) return false;
        continue;
      }
      if (bad_component(c, wildcards && i + 1 == parts.size())) return false;
      ++level;
    }
  }
  if (depth) *depth = level;
  return true;
}

std::string H_FDEXIST(std::string_view path) {
  struct stat st;
  // The validation runs before stat, so an empty or malformed path answers "" without touching the
  // disk.
  if (!H_PATHVALID(path) || !stat_of(path, &st)) return "";
  return S_ISDIR(st.st_mode) ? "D" : "F";
}

bool H_ISDIR(std::string_view path) { return H_FDEXIST(path) == "D"; }
bool H_FILEEX(std::string_view path) { return H_FDEXIST(path) == "F"; }

bool H_VALFNAME(std::string_view name) { return !name.empty() && !bad_component(name, false); }

std::string H_DRIVE(std::string_view) { return ""; }

std::string H_PATH(std::string_view path) {
  size_t slash = path.rfind(kSep);
  return slash == std::string_view::npos ? "" : std::string(path.substr(0, slash + 1));
}

std::string H_FILENAME(std::string_view path) {
  size_t slash = path.rfind(kSep);
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// The extension starts at the last dot of the name; a name that only
// begins with a dot (".profile") has none.
std::string H_FILEEXT(std::string_view path) {
  std::string name = H_FILENAME(path);
  size_t dot = name.rfind('.');
  // The extension starts at the last dot: "a.b.c" gives ".c", while ".profile" gives "".
  return dot == std::string::npos || dot == 0 ? "" : name.substr(dot);
}

std::string H_FILEFNAME(std::string_view path) {
  std::string name = H_FILENAME(path);
  // Removes exactly the extension's length, so "/x/a.tar.gz" gives "a.tar".
  return name.substr(0, name.size() - H_FILEEXT(path).size());
}

std::string H_ADDSL(std::string_view path) {
  if (path.empty() || path.back() == kSep) return std::string(path);
  return std::string(path) + kSep;
}

std::string H_CUTSL(std::string_view path) {
  // Removes at most one separator and never the root: "/" stays "/", and "a//" becomes "a/".
  if (path.size() > 1 && path.back() == kSep) path.remove_suffix(1);
  return std::string(path);
}

std::string H_ADDPATH(std::string_view name, std::string_view folder, bool trailing) {
  // An absolute name ignores the folder; an empty folder stays "" under H_ADDSL, so the name alone
  // is returned.
  std::string out = !name.empty() && name.front() == kSep ? std::string(name) : H_ADDSL(folder) + std::string(name);
  return trailing ? H_ADDSL(out) : out;
}

std::string H_ABSPATH(std::string_view path) { return H_ADDPATH(path, current_folder()); }

std::string H_TRUEPATH(std::string_view path) {
  std::string abs = H_ABSPATH(path);
  // The message shows the path as the caller gave it, not the absolute form.
  if (!H_PATHVALID(abs)) H_END(kEndSequence, "Catalog eronat " + std::string(path) + " ! ");
  const bool trailing = abs.size() > 1 && abs.back() == kSep;
  std::vector<std::string_view> kept;
  // The leading separator is cut off; empty pieces left by a trailing separator are skipped. For
  // example "/a/./b/../c/" keeps a and c, giving "/a/c/".
  for (std::string_view c : components(std::string_view(abs).substr(1))) {
    if (c.empty() || c == ".") continue;
    if (c == "..") {
      kept.pop_back();  // never empty: the validation refused a climb above the root
      continue;
    }
    kept.push_back(c);
  }
  std::string out;
  for (std::string_view c : kept) out += kSep + std::string(c);
  // When every component cancels ("/x/..") the result is the root.
  if (out.empty()) return "/";
  return trailing ? out + kSep : out;
}

}  // namespace vd
