// The VAT-on-collection rules of the receipt header: the supplier's mark
// TRAN_TVAIFURN and the allowed VAT operation codes XR_LOPTVA, from the
// list the type's initialisation left (XR_LOPTVA0).
#include "documents/family/partner_vat.h"
#include "goods/stock/tvai.h"
#include "goods/taxes/optva.h"
#include "receipts/tran/tran.h"
#include "receipts/tran/tran_internal.h"
#include "reference/partners/part.h"
#include "ui/form/form.h"
#include "ui/window/messages.h"

namespace vd {

using namespace tran;

namespace {

constexpr double kClassificationSeconds = 3;  // a reason of the rules' own to read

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

xb::Date document_date() {
  const xb::Date d = date("TRAN_DATADOC");
  return d.jd == 0 ? date("TRAN_DATAINT") : d;
}

// The partner's VAT-on-collection flag of its declaration classification.
// Its failure is the classification's (its rules, the partner's data), not
// the keys the clerk typed: a notice that takes none of those typed ahead.
std::string classified_mark(const std::string& partner, const xb::Date& when, const std::string& status) {
  MarkCache& c = cache();
  if (c.set && c.partner == partner && c.date == when && c.status == status) return c.mark;
  const docvat::Classification394 cl = docvat::classify_partner(partner, when);
  if (!cl.ran) return " ";
  if (!cl.ok) {
    show_notice(!cl.result(18).empty() ? cl.result(18) : "Eroare clasificare partener !", kClassificationSeconds);
    return " ";
  }
  const std::string mark = pad(cl.result(6), 1);
  c = {true, partner, status, mark, when};
  return mark;
}

std::string supplier_mark(const std::string& status) {
  if (docvat::in_vat_code_field()) return pad(text("TRAN_TVAIFURN"), 1);
  const std::string code = trim(text("TRAN_FURNIZOR"));
  if (code.empty()) return " ";
  const xb::Date when = document_date();
  const bool old = docvat::before_2013(when);
  if (pad(text("TRAN_TIPFURN"), 1) != "F") return old ? " " : "N";
  Partner p;
  if (VF_PART("F-" + code, &p) && contains(p.type, "&")) return old ? " " : "&";
  if (!docvat::atvai_has("MR", status)) return " ";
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
  if (!refresh || !docvat::list_has_tvai(initial)) return true;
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
