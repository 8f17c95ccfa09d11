// Script bindings of the VAT declaration's partner and document functions.
#include "reference/partners/d394t.h"
#include "reference/partners/d394t_internal.h"
#include "ui/window/messages.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;

// True only when every argument from first to last, both included, is a string.
bool texts(Args& a, size_t first, size_t last) {
  for (size_t i = first; i <= last; ++i)
    if (!a[i].is_string()) return false;
  return true;
}

// With no arguments this runs the TXP394 preparation instead. Otherwise it expects a partner, a
// number or nil, and a date. All 15 results go back by reference into arguments 4 to 18, in
// result_slots order, even on refusal.
Value s_tip_part394(Args& a) {
  if (a.count() == 0) return Value(TIP_PART394());
  Part394 r;
  bool ok = false;
  if (!a[1].is_string() || !(a[2].is_nil() || a[2].is_number()) || !a[3].is_date()) {
    ok = tip_part394_refused(r);
  } else {
    std::optional<double> n;
    if (a[2].is_number()) n = a[2].n();
    ok = TIP_PART394(a[1].str(), n, a[3].date(), r);
  }
  size_t i = 4;
  for (std::string* s : d394t::result_slots(r)) a.set_ref(i++, Value(*s));
  return Value(ok);
}

// The four columns and the error are written back to arguments 6 to 10 whether the call succeeds
// or is refused.
Value operation(Args& a, bool sales) {
  Op394 out;
  bool ok = false;
  if (!texts(a, 1, 5)) ok = d394t_op_refused(sales, out);
  else if (sales) ok = D394T_OPL(a[1].str(), a[2].str(), a[3].str(), a[4].str(), a[5].str(), out);
  else ok = D394T_OPA(a[1].str(), a[2].str(), a[3].str(), a[4].str(), a[5].str(), out);
  a.set_ref(6, Value(out.c6));
  a.set_ref(7, Value(out.c7));
  a.set_ref(8, Value(out.c8));
  a.set_ref(9, Value(out.c9));
  a.set_ref(10, Value(out.err));
  return Value(ok);
}

Value s_d394t_opa(Args& a) { return operation(a, false); }
Value s_d394t_opl(Args& a) { return operation(a, true); }

Value s_d394t_vdoca(Args& a) {
  if (!texts(a, 1, 3)) {
    H_MESERR("Functia d394t_vDocA() paramarametri incorecti!");
    return Value(false);
  }
  return Value(D394T_VDOCA(a[1].str(), a[2].str(), a[3].str()));
}

std::optional<std::string> optional_text(Args& a, size_t i) {
  return a[i].is_string() ? std::optional<std::string>(a[i].str()) : std::nullopt;
}

// A nil argument becomes nullopt. Each result row is {type, name, series, sort}. Bad arguments
// give an empty array after the message.
Value s_d394t_hdoca(Args& a) {
  for (size_t i : {1, 2}) {
    if (a[i].is_nil() || a[i].is_string()) continue;
    H_MESERR("Functia d394t_hDocA() paramarametri incorecti!");
    return Value::array();
  }
  xb::Array list;
  for (const DocType394& d : D394T_HDOCA(optional_text(a, 1), optional_text(a, 2)))
    list.push_back(Value::array({Value(d.type), Value(d.name), Value(d.series), Value(d.sort)}));
  return Value::array(std::move(list));
}

Value s_h_cmpchei(Args& a) { return Value(texts(a, 1, 2) && H_CMPCHEI(a[1].str(), a[2].str())); }

// Argument 3 is not read. Series, number and error always go back to arguments 6 to 8.
Value s_h_trsfnrfac(Args& a) {
  NrFac394 out;
  bool ok = false;
  if (!a[1].is_string() || !a[2].is_date() || !texts(a, 4, 5)) out.err = kTrsfNrFacRefused;
  else ok = H_TRSFNRFAC(a[1].str(), a[2].date(), a[4].str(), a[5].str(), out);
  a.set_ref(6, Value(out.series));
  a.set_ref(7, Value(out.number));
  a.set_ref(8, Value(out.err));
  return Value(ok);
}

// On failure arguments 3 and 4 are left as the caller passed them.
Value s_h_splitnrfac(Args& a) {
  std::string series, nr;
  // Arguments of the wrong kinds get the function's own refusal.
  const bool ok = texts(a, 1, 2) ? H_SPLITNRFAC(a[1].str(), a[2].str(), &series, &nr)
                                 : H_SPLITNRFAC("", "", nullptr, nullptr);
  if (!ok) return Value(false);
  a.set_ref(3, Value(series));
  a.set_ref(4, Value(nr));
  return Value(true);
}

// Maps each script-visible name to its binding; the registry receives the whole table at once.
const xb::FunctionEntry kD394tFunctions[] = {
    {"TIP_PART394", s_tip_part394}, {"D394T_OPA", s_d394t_opa},     {"D394T_OPL", s_d394t_opl},
    {"D394T_VDOCA", s_d394t_vdoca}, {"D394T_HDOCA", s_d394t_hdoca}, {"H_CMPCHEI", s_h_cmpchei},
    {"H_TRSFNRFAC", s_h_trsfnrfac}, {"H_SPLITNRFAC", s_h_splitnrfac},
};

}  // namespace

XB_REGISTRATION void register_d394t_functions(xb::Registry& r) { r.add(kD394tFunctions); }

}  // namespace vd
