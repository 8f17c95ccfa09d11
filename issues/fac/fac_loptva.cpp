// The VAT-on-collection rules of the issue header: the client's flag
// FAC_TVAIBENEF and the allowed VAT operation codes XF_LOPTVA, from the
// list the type's initialisation left (XF_LOPTVA0).
#include "documents/family/partner_vat.h"
#include "goods/stock/tvai.h"
#include "goods/taxes/optva.h"
#include "issues/fac/fac.h"
#include "issues/fac/fac_internal.h"
#include "reference/partners/part.h"
#include "framework/data/tables.h"
#include "ui/form/form.h"
#include "ui/window/messages.h"

namespace vd {

using namespace fac;
using nl::rt;

namespace {

constexpr const char* kKind = "MV";
constexpr double kClassificationSeconds = 3;  // a reason of the rules' own to read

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

// The declaration's classification of the client on the date.  Its
// failure is the classification's (its rules, the partner's data), not the
// keys the clerk typed: a notice that takes none of those typed ahead.
std::string declared_flag(const std::string& client, const xb::Date& when) {
  const docvat::Classification394 c = docvat::classify_partner(client, when);
  if (!c.ran) return " ";
  if (!c.ok) {
    show_notice(!c.result(18).empty() ? c.result(18) : "Eroare clasificare partener !", kClassificationSeconds);
    return " ";
  }
  return pad(c.result(6), 1);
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
  const bool old = docvat::before_2013(when);
  if (pad(kind, 1) != "F") return old ? " " : "N";
  Partner p;
  if (VF_PART("F-" + trim(code), &p) && contains(p.type, "&")) return old ? " " : "&";
  if (!docvat::atvai_has(kKind, status)) return " ";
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
  if (!recalc || !docvat::list_has_tvai(initial)) return true;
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
  if (docvat::in_vat_code_field()) {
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
