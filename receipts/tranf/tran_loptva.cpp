// The VAT-on-collection rules of the receipt header: the supplier's mark
// TRAN_TVAIFURN and the allowed VAT operation codes XR_LOPTVA, from the
// list the type's initialisation left (XR_LOPTVA0).
#include "goods/stock/tvai.h"
#include "goods/taxes/optva.h"
#include "receipts/tran/tran.h"
#include "receipts/tran/tran_internal.h"
#include "reference/partners/part.h"
#include "ui/form/form.h"
#include "ui/window/messages.h"

namespace vd {

using namespace tran;
using ref::detail::call_named;
using ref::detail::registered;

namespace {

// The classification's answer kept for the same partner, date and
// company status.
struct MarkCache {
  bool set = false;
  std::string partner, status, mark;
  xb::Date date;
};
MarkCache& cache() {
  static MarkCache c;
  return c;
}

bool before_2013(const xb::Date& d) {
  int y = 0, m = 0, day = 0;
  d.to_ymd(y, m, day);
  return y < 2013;
}

xb::Date document_date() {
  const xb::Date d = date("TRAN_DATADOC");
  return d.jd == 0 ? date("TRAN_DATAINT") : d;
}

// Whether the rule table has a row of the receipts for the status.
bool atvai_has(const std::string& status) {
  const xb::Value* t = rt().var("ATVAI");
  if (!t || !t->deref().is_array()) return false;
  for (const xb::Value& row : t->deref().arr()) {
    if (!row.deref().is_array() || row.deref().arr().size() < 2) continue;
    const xb::Array& r = row.deref().arr();
    if (r[0].is_string() && r[1].is_string() && r[0].str() == "MR" && pad(r[1].str(), 1) == pad(status, 1))
      return true;
  }
  return false;
}

// The partner's VAT-on-collection flag of its declaration classification.
std::string classified_mark(const std::string& partner, const xb::Date& when, const std::string& status) {
  MarkCache& c = cache();
  if (c.set && c.partner == partner && c.date == when && c.status == status) return c.mark;
  if (!registered("TIP_PART394")) return " ";
  std::vector<xb::Value> args{xb::Value(partner), xb::Value(), xb::Value(when)};
  std::vector<xb::Ref> out;
  for (int i = 4; i <= 18; ++i) {
    out.push_back(std::make_shared<xb::Value>(std::string()));
    args.emplace_back(out.back());
  }
  const xb::Value ok = call_named("TIP_PART394", args);
  const xb::Value& flag = *out[2];
  const xb::Value& err = *out[14];
  if (!(ok.is_logical() && ok.logical())) {
    H_MESERR(err.is_string() && !err.str().empty() ? err.str() : "Eroare clasificare partener !", 0);
    return " ";
  }
  const std::string mark = pad(flag.is_string() ? flag.str() : "", 1);
  c = {true, partner, status, mark, when};
  return mark;
}

bool in_vat_code_field() {
  const xb::Value f = GETACTIVE();
  if (!f.is_array() || f.arr().size() < G_NAME) return false;
  const xb::Value& name = f.arr()[G_NAME - 1];
  return name.is_string() && name.str() == "GETN_OPTVA";
}

std::string supplier_mark(const std::string& status) {
  if (in_vat_code_field()) return pad(text("TRAN_TVAIFURN"), 1);
  const std::string code = trim(text("TRAN_FURNIZOR"));
  if (code.empty()) return " ";
  const xb::Date when = document_date();
  const bool old = before_2013(when);
  if (pad(text("TRAN_TIPFURN"), 1) != "F") return old ? " " : "N";
  Partner p;
  if (VF_PART("F-" + code, &p) && contains(p.type, "&")) return old ? " " : "&";
  if (!atvai_has(status)) return " ";
  return classified_mark("F-" + code, when, status);
}

const xb::Value& initial_list() {
  static const xb::Value none = xb::Value::array();
  for (const char* name : {"XR_LOPTVA0", "XR_LOPTVA"})
    if (const xb::Value* v = rt().var(name); v && v->deref().is_array()) return v->deref();
  return none;
}

}  // namespace

bool TRAN_LOPTVA(bool refresh, std::string* code) {
  const xb::Value initial = initial_list();
  if (!refresh || !list_has_tvai(initial)) return true;
  const bool rules = contains(text("TRAN_FL"), "J");
  std::string err;
  const std::string status = GET_STVAISOC(xb::Value(date("TRAN_DATAINT")), &err);
  if (!err.empty()) {
    H_MESERR(err, 0);
    if (rules) {
      set("XR_LOPTVA", xb::Value::array());
      if (code) *code = std::string(5, ' ');
    }
    return false;
  }
  const std::string mark = supplier_mark(status);
  set("TRAN_TVAIFURN", xb::Value(mark));
  if (rules) {
    set("XR_LOPTVA", GET_LOPTVA(xb::Value("MR"), xb::Value(status), xb::Value(mark), initial, xb::Value("G")));
    if (code) *code = taxes::READ_1OPTVA("I");
  }
  return true;
}

void tran::forget_classifications() { cache() = {}; }

}  // namespace vd
