// Script adaptors of the attached databases.
#include "framework/session/mapw.h"
#include "platform/xbase/runtime.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;

// An alias, or {alias, local alias}.
MappedAlias mapped_of(Args& a, const Value& v) {
  const Value& item = v.deref();
  // A plain string maps under its own name. An array needs a text first element and an optional
  // second element that is NIL or text, and anything else fails the call.
  if (item.is_string()) return {item.str(), ""};
  if (!item.is_array() || item.arr().empty() || !item.arr()[0].deref().is_string()) a.fail();
  const Value& local = item.arr().size() > 1 ? item.arr()[1].deref() : Value();
  if (!local.is_nil() && !local.is_string()) a.fail();
  return {item.arr()[0].deref().str(), local.is_string() ? local.str() : ""};
}

std::vector<MappedAlias> mapped_list(Args& a, size_t i) {
  std::vector<MappedAlias> out;
  // One string gives one alias, and NIL gives an empty list. Anything else must be an array, each
  // element read as by mapped_of.
  if (a[i].is_string()) return {mapped_of(a, a[i])};
  if (a[i].is_nil()) return out;
  for (const Value& v : *a.array(i)) out.push_back(mapped_of(a, v));
  return out;
}

// An alias or an array of aliases.
std::vector<std::string> aliases_of(Args& a, size_t i) {
  if (a[i].is_string()) return {a[i].str()};
  std::vector<std::string> out;
  for (const Value& v : *a.array(i)) {
    if (!v.deref().is_string()) a.fail();
    out.push_back(v.deref().str());
  }
  return out;
}

// The name defaults to "", the check argument is passed as given, and show_errors defaults to
// true.
Value s_mapw(Args& a) { return Value(X_MAPW(a.str(1), a.str(2, ""), mapped_list(a, 3), a[4], a.log(5, true))); }
Value s_fileright(Args& a) { return Value(X_FILERIGHT(a.str(1, ""), static_cast<int>(a.integer(2, 0)))); }
Value s_filefnp(Args& a) { return Value(X_FILEFNP(a.str(1, ""), a.str(2, ""))); }
Value s_save_file(Args& a) { return X_SAVE_FILE(a[1]); }

Value s_rest_file(Args& a) {
  // A text first argument selects the single-alias form with a[2] as the entry. Anything else goes
  // to the pairs form, which ends the program unless it is an array.
  if (a[1].is_string()) X_REST_FILE(a[1].str(), a[2]);
  else X_REST_FILE(a[1]);
  return Value();
}

Value s_del_file(Args& a) {
  X_DEL_FILE(aliases_of(a, 1));
  return Value();
}

const xb::FunctionEntry kFunctions[] = {
    {"X_FILERIGHT", s_fileright}, {"X_MAPW", s_mapw},           {"X_FILEFNP", s_filefnp}, {"X_SAVE_FILE", s_save_file},
    {"X_REST_FILE", s_rest_file}, {"X_DEL_FILE", s_del_file},
};

}  // namespace

XB_REGISTRATION void register_mapw_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
