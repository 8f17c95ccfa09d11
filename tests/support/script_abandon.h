// A call that must leave the script running it by ABANDON: what the tests
// check is the code it left with.
#pragma once

#include <functional>
#include <string>

#include "framework/commands/prgexec.h"

namespace vdtest {

// The code the call abandoned its caller with; "(returned)" when it came
// back instead.
inline std::string abandon_code(const std::function<void()>& call) {
  try {
    call();
  } catch (const vd::ScriptAbandon& a) {
    return a.code;
  }
  return "(returned)";
}

}  // namespace vdtest
