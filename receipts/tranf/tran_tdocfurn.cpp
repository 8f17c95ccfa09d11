// The supplier document kinds of the receipt header: the kind letter in
// front of the supplier's, the customs' and the expenses' document number
// is one of the declaration's document types.  The list of defined kinds
// is kept until the receipts' browse ends (VAL_TDOCFURN(">")).
//
// Without the declaration's functions: no D394T_HDOCA, any kind is
// defined; no TIP_PART394 or D394T_VDOCA, every defined kind is allowed
// for every partner.
#include <optional>
#include <vector>

#include "documents/family/partner_vat.h"
#include "platform/console/keys.h"
#include "receipts/tran/tran.h"
#include "receipts/tran/tran_internal.h"
#include "ui/form/form.h"
#include "ui/input/keys.h"
#include "ui/form/kind_support.h"
#include "ui/window/menu.h"
#include "ui/window/messages.h"
#include "ui/window/window.h"

namespace vd {

using namespace tran;
using nl::call_named;
using nl::registered;

namespace {

struct Kind {
  std::string code, name, series;
};

// The document of which: its kind variable, partner and date.
struct Document {
  std::string kind_var, partner_kind, partner_code;
  xb::Date date;
  bool customs = false;
};

Document document_of(const std::string& which) {
  auto at = [](const char* field) {
    const xb::Date d = date(field);
    return d.jd == 0 ? date("TRAN_DATAINT") : d;
  };
  if (which == "v") return {"TRAN_FVAMA", "F", trim(text("TRAN_FURVAMA")), at("TRAN_DATAVAMA"), true};
  if (which == "c") return {"TRAN_FCHEL", "F", trim(text("TRAN_FURCHEL")), at("TRAN_DATACHEL")};
  return {"TRAN_FDOC", pad(text("TRAN_TIPFURN"), 1), trim(text("TRAN_FURNIZOR")), at("TRAN_DATADOC")};
}

std::vector<Kind> kinds_of(const xb::Value& list) {
  std::vector<Kind> out;
  if (!list.is_array()) return out;
  for (const xb::Value& row : list.arr()) {
    if (!row.deref().is_array() || row.deref().arr().empty()) continue;
    const xb::Array& r = row.deref().arr();
    auto at = [&r](size_t i) { return i < r.size() && r[i].is_string() ? r[i].str() : std::string(); };
    out.push_back({at(0), at(1), at(2)});
  }
  return out;
}

std::optional<std::vector<Kind>>& defined_cache() {
  static std::optional<std::vector<Kind>> c;
  return c;
}

// Every defined kind; nullopt when any kind is defined.
const std::optional<std::vector<Kind>>& defined() {
  auto& c = defined_cache();
  if (!c && registered("D394T_HDOCA")) c = kinds_of(call_named("D394T_HDOCA", {}));
  return c;
}

// The partner's declaration type and person kind ("", "" unclassified).
std::pair<std::string, std::string> classify(const Document& d) {
  if (d.customs) return {"4", "J"};
  const docvat::Classification394 c = docvat::classify_partner(d.partner_kind + "-" + d.partner_code, d.date);
  if (!c.ok) return {"", ""};
  return {c.result(5), c.result(7)};
}

bool allowed(const std::pair<std::string, std::string>& type, const std::string& kind) {
  if (type.first.empty() || !registered("D394T_VDOCA")) return true;
  const xb::Value ok = call_named("D394T_VDOCA", {xb::Value(type.first), xb::Value(type.second), xb::Value(kind)});
  return ok.is_logical() && ok.logical();
}

bool is_defined(const std::string& kind) {
  const auto& all = defined();
  if (!all) return true;
  for (const Kind& k : *all)
    if (pad(k.code, 1) == pad(kind, 1)) return true;
  return false;
}

// The kinds the partner may use: the defined ones it is allowed.
std::vector<Kind> allowed_kinds(const std::pair<std::string, std::string>& type) {
  std::vector<Kind> out;
  if (!defined()) return out;
  for (const Kind& k : *defined())
    if (allowed(type, k.code)) out.push_back(k);
  return out;
}

// The kind a field proposes when it becomes active.
void propose(const Document& d) {
  if (d.partner_code.empty()) {
    set(d.kind_var, xb::Value(std::string(" ")));
    return;
  }
  const auto type = classify(d);
  const std::string current = pad(text(d.kind_var), 1);
  if (!trim(current).empty() && is_defined(current) && allowed(type, current)) return;
  const std::vector<Kind> kinds = allowed_kinds(type);
  set(d.kind_var, xb::Value(kinds.empty() ? std::string(" ") : pad(kinds.front().code, 1)));
}

std::string list_title(const std::pair<std::string, std::string>& type) {
  std::string t = "Tipuri de documente furnizor";
  if (!type.first.empty()) t += ". Tip part: " + type.first + (type.first == "2" ? "/P" + type.second : "");
  return t;
}

}  // namespace

bool VAL_TDOCFURN(const std::string& mode, const std::string& which) {
  if (mode == ">") {
    defined_cache().reset();
    forget_classifications();
    return true;
  }
  const Document d = document_of(which);
  if (mode == "W") {
    propose(d);
    return true;
  }
  const std::string kind = pad(text(d.kind_var), 1);
  const bool ok = trim(kind).empty() ? d.partner_code.empty() : is_defined(kind);
  if (GETACTIVE().is_array()) return H_VALID(ok, "Tip document furnizor nedefinit!");
  if (!ok) H_MESERR("Tip document furnizor nedefinit!", 0);
  return ok;
}

bool HLP_TDOCFURN(bool all, const std::string& which) {
  const Document d = document_of(which);
  const bool every = all || d.partner_code.empty();
  const auto type = every ? std::pair<std::string, std::string>{} : classify(d);
  std::vector<Kind> kinds;
  if (every) kinds.push_back({" ", "", ""});
  const std::vector<Kind> found = every ? (defined() ? *defined() : std::vector<Kind>{}) : allowed_kinds(type);
  kinds.insert(kinds.end(), found.begin(), found.end());
  if (kinds.empty()) {
    H_MESWAR("Nu sint definite tipuri de documente furnizor !", 0);
    return true;
  }
  xb::Array cmds;
  for (const Kind& k : kinds) cmds.push_back(H_NEWPCMD(pad(k.code, 1) + " " + pad(k.name, 30) + " " + k.series));
  Window p = H_NEWPULLDOWN("", std::nullopt, std::nullopt, std::nullopt, xb::Value(list_title(type)),
                           xb::Value("HELP"), xb::Value::array(std::move(cmds)), 1);
  kind::set_exit_key(p, con::K_ENTER, "Enter      - Selectare optiune", xb::Value(true));
  const xb::Value r = H_POPUPWINDOW(p).deref();
  const int n = r.is_logical() && r.logical() ? pulldown_choice(p) : 0;
  if (n >= 1 && n <= static_cast<int>(kinds.size()))
    H_KEYBOARD(xb::Value::array({xb::Value::num(con::K_CTRL_Y), xb::Value(pad(kinds[static_cast<size_t>(n - 1)].code, 1)),
                                 xb::Value::num(con::K_ENTER)}));
  return true;
}

}  // namespace vd
