// The company's VAT-on-payment status by date, and the script adaptors of
// the VAT-on-payment rules.
#include "goods/stock/stock_internal.h"
#include "goods/stock/tvai.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;

// The last date asked and its answer.
struct StatusCache {
  bool set = false;
  xb::Date date;
  std::string status;
};

StatusCache& cache() {
  static StatusCache c;
  return c;
}

// An empty answer comes with an error message and is asked again; blank
// (" ") is a real answer.
bool cacheable(const std::string& s) { return s == "D" || s == "N" || s == " "; }

}  // namespace

std::string GET_STVAISOC(const Value& date, std::string* err) {
  *err = "";
  StatusCache& c = cache();
  const bool is_date = date.deref().is_date();
  if (is_date && c.set && c.date == date.deref().date() && cacheable(c.status)) return c.status;
  Value message = stock::by_ref(Value(""));
  Value answer = stock::call_if_known("GET_TVAISOC", {date.deref(), message});
  *err = stock::text_of(message);
  const std::string status = stock::text_of(answer);
  if (is_date) c = {true, date.deref().date(), status};
  return status;
}

void reset_stvaisoc_cache() { cache() = {}; }

namespace {

Value s_bld_avtvai(Args&) { return BLD_AVTVAI(); }
Value s_get_atvair(Args& a) { return GET_ATVAIR(a[1], a[2]); }
Value s_get_loptva(Args& a) { return GET_LOPTVA(a[1], a[2], a[3], a[4], a[5]); }

Value s_val_optvai(Args& a) {
  std::string msg;
  bool ok = VAL_OPTVAI(a[1], a[2], a[3], a[4], a[5], &msg);
  a.set_ref(6, Value(msg));
  return Value(ok);
}

Value s_get_stvaisoc(Args& a) {
  std::string err;
  std::string status = GET_STVAISOC(a[1], &err);
  a.set_ref(2, Value(err));
  return Value(status);
}

const xb::FunctionEntry kTvaiFunctions[] = {
    {"BLD_AVTVAI", s_bld_avtvai}, {"GET_ATVAIR", s_get_atvair},     {"GET_LOPTVA", s_get_loptva},
    {"VAL_OPTVAI", s_val_optvai}, {"GET_STVAISOC", s_get_stvaisoc},
};

}  // namespace

XB_REGISTRATION void register_tvai_functions(xb::Registry& r) { r.add(kTvaiFunctions); }

}  // namespace vd
