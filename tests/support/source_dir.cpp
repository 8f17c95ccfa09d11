// The one file that carries the source and build trees' paths: every other
// test file compiles the same in any clone, so a compiler cache serves them
// all.
#include "tests/support/source_dir.h"

#include <cstdlib>
#include <map>
#include <string>

namespace vd::test {

// A change of a shared table outside an update is refused in every test
// program, and in every station and program a test starts (they inherit
// the setting), unless VDREM_JOURNAL_GATE already says otherwise
// ("log:<file>" lists such changes instead).  Off until every road writes
// inside an update; fixtures lay their tables out under gate::Unjournaled.
// [[maybe_unused]] const int refuse_unjournaled_writes = setenv("VDREM_JOURNAL_GATE", "refuse", 0);

const char* source_dir() { return VDREM_SOURCE_DIR; }

const char* binary_path(const char* relative) {
  static std::map<std::string, std::string> paths;
  auto [it, added] = paths.try_emplace(relative);
  if (added) it->second = std::string(VDREM_BINARY_DIR) + "/" + relative;
  return it->second.c_str();
}

}  // namespace vd::test
