// The VAT-on-collection rules of the issue header: the client's flag
// FAC_TVAIBENEF and the allowed VAT operation codes XF_LOPTVA, from the
// list the type's initialisation left (XF_LOPTVA0).
#include "goods/stock/tvai.h"
#include "goods/taxes/optva.h"
#include "issues/fac/fac.h"
#include "issues/fac/fac_internal.h"
#include "reference/partners/part.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/form/form.h"
#include "ui/window/messages.h"

namespace vd {

using namespace fac;
using ref::detail::call_named;
using ref::detail::registered;
using ref::detail::rt;

namespace {

constexpr const char* kKind = "MV";

// The classification's answer kept for the same client, date and company
// status.
struct FlagCache {
  bool set = false;
  std::string client, status, flag;
  xb::Date date;
};
FlagCache& cache() {
  static FlagCache c;
  return c;
}

bool before_2013(const xb::Date& d) {
  int y = 0, m = 0, day = 0;
  d.to_ymd(y, m, day);
  return y < 2013;
}

// Whether the rule table has a row of the issues for the company status.
bool atvai_has(const std::string& status) {
  const xb::Value* t = rt().var("ATVAI");
  if (!t || !t->deref().is_array()) return false;
  for (const xb::Value& row : t->deref().arr()) {
    if (!row.deref().is_array() || row.deref().arr().size() < 2) continue;
    const xb::Array& r = row.deref().arr();
    if (r[0].is_string() && r[1].is_string() && r[0].str() == kKind && pad(r[1].str(), 1) == pad(status, 1))
      return true;
  }
  return false;
}

// The declaration's classification of the client on the date.
std::string declared_flag(const std::string& client, const xb::Date& when) {
  if (!registered("TIP_PART394")) return " ";
  std::vector<xb::Value> args{xb::Value(client), xb::Value(), xb::Value(when)};
  std::vector<xb::Ref> out;
  for (int i = 4; i <= 18; ++i) {
    out.push_back(std::make_shared<xb::Value>(std::string()));
    args.emplace_back(out.back());
  }
  const xb::Value ok = call_named("TIP_PART394", args);
  if (!(ok.is_logical() && ok.logical())) {
    const xb::Value& err = *out[14];
    H_MESWAR(err.is_string() && !err.str().empty() ? err.str() : "Eroare clasificare partener !", 0);
    return " ";
  }
  const xb::Value& flag = *out[2];
  return pad(flag.is_string() ? flag.str() : "", 1);
}

bool in_vat_code_field() {
  const xb::Value f = GETACTIVE();
  if (!f.is_array() || f.arr().size() < G_NAME) return false;
  const xb::Value& name = f.arr()[G_NAME - 1];
  return name.is_string() && name.str() == "GETN_OPTVA";
}

bool list_has_tvai(const xb::Value& list) {
  if (!list.deref().is_array()) return false;
  for (const xb::Value& v : list.deref().arr())
    if (v.deref().is_string() && (contains(v.deref().str(), "Iz") || contains(v.deref().str(), "Ix"))) return true;
  return false;
}

xb::Value initial_list() {
  for (const char* name : {"XF_LOPTVA0", "XF_LOPTVA"})
    if (const xb::Value* v = rt().var(name); v && v->deref().is_array()) return v->deref();
  return xb::Value::array();
}

xb::Date document_date() {
  const xb::Date d = date("FAC_DATAFAC");
  if (!d.empty()) return d;
  const xb::Value* w = rt().var("DATACURENTA");
  return w && w->deref().is_date() ? w->deref().date() : xb::Date{};
}

}  // namespace

std::string fac_client_tvai(const std::string& kind, const std::string& code, const xb::Date& when,
                            const std::string& status) {
  if (trim(code).empty()) return " ";
  const bool old = before_2013(when);
  if (pad(kind, 1) != "F") return old ? " " : "N";
  Partner p;
  if (VF_PART("F-" + trim(code), &p) && contains(p.type, "&")) return old ? " " : "&";
  if (!atvai_has(status)) return " ";
  const std::string client = pad(kind, 1) + "-" + trim(code);
  FlagCache& c = cache();
  if (c.set && c.client == client && c.date == when && c.status == status) return c.flag;
  const std::string flag = declared_flag(client, when);
  c = {true, client, status, flag, when};
  return flag;
}

void fac_forget_classification() { cache() = {}; }

bool FAC_LOPTVA(bool recalc, std::string* code) {
  const xb::Value initial = initial_list();
  if (!recalc || !list_has_tvai(initial)) return true;
  const bool rules = contains(text("FAC_FL"), "J");
  std::string err;
  const std::string status = GET_STVAISOC(xb::Value(date("FAC_DATAFAC")), &err);
  if (!err.empty()) {
    H_MESERR(err, 0);
    if (rules) {
      set("XF_LOPTVA", xb::Value::array());
      if (code) *code = std::string(5, ' ');
    }
    return false;
  }
  std::string flag;
  if (in_vat_code_field()) {
    flag = pad(text("FAC_TVAIBENEF"), 1);
  } else {
    flag = fac_client_tvai(text("FAC_TIPBENEF"), text("FAC_CODBENEF"), document_date(), status);
    set("FAC_TVAIBENEF", xb::Value(flag));
  }
  set("XF_LOPTVA", GET_LOPTVA(xb::Value(kKind), xb::Value(status), xb::Value(flag), initial, xb::Value("G")));
  if (code) *code = taxes::READ_1OPTVA("E");
  return true;
}

}  // namespace vd
