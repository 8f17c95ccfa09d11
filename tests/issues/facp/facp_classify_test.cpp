// The sales journal's classification of a document's lines by VAT type
// and list-code letters, of a document without lines, and its checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "issues/facp/facp.h"

namespace vd::facp {
namespace {

// Standard rate 21 and reduced rate 11, as the cases without lines show: 210 of VAT on a base of
// 1000 is 21 %, and 1.10 on 10 is 11 %.
const vatj::Rates kRates{21, 11};

// Every line is of article ART1, which is why each expected line error reads "lotul:ART1". The
// rate defaults to 0 and is passed only for the unknown type X1.
JurLine line(const char* type, double base, double vat, double rate = 0) { return {type, "ART1", base, vat, rate}; }

// Every document is FACT 000001, which starts each expected message. The letters after F1 in the
// list code ('a', 'b', 's') pick the columns.
JurDoc doc(const char* codl, double total, double vat, std::vector<JurLine> lines, bool currency = false) {
  return {"FACT 000001", codl, currency, total, vat, std::move(lines)};
}

// The fields start at zero, so a case's braces set only the leading fields, in declaration order:
// {0, 50} puts 50 in exempt_noded, and {0, 0, 100, 21} fills the standard columns.
struct Want {
  double exempt_ded = 0, exempt_noded = 0, base_s = 0, vat_s = 0, base_r = 0, vat_r = 0, base_a = 0, vat_a = 0,
         base_c1 = 0, vat_later = 0;
};

struct Case {
  const char* name;
  JurDoc d;
  Want want;
  // The messages the report callback should receive, in the order they are reported.
  std::vector<std::string> errors;
};

// In the VAT check case the line gives 100 + 21 = 121 against a total of 132, and the 11 left over
// lands in base_c1. With 'b' the 21 of VAT is counted both in vat_s and in vat_later.
TEST(FacJournalClassify, LinesGoToTheirColumns) {
  const std::vector<Case> cases = {
      {"standard and reduced lines",
       doc("F1", 232, 32, {line("AS ", 100, 21), line("AR ", 100, 11)}),
       {0, 0, 100, 21, 100, 11},
       {}},
      {"VAT on collection ('b')", doc("F1b", 121, 21, {line("AS ", 100, 21)}), {0, 0, 100, 21, 0, 0, 0, 0, 0, 21}, {}},
      {"'a' in the list code", doc("F1a", 121, 21, {line("AS ", 100, 21)}), {0, 0, 0, 0, 0, 0, 100, 21}, {}},
      {"exempt and non-taxable types",
       doc("F1", 60, 0, {line("C3 ", 10, 0), line("C2 ", 20, 0), line("C1 ", 5, 0), line("B  ", 25, 0)}),
       {45, 10, 0, 0, 0, 0, 0, 0, 5},
       {}},
      {"special regime types with 's'",
       doc("F1s", 60, 0, {line("B3 ", 10, 0), line("B1 ", 20, 0), line("BR ", 30, 0)}),
       {30, 30},
       {}},
      {"an unknown type is listed by its rate and reported",
       doc("F1", 121, 21, {line("X1 ", 100, 21, 21)}),
       {0, 0, 100, 21},
       {"FACT 000001 lotul:ART1 pozitia TVA X1  eronata"}},
      {"an unknown type at rate 0 on a currency document",
       doc("F1", 100, 0, {line("X1 ", 100, 0, 0)}, true),
       {100},
       {"FACT 000001 lotul:ART1 pozitia TVA X1  eronata"}},
      {"lines' VAT against the document's",
       doc("F1", 132, 32, {line("AS ", 100, 21)}),
       {0, 0, 100, 21, 0, 0, 0, 0, 11},
       {"FACT 000001 TVA/doc: 32.00 # suma TVA/rinduri: 21.00", "FACT 000001 total doc: 132.00 # baze+TVA: 121.00"}},
      // Without lines: a small document at the reduced rate is reduced.
      {"no lines, small base at the reduced rate", doc("F1", 11.10, 1.10, {}), {0, 0, 0, 0, 10, 1.10}, {}},
      {"no lines, standard rate", doc("F1", 1210, 210, {}), {0, 0, 1000, 210}, {}},
      {"no lines, no VAT", doc("F1", 50, 0, {}), {0, 50}, {}},
      {"no lines, VAT fitting no rate",
       doc("F1", 130, 30, {}),
       {0, 0, 100, 30},
       {"FACT 000001 fara rinduri: diferenta semnificativa baza/val.TVA"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> errors;
    // The callback collects every message classify reports, so the whole list and its order are
    // compared at the end.
    const JurSums s =
        classify(c.d, kRates, vatj::kDefaultTolerancePercent, [&errors](const std::string& e) { errors.push_back(e); });
    // In every case total is the document's own total, whatever its lines add up to.
    EXPECT_DOUBLE_EQ(s.total, c.d.total);
    EXPECT_DOUBLE_EQ(s.exempt_ded, c.want.exempt_ded);
    EXPECT_DOUBLE_EQ(s.exempt_noded, c.want.exempt_noded);
    EXPECT_DOUBLE_EQ(s.base_s, c.want.base_s);
    EXPECT_DOUBLE_EQ(s.vat_s, c.want.vat_s);
    EXPECT_DOUBLE_EQ(s.base_r, c.want.base_r);
    EXPECT_DOUBLE_EQ(s.vat_r, c.want.vat_r);
    EXPECT_DOUBLE_EQ(s.base_a, c.want.base_a);
    EXPECT_DOUBLE_EQ(s.vat_a, c.want.vat_a);
    EXPECT_DOUBLE_EQ(s.base_c1, c.want.base_c1);
    EXPECT_DOUBLE_EQ(s.vat_later, c.want.vat_later);
    EXPECT_EQ(errors, c.errors);
  }
}

}  // namespace
}  // namespace vd::facp
