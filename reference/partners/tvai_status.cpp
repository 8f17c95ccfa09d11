// A partner's VAT status for a document: the checks of the partner, the
// defaults that stand when nothing better is known, the users' command
// Q_ANAF, and for receipts the mark of the supplier's previous receipt.
#include "framework/data/disk_status.h"
#include "framework/data/partner_key.h"
#include "framework/data/catalog.h"
#include "framework/commands/gcmd.h"
#include "framework/data/netlib_util.h"
#include "framework/session/vsolbeg.h"
#include "framework/session/xparam.h"
#include "platform/xbase/text.h"
#include "reference/partners/part.h"
#include "reference/partners/tvai.h"
#include "reference/pattern/valid.h"

namespace vd {

namespace {

using xb::Value;

// What Q_ANAF answered.
struct QanafReply {
  // Stays false both when Q_ANAF cannot be run and when it puts "9" in slot 5.
  bool done = false;       // the command ran and did not answer "9"
  std::string flags;       // three flags, "" when it gave none
  std::string message;
};

// The index is 1-based like the script's arrays; a non-array, a short array or a non-string
// element gives "".
std::string text_at(const Value& v, size_t i) {
  if (!v.is_array() || v.arr().size() < i || !v.arr()[i - 1].is_string()) return "";
  return v.arr()[i - 1].str();
}

// Runs Q_ANAF on one code and date through H_QANAF.  Without the command
// the query is not done, as when the command says so.
QanafReply run_qanaf(const std::string& digits, xb::Date date) {
  xb::Runtime& rt = xb::Runtime::current();
  xb::Runtime::PrivateScope scope(rt);
  // H_QANAF is private to this scope, so it disappears when run_qanaf returns. Its five slots are
  // laid out as the header's table describes.
  rt.make_private("H_QANAF", Value::array({Value::array({Value::array({Value(digits), Value(date)})}),
                                           Value::array({Value("A"), Value("1"), Value("TXT")}),
                                           Value("    "), Value(""), Value("")}));
  QanafReply r;
  // Without a gcmd catalogue entry, or when Q_ANAF cannot begin, r stays not done.
  if (!catalog_entry("gcmd") || !GCMD_BEGIN("Q_ANAF")) return r;
  std::string result;
  (void)GCMD_RUN("", result);
  GCMD_END();
  const Value* q = rt.var("H_QANAF");
  const Value exchange = q ? q->deref() : Value();
  if (text_at(exchange, 5) == "9") return r;
  r.done = true;
  std::string flags = text_at(exchange, 3);
  // The flags are padded to three characters so later code can read indexes 0 to 2. Flags of only
  // blanks count as none: "DN" becomes "DN " and is kept, while "   " gives "".
  flags.resize(3, ' ');
  if (!nl::trim(flags).empty()) r.flags = flags;
  r.message = nl::trim(text_at(exchange, 4));
  return r;
}

bool all_digits(const std::string& s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

// The partner must be a Romanian legal person; otherwise the message.
std::optional<std::string> not_a_firm(const std::string& partner, std::string* attribute, std::string* digits) {
  // The caller has already rejected an empty partner, so partner[0] exists; only codes starting
  // with 'F' are firms.
  if (partner[0] != 'F') return partner + " nu este de tip firma !";
  Partner p;
  if (!VF_PART(partner, &p)) return partner + " firma absenta";
  const bool valid = H_VALCIF(nl::trim(p.fiscal), attribute, digits);
  // The fiscal code must reduce to 2 to 12 digits; its attribute must be empty or "RO".
  if (digits->size() < 2 || digits->size() > 12 || !all_digits(*digits)) return partner + " nu este persoana juridica";
  if (!valid || !(attribute->empty() || *attribute == "RO")) return partner + " nu este persoana juridica romana";
  return std::nullopt;
}

// "R" a receipt is being worked on, "F" an invoice, else blank.
char context() {
  // The receipt is tested first, so when both variables exist the context is 'R'.
  if (nl::var("TRAN_FURNIZOR")) return 'R';
  if (nl::var("FAC_CODBENEF")) return 'F';
  return ' ';
}

bool query_allowed(char ctx) {
  // Outside application "M", or with no document open, the query always runs. Otherwise VALID_ANAF
  // decides, read from IESIRI for invoices and INTRARI for receipts, with "DA" as the default.
  if (application_code() != "M" || ctx == ' ') return true;
  return XPARAM_GDANU(ctx == 'F' ? "IESIRI" : "INTRARI", "VALID_ANAF", "DA");
}

xb::Date date_var(const char* name) {
  const Value* v = nl::var(name);
  return v && v->is_date() ? v->date() : xb::Date{};
}

}  // namespace

bool GET_ANAFWSSTATUS(const Value& partner_value, const Value& date_value, AnafStatus& out) {
  out = {};
  const Value& pv = partner_value.deref();
  const Value& dv = date_value.deref();
  const std::string partner = pv.is_string() ? nl::trim(pv.str()) : "";
  if (partner.empty() || !dv.is_date() || dv.date().empty()) {
    out.err = "Functia get_ANAFWSStatus() argument eronat";
    return false;
  }
  std::string attribute, digits;
  // A partner that is not a Romanian firm is not a technical failure: the result is true, the
  // message is set and the flags stay blank.
  if (auto refusal = not_a_firm(partner, &attribute, &digits)) {
    out.err = *refusal;
    return true;
  }
  const std::string company = GET_TVAISOC(dv, &out.err);
  const char ctx = context();
  // These defaults stand when the query is not allowed, not done or fails. For example, a partner
  // without "RO" gets payer "N" and on_receipt "N"; an "RO" partner on an invoice of a company
  // marked "N" gets on_receipt "N".
  out.active = "D";
  out.payer = attribute == "RO" ? "D" : "N";
  out.on_receipt = attribute != "RO" || (ctx == 'F' && company == "N") ? "N" : "D";
  bool ok = true;
  bool flags_given = false;
  if (query_allowed(ctx)) {
    const QanafReply q = run_qanaf(digits, dv.date());
    if (q.done) {
      if (out.err.empty()) out.err = q.message;
      flags_given = !q.flags.empty();
      ok = flags_given && out.err.empty();
      if (ok) {
        // Q_ANAF's first flag means inactive, so it is inverted here: inactive "D" gives active
        // "N", and "N" gives "D".
        out.active = q.flags[0] == 'D' || q.flags[0] == ' ' ? "N" : "D";
        out.payer = q.flags[1] == 'D' ? "D" : "N";
        out.on_receipt = q.flags[2] == 'D' ? "D" : "N";
        out.queried = true;
      }
    }
  }
  // On receipts in application "M", a VAT payer for whom Q_ANAF gave no flags takes the mark of
  // the supplier's previous validated receipt. ok then follows that lookup, so a supplier with no
  // earlier receipt gives false.
  if (ctx == 'R' && application_code() == "M" && out.payer == "D" && out.on_receipt != " " && !flags_given) {
    std::string previous;
    ok = GET_TVAIRECPREC(&previous);
    out.queried = ok;
    if (ok) {
      out.on_receipt = previous;
      out.err = "";
    }
  }
  return ok;
}

bool GET_TVAIRECPREC(std::string* status) {
  *status = "";
  // The tran table must already be open in a work area.
  dbf::Table* t = catalog_entry("tran") ? nl::areas().table(catalog_entry("tran")) : nullptr;
  if (!t) return false;
  // Padded to the field widths 1 and 7 so they compare equal to the stored TIPFURN and FURNIZOR.
  const std::string kind = xb::text::padr(nl::var_text("TRAN_TIPFURN"), 1);
  const std::string code = xb::text::padr(nl::var_text("TRAN_FURNIZOR"), 7);
  const xb::Date current = date_var("TRAN_DATAINT");
  return nl::keeping(t, [&] {
    // Order 3 groups receipts by supplier; without a first record there is nothing to compare.
    if (!t->set_order(3).ok() || !t->seek(Value(partner_order_key(*t, 3, kind, code)), false).ok() || !t->found())
      return false;
    // The latest earlier one; an empty date is later than every date.
    xb::Date best;
    bool found = false;
    // The walk stops at the first record of another supplier.
    for (; !t->eof(); vd::nl::disk_ok(t->skip(1))) {
      const std::string k = xb::text::padr(nl::text_field(*t, "TIPFURN"), 1);
      if (k != kind || xb::text::padr(nl::text_field(*t, "FURNIZOR"), 7) != code) break;
      Value d;
      (void)t->get("DATAINT", &d);
      const xb::Date when = d.is_date() ? d.date() : xb::Date{};
      const std::string mark = nl::text_field(*t, "TVAIFURN");
      // Records are skipped when deleted or undated. They are also skipped when dated on or after
      // the current receipt's date, if that date is set.
      if (t->deleted() || when.empty() || (!current.empty() && !(when < current))) continue;
      // Only validated receipts, with 'V' in STARE, and a mark of "D" or "N" count.
      if (nl::text_field(*t, "STARE").find('V') == std::string::npos || (mark != "D" && mark != "N")) continue;
      // The condition !(when < best) lets an equal date found later in the order replace the
      // earlier one. Of two receipts on the same day, the second in index order wins.
      if (!found || !(when < best)) best = when, *status = mark;
      found = true;
    }
    return found;
  });
}

std::string GET_RTVAI(const Value& cif_value, const Value& date_value) {
  const Value& cif = cif_value.deref();
  const Value& date = date_value.deref();
  std::string digits;
  (void)H_VALCIF(cif.is_string() ? cif.str() : "", nullptr, &digits);
  const QanafReply q = run_qanaf(digits, date.is_date() ? date.date() : xb::Date{});
  if (!q.done || q.flags.empty()) return "?";
  // Inactive, not a payer or not on receipt gives "N"; only "NDD" gives "D". Blanks elsewhere give
  // "?": "NDN" yields "N", "ND " yields "?".
  if (q.flags[0] == 'D' || q.flags[1] == 'N' || q.flags[2] == 'N') return "N";
  if (q.flags == "NDD") return "D";
  return "?";
}

}  // namespace vd
