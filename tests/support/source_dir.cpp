// The one file that carries the source and build trees' paths: every other
// test file compiles the same in any clone, so a compiler cache serves them
// all.
#include "tests/support/source_dir.h"

#include <cstdlib>
#include <map>
#include <string>

namespace vd::test {

const char* source_dir() { return VDREM_SOURCE_DIR; }

const char* binary_path(const char* relative) {
  static std::map<std::string, std::string> paths;
  auto [it, added] = paths.try_emplace(relative);
  if (added) it->second = std::string(VDREM_BINARY_DIR) + "/" + relative;
  return it->second.c_str();
}

}  // namespace vd::test
