// The lot's price build-up: a value typed somewhere in the chain and the
// unit prices that follow, per origin, and the percentages a stored lot
// gives back.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "receipts/lotm/lotm_price.h"

namespace vd::lotm {
namespace {

using Expect = std::vector<std::pair<double Prices::*, double>>;

// An import lot with a lei price of 100.00 and customs value 100 %.
Prices import_lot() {
  // An import lot with rate 5, customs 100 % and VAT 19 %. Running the chain from the lei price of
  // 100 fills what follows it, so every case starts from a consistent lot. The currency price
  // comes back as lei price / rate, as the 123.45 case shows: 123.45 / 5 = 24.69.
  Prices p;
  p.origin = 'I';
  p.rate = 5;
  p.invama_pct = 100;
  p.vat_rate = 19;
  p.pach = 100;
  recompute(p, Typed::kLeiPrice);
  return p;
}

// No recompute here: only the purchase, initial and recording prices are set, all to 100. The
// delivery and sale prices stay at their defaults until a step runs. The delivery case then gives
// markup 150 - 100 = 50.
Prices domestic_lot() {
  Prices p;
  p.origin = 'C';
  p.vat_rate = 19;
  p.pach = 100;
  p.pini = p.pinr = 100;
  return p;
}

// Only origin and VAT are set; each case types the lei price (and acc_pct) itself. 'P' is the
// production case and 'S' the services one.
Prices own_lot(char origin) {
  Prices p;
  p.origin = origin;
  p.vat_rate = 19;
  return p;
}

// One keystroke's worth of typing: `type` changes fields as the clerk would, and `typed` tells
// recompute which value was typed. Only the part of the chain after it moves.
struct Step {
  std::function<void(Prices&)> type;
  Typed typed;
};

// Steps run in order on a copy of `start`, each seeing the previous step's results. `expect` lists
// only the fields checked.
struct Case {
  const char* what;
  Prices start;
  std::vector<Step> steps;
  Expect expect;
};

TEST(LotPrices, TypedValuesMoveTheChainAfterThem) {
  // First case traced: customs 100 % of 100 = 100, duty 10 % = 10, recording 110, markup 20 % =
  // 22, delivery 132, VAT 19 % = 25.08, sale 157.08. Second: 30 × 5 = 150, duty 15, excise 5 % of
  // 165 = 8.25, taxes 2 % of 173.25 = 3.465 rounded to 3.47, recording 176.72. With no markup,
  // sale is 176.72 × 1.19 = 210.2968, shown as 210.3.
  const Case cases[] = {
      {"import: duty 10 % on customs 100 % of 100.00, markup 20 %, VAT 19 %",
       import_lot(),
       {{[](Prices& p) { p.vama_pct = 10; }, Typed::kDutyPct},
        {[](Prices& p) { p.adcvin_pct = 20; }, Typed::kMarkupPct}},
       {{&Prices::pinvama, 100}, {&Prices::pvama, 10}, {&Prices::paccr, 0}, {&Prices::ptaxe, 0},
        {&Prices::pinr, 110}, {&Prices::pini, 110}, {&Prices::padvin, 22}, {&Prices::pliv, 132},
        {&Prices::vtva, 25.08}, {&Prices::pvin, 157.08}}},
      {"import: currency price 30 at rate 5 gives the lei price and the chain",
       import_lot(),
       {{[](Prices& p) { p.vama_pct = 10; p.accr_pct = 5; p.taxe_pct = 2; }, Typed::kDutyPct},
        {[](Prices& p) { p.pachdol = 30; }, Typed::kCurrencyPrice}},
       {{&Prices::pach, 150}, {&Prices::pinvama, 150}, {&Prices::pvama, 15}, {&Prices::paccr, 8.25},
        {&Prices::ptaxe, 3.47}, {&Prices::pinr, 176.72}, {&Prices::pliv, 176.72}, {&Prices::pvin, 210.3}}},
      {"import: the lei price typed sets the currency price back",
       import_lot(),
       {{[](Prices& p) { p.pach = 123.45; }, Typed::kLeiPrice}},
       {{&Prices::pachdol, 24.69}, {&Prices::pinvama, 123.45}, {&Prices::pini, 123.45}}},
      {"import: amounts typed give their percentages back",
       import_lot(),
       {{[](Prices& p) { p.pinvama = 80; }, Typed::kCustoms},
        {[](Prices& p) { p.pvama = 8; }, Typed::kDuty},
        {[](Prices& p) { p.paccr = 4.4; }, Typed::kExcise},
        {[](Prices& p) { p.ptaxe = 0.92; }, Typed::kNonDeductible}},
       {{&Prices::invama_pct, 80}, {&Prices::vama_pct, 10}, {&Prices::accr_pct, 5}, {&Prices::taxe_pct, 1},
        {&Prices::pini, 113.32}}},
      {"import: expenses per unit join the recording price",
       import_lot(),
       {{[](Prices& p) { p.pchelt = 7.5; }, Typed::kExpenses}},
       {{&Prices::pinr, 107.5}, {&Prices::pini, 107.5}, {&Prices::pchelt, 7.5}}},
      {"sale price 119.00 at 19 % gives delivery 100.00 and VAT 19.00; markup follows",
       domestic_lot(),
       {{[](Prices& p) { p.pini = p.pinr = 80; }, Typed::kVatRate},
        {[](Prices& p) { p.pvin = 119; }, Typed::kSale}},
       {{&Prices::pliv, 100}, {&Prices::vtva, 19}, {&Prices::padvin, 20}, {&Prices::adcvin_pct, 25},
        {&Prices::pvin, 119}}},
      {"domestic: expenses % of the purchase price and a markup amount",
       domestic_lot(),
       {{[](Prices& p) { p.adcach_pct = 5; }, Typed::kExpensesPct},
        {[](Prices& p) { p.padvin = 21; }, Typed::kMarkup}},
       {{&Prices::pchelt, 5}, {&Prices::pini, 105}, {&Prices::adcvin_pct, 20}, {&Prices::pliv, 126},
        {&Prices::pvin, 149.94}}},
      {"domestic: the delivery price typed sets markup and % back",
       domestic_lot(),
       {{[](Prices& p) { p.pliv = 150; }, Typed::kDelivery}},
       {{&Prices::padvin, 50}, {&Prices::adcvin_pct, 50}, {&Prices::vtva, 28.5}, {&Prices::pvin, 178.5}}},
      {"domestic: a new lei price keeps the markup %",
       domestic_lot(),
       {{[](Prices& p) { p.adcvin_pct = 10; }, Typed::kMarkupPct},
        {[](Prices& p) { p.pach = 200; }, Typed::kLeiPrice}},
       {{&Prices::pini, 200}, {&Prices::padvin, 20}, {&Prices::pliv, 220}, {&Prices::pvin, 261.8}}},
      {"production: recording 50.00, margin 10 % -> delivery and initial 55.00; excise 10 % inside",
       own_lot('P'),
       {{[](Prices& p) { p.acc_pct = 10; p.pach = 45; }, Typed::kLeiPrice},
        {[](Prices& p) { p.pchelt = 5; }, Typed::kExpenses},
        {[](Prices& p) { p.adcvin_pct = 10; }, Typed::kMarkupPct}},
       {{&Prices::pinr, 50}, {&Prices::padvin, 5}, {&Prices::pliv, 55}, {&Prices::pini, 55}, {&Prices::pacc, 5},
        {&Prices::pvin, 65.45}}},
      {"services: the cost is the recording price, no excise",
       own_lot('S'),
       {{[](Prices& p) { p.acc_pct = 10; p.pach = 40; }, Typed::kLeiPrice},
        {[](Prices& p) { p.pliv = 50; }, Typed::kDelivery}},
       {{&Prices::pinr, 40}, {&Prices::padvin, 10}, {&Prices::adcvin_pct, 25}, {&Prices::pini, 50},
        {&Prices::pacc, 0}, {&Prices::pvin, 59.5}}},
      {"a sale price that already is the delivery price with VAT keeps its VAT on a VAT refresh",
       domestic_lot(),
       {{[](Prices& p) { p.pliv = 84.03; p.pvin = 100; p.vtva = 15.97; }, Typed::kVatRate}},
       {{&Prices::vtva, 15.97}, {&Prices::pvin, 100}}},
      {"import without a rate: a currency price leaves the lei price typed",
       import_lot(),
       {{[](Prices& p) { p.rate = 0; p.pachdol = 30; }, Typed::kCurrencyPrice}},
       {{&Prices::pach, 100}, {&Prices::pinvama, 100}, {&Prices::pini, 100}}},
      {"zero divisors give zero percentages",
       import_lot(),
       {{[](Prices& p) { p.pach = 0; p.pinvama = 5; }, Typed::kCustoms},
        {[](Prices& p) { p.pliv = 10; p.pini = 0; }, Typed::kDelivery}},
       {{&Prices::invama_pct, 0}, {&Prices::adcvin_pct, 0}, {&Prices::padvin, 10}}},
  };
  // Steps accumulate on one Prices value, so a later step's recompute sees what the earlier typing
  // produced.
  for (const Case& c : cases) {
    Prices p = c.start;
    for (const Step& s : c.steps) {
      s.type(p);
      recompute(p, s.typed);
    }
    // The 1e-9 tolerance only absorbs double noise: amounts are expected already rounded to the
    // cent, as in 3.465 → 3.47 above.
    for (const auto& [field, value] : c.expect) EXPECT_NEAR(p.*field, value, 1e-9) << c.what;
  }
}

// A lot built by typing, stored (its unit prices only) and derived back.
TEST(LotPrices, StoredPricesGiveThePercentagesBack) {
  // A lot typed into the form, then reduced to what the file keeps.
  struct Row {
    const char* what;
    Prices typed;
    std::vector<Step> steps;
    Expect expect;
  };
  const Row rows[] = {
      {"import",
       import_lot(),
       {{[](Prices& p) { p.vama_pct = 10; p.accr_pct = 5; p.taxe_pct = 2; }, Typed::kDutyPct},
        {[](Prices& p) { p.adcvin_pct = 20; }, Typed::kMarkupPct}},
       {{&Prices::invama_pct, 100}, {&Prices::vama_pct, 10}, {&Prices::accr_pct, 5}, {&Prices::taxe_pct, 2},
        {&Prices::adcvin_pct, 20}}},
      {"domestic",
       domestic_lot(),
       {{[](Prices& p) { p.adcach_pct = 4; }, Typed::kExpensesPct},
        {[](Prices& p) { p.adcvin_pct = 25; }, Typed::kMarkupPct}},
       {{&Prices::adcach_pct, 4}, {&Prices::adcvin_pct, 25}, {&Prices::invama_pct, 0}, {&Prices::pachdol, 0}}},
      {"production",
       own_lot('P'),
       {{[](Prices& p) { p.acc_pct = 10; p.pach = 50; }, Typed::kLeiPrice},
        {[](Prices& p) { p.adcvin_pct = 10; }, Typed::kMarkupPct}},
       {{&Prices::adcvin_pct, 10}, {&Prices::padvin, 5}, {&Prices::pacc, 5}}},
      {"services",
       own_lot('S'),
       {{[](Prices& p) { p.pach = 80; }, Typed::kLeiPrice},
        {[](Prices& p) { p.adcvin_pct = 25; }, Typed::kMarkupPct}},
       {{&Prices::adcvin_pct, 25}, {&Prices::padvin, 20}, {&Prices::pacc, 0}}},
  };
  // The lot is first built exactly as the first test builds its cases.
  for (const Row& r : rows) {
    Prices p = r.typed;
    for (const Step& s : r.steps) {
      s.type(p);
      recompute(p, s.typed);
    }
    // The stored copy keeps origin, VAT rate, acc_pct and the unit prices only. Percentages, the
    // currency price and the rate stay at their defaults, so derive must rebuild them from the
    // amounts alone.
    Prices stored;
    stored.origin = p.origin;
    stored.vat_rate = p.vat_rate;
    stored.acc_pct = p.acc_pct;
    for (double Prices::*f : {&Prices::pach, &Prices::pinvama, &Prices::pvama, &Prices::paccr, &Prices::ptaxe,
                              &Prices::pchelt, &Prices::pini, &Prices::pinr, &Prices::pliv, &Prices::pvin})
      stored.*f = p.*f;
    // derive works back from the amounts. With import customs 100 of a lei price of 100, for
    // instance, invama_pct returns as 100.
    derive(stored);
    // A percentage over a rounded amount is only near the typed one...
    for (const auto& [field, value] : r.expect) EXPECT_NEAR(stored.*field, value, 0.005) << r.what;
    // VAT is compared to 1e-9, not 0.005: unlike a percentage, it is rebuilt as a cent amount.
    EXPECT_NEAR(stored.vtva, p.vtva, 1e-9) << r.what;
    // A lot built by the chain must never carry the inconsistent-sale-price mark.
    EXPECT_FALSE(inconsistent(stored)) << r.what;
    // ...but the chain run again from it gives the stored prices.
    recompute(stored, Typed::kLeiPrice);
    for (double Prices::*f : {&Prices::pinvama, &Prices::pvama, &Prices::paccr, &Prices::ptaxe, &Prices::pchelt,
                              &Prices::pini, &Prices::pinr, &Prices::pliv, &Prices::pvin})
      EXPECT_NEAR(stored.*f, p.*f, 1e-9) << r.what;
  }
}

// inconsistent compares the delivery and sale prices through the VAT rate in both directions. At
// 100 and 120 with 19 %, 100 × 1.19 = 119 and 120 / 1.19 ≈ 100.84, so neither direction agrees and
// the row is marked.
TEST(LotPrices, TheSalePriceIsMarkedOnlyWhenNeitherWayAgrees) {
  struct Row {
    double pliv, pvin, rate;
    bool marked;
  };
  // All-zero prices and a zero VAT rate with equal prices are unmarked.
  const Row rows[] = {
      {100, 119, 19, false},
      {84.03, 100, 19, false},  // the sale price typed: only the backward way agrees
      {100, 120, 19, true},
      {0, 0, 19, false},
      {50, 50, 0, false},
  };
  // Only delivery, sale and VAT rate are set; every other field keeps its default, so the mark
  // depends on these three alone.
  for (const Row& r : rows) {
    Prices p;
    p.pliv = r.pliv;
    p.pvin = r.pvin;
    p.vat_rate = r.rate;
    EXPECT_EQ(inconsistent(p), r.marked) << r.pliv << " / " << r.pvin;
  }
}

}  // namespace
}  // namespace vd::lotm
