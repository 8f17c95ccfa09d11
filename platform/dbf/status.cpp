#include <cstring>

#include "platform/dbf/env/env.h"

namespace dbf {

namespace {

const char* code_name(Status::Code c) {
  // Gives each status code its readable name for to_string(); a code outside the listed ones falls
  // through to "Unknown".
  switch (c) {
    case Status::kOk: return "OK";
    case Status::kNotFound: return "Not found";
    case Status::kLocked: return "Locked";
    case Status::kCorrupt: return "Corrupt";
    case Status::kIoError: return "I/O error";
    case Status::kInvalid: return "Invalid";
    case Status::kReadOnly: return "Read-only";
    case Status::kExists: return "Exists";
  }
  return "Unknown";
}

}  // namespace

std::string Status::to_string() const {
  if (ok()) return "OK";
  std::string s = std::string(code_name(code_)) + ": " + msg_;
  // A nonzero operating system error number adds the system's text for it, e.g. "Locked: <message>
  // (<strerror text>)".
  if (os_ != 0) s += std::string(" (") + std::strerror(os_) + ")";
  return s;
}

bool same_name_but_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // Only ASCII a..z are folded; any other byte, UTF-8 included, must match exactly.
  auto up = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
  for (size_t i = 0; i < a.size(); ++i)
    if (up(a[i]) != up(b[i])) return false;
  return true;
}

}  // namespace dbf
