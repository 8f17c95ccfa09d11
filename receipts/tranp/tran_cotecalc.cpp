// The allocation of a receipt's document over the purchase journal's VAT
// columns: by the VAT amount when it fits a rate, else by the lots' VAT
// positions.
#include <cmath>

#include "framework/data/disk_status.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/format.h"
#include "platform/xbase/text.h"
#include "receipts/tranp/row_report.h"
#include "receipts/tranp/tranp.h"
#include "framework/data/tables.h"

namespace vd::tranp {

namespace {

using nl::field_of;
using nl::table_of;
using nl::text_of;
using rowrep::cents;
using rowrep::num;
using xb::Value;

bool has(const std::string& s, char c) { return s.find(c) != std::string::npos; }

// Formats with width 15 and two decimals, then trims, for the error messages.
std::string amount(double v) { return xb::text::trim(xb::str_number(v, 15, 2)); }

// The VAT between the two rates in proportion to each part's weight; the
// rounding remainder goes to the standard part, or to the reduced one
// when only it weighs.
void split_vat(double vat, double weight_r, double weight_s, CoteRow& r) {
  // Both weights zero puts all the VAT on the standard rate.
  if (weight_r + weight_s == 0) {
    r.vat_s = vat;
    return;
  }
  // Weight only on the reduced side puts all the VAT there.
  if (weight_s == 0) {
    r.vat_r = vat;
    return;
  }
  // Example: VAT 100 with weights 9 and 19 gives vat_r = cents(100*9/28) = 32.14 and vat_s =
  // 67.86; taking vat_s as the difference keeps the sum exact.
  r.vat_r = cents(vat * weight_r / (weight_r + weight_s));
  r.vat_s = cents(vat - r.vat_r);
}

// Works the base back from the VAT. Example: VAT 19 at rate 19 gives base 100; a zero rate gives 0
// instead of dividing.
double base_of(double vat, double rate) { return rate == 0 ? 0 : cents(vat * 100 / rate); }

// A document the lots do not explain: its VAT decides.
void by_amount(const CoteInput& in, const vatj::Rates& rates, double pct, CoteRow& r,
               const std::function<void(const std::string&)>& error) {
  // A '-' in codl puts the VAT on the standard rate, derives the base from it, and treats the rest
  // of the total as exempt. Example: total 150, VAT 19, rate 19 gives base_s 100 and exempt 31.
  if (has(in.codl, '-')) {
    r.vat_s = in.vat;
    r.base_s = base_of(in.vat, rates.standard);
    r.exempt = cents(in.total - r.base_s - r.vat_s);
  } else if (vatj::fits(in.base, in.vat, rates.reduced, pct)) {
    r.base_r = in.base, r.vat_r = in.vat;
  } else {
    error("Receptia:" + in.receipt + " fara rinduri: dif.semnificativa la baza/val.TVA");
    r.base_s = in.base, r.vat_s = in.vat;
  }
}

void customs_by_lots(const CoteInput& in, const vatj::Rates& rates, CoteRow& r) {
  // The weights are the lots' VAT at each rate; the bases come from the split VAT, not from the
  // document's base.
  split_vat(in.vat, in.lots.reduced * rates.reduced / 100, in.lots.standard * rates.standard / 100, r);
  r.exempt = cents(in.lots.exempt);
  r.base_s = base_of(r.vat_s, rates.standard);
  r.base_r = base_of(r.vat_r, rates.reduced);
}

void supplier_by_lots(const CoteInput& in, const vatj::Rates& rates, double pct, CoteRow& r,
                      const std::function<void(const std::string&)>& error) {
  const LotSums& l = in.lots;
  const double sum = cents(l.exempt + l.reduced + l.standard);
  // Both mismatches are only reported; the allocation continues with the document's own amounts.
  if (vatj::differs(sum, in.base, in.base, pct))
    error("Receptia:" + in.receipt + " baza/doc: " + amount(in.base) + " # suma baze/rinduri: " + amount(sum));
  const double lots_vat = cents(l.reduced * rates.reduced / 100 + l.standard * rates.standard / 100);
  if (vatj::differs(lots_vat, in.vat, in.base, pct))
    error("Receptia:" + in.receipt + " TVA/doc: " + amount(in.vat) + " # suma TVA/rinduri: " + amount(lots_vat));
  // With no lot values the whole base is exempt, and split_vat then gets zero weights, so any VAT
  // goes to the standard part.
  if (sum == 0) {
    r.exempt = in.base;
  } else {
    // The remainder goes to the standard part when it has lots, else to
    // the reduced, else to the exempt part.
    r.exempt = cents(in.base * l.exempt / sum);
    r.base_r = cents(in.base * l.reduced / sum);
    r.base_s = cents(in.base * l.standard / sum);
    // Example: base 100 with equal exempt, reduced and standard lots gives 33.33 each and a rest
    // of 0.01, so base_s becomes 33.34.
    const double rest = cents(in.base - r.exempt - r.base_r - r.base_s);
    if (l.standard != 0)
      r.base_s = cents(r.base_s + rest);
    else if (l.reduced != 0)
      r.base_r = cents(r.base_r + rest);
    else
      r.exempt = cents(r.exempt + rest);
  }
  // The VAT is split by the VAT each allocated base would carry at its rate.
  split_vat(in.vat, r.base_r * rates.reduced / 100, r.base_s * rates.standard / 100, r);
}

}  // namespace

CoteRow cote_calc(const CoteInput& given, const vatj::Rates& rates, double pct,
                  const std::function<void(const std::string&)>& error) {
  // Inputs are rounded to cents on a copy before any comparison. The cases are tried in order: no
  // VAT means exempt, then a fit at the standard rate, then the expenses part or a document
  // without lots, then the customs part, and last a supplier document with lots.
  CoteInput in = given;
  in.base = cents(in.base);
  in.vat = cents(in.vat);
  CoteRow r;
  r.total = cents(in.total);
  if (in.vat == 0) {
    r.exempt = in.base;
  } else if (vatj::fits(in.base, in.vat, rates.standard, pct)) {
    r.base_s = in.base, r.vat_s = in.vat;
  } else if (in.part == 'C' || !in.lots.any) {
    by_amount(in, rates, pct, r, error);
  } else if (in.part == 'V') {
    customs_by_lots(in, rates, r);
  } else {
    supplier_by_lots(in, rates, pct, r, error);
  }
  // For a customs document with customs goods, the total is rebuilt as the sum of the allocated
  // parts.
  if (in.part == 'V' && in.customs_goods) r.total = cents(r.exempt + r.base_r + r.base_s + r.vat_s + r.vat_r);
  // An 'a' in codl keeps the amounts but marks the rate cells to print blank.
  if (has(in.codl, 'a')) r.blank_rates = true;
  return r;
}

LotSums lot_sums(const std::string& receipt, char part, const std::function<void(const std::string&)>& error) {
  LotSums s;
  // A missing lots table gives empty sums with any left false. A missing goods table leaves every
  // position empty, so each lot is then reported as an error.
  dbf::Table* lots = table_of("lotm");
  dbf::Table* goods = table_of("nomm");
  if (!lots) return s;
  const uint32_t here = lots->recno();
  const int order = lots->order();
  // The receipt number is padded to 6 characters so it matches NRTRAN under order 1; the loop ends
  // at the first lot of another receipt.
  const std::string key = xb::text::padr(receipt, 6);
  (void)lots->set_order(1);
  (void)lots->seek(Value(key), true);
  for (; !lots->eof() && text_of(lots, "NRTRAN") == key; vd::nl::disk_ok(lots->skip(1))) {
    if (lots->deleted()) continue;
    s.any = true;
    const std::string article = text_of(lots, "CODMAT");
    std::string position;
    if (goods) {
      const int gorder = goods->order();
      (void)goods->set_order(1);
      if (goods->seek(Value(article), false).ok() && goods->found())
        position = xb::text::trim(text_of(goods, "TVAPOZ"));
      (void)goods->set_order(gorder);
    }
    // Customs lots are valued at three customs price fields added together, other parts at PACH,
    // each times STOCI and rounded to cents.
    const double price =
        part == 'V' ? num(lots, "PINVAMA") + num(lots, "PVAMA") + num(lots, "PACCR") : num(lots, "PACH");
    const double value = cents(num(lots, "STOCI") * price);
    // Positions other than C, AR and AS are reported and their value is left out of every sum.
    if (position == "C")
      s.exempt += value;
    else if (position == "AR")
      s.reduced += value;
    else if (position == "AS")
      s.standard += value;
    else
      error("Receptia:" + receipt + " lotul:" + xb::text::trim(article) + " pozitia TVA " + position + " eronata");
  }
  // The order and record of the lots table are restored so its caller's position is kept; the
  // goods order is restored after each lookup.
  s.exempt = cents(s.exempt), s.reduced = cents(s.reduced), s.standard = cents(s.standard);
  (void)lots->set_order(order);
  (void)lots->go_to(here);
  return s;
}

}  // namespace vd::tranp
