// Shared pieces of the framework tests: a runtime with the framework's
// functions registered, value builders and a printable form of values.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/functions.h"
#include "framework/session/hend.h"
#include "platform/xbase/runtime.h"

namespace vd::test {

inline xb::Value D(int y, int m, int d) { return xb::Value(xb::Date::from_ymd(y, m, d)); }
inline xb::Value N(double v) { return xb::Value::num(v); }
inline xb::Value A(std::vector<xb::Value> items) { return xb::Value::array(std::move(items)); }
inline xb::Value S(std::string s) { return xb::Value(std::move(s)); }

// NIL, .T./.F., numbers as %.10g, dates as YYYYMMDD (or "d:" for empty),
// texts quoted, arrays in braces.
inline std::string show(const xb::Value& value) {
  const xb::Value& v = value.deref();
  if (v.is_nil()) return "NIL";
  if (v.is_logical()) return v.logical() ? ".T." : ".F.";
  if (v.is_date()) return v.date().empty() ? "d:" : "d:" + v.date().dtos();
  if (v.is_string()) return "\"" + v.str() + "\"";
  if (v.is_number()) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.10g", v.n() == 0 ? 0.0 : v.n());
    return buf;
  }
  if (v.is_array()) {
    std::string out = "{";
    for (size_t i = 0; i < v.arr().size(); ++i) out += (i ? "," : "") + show(v.arr()[i]);
    return out + "}";
  }
  return std::string("<") + v.type_letter() + ">";
}

// The message of the orderly end the call ends with, or "(no end)".
inline std::string end_message(const std::function<void()>& fn, int* level = nullptr) {
  try {
    fn();
  } catch (const ProgramEnd& e) {
    if (level) *level = e.level;
    return e.message;
  }
  return "(no end)";
}

struct ScriptEnv {
  xb::Runtime rt;
  ScriptEnv() { register_framework_functions(rt.registry()); }
  xb::Value call(std::string_view fn, std::vector<xb::Value> args = {}) {
    return rt.call(fn, std::span<xb::Value>(args));
  }
  // Arguments passed by reference: cells the test reads afterwards.
  static xb::Value ref(xb::Ref& cell, xb::Value init = {}) {
    cell = std::make_shared<xb::Value>(std::move(init));
    return xb::Value(cell);
  }
};

// One call of a script function and the value it should give, shown.
struct CallRow {
  const char* id;
  const char* fn;
  std::vector<xb::Value> args;
  std::string expected;
};

inline void run_rows(ScriptEnv& env, const std::vector<CallRow>& rows) {
  for (const CallRow& r : rows) EXPECT_EQ(show(env.call(r.fn, r.args)), r.expected) << r.id;
}

inline void run_rows(const std::vector<CallRow>& rows) {
  ScriptEnv env;
  run_rows(env, rows);
}

}  // namespace vd::test
