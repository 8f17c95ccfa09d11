// Throw-away database folders: a new folder a case, and a database built
// once per test program and copied fresh for each case that needs it (the
// build is the slow part, the copy is cheap).
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace vdtest {

// A new folder from the mkdtemp pattern in *root, its "data/" in *dir.
inline bool make_scratch(const std::string& pattern, std::string* root, std::string* dir) {
  std::string tmpl = pattern;
  if (!::mkdtemp(tmpl.data())) return false;
  *root = tmpl;
  *dir = *root + "/data/";
  return true;
}

inline void remove_scratch(const std::string& root) {
  std::error_code ec;
  if (!root.empty()) std::filesystem::remove_all(root, ec);
}

// The "data/" folder of the database build made in a folder from the
// pattern, the first time the pattern is asked for; "" when the build
// failed.  The folders go when the test program ends.
inline const std::string& built_once(const std::string& pattern, const std::function<bool(const std::string&)>& build) {
  struct Master {
    std::string root, dir;
    bool built = false;
    ~Master() { remove_scratch(root); }
  };
  static std::map<std::string, Master> masters;
  auto [it, first] = masters.try_emplace(pattern);
  Master& m = it->second;
  if (first) m.built = make_scratch(pattern, &m.root, &m.dir) && build(m.dir);
  static const std::string none;
  return m.built ? m.dir : none;
}

// A fresh copy of a database built once, in a new folder from the pattern.
inline bool copy_scratch(const std::string& master, const std::string& pattern, std::string* root, std::string* dir) {
  if (master.empty() || !make_scratch(pattern, root, dir)) return false;
  std::error_code ec;
  std::filesystem::copy(master, *dir, std::filesystem::copy_options::recursive, ec);
  return !ec;
}

}  // namespace vdtest
