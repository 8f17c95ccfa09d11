// The table access functions as scripts call them.
#include "framework/data/netlib.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;

// The wait budget a script passes at argument i, with kDefaultWait given to Args::int_num as the
// fallback for every table function below that takes a budget.
int wait_arg(Args& a, size_t i) { return a.int_num(i, kDefaultWait); }

// An alias, an array of aliases, or NIL (none).
AliasList alias_arg(Args& a, size_t i) {
  // NIL yields an empty list and a string yields a single alias. An array must hold only strings,
  // each dereferenced first so a reference to a string also passes. Any other value, or any
  // non-string element, goes to a.fail().
  const Value& v = a[i];
  if (v.is_nil()) return {};
  if (v.is_string()) return AliasList(v.str());
  if (!v.is_array()) a.fail();
  std::vector<std::string> names;
  for (const Value& item : v.arr()) {
    if (!item.deref().is_string()) a.fail();
    names.push_back(item.deref().str());
  }
  return AliasList(std::move(names));
}

// Keeps an argument that was left out (nullopt) apart from one given as an empty string, so a
// callee such as H_SETACCESMODE or H_NEWALIAS can tell "not given" from "given blank".
std::optional<std::string> opt_str(Args& a, size_t i) {
  if (!a.has(i)) return std::nullopt;
  return a.str(i);
}

// Argument i must be an array whose elements all dereference to strings; the first element that
// does not calls a.fail().
std::vector<std::string> strings_of(Args& a, size_t i) {
  std::vector<std::string> out;
  for (const Value& item : *a.array(i)) {
    if (!item.deref().is_string()) a.fail();
    out.push_back(item.deref().str());
  }
  return out;
}

// Argument 2 goes to H_USEALIAS as the raw Value, unconverted; a missing argument 3 becomes "".
Value s_usealias(Args& a) { return Value(H_USEALIAS(alias_arg(a, 1), a[2], a.str(3, ""), wait_arg(a, 4))); }

Value s_closealias(Args& a) {
  H_CLOSEALIAS(alias_arg(a, 1), a[2]);
  return Value();
}

Value s_netuse(Args& a) {
  return Value(H_NETUSE(a.str(1), a.str(2, ""), wait_arg(a, 3), a.str(4, ""), a.str(5, "")));
}

Value s_fillock(Args& a) { return Value(H_FILLOCK(wait_arg(a, 1))); }
Value s_reclock(Args& a) { return Value(H_RECLOCK(wait_arg(a, 1))); }
Value s_addrec(Args& a) { return Value(H_ADDREC(wait_arg(a, 1))); }
Value s_unlock(Args&) { return Value(H_UNLOCK()); }
Value s_safeerase(Args& a) { return Value(H_SAFEERASE(a.str(1), wait_arg(a, 2))); }

Value s_zap(Args&) {
  H_ZAP();
  return Value();
}

Value s_newselect(Args&) { return Value::num(H_NEWSELECT()); }
Value s_setaccesmode(Args& a) { return Value(H_SETACCESMODE(opt_str(a, 1))); }

// Unlike strings_of, elements that are not numbers are skipped rather than failing. Numbers are
// truncated to int, so 2.7 is passed as 2.
Value s_getaccesmode(Args& a) {
  std::vector<int> entries;
  for (const Value& item : *a.array(1))
    if (item.deref().is_number()) entries.push_back(static_cast<int>(item.deref().n()));
  H_GETACCESMODE(entries);
  return Value();
}

Value s_statid(Args&) { return Value(H_STATID()); }
Value s_os(Args& a) { return Value(H_OS(a.str(1, ""))); }
Value s_stos(Args& a) { return Value(H_STOS(a.str(1, ""))); }
Value s_dbext(Args&) { return Value(H_DBEXT()); }

// The first two arguments go through as raw Values; the third is converted to int and defaults to
// 0.
Value s_vfcode(Args& a) { return Value(H_VFCODE(a[1], a[2], static_cast<int>(a.integer(3, 0)))); }
Value s_getindord(Args& a) { return Value::num(H_GETINDORD(a.str(1))); }

// indexes stays nullopt unless argument 5 is present, so H_NEWALIAS can tell a missing list from
// an empty array.
Value s_newalias(Args& a) {
  std::optional<std::vector<std::string>> indexes;
  if (a.has(5)) indexes = strings_of(a, 5);
  H_NEWALIAS(a.str(1, ""), a.str(2, ""), a.str(3, ""), opt_str(a, 4), indexes, opt_str(a, 6), opt_str(a, 7), a[8]);
  return Value();
}

Value s_getrec(Args&) { return H_GETREC(); }
Value s_putrec(Args& a) { return Value(H_PUTREC(a[1], wait_arg(a, 2))); }
Value s_clonerec(Args& a) { return Value(H_CLONEREC(wait_arg(a, 1))); }

// Maps each script-visible name to its wrapper; the whole table is handed to the registry in one
// call.
const xb::FunctionEntry kFunctions[] = {
    {"H_USEALIAS", s_usealias},       {"H_CLOSEALIAS", s_closealias},
    {"H_NETUSE", s_netuse},           {"H_FILLOCK", s_fillock},
    {"H_RECLOCK", s_reclock},         {"H_ADDREC", s_addrec},
    {"H_UNLOCK", s_unlock},           {"H_SAFEERASE", s_safeerase},
    {"H_ZAP", s_zap},                 {"H_NEWSELECT", s_newselect},
    {"H_SETACCESMODE", s_setaccesmode}, {"H_GETACCESMODE", s_getaccesmode},
    {"H_STATID", s_statid},           {"H_OS", s_os},
    {"H_STOS", s_stos},               {"H_DBEXT", s_dbext},
    {"H_VFCODE", s_vfcode},           {"H_GETINDORD", s_getindord},
    {"H_NEWALIAS", s_newalias},       {"H_GETREC", s_getrec},
    {"H_PUTREC", s_putrec},           {"H_CLONEREC", s_clonerec},
};

}  // namespace

// Adds all the H_ table functions above to the script registry.
XB_REGISTRATION void register_netlib_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
