// The purchase journal's allocation of a document over its VAT columns,
// the rule that matches a VAT amount to a rate, and the journal's period.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "receipts/tranp/tranp.h"
#include "receipts/tranp/vat_journal.h"

namespace vd::tranp {
namespace {

// Standard rate 19, reduced rate 9, the rates every case here is checked against.
const vatj::Rates kRates{19, 9};

struct Case {
  const char* name;
  CoteInput in;
  CoteRow want;
  std::vector<std::string> errors;
};

// The receipt is always 250001, which is why it appears in every expected error text. The list
// code is F1 unless given.
CoteInput doc(char part, double total, double base, double vat, const char* codl = "F1") {
  CoteInput in;
  in.part = part, in.total = total, in.base = base, in.vat = vat, in.receipt = "250001", in.codl = codl;
  return in;
}

// The lots' exempt, reduced and standard bases, with the fourth member set true.
CoteInput with_lots(CoteInput in, double exempt, double reduced, double standard) {
  in.lots = {exempt, reduced, standard, true};
  return in;
}

TEST(TranCoteCalc, AllocatesEachKindOfDocument) {
  // The same input as "customs document split by the lots' weights", plus customs_goods. The
  // columns stay the same, but the total becomes 2000 + 280 = 2280 instead of the document's 500.
  CoteInput customs_goods = with_lots(doc('V', 500, 2000, 280), 0, 1000, 1000);
  customs_goods.customs_goods = true;
  // With lots of 100 at 9% and 200 at 19%, the VAT comes to 9 + 38 = 47, matching the document.
  // Lots of 100 and 150 make 250 against a base of 300, so each is scaled by 1.2 to 120 and 180.
  // The document's 47 of VAT is then split in the lots' VAT proportion, 28.5 : 9 out of 37.5,
  // giving 35.72 and 11.28. For "F1-", the 18.18 is taken at 19%, a base of 95.68, and the exempt
  // column is 200 − 95.68 − 18.18 = 86.14.
  const std::vector<Case> cases = {
      {"domestic receipt at the standard rate", doc('F', 119, 100, 19), {119, 0, 100, 19, 0, 0}, {}},
      {"no VAT: all exempt", doc('F', 250, 250, 0), {250, 250, 0, 0, 0, 0}, {}},
      // 0.90 is 9% of 10: a small base at the reduced rate stays reduced.
      {"small base at the reduced rate", doc('C', 10.90, 10, 0.90), {10.90, 0, 0, 0, 10, 0.90}, {}},
      {"small base at the reduced rate without lots", doc('F', 54.50, 50, 4.50), {54.50, 0, 0, 0, 50, 4.50}, {}},
      {"list code with '-': the VAT at the standard rate",
       doc('C', 200, 181.82, 18.18, "F1-"),
       {200, 86.14, 95.68, 18.18, 0, 0},
       {}},
      {"VAT that fits no rate",
       doc('C', 130, 100, 30),
       {130, 0, 100, 30, 0, 0},
       {"Receptia:250001 fara rinduri: dif.semnificativa la baza/val.TVA"}},
      {"supplier document over lots of both rates",
       with_lots(doc('F', 347, 300, 47), 0, 100, 200),
       {347, 0, 200, 38, 100, 9},
       {}},
      {"supplier document with exempt lots",
       with_lots(doc('F', 319, 300, 19), 200, 0, 100),
       {319, 200, 100, 19, 0, 0},
       {}},
      {"lots that do not make the base",
       with_lots(doc('F', 347, 300, 47), 0, 100, 150),
       {347, 0, 180, 35.72, 120, 11.28},
       {"Receptia:250001 baza/doc: 300.00 # suma baze/rinduri: 250.00",
        "Receptia:250001 TVA/doc: 47.00 # suma TVA/rinduri: 37.50"}},
      {"customs document split by the lots' weights",
       with_lots(doc('V', 500, 2000, 280), 0, 1000, 1000),
       {500, 0, 1000, 190, 1000, 90},
       {}},
      {"customs row carrying the goods", customs_goods, {2280, 0, 1000, 190, 1000, 90}, {}},
      {"'a' in the list code leaves the rate columns empty",
       doc('F', 119, 100, 19, "F1a"),
       {119, 0, 100, 19, 0, 0, true},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> errors;
    // The callback collects each reported error in order, so both their texts and their order are
    // compared.
    const CoteRow r = cote_calc(c.in, kRates, vatj::kDefaultTolerancePercent,
                                [&errors](const std::string& e) { errors.push_back(e); });
    // EXPECT_DOUBLE_EQ allows only a few ULPs, so each column must come out at the rounded value
    // itself.
    EXPECT_DOUBLE_EQ(r.total, c.want.total);
    EXPECT_DOUBLE_EQ(r.exempt, c.want.exempt);
    EXPECT_DOUBLE_EQ(r.base_s, c.want.base_s);
    EXPECT_DOUBLE_EQ(r.vat_s, c.want.vat_s);
    EXPECT_DOUBLE_EQ(r.base_r, c.want.base_r);
    EXPECT_DOUBLE_EQ(r.vat_r, c.want.vat_r);
    EXPECT_EQ(r.blank_rates, c.want.blank_rates);
    EXPECT_EQ(errors, c.errors);
  }
}

// The tolerance is a share of the base: 1% by default, so a VAT 0.5 lei
// off on a base of 100 fits while 2 lei off does not, and a large
// document's rounding fits too.
TEST(VatJournalRule, MatchesTheVatRelativeToTheBase) {
  // The tolerance is pct percent of the base. On 100 at 19% that is 19 ± 1, so 19.5 fits and 21
  // does not. On 10, 0.9 is 1.0 off the 1.9 of 19% but exactly 9%. On 100000 at 19%, 19500 is
  // within the 1000 allowed while 20100 is 1100 off. At 5%, 22 is 3 off 19, inside 5.
  const struct {
    double base, vat, rate, pct;
    bool fits;
  } cases[] = {
      {100, 19, 19, 1, true},        {100, 19.5, 19, 1, true},  {100, 21, 19, 1, false},
      {10, 0.9, 19, 1, false},       {10, 0.9, 9, 1, true},     {100000, 19500, 19, 1, true},
      {100000, 20100, 19, 1, false}, {0.10, 0.02, 19, 1, true}, {100, 22, 19, 5, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(vatj::fits(c.base, c.vat, c.rate, c.pct), c.fits) << c.base << " " << c.vat << " " << c.rate;
  // The percentage is taken from a number or from numeric text.
  EXPECT_DOUBLE_EQ(vatj::tolerance_percent(xb::Value::num(2)), 2);
  EXPECT_DOUBLE_EQ(vatj::tolerance_percent(xb::Value("0.5")), 0.5);
  // An amount of lei kept from an older setting, or nonsense: the default.
  for (const xb::Value& v : {xb::Value::num(100), xb::Value::num(0), xb::Value::num(-1), xb::Value("x"), xb::Value()})
    EXPECT_DOUBLE_EQ(vatj::tolerance_percent(v), vatj::kDefaultTolerancePercent);
}

TEST(VatJournalPeriod, MonthOrCalendarQuarter) {
  // A month period runs from the 1st to the last day of that month. Its line names the month and
  // year, and last_month is the month as "YYYY.MM".
  const vatj::Period month = vatj::journal_period(xb::Date::from_ymd(2030, 5, 1), false);
  EXPECT_EQ(month.first, xb::Date::from_ymd(2030, 5, 1));
  EXPECT_EQ(month.last, xb::Date::from_ymd(2030, 5, 31));
  EXPECT_EQ(month.line, "luna: mai 2030");
  EXPECT_EQ(month.last_month, "2030.05");
  // With a quarter asked, May gives April 1 to June 30. last_month is then the quarter's last
  // month.
  const vatj::Period quarter = vatj::journal_period(xb::Date::from_ymd(2030, 5, 1), true);
  EXPECT_EQ(quarter.first, xb::Date::from_ymd(2030, 4, 1));
  EXPECT_EQ(quarter.last, xb::Date::from_ymd(2030, 6, 30));
  EXPECT_EQ(quarter.line, "trimestrul: aprilie-iunie 2030");
  EXPECT_EQ(quarter.last_month, "2030.06");
  // December falls in the quarter that starts on October 1.
  EXPECT_EQ(vatj::journal_period(xb::Date::from_ymd(2030, 12, 1), true).first, xb::Date::from_ymd(2030, 10, 1));
}

}  // namespace
}  // namespace vd::tranp
