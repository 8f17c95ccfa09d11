// The amounts a cash document moves onto the invoice or goods receipt it
// settles: the paid (collected) amounts, the exchange difference, the
// provision and the VAT that becomes due on payment.  A validation adds,
// an invalidation takes back exactly what the document booked.
#include "payments/incv/inc_valid_post.h"

#include "documents/journals/month.h"
#include "framework/data/hlog.h"
#include "payments/incv/inc_valid.h"
#include "platform/xbase/text.h"
#include "reference/pattern/refpattern_internal.h"

namespace vd {

using namespace ref::detail;
using xb::Value;

namespace incvalid {

namespace {

bool has(const std::string& s, char c) { return s.find(c) != std::string::npos; }

// The field names of one kind of settled document.
struct Fields {
  const char* total;     // lei total
  const char* paid;      // lei paid
  const char* currency;  // currency total
  const char* cpaid;     // currency paid
  const char* vat_due;   // VAT made due so far
  bool dated_rule;       // VAT made due only up to the VAT due date (before 2014)
};
const Fields kInvoice = {"VALINC", "VALPLA", "DOLINC", "DOLPLA", "TVAI", true};
const Fields kReceipt = {"VAL", "PLA", "VALDOL", "PLADOL", "TVAP", false};

bool add(dbf::Table* t, const char* field, double delta) {
  return delta == 0 || t->put(field, Value::num(round_to(fnum(t, field) + delta, 2), 2)).ok();
}

double vat_total(dbf::Table* d, bool payment) {
  return payment ? fnum(d, "TVA") - fnum(d, "TVANED") : fnum(d, "VALICM");
}

// Before 2014 a collection after the invoice's VAT due date made no VAT
// due: it was due already.
bool past_vat_date(dbf::Table* d, const Fields& f, const Posting& p) {
  if (!f.dated_rule) return false;
  const xb::Date due = fdate(d, "DSCADTVA");
  const xb::Date today = DATACURENTA();
  return !due.empty() && p.date.jd > due.jd && !today.empty() && today.jd < xb::Date::from_ymd(2014, 1, 1).jd;
}

// The VAT this document makes due on the settled document, after a
// validation or an invalidation has taken the old one back.
std::optional<std::string> vat_on_payment(dbf::Table* d, const Fields& f, bool payment, bool currency,
                                          Posting& p) {
  if (!p.validate) (void)add(d, f.vat_due, -p.old_tvaip);
  const double vat = vat_total(d, payment);
  if (has(p.flags, 'T')) {
    // The VAT typed in the form stays; it may not make more VAT due than
    // the document has.
    p.tvaip = p.old_tvaip;
    if (p.validate && DEPCUMVAL(fnum(d, f.vat_due) + p.tvaip, vat)) return "Depasire TVA exigibil !";
  } else if (past_vat_date(d, f, p)) {
    p.tvaip = 0;
  } else {
    const std::string optva = text_of(d, "OPTVA");
    p.tvaip = currency ? CALC_TVAIP(p.state, optva, true, fnum(d, f.currency), fnum(d, f.cpaid), vat,
                                    fnum(d, f.vat_due), p.currency_amount)
                       : CALC_TVAIP(p.state, optva, true, fnum(d, f.total), fnum(d, f.paid), vat,
                                    fnum(d, f.vat_due), p.lei_amount);
  }
  if (p.validate) (void)add(d, f.vat_due, p.tvaip);
  return std::nullopt;
}

// A currency document books in lei its share of what is still due: the
// currency amount over the currency due, of the lei due.
double booked_in_lei(dbf::Table* d, const Fields& f, const Posting& p) {
  if (p.currency_amount == 0) return 0;
  const double lei_due = fnum(d, f.total) + fnum(d, "VALREV") - fnum(d, f.paid);
  const double currency_due = fnum(d, f.currency) - fnum(d, f.cpaid);
  if (currency_due == 0) return p.lei_amount;
  return round_to(p.currency_amount * lei_due / currency_due, 2);
}

std::optional<std::string> post_amounts(dbf::Table* d, const Fields& f, bool payment, Posting& p) {
  const double sign = p.validate ? 1 : -1;
  if (!p.currency_journal) {
    if (auto refusal = vat_on_payment(d, f, payment, false, p)) return refusal;
    if (!add(d, f.paid, sign * p.booked)) return std::string();
    return std::nullopt;
  }
  if (has(p.flags, 'R')) {
    if (!add(d, p.second_method ? "VALREV2" : "VALREV", sign * p.revaluation)) return std::string();
    return std::nullopt;
  }
  if (p.validate) p.booked = booked_in_lei(d, f, p);
  if (auto refusal = vat_on_payment(d, f, payment, true, p)) return refusal;
  if (!add(d, f.paid, sign * p.booked) || !add(d, f.cpaid, sign * p.currency_amount)) return std::string();
  return std::nullopt;
}

}  // namespace

std::optional<std::string> post_settled(dbf::Table* d, bool payment, const std::string& kind, Posting& p) {
  const double sign = p.validate ? 1 : -1;
  std::optional<std::string> refusal;
  if (has(p.flags, 'O')) {
    // A provision moves only the invoice's provision.
    p.tvaip = 0;
    if (!payment && !add(d, "VALPRV2", sign * p.provision)) refusal = std::string();
  } else if (!payment) {
    refusal = post_amounts(d, kInvoice, false, p);
  } else if (kind == "V" || kind == "C") {
    p.tvaip = has(p.flags, 'T') ? p.old_tvaip : 0;
    if (!add(d, kind == "V" ? "PLAVAMA" : "PLACHEL", sign * p.booked)) refusal = std::string();
  } else {
    refusal = post_amounts(d, kReceipt, true, p);
  }
  if (refusal) return refusal;
  if (d->field_index("UPD_ID") >= 0 && !d->put("UPD_ID", Value(p.update_id)).ok()) return std::string();
  if (!d->put("NB_UPD", Value::num(next_nb_upd(nb_upd_of(d)), 0)).ok()) return std::string();
  return std::nullopt;
}

}  // namespace incvalid

bool DEPCUMVAL(double value, double limit) {
  const double v = incvalid::round_to(value, 2), l = incvalid::round_to(limit, 2);
  return l >= 0 ? v > l : v < l;
}

double CALC_TVAIP(const std::string& state, const std::string& optva, bool apply, double total, double paid,
                  double vat, double vat_due, double amount) {
  using incvalid::round_to;
  if (state.find('V') == std::string::npos || optva.find('z') == std::string::npos || !apply) return 0;
  if (DEPCUMVAL(paid + amount, total)) return round_to(vat - vat_due, 2);
  if (round_to(vat, 2) == round_to(vat_due, 2) || total == 0) return 0;
  return round_to((paid + amount) / total * vat - vat_due, 2);
}

}  // namespace vd
