// Drives a second station: the dbf_lockhelper program in its own process,
// talking over pipes one command and one answer line at a time.
#pragma once

#include <string>

#include "tests/support/process.h"
#include "tests/support/source_dir.h"

namespace dbf {

class Station : public vdtest::CommandStation {
 public:
  Station() : CommandStation(DBF_LOCKHELPER) {}
};

inline bool ok(const std::string& answer) { return answer.rfind("OK", 0) == 0; }

}  // namespace dbf
