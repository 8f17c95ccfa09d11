// Stages 3 to 5 of the purge: goods receipts and invoices that are settled
// in full by cash documents all dated before the date go with those cash
// documents (an invoice with its returns); then the cash documents that
// settle nothing or were never validated, and the old sheet balances but
// each journal's last one.
#include <map>

#include "issues/fac/fac.h"
#include "payments/inc/inc_internal.h"
#include "payments/purge/purge_internal.h"
#include "platform/xbase/format.h"
#include "platform/xbase/text.h"
#include "receipts/tran/tran.h"

namespace vd::purge {

namespace {

using xb::Value;

constexpr int kCashByReference = 3;  // NRFAC+TIPFACT
constexpr int kCashByDate = 5;
constexpr int kIssuesBySource = 4;   // NRSEC
constexpr int kLotsByReceipt = 4;    // NRTRAN
constexpr const char* kReturns = "MVR  ";

bool has_records(dbf::Table* t, int order, const std::string& key) {
  const uint32_t here = t->recno();
  const int was = t->order();
  const bool any = !records_of(t, order, key).empty();
  (void)t->set_order(was);
  (void)t->go_to(here);
  return any;
}

// A return keeps its invoice while it is not old or still has lines: no
// return may be left naming a deleted invoice, nor a line its document.
bool returns_allow(Context& c, const std::string& invoice, double& currency, double& lei,
                   std::vector<uint32_t>& returns) {
  for (uint32_t rec : records_of(c.fac, kIssuesBySource, invoice)) {
    (void)c.fac->go_to(rec);
    if (text(c.fac, "NRJUR") != kReturns) continue;
    if (!is_before(c, date(c.fac, "DATAFAC"))) return false;
    if (has_records(c.facr, 1, text(c.fac, "TIP") + text(c.fac, "NRFAC"))) return false;
    if (validated(c.fac)) {
      currency -= number(c.fac, "DOLPLA");
      lei -= number(c.fac, "VALPLA");
    }
    returns.push_back(rec);
  }
  return true;
}

// Erases the records and counts them on a row.
bool erase_all(Context& c, dbf::Table* t, const char* alias, const std::vector<uint32_t>& records, Counter row) {
  for (uint32_t rec : records) {
    (void)t->go_to(rec);
    c.show(row, row == kCash ? cash_text(t) : invoice_text(t));
    if (!erase(t, alias)) return false;
    ++c.counts[row];
  }
  return true;
}

}  // namespace

bool cash_test(Context& c, const Settled& s, std::vector<uint32_t>& cash, std::vector<uint32_t>& returns) {
  double currency = 0, lei = 0;
  std::vector<uint32_t> mine, their_returns;
  for (uint32_t rec : records_of(c.inc, kCashByReference, s.reference)) {
    (void)c.inc->go_to(rec);
    if (!is_before(c, date(c.inc, "DATA"))) return false;
    if (validated(c.inc)) {
      currency += number(c.inc, "SUMAVAL");
      lei += number(c.inc, "SUMAFAC");
    }
    mine.push_back(rec);
  }
  if (s.invoice && !returns_allow(c, s.reference.substr(0, inc::field_len("NRFAC", 6)), currency, lei, their_returns))
    return false;
  const bool in_lei = xb::text::trim(s.currency).empty();
  const double expected = in_lei ? s.lei_amount : s.currency_amount, total = in_lei ? lei : currency;
  if (round_to(expected, 2) != round_to(total, 2)) {
    c.error(std::string("Eroare coerenta ") + (s.invoice ? "factura-incasari: " : "receptie-plati: ") +
            xb::str_number(expected, 12, 2) + " # " + xb::str_number(round_to(total, 2), 12, 2));
    return false;
  }
  cash.insert(cash.end(), mine.begin(), mine.end());
  returns.insert(returns.end(), their_returns.begin(), their_returns.end());
  return true;
}

bool purge_receipts(Context& c) {
  return each_old(c, c.tran, "DATAINT", [&c] {
    c.show(kReceipts, receipt_text(c.tran));
    const std::string receipt_number = text(c.tran, "NRTRAN");
    if (TRAN_REST(number(c.tran, "VAL"), number(c.tran, "PLA")) != 0 ||
        TRAN_REST(number(c.tran, "VALDOL"), number(c.tran, "PLADOL")) != 0 ||
        TRAN_REST(number(c.tran, "VALVAMA"), number(c.tran, "PLAVAMA"), "V") != 0 ||
        TRAN_REST(number(c.tran, "VALCHEL"), number(c.tran, "PLACHEL"), "C") != 0 || has_records(c.lotm, kLotsByReceipt, receipt_number))
      return true;
    const uint32_t receipt = c.tran->recno();
    std::vector<Settled> parts{{receipt_number + "F", number(c.tran, "PLADOL"), number(c.tran, "PLA"), text(c.tran, "MONEDA")}};
    if (number(c.tran, "VALVAMA") != 0) parts.push_back({receipt_number + "V", 0, number(c.tran, "PLAVAMA"), ""});
    if (number(c.tran, "VALCHEL") != 0) parts.push_back({receipt_number + "C", 0, number(c.tran, "PLACHEL"), ""});
    // Every part passes before anything goes: a receipt never loses the
    // payments of one part while it stays for another.
    std::vector<uint32_t> cash, none;
    for (const Settled& p : parts)
      if (!cash_test(c, p, cash, none)) return true;
    if (!erase_all(c, c.inc, "inc", cash, kCash)) return false;
    (void)c.tran->go_to(receipt);
    if (!erase(c.tran, "tran")) return false;
    ++c.counts[kReceipts];
    return true;
  });
}

bool purge_invoices(Context& c) {
  return each_old(c, c.fac, "DATAFAC", [&c] {
    c.show(kInvoices, invoice_text(c.fac));
    if (text(c.fac, "NRJUR") != inc::kInvoices) return true;
    if (FAC_REST(number(c.fac, "VALINC"), number(c.fac, "VALPLA")) != 0 ||
        FAC_REST(number(c.fac, "DOLINC"), number(c.fac, "DOLPLA")) != 0 ||
        has_records(c.facr, 1, text(c.fac, "TIP") + text(c.fac, "NRFAC")))
      return true;
    const uint32_t invoice = c.fac->recno();
    const Settled s{text(c.fac, "NRFAC") + " ", number(c.fac, "DOLPLA"), number(c.fac, "VALPLA"), text(c.fac, "MONEDA"),
                    true};
    std::vector<uint32_t> cash, returns;
    if (!cash_test(c, s, cash, returns)) return true;
    if (!erase_all(c, c.inc, "inc", cash, kCash) || !erase_all(c, c.fac, "fac", returns, kInvoices)) return false;
    (void)c.fac->go_to(invoice);
    if (!erase(c.fac, "fac")) return false;
    ++c.counts[kInvoices];
    return true;
  });
}

namespace {

// Whether stage 5 takes a cash document (not a balance).
bool old_cash_goes(const Context& c, dbf::Table* t) {
  return is_before(c, date(t, "DATA")) &&
         (!validated(t) || xb::text::trim(text(t, "NRFAC")).empty());
}

// Per journal, the balances kept: its last one before the date, and the
// last one before its first document that stays (or, when none stays, the
// last before the date).  Older balances go; later ones close sheets that
// stay.  Places are positions in order 1.
struct Anchors {
  std::map<uint32_t, size_t> place;
  std::map<std::string, size_t> kept;       // journal -> place of the balance before its first document kept
  std::map<std::string, size_t> last_old;   // journal -> place of its last balance before the date
};

Anchors anchors(const Context& c) {
  Anchors a;
  std::map<std::string, size_t> last_balance, last_old_balance;
  std::map<std::string, bool> anchored;
  dbf::Table* t = c.inc;
  (void)t->set_order(1);
  size_t n = 0;
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
    if (t->deleted()) continue;
    a.place[t->recno()] = ++n;
    const std::string journal = text(t, "NRJUR");
    if (anchored[journal]) continue;
    if (inc::is_balance(t)) {
      last_balance[journal] = n;
      if (is_before(c, date(t, "DATA"))) last_old_balance[journal] = n;
    } else if (!old_cash_goes(c, t)) {
      anchored[journal] = true;
      a.kept[journal] = last_balance.count(journal) ? last_balance[journal] : 0;
    }
  }
  for (const auto& [journal, place] : last_old_balance)
    if (!anchored[journal]) a.kept[journal] = place;
  a.last_old = last_old_balance;
  return a;
}

}  // namespace

bool purge_cash(Context& c) {
  const Anchors a = anchors(c);
  std::vector<uint32_t> old;
  (void)c.inc->set_order(kCashByDate);
  for (dbf::Status s = c.inc->go_top(); s.ok() && !c.inc->eof(); s = c.inc->skip(1)) {
    if (c.inc->deleted()) continue;
    const xb::Date d = date(c.inc, "DATA");
    if (d.empty()) continue;
    if (!is_before(c, d)) break;
    c.show(kCash, cash_text(c.inc));
    if (inc::is_balance(c.inc)) {
      const auto kept = a.kept.find(text(c.inc, "NRJUR"));
      const auto place = a.place.find(c.inc->recno());
      const auto last = a.last_old.find(text(c.inc, "NRJUR"));
      const bool the_last = last != a.last_old.end() && place != a.place.end() && place->second == last->second;
      if (kept != a.kept.end() && place != a.place.end() && place->second < kept->second && !the_last)
        old.push_back(c.inc->recno());
    } else if (old_cash_goes(c, c.inc)) {
      old.push_back(c.inc->recno());
    }
  }
  return erase_all(c, c.inc, "inc", old, kCash);
}

}  // namespace vd::purge
