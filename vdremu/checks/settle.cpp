// The settlement check shared by the supplier and the customer balances.
#include "vdremu/checks/settle.h"

#include "vdremu/checks/check_frame.h"
#include "vdremu/checks/report.h"

namespace vd::vdremu::checks {

namespace {

// Running totals for one document. entries() adds the receipts or payments found for it, and
// returns() takes the return invoices back off. A document with no entries keeps all four totals
// at zero and is still compared.
struct Sums {
  double cur = 0, lei = 0, vat = 0, revaluation = 0;
};

// Lei amounts in the error lines are 15 wide with 2 decimals, so the total line and the sum line
// line up.
std::string money(double v) { return amount(v, 15, 2); }

// Lei are a blank currency whatever its width.
bool same_currency(const std::string& a, const std::string& b) { return blank(a) ? blank(b) : a == b; }

// The table walked in physical order comes back where it was after a seek.
class PlaceKept {
 public:
  // Remembers the table's order and current record when built, and the destructor puts both back.
  // Because of this, returns() can seek "fac" by order 4 while the caller is part way through
  // walking "fac". Any failure of set_order or go_to is ignored.
  explicit PlaceKept(dbf::Table& t) : t_(t), order_(t.order()), at_(t.recno()) {}
  ~PlaceKept() {
    (void)t_.set_order(order_);
    (void)t_.go_to(at_);
  }
  // Copying is deleted because each copy would restore the place again when destroyed.
  PlaceKept(const PlaceKept&) = delete;
  PlaceKept& operator=(const PlaceKept&) = delete;

 private:
  dbf::Table& t_;
  int order_;
  uint32_t at_;
};

// Seeks "inc" by order 3 on the document key (number + kind), then reads on while NRFAC + TIPFACT
// still equals that key. An entry in another currency is reported unless CODL holds 'T' or 'O'.
// Only entries whose STARE holds 'V' are summed. Returns false only when Esc stops the check at an
// error.
bool entries(const Settled& d, Sums& s) {
  dbf::Table& inc = *table("inc");
  const std::string key = d.key();
  if (!seek(inc, 3, key)) return true;
  for (; !inc.eof() && raw(inc, "NRFAC") + raw(inc, "TIPFACT") == key; next(inc)) {
    if (inc.deleted()) continue;
    if (!same_currency(raw(inc, "MONEDA"), d.currency) && !has(inc, "CODL", 'T') && !has(inc, "CODL", 'O') &&
        !XU_MESERR((d.invoice() ? "Incasarea facturii: " : "Plata receptiei: ") + key + " este in " +
                   raw(inc, "MONEDA") + ",dar " + (d.invoice() ? "factura" : "receptia") + " este in " + d.currency))
      return false;
    if (!has(inc, "STARE", 'V')) continue;
    s.cur += num(inc, "SUMAVAL");
    s.lei += num(inc, "SUMAFAC");
    s.vat += num(inc, "TVAIP");
    s.revaluation += num(inc, "SUMAREV");
  }
  return true;
}

// Used for issue invoices only. Finds in "fac" by order 4 the documents whose NRSEC names this
// invoice, and subtracts the paid amounts of those whose NRJUR starts with "MVR". The place in
// "fac" is restored on every exit, including when the seek fails.
bool returns(const Settled& d, Sums& s) {
  dbf::Table& fac = *table("fac");
  PlaceKept kept(fac);
  if (!seek(fac, 4, d.number)) return true;
  for (; !fac.eof() && raw(fac, "NRSEC") == d.number; next(fac)) {
    if (fac.deleted() || raw(fac, "NRJUR").rfind("MVR", 0) != 0) continue;
    if (!same_currency(raw(fac, "MONEDA"), d.currency) &&
        !XU_MESERR("Factura retur: " + raw(fac, "NRFAC") + " este in alta moneda" + " decit factura referita:" + d.number))
      return false;
    if (!has(fac, "STARE", 'V')) continue;
    s.cur -= num(fac, "DOLPLA");
    s.lei -= num(fac, "VALPLA");
    s.revaluation -= num(fac, "VALREV");
  }
  return true;
}

// Both amounts pass through round_to at 2 places first, so totals that differ only beyond the
// cents are not reported as errors.
bool differs(double a, double b) { return round_to(a, 2) != round_to(b, 2); }

// Lei and VAT are compared for every document, whatever its currency. Each mismatch prints the
// document's figure first, then the sum of its entries on the second line.
bool lei_and_vat(const Settled& d, const Sums& s) {
  const std::string total = d.invoice() ? "incasari din factura: " : "plati din receptia: ";
  const std::string sum = d.invoice() ? "incasari:              " : "plati:               ";
  if (differs(s.lei, d.paid_lei) &&
      !XU_MESERR("Total " + total + d.key() + " " + money(d.paid_lei) + " lei",
                 "Suma " + sum + std::string(8, ' ') + money(s.lei) + " lei"))
    return false;
  if (differs(s.vat, d.vat) &&
      !XU_MESERR("Total TVA exigibil " + std::string(d.invoice() ? "din factura:    " : "din receptia:   ") + d.key() + " " +
                     money(d.vat) + " lei",
                 "Suma de pe " + std::string(d.invoice() ? "incasari:               " : "plati:                  ") +
                     std::string(8, ' ') + money(s.vat) + " lei"))
    return false;
  return true;
}

// For a lei document the only rule is that the revaluation sum is zero. The currency total and the
// revaluation total are compared only for a document in a foreign currency, and currency amounts
// are printed 12 wide.
bool currency_and_revaluation(const Settled& d, const Sums& s) {
  if (blank(d.currency)) {
    return round_to(s.revaluation, 2) == 0 ||
           XU_MESERR("Total reevaluari din " + std::string(d.invoice() ? "factura: " : "receptia: ") + d.key() +
                     " # zero --> " + money(s.revaluation));
  }
  const std::string total = d.invoice() ? "incasari din factura: " : "plati din receptia: ";
  const std::string sum = d.invoice() ? "incasari:              " : "plati:               ";
  if (differs(s.cur, d.paid_cur) &&
      !XU_MESERR("Total " + total + d.key() + " " + amount(d.paid_cur, 12, 2) + " " + d.currency,
                 "Suma " + sum + std::string(8, ' ') + amount(s.cur, 12, 2) + " " + d.currency))
    return false;
  if (differs(s.revaluation, d.revaluation) &&
      !XU_MESERR("Total reevaluari din " + std::string(d.invoice() ? "factura " : "receptia ") + d.key() + ": " +
                     money(d.revaluation),
                 "Suma reevaluari din " + std::string(d.invoice() ? "incasari " : "plati     ") + "       : " +
                     money(s.revaluation)))
    return false;
  return true;
}

// A document settled in full has no VAT left to become due.
bool vat_on_payment(const Settled& d, const Sums& s) {
  if (!d.vat_on_payment) return true;
  // Settled amount and document total are taken in the document's own currency.
  const double settled = blank(d.currency) ? s.lei : s.cur;
  const double total = blank(d.currency) ? d.total_lei : d.total_cur;
  // A negative total counts as fully settled when the sum reaches it from above. For example, with
  // a total of -500, a sum of -500 is full but -300 is not.
  const bool full = total >= 0 ? settled >= total : settled <= total;
  // Reports only when the document is fully settled but the VAT that became due still differs from
  // the total VAT.
  if (!full || !differs(d.vat, d.total_vat)) return true;
  std::string text = "Factura: " + d.key() + (d.invoice() ? " incasata" : " platita") + " integral, TVA neexigibil: ";
  // Pads the text to 52 columns so the amount lines up with the other error lines; a longer text
  // is kept whole.
  text.resize(std::max<size_t>(text.size(), 52), ' ');
  // The amount shown is the VAT still not due: total_vat minus vat, each rounded to 2 places.
  return XU_MESERR(text + money(round_to(d.total_vat, 2) - round_to(d.vat, 2)) + " != 0");
}

}  // namespace

// Entries are summed first, then return invoices are subtracted for issue invoices only. The three
// comparisons run in order, and && stops at the first that returns false because Esc was pressed.
bool SETTLE(const Settled& d) {
  Sums s;
  if (!entries(d, s)) return false;
  if (d.invoice() && !returns(d, s)) return false;
  return lei_and_vat(d, s) && currency_and_revaluation(d, s) && vat_on_payment(d, s);
}

}  // namespace vd::vdremu::checks
