// "Calcul provizioane": provisions for client invoices past due, by the
// scale their provision code names, written as cash documents "PRV" of
// journal "MIOL " at the period end.
#include "cards/facf/facf_reev.h"
#include "cards/facf/facf_reev_internal.h"
#include "documents/tdoc/tdoc.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "platform/xbase/format.h"
#include "framework/data/tables.h"
#include "reference/rates/legal.h"
#include "ui/window/messages.h"

namespace vd {

namespace facfl {

namespace {

using xb::Value;
using nl::select_alias;
using nl::table_of;
using nl::text_of;

// The journal code carries its trailing blank to a width of 5, and it is used both in the document
// and in the PRV type lookup.
constexpr const char* kJournal = "MIOL ";

// The provision code of an invoice ("" none or no such field).
std::string provision_code(const std::string& number) {
  // Seeks the invoice in "fac" by the NRJUR+NRFAC order, using "MVF  " plus the number padded to
  // 6. The area and order are restored on return. A missing table, field, index or record gives
  // "".
  nl::AreaRestore area;
  dbf::Table* t = table_of("fac");
  if (!t || t->field_index("COD_PRV") < 0 || !select_alias("fac")) return "";
  nl::KeepOrder keep(t);
  const int order = H_GETINDORD("NRJUR+NRFAC");
  if (order <= 0 || !t->set_order(order).ok()) return "";
  if (!t->seek(Value("MVF  " + xb::text::padr(number, 6)), false).ok() ||
      !t->found())
    return "";
  return text_of(t, "COD_PRV");
}

// A card qualifies when its lei balance is positive and came due before the period end. A settled
// card also qualifies when it carries an earlier provision, so that the provision can be reversed.
bool selected(const Selected& c, const Criteria& crit) {
  if (c.lei_balance > 0 && !c.due.empty() && c.due < crit.end) return true;
  return c.lei_balance == 0 && c.prev_prv2 > 0;
}

std::string whole(double v) { return trim(xb::str_number(xb::round_decimal(v, 0), 3, 0)); }

// Incoherent cards and missing invoices are logged, while cards with no provision code are skipped
// silently. Days overdue are the end date minus the due date, or 0 when there is no due date. The
// scale name takes characters 4–5 of the code padded to 5; for example, "ABCDE" gives
// "CAL-PRV-DE". An error from COFCT logs the message and skips the card.
std::optional<Document> check_card(const Selected& c, const Criteria& crit, const std::string& sheet, ErrorList& errors) {
  const Row& r = c.closing;
  if (!c.coherent) {
    errors.line(" Fisa incoerenta, reextrageti!");
    return std::nullopt;
  }
  if (!invoice_exists(client_side(), r.number)) {
    errors.line(" Factura " + trim(r.number) + " nu exista");
    return std::nullopt;
  }
  const std::string code = provision_code(r.number);
  if (trim(code).empty()) return std::nullopt;
  const long days = c.due.empty() ? 0 : crit.end.jd - c.due.jd;
  const std::string scale = "CAL-PRV-" + xb::text::padr(code, 5).substr(3, 2);
  std::string err;
  const Value pct = COFCT(Value(scale), Value::num(static_cast<double>(days)), std::nullopt, &err);
  if (!err.empty()) {
    errors.line(err);
    return std::nullopt;
  }
  const bool settled = c.lei_balance == 0;
  const double percent = settled || !pct.is_number() ? 0 : pct.n();
  // The provision is the balance times the percent over 100, rounded to 2. For example, a balance
  // of 1000 at 25% gives 250.
  const double provision = settled ? 0 : xb::round_decimal(c.lei_balance / 100 * percent, 2);
  Document d;
  d.journal = kJournal;
  d.sheet = sheet;
  d.day = crit.end;
  d.type = "PRV  ";
  d.tipip = "I";
  d.codl = "O";
  // The document holds only the change from the earlier provision; for example, 250 less 100 gives
  // 150. A settled card has provision 0, so its amount is minus the earlier provision.
  d.amount = d.prv2 = xb::round_decimal(provision - c.prev_prv2, 2);
  d.obs1 = trim(r.number);
  // The note gives the days, balance and percent, with any earlier provision after a minus; a
  // settled card shows only the amount.
  d.obs2 = settled ? "=" + num_text(d.amount, 2)
                   : std::to_string(days) + " zile=" + num_text(c.lei_balance, 2) + "X" + whole(percent) + "%";
  if (!settled && c.prev_prv2 != 0) d.obs2 += "-" + num_text(c.prev_prv2, 2);
  d.invoice_field = "VALPRV2";
  d.invoice_value = provision;
  d.gcmd = "PFACF ";
  d.stop = " Factura " + trim(r.number) + " nu exista";
  return d;
}

// The journal MIOL: its records, lei, and the sheet of the documents.
std::optional<std::string> provision_sheet(ErrorList& errors) {
  std::string why;
  const std::optional<std::string> sheet = next_sheet(kJournal, &why);
  if (!sheet) {
    errors.line(why);
    return std::nullopt;
  }
  if (!last_currency(kJournal).empty()) {
    errors.line(std::string(" ") + kJournal + " -jurnal initializat pentru valuta!");
    return std::nullopt;
  }
  return sheet;
}

}  // namespace

}  // namespace facfl

// Stops early when there are no cards or when the PRV document type of MIOL is missing.
// run_period_end then calls the lambda with an error list and a writer list. The lambda queues one
// writer for each card that passes the checks.
bool FACF_PROV() {
  using namespace facfl;
  const Side& side = client_side();
  Criteria crit;
  std::vector<Selected> cards = all_cards(side, &crit);
  if (cards.empty()) return false;
  {
    nl::AreaRestore area;
    AliasGuard open({"tjur", "tdoc"});
    if (!open.ok() || !SR_TDOC(std::string("MIOL ") + "PRV  ")) {
      H_MESERR("Tip document PRV absent !", 0);
      return false;
    }
  }
  RunTexts texts;
  texts.box_title = "CALCUL PROVIZIOANE FACTURI";
  texts.log_text = "Calcul provizioane facturi";
  texts.abandoned = "Calcul provizioane abandonat";
  texts.verifying = "Verificare, asteptati !";
  texts.creating = "Creare documente de provizioane, asteptati !";
  texts.done = "Executati Extragere pentru includere PRV create/actualizate";
  texts.confirm = {"", "Calculeaza provizioanele pentru facturile neincasate.",
                   "Data documentelor de provizioane este sfarsitul perioadei: " + long_date(crit.end), "",
                   "Executati ?"};
  return run_period_end(side, crit, texts, [&](ErrorList& errors, Writers& w) {
    std::optional<std::string> sheet;
    bool journal_checked = false;
    for (const Selected& c : cards) {
      if (!selected(c, crit)) continue;
      std::optional<Document> d = check_card(c, crit, sheet.value_or(""), errors);
      if (!d) continue;
      // The journal is checked only once, at the first card that yields a document, so no sheet is
      // taken when no card needs one. If that check fails, every later card is skipped as well.
      if (!journal_checked) {
        journal_checked = true;
        sheet = provision_sheet(errors);
      }
      if (!sheet) continue;
      d->sheet = *sheet;
      // c and the document are captured by value, so each writer is independent of the loop
      // variables, and side refers to the static description.
      w.push_back([&side, c, doc = *d] { return write_document(side, c, doc); });
    }
    return true;
  });
}

}  // namespace vd
