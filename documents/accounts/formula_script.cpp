// Script bindings of the document formula language.
#include "documents/accounts/formula.h"
#include "platform/xbase/runtime.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;

// The cache argument: NIL (nothing kept) or the caller's array.
const Value& cache_arg(Args& a, size_t i) {
  // Only NIL or an array is accepted; any other type fails the call, so the functions below get
  // either no cache or an array they can add to.
  if (!a[i].is_nil() && !a[i].is_array()) a.fail();
  return a[i];
}

using ExistsFn = bool (*)(const std::string&, const std::string&, const Value&, Value*);
using ProcessFn = bool (*)(const std::string&, const std::string&, const Value&);

// (key, section, cache, @list): the list only when passed by reference.
Value exists(Args& a, ExistsFn fn) {
  Value list;
  // The list pointer is passed only when argument 4 came by reference, so the section listing is
  // built only when the caller can receive it. The list goes to set_ref in every case.
  bool found = fn(a.str(1), a.str(2, ""), cache_arg(a, 3), a.ref(4) ? &list : nullptr);
  a.set_ref(4, list);
  return Value(found);
}

// The three logical process wrappers share this shape: key, optional section name (default ""),
// cache. They return whatever logical the process function gives.
Value process(Args& a, ProcessFn fn) { return Value(fn(a.str(1), a.str(2, ""), cache_arg(a, 3))); }

Value s_cntexists(Args& a) { return exists(a, TDOC_CNTEXISTS); }
Value s_valexists(Args& a) { return exists(a, TDOC_VALEXISTS); }
Value s_iniexists(Args& a) { return exists(a, TDOC_INIEXISTS); }
Value s_valprocess(Args& a) { return process(a, TDOC_VALPROCESS); }
Value s_iniprocess(Args& a) { return process(a, TDOC_INIPROCESS); }

// Unlike the other process calls, this returns the number of lines the run appended, not a
// logical.
Value s_cntprocess(Args& a) {
  return Value::num(TDOC_CNTPROCESS(a.str(1), a.str(2, ""), cache_arg(a, 3)));
}

Value s_vfsintax(Args& a) {
  // The kind name goes through formula_kind, so it is matched regardless of case and surrounding
  // blanks. An unknown name fails the call before any syntax check.
  std::optional<FormulaKind> kind = formula_kind(a.str(2));
  if (!kind) a.fail();
  return Value(TDOC_VFSINTAX(a.str(1), *kind));
}

// (text, @pos, mode)
Value s_getcontfld(Args& a) {
  long long given = a.integer(2, 1);
  // A missing @pos defaults to 1, and zero or negative values are raised to 1.
  size_t pos = given < 1 ? 1 : static_cast<size_t>(given);
  Value piece = H_GETCONTFLD(a.str(1), pos, a.str(3, ""));
  // The advanced position is written back to @pos, so repeated calls walk through the
  // ';'-separated pieces.
  a.set_ref(2, Value::num(static_cast<double>(pos)));
  return piece;
}

const xb::FunctionEntry kFormulaFunctions[] = {
    {"TDOC_CNTEXISTS", s_cntexists}, {"TDOC_CNTPROCESS", s_cntprocess},
    {"TDOC_VALEXISTS", s_valexists}, {"TDOC_VALPROCESS", s_valprocess},
    {"TDOC_INIEXISTS", s_iniexists}, {"TDOC_INIPROCESS", s_iniprocess},
    {"TDOC_VFSINTAX", s_vfsintax},   {"H_GETCONTFLD", s_getcontfld},
};

}  // namespace

XB_REGISTRATION void register_formula_functions(xb::Registry& r) { r.add(kFormulaFunctions); }

}  // namespace vd
