// Stages 1 and 2 of the purge: the lines of old invoices that were never
// validated, then the stock lots that are used up (or of a kind the user
// chose) with their issue lines, when those lines agree with the lot.
#include "payments/purge/purge_internal.h"
#include "platform/xbase/format.h"
#include "platform/xbase/text.h"

namespace vd::purge {

namespace {

using xb::Value;

constexpr int kFacByType = 1;     // TIP+NRFAC
constexpr int kLinesByLot = 2;    // CODMAT+GEST+NRTRAN
constexpr int kLotsByReceipt = 4; // NRTRAN

std::string issue_key(dbf::Table* t) { return text(t, "TIP") + text(t, "NRFAC"); }

// The document of an issue line, the fac record standing on it; false
// when it does not exist.
bool document_of(Context& c, const std::string& key) {
  (void)c.fac->set_order(kFacByType);
  (void)c.fac->seek(Value(key), false);
  return c.fac->found() && !c.fac->eof() && !c.fac->deleted();
}

struct LotLines {
  std::vector<uint32_t> lines;
  bool ok = true;
};

// The issue-line test of the current lot.
LotLines lines_of_lot(Context& c) {
  LotLines out;
  const double issues = number(c.lotm, "IESIRI");
  const std::string key = text(c.lotm, "CODMAT") + text(c.lotm, "GEST") + text(c.lotm, "NRTRAN");
  double sum = 0;
  for (uint32_t rec : records_of(c.facr, kLinesByLot, key)) {
    (void)c.facr->go_to(rec);
    c.show(kLines, line_text(c.facr));
    if (!document_of(c, issue_key(c.facr))) {
      c.show(kInvoices, text(c.facr, "TIP") + "-" + text(c.facr, "NRFAC"));
      c.error("Eroare coerenta: lot de iesire fara factura");
      out.ok = false;
      return out;
    }
    if (!is_before(c, date(c.fac, "DATAFAC"))) {
      out.ok = false;
      return out;
    }
    if (validated(c.fac)) sum += number(c.facr, "CANT");
    out.lines.push_back(rec);
  }
  if (round_to(sum, 3) != round_to(issues, 3)) {
    c.error("Eroare coerenta lot de stoc-iesiri:" + xb::str_number(issues, 12, 3) + " # " +
            xb::str_number(round_to(sum, 3), 12, 3));
    out.ok = false;
  }
  return out;
}

bool candidate(const Context& c, bool receipt_validated) {
  const double issues = number(c.lotm, "IESIRI");
  if (round_to(number(c.lotm, "STOCI") - issues, 3) == 0) return true;
  if (!receipt_validated && round_to(issues, 3) == 0) return true;
  const std::string kind = xb::text::trim(text(c.lotm, "TIPGEST"));
  return (c.expenses && kind == "C") || (c.retail && kind == "MA");
}

// The lot and its lines go; each line's document gets the mark.
bool drop_lot(Context& c, const LotLines& l) {
  for (uint32_t rec : l.lines) {
    (void)c.facr->go_to(rec);
    if (!document_of(c, issue_key(c.facr)) || !mark(c.fac, "fac")) return false;
    (void)c.facr->go_to(rec);
    if (!erase(c.facr, "facr")) return false;
    ++c.counts[kLines];
  }
  if (!erase(c.lotm, "lotm")) return false;
  ++c.counts[kLots];
  return true;
}

}  // namespace

bool purge_issue_lines(Context& c) {
  return each_old(c, c.fac, "DATAFAC", [&c] {
    c.show(kInvoices, invoice_text(c.fac));
    if (validated(c.fac)) return true;
    const uint32_t invoice = c.fac->recno();
    const std::vector<uint32_t> lines = records_of(c.facr, 1, issue_key(c.fac));
    for (uint32_t rec : lines) {
      (void)c.facr->go_to(rec);
      c.show(kLines, line_text(c.facr));
      if (!erase(c.facr, "facr")) return false;
      ++c.counts[kLines];
    }
    (void)c.fac->go_to(invoice);
    return lines.empty() || mark(c.fac, "fac");
  });
}

bool purge_lots(Context& c) {
  return each_old(c, c.tran, "DATAINT", [&c] {
    c.show(kReceipts, receipt_text(c.tran));
    const uint32_t receipt = c.tran->recno();
    const bool receipt_validated = validated(c.tran);
    bool touched = false;
    for (uint32_t lot : records_of(c.lotm, kLotsByReceipt, text(c.tran, "NRTRAN"))) {
      (void)c.lotm->go_to(lot);
      c.show(kLots, line_text(c.lotm));
      if (!candidate(c, receipt_validated)) continue;
      const LotLines l = lines_of_lot(c);
      (void)c.lotm->go_to(lot);
      if (!l.ok) continue;
      if (!drop_lot(c, l)) return false;
      touched = true;
    }
    (void)c.tran->go_to(receipt);
    return !touched || mark(c.tran, "tran");
  });
}

}  // namespace vd::purge
