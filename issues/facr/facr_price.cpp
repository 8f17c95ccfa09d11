/*
 * Prices an issue line as plain arithmetic on the Line, Pricing and Document structs, with no
 * tables or screens. pricing_of chooses the variant. article_chosen and lot_chosen rebuild a fresh
 * Line from catalogue or lot data and end in derive. recompute sends a typed value to a helper
 * that moves the other prices by that variant's rules, and vat_type_chosen reprices after a VAT
 * type pick. Money goes through round_to or round2, and ratio stands in for every division that
 * could meet a zero.
 */
#include "issues/facr/facr_price.h"
#include "issues/facr/facr_rates.h"

#include <cmath>

namespace vd::facr {

// f is 10^decimals; e.g. 2.675 at 2 decimals is stored as 267.4999… after scaling, the nudge lifts
// it past 267.5 and the result is 2.68; negatives are nudged the other way, so -2.675 gives -2.68.
double round_to(double v, int decimals) {
  const double f = std::pow(10.0, decimals);
  // The nudge keeps halves typed in decimal (0.125) from rounding down.
  return std::round(v * f + (v >= 0 ? 1e-7 : -1e-7)) / f;
}

double round2(double v) { return round_to(v, 2); }

double ratio(double a, double b) { return b == 0 ? 0 : a / b; }

// Example: layout "rLV" gives text "LV" and the discount variant; an empty layout has first() ' '
// and falls to the book variant.
Pricing pricing_of(const std::string& layout) {
  Pricing p;
  p.layout = layout;
  p.text = !layout.empty() && layout[0] == 'r' ? layout.substr(1) : layout;
  switch (p.first()) {
    case 'a': case 'l': case 't': case 'v': p.variant = Variant::kVat; break;
    case 'E': p.variant = Variant::kExport; break;
    case 'L': case 'R': case 'A': case 'V': p.variant = Variant::kDiscount; break;
    default: p.variant = Variant::kBook; break;
  }
  return p;
}

// Matching is per character and case-sensitive, so "Xb" is exempt and "B" is not.
bool exempt_operation(const std::string& code) {
  for (char c : code)
    if (std::string("bdtifn").find(c) != std::string::npos) return true;
  return false;
}

namespace {

double vat_of(double amount, double rate) { return round2(amount * rate / 100); }

// Each value is the quantity times its unit price, rounded to 2: quantity 3 at 1.255 gives 3.77.
void values(Line& l) {
  l.vliv = round2(l.qty * l.puliv);
  l.vvin = round2(l.qty * l.puvin);
  l.vdol = round2(l.qty * l.pudol);
}

// Markups are measured on the reference price: puini 10, puliv 12, puvin 14.28 give puadliv 2,
// adliv 20 and advin 42.8; a zero reference gives 0%.
void markups(Line& l) {
  l.puadliv = round2(l.puliv - l.puini);
  l.adliv = round2(ratio(l.puadliv * 100, l.puini));
  l.advin = round2(ratio((l.puvin - l.puini) * 100, l.puini));
}

// Discount value and % over the variant's base.
void discount(Line& l, const Pricing& p) {
  // Example: vliv 100 and vvin 110 give vrabat 10, which is 10% for AV (on delivery) and 9.09%
  // otherwise (on sale).
  l.vrabat = round2(l.vvin - l.vliv);
  l.rabat = round2(ratio(l.vrabat * 100, p.av() ? l.vliv : l.vvin));
}

void reference_follows(Line& l) {
  if (l.ps) l.puini = l.puliv;
}

// Delivery, VAT and sale price from the reference price and the markup %.
void from_markup(Line& l, int delivery_decimals) {
  // Example: puini 10, adliv 20, icm 19 give puadliv 2, puliv 12, puicm 2.28, puvin 14.28;
  // recompute passes 2 decimals here for a typed markup, typed_reference passes 5.
  l.puadliv = round2(l.puini * l.adliv / 100);
  l.puliv = round_to(l.puini + l.puadliv, delivery_decimals);
  l.puicm = vat_of(l.puliv, l.icm);
  l.puvin = round2(l.puliv + l.puicm);
  values(l);
  l.advin = round2(ratio((l.puvin - l.puini) * 100, l.puini));
}

void typed_reference(Line& l, const Pricing& p, const Document& d) {
  if (p.variant == Variant::kExport) {
    if (l.ps) l.puliv = l.puini;
    // The currency price is kept to 4 decimals; a zero rate gives 0 instead of a division.
    l.pudol = d.rate == 0 ? 0 : round_to(l.puliv / d.rate, 4);
    l.puvin = l.puliv;
    values(l);
    markups(l);
  } else if (p.markup_case() && p.variant != Variant::kDiscount) {
    from_markup(l, 5);
  } else {
    markups(l);
  }
}

void typed_vat_delivery(Line& l) {
  markups(l);
  l.puicm = vat_of(l.puliv, l.icm);
  l.puvin = round2(l.puliv + l.puicm);
  values(l);
  l.advin = round2(ratio((l.puvin - l.puini) * 100, l.puini));
}

void typed_vat_sale(Line& l) {
  // The VAT is taken out of a sale price that includes it: puvin 119 at icm 19 gives puicm 19 and
  // puliv 100.
  l.puicm = round2(ratio(l.puvin * l.icm, 100 + l.icm));
  l.puliv = round2(l.puvin - l.puicm);
  values(l);
  markups(l);
}

void typed_currency(Line& l, const Document& d) {
  l.puliv = round2(l.pudol * d.rate);
  reference_follows(l);
  l.puvin = l.puliv;
  values(l);
  markups(l);
}

void typed_discount_delivery(Line& l, const Pricing& p) {
  reference_follows(l);
  if (!p.has('V')) l.puvin = l.puliv;
  values(l);
  markups(l);
  discount(l, p);
}

// Example with rabat 10: AV turns delivery 100 into sale 110; a leading V turns sale 110 into
// delivery 99; a leading L turns delivery 90 into sale 100. Other letters keep both prices. The
// typed % stays, and only vrabat is derived again.
void typed_discount_pct(Line& l, const Pricing& p) {
  if (p.av()) {
    l.puvin = round2(l.puliv * (1 + l.rabat / 100));
  } else if (p.first() == 'V') {
    l.puliv = round2(l.puvin * (100 - l.rabat) / 100);
    reference_follows(l);
  } else if (p.first() == 'L') {
    l.puvin = round2(ratio(100 * l.puliv, 100 - l.rabat));
  }
  values(l);
  l.vrabat = round2(l.vvin - l.vliv);
  markups(l);
}

void typed_discount_sale(Line& l, const Pricing& p) {
  if (!p.has('L') && !p.av()) {
    l.puliv = l.puvin;
    reference_follows(l);
  }
  values(l);
  // Example: vvin 200 with rabat 10 gives vrabat 20, vliv 180 and, at quantity 2, puliv 90.
  if ((p.has('G') || p.has('D')) && p.text.find("LRV") != std::string::npos) {
    // The discount % stays; the delivery price is what the sale leaves.
    l.vrabat = round2(l.vvin * l.rabat / 100);
    l.vliv = round2(l.vvin - l.vrabat);
    l.puliv = round2(ratio(l.vliv, l.qty));
    reference_follows(l);
  } else {
    discount(l, p);
  }
  markups(l);
}

}  // namespace

void derive(Line& l, const Pricing& p) {
  values(l);
  markups(l);
  // VAT per unit is the gap between sale and delivery, not a rate product, so it stays consistent
  // with prices a lot or a variant set directly.
  l.puicm = round2(l.puvin - l.puliv);
  discount(l, p);
}

void recompute(Line& l, const Pricing& p, const Document& d, Typed typed) {
  const bool vat = p.variant == Variant::kVat;
  switch (typed) {
    // A new quantity keeps every unit price and markup; only the values and the discount follow.
    case Typed::kQuantity:
      values(l);
      discount(l, p);
      return;
    case Typed::kMarkupPct: from_markup(l, 2); return;
    case Typed::kReference: typed_reference(l, p, d); return;
    // Only the VAT variant has its own delivery and sale rules; the export and book variants share
    // the discount variant's helpers.
    case Typed::kDelivery:
      if (vat) typed_vat_delivery(l);
      else typed_discount_delivery(l, p);
      return;
    case Typed::kSale:
      if (vat) typed_vat_sale(l);
      else typed_discount_sale(l, p);
      return;
    case Typed::kCurrency: typed_currency(l, d); return;
    case Typed::kDiscountPct: typed_discount_pct(l, p); return;
  }
}

void article_rates(Line& l, const Document& d, const Article& a, std::string* vat_type) {
  vat_type->clear();
  // With no article, all three rates are zeroed and vat_type stays empty.
  if (!a.found) {
    l.tvan = l.icm = l.acc = 0;
    return;
  }
  if (d.vat) {
    l.tvan = a.vat_rate;
    l.icm = d.exempt ? 0 : a.vat_rate;
    *vat_type = a.vat_type_now.substr(0, 3);
    l.acc = a.acz;
  } else {
    l.tvan = a.icm;
    l.icm = a.icm;
    l.acc = a.acc;
  }
}

void article_chosen(Line& l, const Pricing& p, const Document& d, const Article& a, std::string* vat_type) {
  const double qty = l.qty;
  // Only the quantity survives; every price and derived value starts from zero.
  l = Line{};
  l.qty = qty;
  vat_type->clear();
  if (!a.found) {
    derive(l, p);
    return;
  }
  // Matching currencies price from the article's currency price: 10 at rate 4.9 gives puliv 49.00.
  // Otherwise the lei price is kept and the currency price is derived to 3 decimals, or 0 when the
  // rate is 0.
  if (!d.currency.empty() && d.currency == a.currency) {
    l.pudol = a.pvinv;
    l.puliv = round2(a.pvinv * d.rate);
  } else {
    l.puliv = a.pvin;
    l.pudol = round_to(ratio(l.puliv, d.rate), 3);
  }
  article_rates(l, d, a, vat_type);
  if (p.variant == Variant::kVat || p.variant == Variant::kExport)
    l.puvin = round2(l.puliv + vat_of(l.puliv, l.icm));
  else
    l.puvin = l.puliv;
  derive(l, p);
}

namespace {

// The rate the lot's line will carry.
double applied_rate(const Document& d, const Article& a, const Lot& lot) {
  // A VAT document applies the dated rate, or 0 when exempt. Without VAT, only lots of origin I, P
  // or S carry the article's ICM.
  if (d.vat) return d.exempt ? 0 : a.vat_rate;
  return lot.origin == 'I' || lot.origin == 'P' || lot.origin == 'S' ? a.icm : 0;
}

LotShown shown_prices(Line& l, const Document& d, const Article& a, const Lot& lot, double icm) {
  LotShown s;
  // The lot counts as catalogue-priced when its location is not "MA", the document's currency is
  // the article's, and the lot's delivery price equals the article's lei price; its shown prices
  // are then rebuilt from the currency price at the document's rate.
  const bool catalogue = lot.stock_type != "MA" && !d.currency.empty() && d.currency == a.currency &&
                         lot.pliv == a.pvin;
  if (catalogue) {
    l.pudol = a.pvinv;
    s.pliv = round2(a.pvinv * d.rate);
    s.pvin = round2(s.pliv + vat_of(s.pliv, icm));
  } else {
    s.pliv = lot.pliv;
    s.pvin = lot.pvin;
    l.pudol = round_to(ratio(lot.pliv, d.rate), 3);
  }
  return s;
}

void apply_group(Line& l, const Pricing& p, const GroupMarkup& g, double icm) {
  // G is applied before D, and both start from puini, so with both present D's markup wins: puini
  // 100 with adcg 10 and adcd 20 ends at puliv 120.
  for (const auto& [letter, markup] : {std::pair{'G', g.adcg}, std::pair{'D', g.adcd}}) {
    if (!p.has(letter) || markup == 0) continue;
    l.puliv = round2(l.puini * (1 + markup / 100));
    l.puvin = round2(l.puliv + vat_of(l.puliv, icm));
  }
}

void lot_rates(Line& l, const Document& d, const Article& a, const Lot& lot, std::string* vat_type) {
  const bool taxed_origin = lot.origin == 'I' || lot.origin == 'P' || lot.origin == 'S';
  vat_type->clear();
  if (!d.vat) {
    l.tvan = l.icm = taxed_origin ? a.icm : 0;
    l.acc = taxed_origin ? a.acc : 0;
    return;
  }
  l.tvan = a.vat_rate;
  *vat_type = a.vat_type_now.substr(0, 3);
  l.acc = lot.origin == 'P' ? a.acz : 0;
  if (d.exempt) {
    l.icm = 0;
    l.puvin = l.puliv;
    return;
  }
  l.icm = l.tvan;
  const double with_vat = round2(l.puliv + vat_of(l.puliv, l.icm));
  // The sale price is kept when it matches delivery plus VAT either way: puliv 100 at 19% keeps
  // puvin 119, but a puvin of 125 becomes 119.
  const bool consistent = with_vat == round2(l.puvin) || round2(l.puvin / (100 + l.icm) * 100) == round2(l.puliv);
  if (!consistent) l.puvin = with_vat;
}

}  // namespace

LotShown lot_chosen(Line& l, const Pricing& p, const Document& d, const Article& a, const Lot& lot,
                    const GroupMarkup& g, std::string* vat_type) {
  // Unlike article_chosen, the whole line is reset, quantity included, and a missing lot leaves it
  // empty.
  l = Line{};
  vat_type->clear();
  if (!lot.found) return {};
  const double icm = applied_rate(d, a, lot);
  const LotShown s = shown_prices(l, d, a, lot, icm);
  l.pucont = lot.pcont;
  l.puini = lot.pini;
  if (p.variant == Variant::kBook) {
    l.puliv = l.puvin = l.pucont;
  } else {
    l.puliv = s.pliv;
    l.puvin = s.pvin;
    apply_group(l, p, g, icm);
  }
  // ps is set after the prices, so the reference follows the delivery price that includes any
  // group markup.
  l.ps = lot.stock_type == "P" || lot.stock_type == "S";
  if (l.ps) l.puini = l.puliv;
  lot_rates(l, d, a, lot, vat_type);
  // Only the VAT variant keeps a sale price above the delivery price.
  if (p.variant != Variant::kVat) l.puvin = l.puliv;
  derive(l, p);
  return s;
}

// Example: puliv 50 at rate 9 gives puicm 4.5 and puvin 54.5; on an exempt document tvan keeps 9
// but icm is 0, so sale equals delivery.
void vat_type_chosen(Line& l, const Document& d, double rate) {
  l.tvan = rate;
  l.icm = d.exempt ? 0 : rate;
  l.puicm = vat_of(l.puliv, l.icm);
  l.puvin = round2(l.puliv + l.puicm);
  values(l);
  l.advin = round2(ratio((l.puvin - l.puini) * 100, l.puini));
}

}  // namespace vd::facr
