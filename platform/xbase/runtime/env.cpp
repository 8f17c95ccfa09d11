// Environment and settings: SET, __SETCENTURY, GETENV, OS, VERSION,
// PROCNAME, PROCLINE, ERRORBLOCK, BREAK, ERRORLEVEL.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/xbase/stdlib.h"

namespace xb {

namespace {

// The SET() specifiers scripts pass by number.  Stored in scripts and in
// the standard header constants: do not renumber.
enum SetSpecifier : int {
  kSetExact = 1,
  kSetFixed = 2,
  kSetDecimals = 3,
  kSetDateFormat = 4,
  kSetEpoch = 5,
  kSetSoftseek = 9,
  kSetDeleted = 11,
};

struct LogicalSetting {
  int id;
  bool Settings::*field;
};

const LogicalSetting kLogicalSettings[] = {
    {kSetExact, &Settings::exact},
    {kSetFixed, &Settings::fixed},
    {kSetSoftseek, &Settings::softseek},
    {kSetDeleted, &Settings::deleted},
};

// A switch given as .T./.F. or as the text "ON"/"OFF"; false when it is
// neither (the caller then leaves the setting alone).
bool parse_switch(const Value& v, bool& out) {
  if (v.is_logical()) {
    out = v.logical();
    return true;
  }
  if (!v.is_string()) return false;
  std::string s = upper_name(v.str());
  if (s == "ON" || s == "OFF") {
    out = s == "ON";
    return true;
  }
  return false;
}

// A number within [lo, hi]; false otherwise.
bool parse_int(const Value& v, int lo, int hi, int& out) {
  if (!v.is_number() || !(v.n() >= lo && v.n() <= hi)) return false;
  out = static_cast<int>(v.n());
  return true;
}

// SET(specifier[, new value]): the value before the call.  As in xBase an
// unknown specifier or a new value of the wrong kind leaves things as they
// were, and an unknown specifier answers NIL.
Value fn_set(Args& a) {
  long long id = a.integer(1);
  Settings& s = a.rt().settings();
  const Value& nv = a[2];
  for (const auto& ls : kLogicalSettings) {
    if (ls.id != id) continue;
    Value old(s.*ls.field);
    parse_switch(nv, s.*ls.field);
    return old;
  }
  switch (id) {
    case kSetDecimals: {
      Value old = Value::num(s.decimals);
      parse_int(nv, 0, 30, s.decimals);
      return old;
    }
    case kSetDateFormat: {
      Value old(s.date_format);
      if (nv.is_string()) s.date_format = nv.str();
      return old;
    }
    case kSetEpoch: {
      Value old = Value::num(s.epoch);
      parse_int(nv, 0, 9999, s.epoch);
      return old;
    }
  }
  return Value();
}

// The SET CENTURY switch: the old state, and the new one when given.
Value fn_setcentury(Args& a) {
  Settings& s = a.rt().settings();
  Value old(s.century());
  bool on;
  if (parse_switch(a[1], on)) s.set_century(on);
  return old;
}

// GETENV(name[, default]).  Names written for another system may differ in
// case only, so an upper-case name is tried when the exact one is unset.
Value fn_getenv(Args& a) {
  std::string name = a.str(1, "");
  std::string def = a.str(2, "");
  if (name.empty()) return Value(def);
  const char* v = std::getenv(name.c_str());
  if (!v) v = std::getenv(upper_name(name).c_str());
  return Value(v ? std::string(v) : def);
}

Value fn_os(Args&) { return Value("Linux"); }

Value fn_version(Args&) { return Value("vdrem xBase runtime 1.0"); }

// Level 0 is the function that calls PROCNAME(), not PROCNAME itself: skip
// this call's own frame when the runtime pushed one.
int caller_level(Args& a) {
  long long level = std::max(a.integer(1, 0), 0LL);
  const Frame* top = a.rt().top_frame();
  if (top && top->name == a.function()) ++level;
  return level > 1 << 20 ? 1 << 20 : static_cast<int>(level);
}

Value fn_procname(Args& a) { return Value(a.rt().procname(caller_level(a))); }

Value fn_procline(Args& a) { return Value::num(a.rt().procline(caller_level(a))); }

// ERRORBLOCK([block]): the handler before the call; installs a new one.
Value fn_errorblock(Args& a) {
  Value old = a.rt().error_block();
  if (a.has(1)) a.rt().error_block() = a.block(1);
  return old;
}

[[noreturn]] Value fn_break(Args& a) { throw BreakSignal{a[1]}; }

Value fn_errorlevel(Args& a) {
  Value old = Value::num(a.rt().errorlevel);
  if (a.has(1)) a.rt().errorlevel = static_cast<int>(std::clamp(a.integer(1), 0LL, 255LL));
  return old;
}

const FunctionEntry kEnvFunctions[] = {
    {"SET", fn_set},
    {"__SETCENTURY", fn_setcentury},
    {"GETENV", fn_getenv},
    {"GETE", fn_getenv},
    {"HB_GETENV", fn_getenv},
    {"OS", fn_os},
    {"VERSION", fn_version},
    {"PROCNAME", fn_procname},
    {"PROCLINE", fn_procline},
    {"ERRORBLOCK", fn_errorblock},
    {"BREAK", fn_break},
    {"ERRORLEVEL", fn_errorlevel},
};

}  // namespace

XB_REGISTRATION void register_env_functions(Registry& r) { r.add(kEnvFunctions); }

}  // namespace xb
