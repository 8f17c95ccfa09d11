// Small helpers the stock library's modules share: the program's runtime,
// trimming, calls of functions other modules register, and the fatal stop.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/session/hend.h"
#include "framework/data/netlib_util.h"
#include "platform/xbase/runtime.h"

namespace vd::stock {

using nl::rt;
using nl::trim;
using nl::rtrim;
using nl::upper;

// A text argument or "" for anything else.
inline std::string text_of(const xb::Value& v) {
  const xb::Value& d = v.deref();
  return d.is_string() ? d.str() : std::string();
}

// A function registered by another module, called by name; NIL when the
// module is not part of this program.
inline xb::Value call_if_known(const char* fn, std::vector<xb::Value> args) {
  if (!rt().registry().find(fn)) return {};
  return rt().call(fn, std::span<xb::Value>(args));
}

// A number argument kept within bounds; def for NIL, NaN or not a number.
inline int bounded(const xb::Value& v, int lo, int hi, int def) {
  const xb::Value& d = v.deref();
  if (!d.is_number() || d.n() != d.n()) return def;
  return d.n() < lo ? lo : d.n() > hi ? hi : static_cast<int>(d.n());
}

// A cell passed by reference to a function called by name.
inline xb::Value by_ref(xb::Value v) { return xb::Value(std::make_shared<xb::Value>(std::move(v))); }

// Argument errors of these functions are programming errors of the calling
// scripts: the program ends in order.
[[noreturn]] inline void fatal(const std::string& message) { H_END(kEndConfig, message); }

}  // namespace vd::stock
