// The lot's price build-up: each typed value moves the chain on from the
// step it belongs to, so the values before it stay as typed.
#include "receipts/lotm/lotm_price.h"

#include <cmath>

namespace vd::lotm {

// std::round rounds halves away from zero, so the nudge moves values stored just under a half
// across it. For example, 2.675 held as 267.4999… after scaling rounds to 268 once 1e-9 is added,
// giving 2.68.
double round_to(double v, int decimals) {
  const double scale = std::pow(10.0, decimals);
  // The nudge keeps a half cent that binary fractions hold as .4999...
  return std::round(v * scale + (v >= 0 ? 1e-9 : -1e-9)) / scale;
}

double round2(double v) { return round_to(v, 2); }

// A zero divisor gives 0, not infinity or NaN, so a percentage of an empty base reads 0.
double ratio(double a, double b) { return b == 0 ? 0 : a / b; }

namespace {

// The steps of the forward chain, in order.
enum class Step { kCustoms, kDuty, kExcise, kNonDeductible, kExpenses, kRecording, kMarkup, kDelivery, kVat };

// Prices within half a cent of each other count as equal.
bool same_cents(double a, double b) { return std::fabs(a - b) < 0.005; }

// What the markup is counted on: the initial price of bought goods, the
// recording price of own production and services.
double markup_base(const Prices& p) { return p.origin == 'P' || p.origin == 'S' ? p.pinr : p.pini; }

// Each amount is built on the ones before it. With pach 1000, customs 100%, duty 10%, excise 0 and
// taxes 5%, the amounts are 1000, 100, 0 and 55. Steps before `from` keep their typed amounts.
void import_taxes(Prices& p, Step from) {
  if (from <= Step::kCustoms) p.pinvama = round2(p.invama_pct * p.pach / 100);
  if (from <= Step::kDuty) p.pvama = round2(p.pinvama * p.vama_pct / 100);
  if (from <= Step::kExcise) p.paccr = round2((p.pinvama + p.pvama) * p.accr_pct / 100);
  if (from <= Step::kNonDeductible) p.ptaxe = round2((p.pinvama + p.pvama + p.paccr) * p.taxe_pct / 100);
}

// For domestic goods, taxes and expenses are both counted on the purchase price.
void domestic_taxes(Prices& p, Step from) {
  if (from <= Step::kNonDeductible) p.ptaxe = round2(p.pach * p.taxe_pct / 100);
  if (from <= Step::kExpenses) p.pchelt = round2(p.pach * p.adcach_pct / 100);
}

// For 'P' and 'S' only pinr is set here; their pini follows the delivery price in delivery_known.
// The default case covers 'C' and any other origin.
void recording(Prices& p) {
  switch (p.origin) {
    case 'I': p.pinr = p.pini = round2(p.pach + p.pvama + p.paccr + p.ptaxe + p.pchelt); break;
    case 'P': p.pinr = round2(p.pach + p.pchelt); break;
    case 'S': p.pinr = round2(p.pach); break;
    default: p.pinr = p.pini = round2(p.pach + p.ptaxe + p.pchelt); break;
  }
}

// The delivery price known: what own production and services take from it.
void delivery_known(Prices& p) {
  if (p.origin == 'P' || p.origin == 'S') p.pini = p.pliv;
  // Only own production gets pacc, the share of pliv its rate includes: pliv 110 at 10% gives 110
  // × 10 / 110 = 10.
  p.pacc = p.origin == 'P' ? round2(ratio(p.pliv * p.acc_pct, 100 + p.acc_pct)) : 0;
}

void markup_from_delivery(Prices& p) {
  const double base = markup_base(p);
  // With pliv 120 and a base of 100, padvin is 20 and the percentage is 20, not rounded.
  p.padvin = round2(p.pliv - base);
  p.adcvin_pct = ratio(p.padvin * 100, base);
}

// A sale price that already is the delivery price with VAT keeps its VAT.
void vat_forward(Prices& p) {
  // A sale price of 119 on pliv 100 at 19% matches, so vtva is 19 and pvin stays as typed.
  // Otherwise VAT is counted from the rate and pvin follows.
  if (same_cents(p.pvin, round2(p.pliv * (100 + p.vat_rate) / 100))) {
    p.vtva = round2(p.pvin - p.pliv);
  } else {
    p.vtva = round2(p.pliv * p.vat_rate / 100);
  }
  p.pvin = round2(p.pliv + p.vtva);
}

// The tax steps run only for origins 'I' and 'C', and only from the expenses step or earlier. VAT
// is always recounted.
void forward(Prices& p, Step from) {
  if (from <= Step::kExpenses) {
    if (p.origin == 'I') import_taxes(p, from);
    if (p.origin == 'C') domestic_taxes(p, from);
  }
  if (from <= Step::kRecording) recording(p);
  if (from <= Step::kMarkup) p.padvin = round2(markup_base(p) * p.adcvin_pct / 100);
  if (from <= Step::kDelivery) {
    p.pliv = round2(markup_base(p) + p.padvin);
    delivery_known(p);
  }
  vat_forward(p);
}

}  // namespace

void recompute(Prices& p, Typed typed) {
  switch (typed) {
    case Typed::kQuantity: return;
    case Typed::kCurrencyPrice:
    case Typed::kRate:
      // Without a rate the lei price typed stays: nothing converts to it.
      if (p.rate == 0) return;
      // Currency price times rate gives the lei purchase price.
      p.pach = round2(p.pachdol * p.rate);
      return forward(p, Step::kCustoms);
    case Typed::kLeiPrice:
      // Only imports have a currency price to bring back in line, rounded to the currency's
      // decimals.
      if (p.origin == 'I') p.pachdol = round_to(ratio(p.pach, p.rate), p.currency_dec);
      return forward(p, Step::kCustoms);
    case Typed::kCustomsPct: return forward(p, Step::kCustoms);
    case Typed::kCustoms:
      // The typed amount sets its own percentage. The chain then goes on from the next step, so
      // that amount stays as typed.
      p.invama_pct = round2(ratio(p.pinvama * 100, p.pach));
      return forward(p, Step::kDuty);
    case Typed::kDutyPct: return forward(p, Step::kDuty);
    case Typed::kDuty:
      p.vama_pct = round2(ratio(p.pvama * 100, p.pinvama));
      return forward(p, Step::kExcise);
    case Typed::kExcisePct: return forward(p, Step::kExcise);
    case Typed::kExcise:
      p.accr_pct = round2(ratio(p.paccr * 100, p.pinvama + p.pvama));
      return forward(p, Step::kNonDeductible);
    case Typed::kNonDeductiblePct: return forward(p, Step::kNonDeductible);
    case Typed::kNonDeductible:
      p.taxe_pct = round2(ratio(p.ptaxe * 100, p.origin == 'I' ? p.pinvama + p.pvama + p.paccr : p.pach));
      return forward(p, Step::kExpenses);
    case Typed::kExpensesPct: return forward(p, Step::kExpenses);
    case Typed::kExpenses:
      // Only domestic goods keep an expenses percentage, unrounded as in derive. For other origins
      // the amount goes straight into the recording price.
      if (p.origin == 'C') p.adcach_pct = ratio(p.pchelt * 100, p.pach);
      return forward(p, Step::kRecording);
    case Typed::kMarkupPct: return forward(p, Step::kMarkup);
    case Typed::kMarkup:
      p.adcvin_pct = ratio(p.padvin * 100, markup_base(p));
      return forward(p, Step::kDelivery);
    case Typed::kDelivery:
      markup_from_delivery(p);
      delivery_known(p);
      return vat_forward(p);
    case Typed::kVatRate: return vat_forward(p);
    case Typed::kSale:
      // VAT is taken out of the gross price: pvin 119 at 19% gives vtva 19 and pliv 100.
      p.vtva = round2(ratio(p.pvin * p.vat_rate, 100 + p.vat_rate));
      p.pliv = round2(p.pvin - p.vtva);
      markup_from_delivery(p);
      delivery_known(p);
      return;
  }
}

// Percentages and the markup are worked back from the stored amounts, after the fields that do not
// apply to the origin are cleared. vtva is simply sale minus delivery.
void derive(Prices& p) {
  p.invama_pct = p.vama_pct = p.accr_pct = p.adcach_pct = 0;
  p.pacc = 0;
  switch (p.origin) {
    case 'I':
      p.invama_pct = round2(ratio(p.pinvama * 100, p.pach));
      p.vama_pct = round2(ratio(p.pvama * 100, p.pinvama));
      p.accr_pct = round2(ratio(p.paccr * 100, p.pinvama + p.pvama));
      p.taxe_pct = round2(ratio(p.ptaxe * 100, p.pinvama + p.pvama + p.paccr));
      break;
    case 'C':
      p.pachdol = 0;
      p.taxe_pct = round2(ratio(p.ptaxe * 100, p.pach));
      p.adcach_pct = ratio(p.pchelt * 100, p.pach);
      break;
    default:
      p.pachdol = 0;
      p.taxe_pct = 0;
      if (p.origin == 'P') p.pacc = round2(ratio(p.pliv * p.acc_pct, 100 + p.acc_pct));
      break;
  }
  const double base = markup_base(p);
  p.padvin = round2(p.pliv - base);
  p.adcvin_pct = ratio(p.padvin * 100, base);
  p.vtva = round2(p.pvin - p.pliv);
}

// True only when both checks fail: the sale price is not delivery plus VAT, and the delivery price
// is not sale less its included VAT. Either match is enough to count as consistent.
bool inconsistent(const Prices& p) {
  const bool sale_off = !same_cents(round2(p.pvin), round2(p.pliv * (100 + p.vat_rate) / 100));
  const double included = round2(ratio(p.pvin * p.vat_rate, 100 + p.vat_rate));
  const bool delivery_off = !same_cents(round2(p.pliv), round2(p.pvin - included));
  return sale_off && delivery_off;
}

// Quantity times the unit amount, rounded to cents.
double purchase_value(const Prices& p) { return round2(p.qty * p.pach); }
double expenses_value(const Prices& p) { return round2(p.qty * p.pchelt); }

}  // namespace vd::lotm
