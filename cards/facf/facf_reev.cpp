// "Reevaluare facturi externe": the open currency invoices (receipts) of
// the cards revalued at the period end's revaluation rate, by method 1
// (the difference of the period added to the invoice) or method 2 (the
// cumulative revaluation, reversed when the invoice is settled).
#include "cards/facf/facf_reev.h"
#include "cards/facf/facf_reev_internal.h"
#include "framework/data/catalog.h"
#include "framework/data/disk_status.h"
#include "framework/data/netlib_util.h"
#include "framework/session/xparam.h"
#include "payments/inc/inc.h"
#include "platform/xbase/format.h"
#include "framework/data/tables.h"
#include "reference/rates/csch.h"
#include "ui/window/messages.h"

namespace vd {

namespace {

using xb::Value;
using namespace facfl;

// The method kept, with the database it was read from: another database
// (a new run in the same process) reads its own.
struct Kept {
  std::optional<std::string> method;
  std::string database;
};

// Returns the side's method text, read at most once per database: the value kept is forgotten when
// reset is asked or when the catalog data folder differs from the one it was read from. REEV_TIP
// comes from the side's parameter section with "1" as default, and any value that is not a string
// also gives "1". The text is trimmed, so " 2 " is read as "2".
std::string read_method(const Side& side, Kept& k, bool reset) {
  std::optional<std::string>& kept = k.method;
  // The comparison has to come before the next line records the current folder, or a change of
  // database would never be noticed.
  if (reset || k.database != catalog_data_dir()) kept.reset();
  k.database = catalog_data_dir();
  if (!kept) {
    const Value v = XPARAM_V(side.section, "REEV_TIP", Value("1"));
    kept = v.is_string() ? trim(v.str()) : std::string("1");
  }
  return *kept;
}

// Function-local statics give one kept value per side, created on first use and kept for the life
// of the process, so the client and supplier methods never overwrite each other.
Kept& client_method() {
  static Kept m;
  return m;
}
Kept& supplier_method() {
  static Kept m;
  return m;
}

}  // namespace

std::string XF_REEVTIP(bool reset) { return read_method(client_side(), client_method(), reset); }
std::string XR_REEVTIP(bool reset) { return read_method(supplier_side(), supplier_method(), reset); }

// Any text other than exactly "2" after trimming, such as "3" or "", runs method 1.
bool FACF_REEV() { return revalue(client_side(), XF_REEVTIP() == "2" ? 2 : 1); }
bool FURF_REEV() { return revalue(supplier_side(), XR_REEVTIP() == "2" ? 2 : 1); }

namespace facfl {

namespace {

constexpr const char* kAlreadyRevalued = "Extragerea a fost deja reevaluata. Executati o noua extragere !";

// With the default DA, invoices with a negative open balance are selected as well as positive
// ones.
bool negatives_allowed(const Side& side) { return XPARAM_GDANU(side.section, "REEV_FACT_NEGATIVE", "DA"); }

// The balance is rounded to two decimals first, so 0.004 counts as settled. Without negatives,
// -5.00 is not open either.
bool open_balance(double v, bool negatives) { return negatives ? xb::round_decimal(v, 2) != 0 : xb::round_decimal(v, 2) > 0; }

// Keeps six characters of the day's dtos text, from the third one on; method 1 uses this as the
// sheet of its document.
std::string sheet_of_day(const xb::Date& d) { return d.dtos().substr(2, 6); }

// Prefix of the card's error lines. invoice_word brings its own spaces, and the invoice kind is
// padded to one character.
std::string card_ref(const Side& side, const Row& r) {
  return invoice_word(side) + r.number + "-" + xb::text::padr(r.invoice_kind, 1);
}

// Checks only the first row that is not deleted, because mark_revalued marks every row. The order
// is kept and the filter lifted, so the user's browse is left as it was. A table without a REEVAL
// field never counts as revalued.
bool already_revalued(const Side& side) {
  dbf::Table* t = cards_table(side);
  if (!t || t->field_index("REEVAL") < 0) return false;
  nl::KeepOrder keep(t);
  nl::FilterLifted all(t);
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
    if (t->deleted()) continue;
    Value v;
    return t->get("REEVAL", &v).ok() && v.is_string() && v.str() == "R";
  }
  return false;
}

// Marks every row of the extraction: its balances no longer hold what the
// invoices now carry.  The cards are a derived table the next extraction
// rebuilds whole (marked for the journal's gate), so no update.  A record
// lock refused, a mark or a move the disk refused, is told, and the
// revaluation reports it.
bool mark_revalued(const Side& side) {
  dbf::Table* t = cards_table(side);
  // Without a REEVAL field there is nothing to mark, and success is reported so that revalue
  // returns the run's own result.
  if (!t || t->field_index("REEVAL") < 0) return true;
  nl::KeepOrder keep(t);
  nl::FilterLifted all(t);
  bool marked = true;
  dbf::Status s = t->go_top();
  // The loop stops at the first row whose lock or mark failed.
  for (; marked && s.ok() && !t->eof(); s = t->skip(1)) {
    const dbf::Status locked = t->lock_record();
    // The field is only written when the record lock succeeded; otherwise the refused lock's
    // status goes to disk_ok, which reports it.
    marked = vd::nl::disk_ok(locked.ok() ? t->put("REEVAL", Value("R")) : locked);
  }
  // s holds the status of the last go_top or skip, so a refused move also fails the marking.
  marked = marked && vd::nl::disk_ok(s);
  // The unlock comes before && marked, so it runs even after a failed mark. The commit check on
  // the next line is ordered the same way.
  marked = vd::nl::disk_ok(t->unlock()) && marked;
  return vd::nl::disk_committed(*t) && marked;
}

// ok is false when no rate of the period's month was found.
struct Rate {
  double value = 0;
  bool ok = false;
};

// VF_CSCHREV returns the rate and sets when to the date of the rate it used. The rate is accepted
// only when it is nonzero and that date falls in the same year and month as the period end. A rate
// left over from the previous month is therefore refused.
Rate revaluation_rate(const std::string& currency, const xb::Date& end) {
  xb::Date when;
  Rate r;
  r.value = VF_CSCHREV(currency, end, &when);
  int y1 = 0, m1 = 0, d1 = 0, y2 = 0, m2 = 0, d2 = 0;
  when.to_ymd(y1, m1, d1);
  end.to_ymd(y2, m2, d2);
  r.ok = r.value != 0 && y1 == y2 && m1 == m2;
  return r;
}

// Method 1 adds the request to cancel later payments, because check_card refuses a card with a
// validated payment after the period end.
std::vector<std::string> confirm_lines(const Side& side, int method, const Criteria& c, bool negatives) {
  std::vector<std::string> l = {
      std::string("Executa reevaluarea facturilor in valuta cu sold ") + (negatives ? "# 0" : "> 0"),
      "Data documentelor de reevaluare este sfarsitul perioadei: " + long_date(c.end),
      side.supplier ? "Cursurile utilizate vor fi cele diin ultima zi bancara a perioadei."
                    : "Cursurile utilizate vor fi cele din ultima zi bancara a perioadei.",
      std::string("Documentele de reevaluare ") + (side.supplier ? "REVF" : "REVC") + " se creeaza in jurnalele MIRx",
      "", "Inainte de lansare:"};
  if (method == 1) {
    l.push_back(side.supplier ? "-Anulati documentele de plata corespunzatoare facturilor"
                              : "-Anulati documentele de incasare corespunzatoare facturilor");
    l.push_back(" in valuta care sunt ulterioare datei reevaluarii.");
  }
  l.insert(l.end(), {"-Incarcati cursurile de schimb pentru ultima zi bancara din", " perioada/luna.", "", "Executati ?"});
  return l;
}

// The verification of one card; the document when it passes.
std::optional<Document> check_card(const Side& side, int method, const Selected& c, const Criteria& crit,
                                   ErrorList& errors) {
  const Row& r = c.closing;
  const std::string ref = card_ref(side, r);
  bool ok = true;
  // Method 2 needs the opening row's previous revaluation. An incoherent card has none, so it is
  // refused at once, before the other checks.
  if (method == 2 && !c.coherent) {
    errors.line(" Fisa incoerenta, reextrageti!");
    return std::nullopt;
  }
  // A failed check sets ok and the checks go on, so every problem of the card reaches the error
  // list in one run.
  const Rate rate = revaluation_rate(r.currency, crit.end);
  if (!rate.ok) {
    errors.line(ref + " lipsa curs reev.:" + r.currency + " data:" + dmy(crit.end));
    ok = false;
  }
  // "" when no MIR journal of this application has its last cash record in the card's currency.
  const std::string journal = journal_for("MIR", r.currency);
  std::string sheet;
  if (journal.empty()) {
    errors.line(ref + " jurnal MIR absent/neinitializat pentru moneda:" + r.currency);
    ok = false;
  } else if (method == 1) {
    sheet = sheet_of_day(crit.end);
    if (sheet_exists(journal, sheet) && (INC_EXSOLD(journal, sheet) || INC_EXURMSOLD(journal, sheet))) {
      errors.line(" Fila " + journal + "/" + sheet + " sau fila urmatoare este inchisa");
      ok = false;
    }
  } else {
    // Method 2 writes on next_sheet's answer: the sheet after the last one when the last record is
    // a sheet balance, otherwise the last record's own sheet.
    std::string why;
    const std::optional<std::string> next = next_sheet(journal, &why);
    if (!next) {
      errors.line(why);
      ok = false;
    } else {
      sheet = *next;
    }
  }
  // Only method 1 refuses a card whose invoice has a validated payment dated after the period end.
  if (method == 1) {
    const std::string later = payment_after(side, r, crit.end);
    if (!later.empty()) {
      errors.line(ref + " cu plata dupa data reev.: " + later);
      ok = false;
    }
  }
  if (!invoice_exists(side, r.number)) {
    errors.line(invoice_word(side) + trim(r.number) + " nu exista");
    ok = false;
  }
  // A document is built only when every check passed; each failure has already written its line.
  if (!ok) return std::nullopt;
  Document d;
  d.journal = journal;
  d.sheet = sheet;
  d.day = crit.end;
  d.type = side.supplier ? "REVF " : "REVC ";
  d.tipip = side.supplier ? "P" : "I";
  d.codl = "R";
  d.currency = r.currency;
  d.stop = "Reevaluare ABANDONATA";
  const std::string cur = num_text(c.cur_balance, 2), rt = num_text(rate.value, 6), lei = num_text(c.lei_balance, 2);
  const std::string obs1_supplier = trim(c.doc_number) + "-" + (c.doc_date.empty() ? "" : dmy(c.doc_date));
  if (method == 1) {
    // The period difference, for example 1000.00 in currency at rate 4.9 minus a lei balance of
    // 4850.00 gives 50.00. It is negative when the rate fell, and it is added to the invoice's
    // VALREV.
    d.amount = d.rev = xb::round_decimal(c.cur_balance * rate.value - c.lei_balance, 2);
    d.obs1 = side.supplier ? obs1_supplier : trim(r.number) + "-" + dmy(crit.end);
    d.obs2 = "= " + cur + " " + trim(r.currency) + " X " + rt + " - " + lei;
    d.invoice_field = "VALREV";
    d.invoice_value = d.amount;
    d.add_to_invoice = true;
    d.add_existing = true;
  } else {
    // A settled invoice has a cumulative revaluation of 0, so its document reverses the whole
    // earlier one. With a previous 30.00 and a cumulative 50.00 the document is 20.00; once
    // settled it is -30.00. VALREV2 is set to the cumulative value, not added to.
    const bool settled = xb::round_decimal(c.cur_balance, 2) == 0;
    const double cumulative = settled ? 0 : xb::round_decimal(c.cur_balance * rate.value - c.lei_balance, 2);
    d.amount = d.rev2 = xb::round_decimal(cumulative - c.prev_rev2, 2);
    d.obs1 = side.supplier ? obs1_supplier : trim(r.number);
    d.obs2 = settled ? "=" + num_text(d.amount, 2) : "=" + cur + "X" + rt + "-" + lei;
    // The earlier revaluation appears in the text only when there was one.
    if (!settled && c.prev_rev2 != 0) d.obs2 += "-" + num_text(c.prev_rev2, 2);
    d.invoice_field = "VALREV2";
    d.invoice_value = cumulative;
    d.gcmd = side.supplier ? "RFURF " : "RFACF ";
  }
  return d;
}

// A card with a blank currency is never selected. Method 2 also selects a card settled during the
// period whose opening balance was open, so that its cumulative revaluation can be reversed.
bool selected(int method, const Selected& c, bool negatives) {
  if (trim(c.closing.currency).empty()) return false;
  if (open_balance(c.cur_balance, negatives)) return true;
  return method == 2 && xb::round_decimal(c.cur_balance, 2) == 0 && open_balance(c.opening_cur, negatives);
}

}  // namespace

bool revalue(const Side& side, int method) {
  if (already_revalued(side)) {
    H_MESERR(kAlreadyRevalued, 0);
    return false;
  }
  Criteria crit;
  std::vector<Selected> cards = all_cards(side, &crit);
  // An empty extraction ends the run with false and no message.
  if (cards.empty()) return false;
  const bool negatives = negatives_allowed(side);
  RunTexts texts;
  texts.box_title = "REEVALUARE FACTURI IN VALUTA";
  texts.log_text = side.supplier ? "Reevaluare facturi furnizori externe" : "Reevaluare facturi clienti externe";
  texts.abandoned = "Reevaluare abandonata";
  texts.verifying = "Verificare, asteptati !";
  texts.creating = "Creare documente de reevaluare, asteptati !";
  texts.done = std::string("Executati Extragere pentru includere ") + (side.supplier ? "REVF" : "REVC") +
               " create/actualizate";
  texts.confirm = confirm_lines(side, method, crit, negatives);
  bool wrote = false;
  // run_period_end calls the lambda after confirmation, access and locks. The lambda only verifies
  // the cards and queues one writer per passing card; the writes happen later, under the log lock,
  // and only when no error line was written.
  const bool done = run_period_end(side, crit, texts, [&](ErrorList& errors, Writers& w) {
    for (const Selected& c : cards) {
      if (!selected(method, c, negatives)) continue;
      std::optional<Document> d = check_card(side, method, c, crit, errors);
      if (!d) continue;
      // c and the document are captured by copy because the writer runs after this loop. side and
      // wrote outlive run_period_end, so references to them are enough.
      w.push_back([&side, c, doc = *d, &wrote] {
        const std::string why = write_document(side, c, doc);
        // wrote becomes true after the first document written, so a run stopped partway still
        // marks the extraction: those invoices have already changed.
        if (why.empty()) wrote = true;
        return why;
      });
    }
    return true;
  });
  // The extraction is marked only when at least one document was written. A failed marking makes
  // the result false even though the documents stay.
  if (wrote && !mark_revalued(side)) return false;
  return done;
}

}  // namespace facfl
}  // namespace vd
