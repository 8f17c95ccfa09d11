// The issue line's prices: the variant a type's MACHETA selects, the prices
// an article or a lot brings, and what a typed price moves.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "issues/facr/facr_price.h"

namespace vd::facr {
namespace {

using Expect = std::vector<std::pair<double Line::*, double>>;

// Compares each listed field, reached through its pointer to member, within 0.0001, so prices
// rounded to cents such as 14.28 still match; any field a case does not list goes unchecked.
void expect_values(const Line& l, const Expect& e, const std::string& what) {
  for (const auto& [field, value] : e) EXPECT_NEAR(l.*field, value, 0.0001) << what;
}

// The cases pair layout texts with the expected variant and two flags: "rlvt" prices like "lvt"
// but opens the reference price, and "rAV" like "AV"; av holds for "AV" and "ARV" but not for "A"
// or "VA", which are discount variants without it.
TEST(IssuePricing, VariantComesFromTheTextWithoutItsLeadingR) {
  struct Case {
    const char* layout;
    Variant variant;
    bool av, reference_open;
  };
  const Case cases[] = {
      {"", Variant::kBook, false, false},        {"r", Variant::kBook, false, true},
      {"m", Variant::kBook, false, false},       {"rlvt", Variant::kVat, false, true},
      {"avt", Variant::kVat, false, false},      {"E", Variant::kExport, false, false},
      {"LRV", Variant::kDiscount, false, false}, {"AV", Variant::kDiscount, true, false},
      {"ARV", Variant::kDiscount, true, false},  {"rAV", Variant::kDiscount, true, true},
      {"A", Variant::kDiscount, false, false},   {"VA", Variant::kDiscount, false, false},
      {"rr", Variant::kBook, false, true},
  };
  // Each layout is parsed afresh, and the layout is streamed with every failure so a wrong case
  // can be found.
  for (const Case& c : cases) {
    const Pricing p = pricing_of(c.layout);
    EXPECT_EQ(p.variant, c.variant) << c.layout;
    EXPECT_EQ(p.av(), c.av) << c.layout;
    EXPECT_EQ(p.reference_open(), c.reference_open) << c.layout;
  }
}

// Upper-case codes ("TVA", "N") are never exempt here, and the lower-case letters count only in
// some cases: "Xf" and "L  t" are exempt, "ax" is not.
TEST(IssuePricing, ExemptOperationsByTheirLowerCaseLetters) {
  const std::pair<const char*, bool> cases[] = {{"", false},   {"b", true},  {"TVA", false}, {"N", false},
                                                {"n", true},   {"Xf", true}, {"ax", false},  {"L  t", true}};
  for (const auto& [code, exempt] : cases) EXPECT_EQ(exempt_operation(code), exempt) << code;
}

// A document with only its VAT flag, exemption, currency and rate set; an empty currency with rate
// 0 is the lei case the tests call lei.
Document doc(bool vat, bool exempt, const char* currency, double rate) {
  Document d;
  d.vat = vat;
  d.exempt = exempt;
  d.currency = currency;
  d.rate = rate;
  return d;
}

// The article the cases price: 10 lei sale price and 2.2 in its own currency USD, VAT rate 19, and
// ICM 5, ACC 2 and ACZ 3, which the cases show taken without VAT or with it.
Article catalogue() {
  Article a;
  a.found = true;
  a.descr = "Apa";
  a.group = "ALIM";
  a.currency = "USD";
  a.vat_type = "AS";
  a.vat_type_now = "AS    ";
  a.vat_rate = 19;
  a.pvin = 10;
  a.pvinv = 2.2;
  a.icm = 5;
  a.acc = 2;
  a.acz = 3;
  return a;
}

// Worked example, VAT document in lei: puliv 10, icm 19, puvin 10 x 1.19 = 11.9, acc takes 3, and
// puini falls from 4 to 0; in a USD document at rate 5 pudol is 2.2 and puliv 2.2 x 5 = 11, while
// in EUR at 4 pudol is 10 / 4 = 2.5.
TEST(IssuePricing, ArticleChosen) {
  struct Case {
    const char* what;
    const char* layout;
    Document d;
    Article a;
    Expect expect;
    const char* vat_type;
  };
  // A default-built article, used where the article is not found; the case expects every price,
  // the rate and the VAT type emptied.
  Article unknown;
  const std::vector<Case> cases = {
      {"VAT document in lei", "lv", doc(true, false, "", 0), catalogue(),
       {{&Line::puliv, 10}, {&Line::pudol, 0}, {&Line::tvan, 19}, {&Line::icm, 19}, {&Line::puvin, 11.9},
        {&Line::acc, 3}, {&Line::puini, 0}}, "AS "},
      {"exempt operation: rate 0, sale = delivery", "lv", doc(true, true, "", 0), catalogue(),
       {{&Line::puliv, 10}, {&Line::tvan, 19}, {&Line::icm, 0}, {&Line::puvin, 10}}, "AS "},
      {"book variant keeps sale = delivery", "", doc(true, false, "", 0), catalogue(),
       {{&Line::puliv, 10}, {&Line::puvin, 10}}, "AS "},
      {"document in the article's currency", "E", doc(true, false, "USD", 5), catalogue(),
       {{&Line::pudol, 2.2}, {&Line::puliv, 11}, {&Line::puvin, 13.09}}, "AS "},
      {"document in another currency", "lv", doc(true, false, "EUR", 4), catalogue(),
       {{&Line::puliv, 10}, {&Line::pudol, 2.5}}, "AS "},
      {"without VAT the catalogue's ICM and ACC", "LRV", doc(false, false, "", 0), catalogue(),
       {{&Line::icm, 5}, {&Line::acc, 2}, {&Line::puvin, 10}}, ""},
      {"unknown article empties the prices", "lv", doc(true, false, "", 0), unknown,
       {{&Line::puliv, 0}, {&Line::puvin, 0}, {&Line::icm, 0}, {&Line::tvan, 0}}, ""},
  };
  for (const Case& c : cases) {
    Line l;
    l.puini = 4;
    // Starting from "XX" shows that article_chosen always writes the VAT type, even to "".
    std::string vat_type = "XX";
    article_chosen(l, pricing_of(c.layout), c.d, c.a, &vat_type);
    expect_values(l, c.expect, c.what);
    EXPECT_EQ(vat_type, c.vat_type) << c.what;
  }
}

// The lot's four prices are consistent at rate 19 (10 x 1.19 = 11.9); origin 'C', 'I' and 'P' are
// the bought, imported and own-production lots of the case names.
Lot stock_lot(const char* stock_type = "MF", char origin = 'C', double pvin = 11.9) {
  Lot lot;
  lot.found = true;
  lot.stock_type = stock_type;
  lot.origin = origin;
  lot.pcont = 7;
  lot.pini = 8;
  lot.pliv = 10;
  lot.pvin = pvin;
  return lot;
}

// Traced on the first case: puicm = 11.9 - 10 = 1.9 and adliv = (10 - 8) / 8 = 25 %; with markup G
// of 50 the delivery price is 8 x 1.5 = 12 and the sale 12 x 1.19 = 14.28, while D of 25 wins over
// G and gives 8 x 1.25 = 10.
TEST(IssuePricing, LotChosen) {
  struct Case {
    const char* what;
    const char* layout;
    Document d;
    Lot lot;
    GroupMarkup g;
    Expect expect;
  };
  const Document vat = doc(true, false, "", 0);
  const std::vector<Case> cases = {
      {"consistent lot prices stay", "lv", vat, stock_lot(), {},
       {{&Line::pucont, 7}, {&Line::puini, 8}, {&Line::puliv, 10}, {&Line::puvin, 11.9}, {&Line::icm, 19},
        {&Line::qty, 0}, {&Line::puicm, 1.9}, {&Line::adliv, 25}}},
      {"a sale price off the rate is rebuilt", "lv", vat, stock_lot("MF", 'C', 12.5), {},
       {{&Line::puvin, 11.9}}},
      {"exempt operation", "lv", doc(true, true, "", 0), stock_lot(), {},
       {{&Line::icm, 0}, {&Line::tvan, 19}, {&Line::puvin, 10}}},
      {"group markup G", "lvG", vat, stock_lot(), {50, 0},
       {{&Line::puliv, 12}, {&Line::puvin, 14.28}}},
      {"D beats G", "lvGD", vat, stock_lot(), {50, 25},
       {{&Line::puliv, 10}, {&Line::puvin, 11.9}}},
      {"D without its letter is not applied", "lvG", vat, stock_lot(), {0, 25},
       {{&Line::puliv, 10}}},
      {"book variant prices at book value", "", vat, stock_lot(), {50, 25},
       {{&Line::puliv, 7}, {&Line::puvin, 7}}},
      {"location type P takes the delivery price as reference", "lv", vat, stock_lot("P"), {},
       {{&Line::puini, 10}, {&Line::adliv, 0}}},
      {"currency document at the catalogue's currency price", "lv", doc(true, false, "USD", 5), stock_lot(), {},
       {{&Line::pudol, 2.2}, {&Line::puliv, 11}, {&Line::puvin, 13.09}}},
      {"location type MA keeps the lot's prices", "lv", doc(true, false, "USD", 5), stock_lot("MA"), {},
       {{&Line::pudol, 2}, {&Line::puliv, 10}}},
      {"discount variant: sale = delivery", "LRV", vat, stock_lot(), {},
       {{&Line::puliv, 10}, {&Line::puvin, 10}, {&Line::puicm, 0}}},
      {"without VAT, imported lot: the catalogue's ICM and ACC", "lv", doc(false, false, "", 0), stock_lot("MF", 'I'), {},
       {{&Line::tvan, 5}, {&Line::icm, 5}, {&Line::acc, 2}}},
      {"without VAT, bought lot: no rate", "lv", doc(false, false, "", 0), stock_lot(), {},
       {{&Line::tvan, 0}, {&Line::icm, 0}, {&Line::acc, 0}}},
      {"own production carries the excise", "lv", vat, stock_lot("MF", 'P'), {}, {{&Line::acc, 3}}},
  };
  for (const Case& c : cases) {
    Line l;
    // A quantity of 5 is set so the cases can show that choosing a lot resets it to 0.
    l.qty = 5;
    std::string vat_type;
    lot_chosen(l, pricing_of(c.layout), c.d, catalogue(), c.lot, c.g, &vat_type);
    expect_values(l, c.expect, c.what);
  }
  // A default lot, one not found, clears the delivery price 3 and the VAT type "AS ".
  Line l;
  l.puliv = 3;
  std::string vat_type = "AS ";
  lot_chosen(l, pricing_of("lv"), vat, catalogue(), Lot{}, {}, &vat_type);
  EXPECT_EQ(l.puliv, 0);
  EXPECT_EQ(vat_type, "");
}

// Builds a line from quantity, reference, delivery and sale prices, with the same rate in icm and
// tvan.
Line line(double qty, double puini, double puliv, double puvin, double icm = 0) {
  Line l;
  l.qty = qty;
  l.puini = puini;
  l.puliv = puliv;
  l.puvin = puvin;
  l.icm = l.tvan = icm;
  return l;
}

TEST(IssuePricing, TypedPriceMovesTheOthers) {
  struct Case {
    const char* what;
    const char* layout;
    Document d;
    Line start;
    Typed typed;
    Expect expect;
  };
  const Document lei = doc(true, false, "", 0);
  Line markup = line(2, 10, 0, 0, 19);
  markup.adliv = 25;
  Line reference = line(1, 8, 0, 0, 19);
  reference.adliv = 25;
  Line currency = line(2, 40, 0, 0);
  currency.pudol = 10;
  // The same currency line marked ps, for which a typed currency price also sets the reference
  // price (49) and so a markup of 0.
  Line ps_currency = currency;
  ps_currency.ps = true;
  Line no_rate = line(1, 50, 0, 0);
  no_rate.pudol = 7;
  no_rate.ps = true;
  // A line at reference 50 with a discount percentage and an optional ps flag; the first argument
  // is never read.
  auto discounted = [](const char*, double qty, double puliv, double puvin, double rabat, bool ps = false) {
    Line l = line(qty, 50, puliv, puvin);
    l.rabat = rabat;
    l.ps = ps;
    return l;
  };
  const std::vector<Case> cases = {
      {"VAT: markup %", "alv", lei, markup, Typed::kMarkupPct,
       {{&Line::puadliv, 2.5}, {&Line::puliv, 12.5}, {&Line::puicm, 2.38}, {&Line::puvin, 14.88},
        {&Line::vliv, 25}, {&Line::vvin, 29.76}}},
      {"VAT: reference price in the markup case", "ralv", lei, reference, Typed::kReference,
       {{&Line::puadliv, 2}, {&Line::puliv, 10}, {&Line::puicm, 1.9}, {&Line::puvin, 11.9}}},
      {"VAT: delivery price", "lv", lei, line(3, 10, 12, 0, 19), Typed::kDelivery,
       {{&Line::puadliv, 2}, {&Line::adliv, 20}, {&Line::puicm, 2.28}, {&Line::puvin, 14.28},
        {&Line::vliv, 36}, {&Line::vvin, 42.84}}},
      {"VAT: sale price", "lv", lei, line(1, 8, 0, 11.9, 19), Typed::kSale,
       {{&Line::puicm, 1.9}, {&Line::puliv, 10}, {&Line::vliv, 10}, {&Line::vvin, 11.9}, {&Line::puadliv, 2},
        {&Line::adliv, 25}, {&Line::advin, 48.75}}},
      {"export: currency price", "E", doc(true, false, "EUR", 4.9), currency, Typed::kCurrency,
       {{&Line::vdol, 20}, {&Line::puliv, 49}, {&Line::puvin, 49}, {&Line::vliv, 98}, {&Line::adliv, 22.5}}},
      {"export: currency price, location P/S", "E", doc(true, false, "EUR", 4.9), ps_currency, Typed::kCurrency,
       {{&Line::puini, 49}, {&Line::adliv, 0}}},
      {"export: reference price with a rate", "E", doc(true, false, "EUR", 5), no_rate, Typed::kReference,
       {{&Line::puliv, 50}, {&Line::pudol, 10}, {&Line::puvin, 50}, {&Line::vliv, 50}}},
      {"export: reference price without a rate keeps currency 0", "E", doc(true, false, "EUR", 0), no_rate,
       Typed::kReference, {{&Line::puliv, 50}, {&Line::pudol, 0}, {&Line::vdol, 0}}},
      {"discount: reference price moves the percentages only", "LRV", lei, line(1, 40, 80, 100),
       Typed::kReference, {{&Line::puliv, 80}, {&Line::adliv, 100}, {&Line::advin, 150}}},
      {"discount LRV: delivery price keeps the sale price", "LRV", lei, line(1, 50, 80, 100), Typed::kDelivery,
       {{&Line::puvin, 100}, {&Line::vrabat, 20}, {&Line::rabat, 20}, {&Line::adliv, 60}, {&Line::advin, 100}}},
      {"discount L: delivery price is the sale price", "LR", lei, line(1, 50, 80, 100), Typed::kDelivery,
       {{&Line::puvin, 80}, {&Line::vrabat, 0}, {&Line::rabat, 0}}},
      {"discount AV: delivery price, % over the delivery value", "AV", lei, line(1, 50, 100, 110),
       Typed::kDelivery, {{&Line::vrabat, 10}, {&Line::rabat, 10}}},
      {"discount AV: % over the delivery price", "AV", lei, discounted("", 2, 100, 0, 10), Typed::kDiscountPct,
       {{&Line::puvin, 110}, {&Line::vvin, 220}, {&Line::vliv, 200}, {&Line::vrabat, 20}, {&Line::rabat, 10}}},
      {"discount V: % off the sale price", "VR", lei, discounted("", 1, 0, 100, 10, true), Typed::kDiscountPct,
       {{&Line::puliv, 90}, {&Line::puini, 90}, {&Line::vliv, 90}, {&Line::vrabat, 10}}},
      {"discount L: sale price from the %", "LR", lei, discounted("", 1, 90, 0, 10), Typed::kDiscountPct,
       {{&Line::puvin, 100}, {&Line::vrabat, 10}}},
      {"discount L: 100 % divides by zero and gives 0", "LR", lei, discounted("", 1, 90, 0, 100),
       Typed::kDiscountPct, {{&Line::puvin, 0}}},
      {"discount AV: sale price, % over the delivery value", "AV", lei, line(1, 50, 100, 120), Typed::kSale,
       {{&Line::puliv, 100}, {&Line::vrabat, 20}, {&Line::rabat, 20}}},
      {"discount LRV: sale price, % over the sale value", "LRV", lei, line(1, 50, 100, 125), Typed::kSale,
       {{&Line::puliv, 100}, {&Line::vrabat, 25}, {&Line::rabat, 20}}},
      {"discount VR: sale price becomes the delivery price", "VR", lei, line(1, 50, 100, 120), Typed::kSale,
       {{&Line::puliv, 120}, {&Line::vliv, 120}, {&Line::vrabat, 0}, {&Line::rabat, 0}}},
      {"discount GLRV: the % stays, delivery is what the sale leaves", "GLRV", lei, discounted("", 3, 40, 50, 10),
       Typed::kSale, {{&Line::vvin, 150}, {&Line::vrabat, 15}, {&Line::vliv, 135}, {&Line::puliv, 45},
                      {&Line::rabat, 10}}},
      {"quantity: values and discount", "LRV", lei, line(4, 50, 80, 100), Typed::kQuantity,
       {{&Line::vliv, 320}, {&Line::vvin, 400}, {&Line::vrabat, 80}, {&Line::rabat, 20}}},
      {"quantity in AV: discount over the delivery value", "AV", lei, line(2, 50, 100, 110), Typed::kQuantity,
       {{&Line::vrabat, 20}, {&Line::rabat, 10}}},
      {"quantity: currency value", "E", doc(true, false, "EUR", 5), [] {
         // Quantity 3 at 2.5 currency units and 10 lei gives vdol 7.5 and vliv 30.
         Line l = line(3, 0, 10, 10);
         l.pudol = 2.5;
         return l;
       }(), Typed::kQuantity, {{&Line::vdol, 7.5}, {&Line::vliv, 30}}},
  };
  // Each case works on a copy of its start line, so no case sees another's results.
  for (const Case& c : cases) {
    Line l = c.start;
    recompute(l, pricing_of(c.layout), c.d, c.typed);
    expect_values(l, c.expect, c.what);
  }
}

// With no reference price, puadliv is still 10 - 0 = 10 but both markup percentages stay 0 rather
// than dividing by zero; the LRV discount is taken over the sale: 2 x (12 - 10) = 4, and 2 / 12 =
// 16.67 %.
TEST(IssuePricing, DerivedValuesWithoutAReferencePriceAreZero) {
  Line l = line(2, 0, 10, 12);
  derive(l, pricing_of("LRV"));
  expect_values(l, {{&Line::puadliv, 10}, {&Line::adliv, 0}, {&Line::advin, 0}, {&Line::puicm, 2},
                    {&Line::vrabat, 4}, {&Line::rabat, 16.67}}, "no reference");
  Line empty;
  // An empty line in AV sells nothing, and the discount percentage stays 0.
  derive(empty, pricing_of("AV"));
  expect_values(empty, {{&Line::rabat, 0}}, "nothing sold");
}

TEST(IssuePricing, ChosenVatTypeRebuildsTheSalePrice) {
  const std::pair<bool, Expect> cases[] = {
      {false, {{&Line::tvan, 9}, {&Line::icm, 9}, {&Line::puicm, 0.9}, {&Line::puvin, 10.9}, {&Line::vvin, 21.8}}},
      {true, {{&Line::tvan, 9}, {&Line::icm, 0}, {&Line::puicm, 0}, {&Line::puvin, 10}}},
  };
  // Every case starts from the same line at rate 19, so the new rate's effect shows against the
  // old sale price 11.9.
  for (const auto& [exempt, expect] : cases) {
    Line l = line(2, 8, 10, 11.9, 19);
    vat_type_chosen(l, doc(true, exempt, "", 0), 9);
    expect_values(l, expect, exempt ? "exempt" : "taxed");
  }
}

}  // namespace
}  // namespace vd::facr
