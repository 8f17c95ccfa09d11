// The unit-price build-up of a stock lot, without tables or screens: the
// values a lot form links, and how they follow one another when one of
// them is typed.  Amounts are kept to 2 decimals; the import percentages
// to 2 decimals; markup and expenses percentages as computed.
//
// Origin "I" (import):
//   currency price x rate = lei price ──▶ customs value (customs %)
//   ──▶ duty (duty % of customs value) ──▶ excise (% of value + duty)
//   ──▶ non-deductible VAT (% of value + duty + excise)
//   initial = recording = lei price + duty + excise + non-ded. VAT + expenses
// Origin "C" (domestic): initial = recording = lei price + non-ded. VAT +
//   expenses (expenses % of the lei price)
// Origin "P" (production): recording = production + distribution cost
// Origin "S" (services):   recording = cost
// Then for "I"/"C" the markup is a % of the initial price, for "P"/"S" of
// the recording price; delivery = base + markup ("P"/"S": also the new
// initial price); VAT = delivery x rate / 100, sale = delivery + VAT.
// Typing the sale price runs the chain backwards down to the markup.
#pragma once

#include <string>

namespace vd::lotm {

struct Prices {
  char origin = 'C';
  double qty = 0;         // STOCI
  double rate = 0;        // FCVLEI: lei for one currency unit
  int currency_dec = 4;   // decimals of PACHDOL
  double pachdol = 0;     // currency price
  double pach = 0;        // lei price (production cost, service cost)
  double invama_pct = 0;  // customs value % of the lei price
  double pinvama = 0;
  double vama_pct = 0;    // duty %
  double pvama = 0;
  double accr_pct = 0;    // excise %
  double paccr = 0;
  double taxe_pct = 0;    // non-deductible VAT %
  double ptaxe = 0;
  double adcach_pct = 0;  // expenses % of the lei price ("C")
  double pchelt = 0;      // expenses ("P": distribution cost)
  double pini = 0;        // initial price
  double pinr = 0;        // recording price
  double adcvin_pct = 0;  // markup %
  double padvin = 0;      // markup
  double pliv = 0;        // delivery price
  double vat_rate = 0;    // TVA %
  double vtva = 0;        // VAT per unit
  double pvin = 0;        // sale price
  double acc_pct = 0;     // the article's excise % ("P")
  double pacc = 0;        // excise included in the delivery price ("P")
};

// The value a user typed.
enum class Typed {
  kQuantity,
  kCurrencyPrice,
  kRate,
  kLeiPrice,
  kCustomsPct,
  kCustoms,
  kDutyPct,
  kDuty,
  kExcisePct,
  kExcise,
  kNonDeductiblePct,
  kNonDeductible,
  kExpensesPct,
  kExpenses,
  kMarkupPct,
  kMarkup,
  kDelivery,
  kVatRate,
  kSale,
};

double round2(double v);
double round_to(double v, int decimals);
// a / b, 0 for a zero divisor.
double ratio(double a, double b);

// The values that depend on the typed one, after it was set in p.
void recompute(Prices& p, Typed typed);
// The percentages and markup derived back from stored unit prices (a lot
// read from its table).
void derive(Prices& p);
// The sale price disagrees with the delivery price at the VAT rate both
// ways round.
bool inconsistent(const Prices& p);

// Purchase value (quantity x lei price) and expenses value.
double purchase_value(const Prices& p);
double expenses_value(const Prices& p);

}  // namespace vd::lotm
