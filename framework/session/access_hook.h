// Where a program with access rules of its own installs its test, so that
// the shared modules' operations, which call X_ACCESTEST, pass it too.
#pragma once

#include <functional>
#include <string>

namespace vd {

using AccessTest = std::function<bool(const std::string& op, const std::string& detail)>;
// nullptr: the common test of access.h.
void set_access_test(AccessTest test);

}  // namespace vd
