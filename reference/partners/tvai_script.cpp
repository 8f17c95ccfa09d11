// Script bindings of the partner VAT-status functions.
#include "reference/partners/tvai.h"
#include "reference/partners/tvai_internal.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;

// Arguments 1 and 2 are the partner and date; references 3 to 7 receive the three flags, the
// message and the queried mark. They are written even when the call returns false, so a script
// then sees the blank defaults.
Value s_get_anafwsstatus(Args& a) {
  AnafStatus s;
  const bool ok = GET_ANAFWSSTATUS(a[1], a[2], s);
  a.set_ref(3, Value(s.active));
  a.set_ref(4, Value(s.payer));
  a.set_ref(5, Value(s.on_receipt));
  a.set_ref(6, Value(s.err));
  a.set_ref(7, Value(s.queried));
  return Value(ok);
}

// The mark is written to argument 1 only when an earlier receipt was found; otherwise the script's
// variable keeps its value.
Value s_get_tvairecprec(Args& a) {
  std::string status;
  const bool ok = GET_TVAIRECPREC(&status);
  if (ok) a.set_ref(1, Value(status));
  return Value(ok);
}

Value s_get_rtvai(Args& a) { return Value(GET_RTVAI(a[1], a[2])); }

Value s_get_tvaisoc(Args& a) {
  std::string err;
  const std::string flag = GET_TVAISOC(a[1], &err);
  a.set_ref(2, Value(err));
  return Value(flag);
}

// Any second argument that is not logical, an omitted one included, means erase, so the answer
// file is removed unless the script passes .F.
Value s_get_anafws(Args& a) {
  std::string file, err;
  const bool erase = !a[2].is_logical() || a[2].logical();
  const bool ok = GET_ANAFWS(a[1], erase, &file, &err);
  a.set_ref(3, Value(file));
  a.set_ref(4, Value(err));
  return Value(ok);
}

Value s_get_cifanafws(Args& a) {
  Value answer;
  std::string err;
  const bool ok = GET_CIFANAFWS(a[1], a[2], &answer, &err);
  a.set_ref(3, answer);
  a.set_ref(4, Value(err));
  return Value(ok);
}

Value s_get_anafwstext(Args& a) {
  std::string err;
  std::string text = GET_ANAFWSTEXT(a[1], &err);
  a.set_ref(2, Value(err));
  return Value(text);
}

// The script names under which the seven functions are registered.
const xb::FunctionEntry kTvaiWsFunctions[] = {
    {"GET_ANAFWSSTATUS", s_get_anafwsstatus}, {"GET_TVAIRECPREC", s_get_tvairecprec},
    {"GET_RTVAI", s_get_rtvai},               {"GET_TVAISOC", s_get_tvaisoc},
    {"GET_ANAFWS", s_get_anafws},             {"GET_CIFANAFWS", s_get_cifanafws},
    {"GET_ANAFWSTEXT", s_get_anafwstext},
};

}  // namespace

// Clears both the web service's run state and the company's cached month, so the next queries
// reread settings and the periods table.
void reset_tvai_state() {
  tvai::reset_ws();
  tvai::reset_soc();
}

XB_REGISTRATION void register_tvaiws_functions(xb::Registry& r) { r.add(kTvaiWsFunctions); }

}  // namespace vd
