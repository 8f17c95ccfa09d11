// Script adaptors of the browse operations menu and the attached databases.
#include "framework/mapw.h"
#include "framework/xtools.h"
#include "platform/xbase/runtime.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;

// An alias, or {alias, local alias}.
MappedAlias mapped_of(Args& a, const Value& v) {
  // A plain string is an alias with an empty local alias. An array must start with a string, and
  // its optional second element must be nil or a string, or the call fails. For example, {"nomm",
  // "n"} gives alias nomm with local alias n, and {"nomm"} gives nomm with "".
  const Value& item = v.deref();
  if (item.is_string()) return {item.str(), ""};
  if (!item.is_array() || item.arr().empty() || !item.arr()[0].deref().is_string()) a.fail();
  const Value& local = item.arr().size() > 1 ? item.arr()[1].deref() : Value();
  if (!local.is_nil() && !local.is_string()) a.fail();
  return {item.arr()[0].deref().str(), local.is_string() ? local.str() : ""};
}

// One string gives a single entry and nil gives an empty list. Any other value is read as an
// array, and each element goes through mapped_of.
std::vector<MappedAlias> mapped_list(Args& a, size_t i) {
  std::vector<MappedAlias> out;
  if (a[i].is_string()) return {mapped_of(a, a[i])};
  if (a[i].is_nil()) return out;
  for (const Value& v : *a.array(i)) out.push_back(mapped_of(a, v));
  return out;
}

// An alias or an array of aliases.
std::vector<std::string> aliases_of(Args& a, size_t i) {
  // There is no nil case here: any argument that is not a string is read as an array. Every
  // element must be a string or the call fails.
  if (a[i].is_string()) return {a[i].str()};
  std::vector<std::string> out;
  for (const Value& v : *a.array(i)) {
    if (!v.deref().is_string()) a.fail();
    out.push_back(v.deref().str());
  }
  return out;
}

// Argument 2 defaults to "" and argument 5 to true. Argument 4 is passed on unconverted.
Value s_mapw(Args& a) { return Value(X_MAPW(a.str(1), a.str(2, ""), mapped_list(a, 3), a[4], a.log(5, true))); }
Value s_filefnp(Args& a) { return Value(X_FILEFNP(a.str(1, ""), a.str(2, ""))); }
Value s_save_file(Args& a) { return X_SAVE_FILE(a[1]); }

Value s_rest_file(Args& a) {
  // A string first argument is passed with the second argument. Otherwise the first argument goes
  // on alone.
  if (a[1].is_string()) X_REST_FILE(a[1].str(), a[2]);
  else X_REST_FILE(a[1]);
  return Value();
}

Value s_del_file(Args& a) {
  X_DEL_FILE(aliases_of(a, 1));
  return Value();
}

Value s_f10(Args& a) { return Value(X_F10(a.str(1, ""), a[2])); }
Value s_readief10(Args& a) { return X_READIEF10(a.str(1, ""), a.str(2, ""), a.log(3, false)); }
Value s_execief10(Args& a) { return Value(X_EXECIEF10(a.str(1, ""), a.str(2, ""), a[3])); }
Value s_f10_exec(Args& a) { return Value(F10_EXEC(a[1], a.str(2, ""))); }
Value s_xls(Args&) { return Value(X_XLS()); }
Value s_viewcol(Args&) { return Value(X_VIEWCOL()); }
Value s_seldelete(Args&) { return Value(X_SELDELETE()); }
Value s_marcpdopt(Args& a) { return Value(X_MARCPDOPT(a[1], static_cast<int>(a.integer(2, 0)))); }
Value s_read_hlpcol(Args& a) { return X_READ_HLPCOL(a.str(1), a.str(2)); }

// The answer is passed by reference: it proposes a letter and receives the
// chosen one.
Value s_mesqry(Args& a) {
  // The third argument is written back even when X_MESQRY returns false, so the caller's variable
  // holds whatever X_MESQRY leaves in answer.
  std::string answer = a.str(3, "");
  const bool ok = X_MESQRY(a.str(1), a.str(2, ""), answer);
  a.set_ref(3, Value(answer));
  return Value(ok);
}

Value s_fileright(Args& a) { return Value(X_FILERIGHT(a.str(1, ""), static_cast<int>(a.integer(2, 0)))); }

// The text (or name) comes back through the first argument.
Value s_readextfile(Args& a) {
  // Argument 1 is written only when there is a result, so on false the caller's variable keeps its
  // old value.
  std::optional<std::string> r = X_READEXTFILE(a.str(2, ""), a.str(3, ""), a.log(4, false));
  if (r) a.set_ref(1, Value(*r));
  return Value(r.has_value());
}

Value s_readimpfile(Args& a) {
  std::optional<std::string> r = X_READIMPFILE(a.str(2, ""), a.str(3, ""));
  if (r) a.set_ref(1, Value(*r));
  return Value(r.has_value());
}

Value s_gpathhelp(Args& a) {
  // The incoming name is what X_GPATHHELP starts from. It is written back only when a choice was
  // made.
  std::string name = a.str(1, "");
  const bool chosen = X_GPATHHELP(name);
  if (chosen) a.set_ref(1, Value(name));
  return Value(chosen);
}

// Each script name is the same as the function its adaptor wraps, so the scripts call these
// exactly as the C++ side names them.
const xb::FunctionEntry kFunctions[] = {
    {"X_FILERIGHT", s_fileright},
    {"X_READEXTFILE", s_readextfile},
    {"X_READIMPFILE", s_readimpfile},
    {"X_GPATHHELP", s_gpathhelp},
    {"X_F10", s_f10},
    {"X_READIEF10", s_readief10},
    {"X_EXECIEF10", s_execief10},
    {"F10_EXEC", s_f10_exec},
    {"X_XLS", s_xls},
    {"X_VIEWCOL", s_viewcol},
    {"X_SELDELETE", s_seldelete},
    {"X_MARCPDOPT", s_marcpdopt},
    {"X_READ_HLPCOL", s_read_hlpcol},
    {"X_MESQRY", s_mesqry},
    {"X_MAPW", s_mapw},           {"X_FILEFNP", s_filefnp}, {"X_SAVE_FILE", s_save_file},
    {"X_REST_FILE", s_rest_file}, {"X_DEL_FILE", s_del_file},
};

}  // namespace

// All the adaptors of this file are added in one call.
void register_xtools_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
