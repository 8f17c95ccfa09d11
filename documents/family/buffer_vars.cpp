// The document buffers' variables.
#include "documents/family/buffer_vars.h"

#include "framework/data/netlib_util.h"
#include "platform/xbase/text.h"

namespace vd::docbuf {

std::string text(const std::string& name) { return nl::var_text(name); }

double number(const std::string& name) { return nl::var_number(name); }

xb::Date date(const std::string& name) { return nl::var_date(name); }

void set(const std::string& name, xb::Value v) { nl::rt().assign(name, std::move(v)); }

std::string trim(const std::string& s) { return xb::text::trim(s); }

// resize both cuts and pads: "ab" with n = 4 gives "ab  ", and "abcdef" gives "abcd".
std::string pad(std::string s, size_t n) {
  s.resize(n, ' ');
  return s;
}

// An empty `part` is always found, since find("") returns 0.
bool contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

}  // namespace vd::docbuf
