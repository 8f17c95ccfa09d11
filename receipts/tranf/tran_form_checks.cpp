// The header's checks that involve more than the field being left: the
// customs total against its parts, the expenses total against its VAT,
// and the warnings a confirming key shows (declaration classification of
// the three partners, month mismatches).
#include <cmath>
#include <cstdio>
#include <memory>

#include "documents/family/partner_vat.h"
#include "receipts/tranf/tran_form_internal.h"
#include "ui/form/block.h"
#include "ui/form/form.h"
#include "ui/window/messages.h"

namespace vd::tranform {

namespace {

constexpr double kWarningSeconds = 5;

bool pending(const std::string& field, const std::string& except) {
  return field != except && status_of(field) == kNotValidated;
}

// A fixed total takes back the refusal the other fields of its check got.
void clear_refusals(const std::vector<std::string>& fields) {
  for (const std::string& f : fields)
    if (status_of(f) == kInvalid) set_status(f, kValidated);
}

std::string customs_refusal() {
  const double parts = round2(number("TRAN_TXVAMA") + number("TRAN_ACC") + number("TRAN_TVAVAMA"));
  return round2(number("TRAN_VALVAMA")) == parts ? "" : "Total vama # sume partiale !";
}

std::string expenses_refusal() {
  return std::abs(number("TRAN_VALCHEL")) < std::abs(number("TRAN_TVACHEL")) ? "Total cheltuieli < T.V.A. cheltuieli !"
                                                                              : "";
}

const std::vector<std::string> kCustoms = {"VALVAMA", "TXVAMA", "ACC", "TVAVAMA"};
const std::vector<std::string> kExpenses = {"VALCHEL", "TVACHEL"};

std::string month_text(xb::Date d) {
  int y = 0, m = 0, day = 0;
  d.to_ymd(y, m, day);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d.%04d", m, y);
  return buf;
}

bool same_month(xb::Date a, xb::Date b) { return month_text(a) == month_text(b); }

struct Classification {
  bool ran = false;  // both functions are in the program
  bool ok = false;
  std::string type, kind, error;
};

// The partner's declaration classification at a date (TIP_PART394).
Classification classify(const std::string& partner, xb::Date when) {
  Classification c;
  if (!registered("D394T_VDOCA")) return c;
  const docvat::Classification394 r = docvat::classify_partner(partner, when);
  if (!r.ran) return c;
  c.ran = true;
  c.ok = r.ok;
  c.type = r.result(5), c.kind = r.result(7), c.error = r.result(18);
  return c;
}

// One partner's document kind against its classification; the last
// classification made is kept for the VAT warning.
void kind_warning(const std::string& partner, xb::Date doc_date, const std::string& kind, const std::string& text,
                  Classification& last) {
  if (trim(partner.substr(partner.find('-') + 1)).empty()) return;
  Classification c = classify(partner, doc_date.empty() ? date("DATACURENTA") : doc_date);
  if (!c.ran) return;
  last = c;
  if (!c.ok) {
    // The classification failing is no fault of the keys typed: a notice
    // that takes none of those typed ahead.
    show_notice(trim(c.error), kWarningSeconds);
    return;
  }
  xb::Value allowed = call("D394T_VDOCA", {xb::Value(c.type), xb::Value(c.kind), xb::Value(kind)});
  if (!(allowed.is_logical() && allowed.logical())) H_MESWAR(text, kWarningSeconds);
}

}  // namespace

std::string customs_rule(const std::string& field, bool) {
  for (const std::string& f : kCustoms)
    if (pending(f, field)) return "";
  std::string refusal = customs_refusal();
  if (refusal.empty()) clear_refusals(kCustoms);
  return refusal;
}

std::string expenses_rule(const std::string& field, bool) {
  for (const std::string& f : kExpenses)
    if (pending(f, field)) return "";
  std::string refusal = expenses_refusal();
  if (refusal.empty()) clear_refusals(kExpenses);
  return refusal;
}

bool confirm_checks() {
  const Letters l = letters();
  std::string refusal;
  if (l.import() && !form_field("VALVAMA").is_nil()) refusal = customs_refusal();
  if (refusal.empty() && l.expenses() && !form_field("VALCHEL").is_nil()) refusal = expenses_refusal();
  if (refusal.empty()) return true;
  H_MESERR(refusal, 0);
  return false;
}

void confirm_warnings() {
  const Letters l = letters();
  Classification last;
  if (date("TRAN_DATADOC").empty()) {
    H_MESWAR("Data document necompletata!", kWarningSeconds);
  } else {
    kind_warning(text("TRAN_TIPFURN") + "-" + text("TRAN_FURNIZOR"), date("TRAN_DATADOC"), text("TRAN_FDOC"),
                 "Tip document furnizor nerecomandat!", last);
  }
  if (l.import())
    kind_warning("F-" + text("TRAN_FURVAMA"), date("TRAN_DATAVAMA"), text("TRAN_FVAMA"),
                 "Tip document furnizor vama nerecomandat!", last);
  if (l.expenses())
    kind_warning("F-" + text("TRAN_FURCHEL"), date("TRAN_DATACHEL"), text("TRAN_FCHEL"),
                 "Tip document furnizor cheltuieli nerecomandat!", last);
  if (last.ok && trim(last.type) == "2" && number("TRAN_TVA") != 0)
    H_MESWAR("Tip partener neinregistrat TVA si TVA # 0 !", kWarningSeconds);
  const xb::Date received = date("TRAN_DATAINT");
  if (!received.empty() && !date("TRAN_DATADOC").empty() && !same_month(received, date("TRAN_DATADOC")))
    H_MESWAR("Luna receptiei (" + month_text(received) + ") # Luna document furnizor (" +
                 month_text(date("TRAN_DATADOC")) + ")",
             kWarningSeconds);
  if (l.expenses() && !received.empty() && !date("TRAN_DATACHEL").empty() &&
      !same_month(received, date("TRAN_DATACHEL")))
    H_MESWAR("Luna receptiei (" + month_text(received) + ") # Luna document furnizor chelt. (" +
                 month_text(date("TRAN_DATACHEL")) + ")",
             kWarningSeconds);
}

}  // namespace vd::tranform
