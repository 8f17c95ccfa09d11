// The partner totals of a statement, and the phone numbers they show.
#include "tests/vdremt/statements/statement_fixture.h"

namespace vdtest {
namespace {

class StatementTotals : public StatementTest {
 protected:
  // Firm 9001 is filled in completely; 9004 and 9005 share fiscal code RO 888 with types C and P,
  // and 9005 has an unknown locality and a six-digit phone, which drive the choice and phone
  // checks below.
  void firms() {
    add(vd::schema::firm(),
        {{{"COD", Value("9001")},       {"INITIALE", Value("GAMA SRL")},     {"TIP", Value("C")},
          {"DENUM", Value("Gama Societate")}, {"COD1", Value("RO 555")},     {"COD2", Value("J40/1/2000")},
          {"CODPOSTAL", Value("010011")}, {"LOCALITATE", Value("Bucuresti")}, {"ADRS1", Value("Str. A   ")},
          {"ADRS2", Value("nr. 1")},      {"ADRP1", Value("CP 5")},           {"TEL1", Value("123-45.67")},
          {"TEL2", Value("0721 123 456")}, {"FAX", Value("12.34.56")},        {"TELEX", Value("tx")}},
         {{"COD", Value("9002")}, {"INITIALE", Value("OMEGA SA")}, {"COD1", Value("777")}},
         {{"COD", Value("9004")}, {"INITIALE", Value("ZETA C")}, {"TIP", Value("C")}, {"COD1", Value("RO 888")}},
         {{"COD", Value("9005")}, {"INITIALE", Value("ZETA P")}, {"TIP", Value("P")}, {"COD1", Value("RO 888")},
          {"LOCALITATE", Value("Nicaieri")}, {"TEL1", Value("123456")}}});
  }
  // Keeps only the total rows, those whose kind 0 is C, in natural order.
  std::vector<std::string> totals() {
    std::vector<std::string> out;
    for (const std::string& r : rows({"0", "122", "11", "110", "12", "121", "1221", "E1", "E5A", "E5B"}))
      if (r.rfind("0=C", 0) == 0) out.push_back(r);
    return out;
  }
};

// A document row whose value goes into E1 and E5A and whose half goes into E5B; merged sets X1 and
// fiscal_as_stored sets 1221.
Row document(const char* fiscal, const char* code, const char* name, double value, const char* merged = " ",
             const char* fiscal_as_stored = "") {
  return srow("C1", {{"0", Value("F")},          {"122", Value(fiscal)}, {"11", Value(code)},
                     {"12", Value(name)},        {"X1", Value(merged)},  {"1221", Value(fiscal_as_stored)},
                     {"E1", money(value)},         {"E5A", money(value)},    {"E5B", money(value / 2)}});
}

// A total row with E1 1, a sum that the recomputation must replace.
Row total(const char* fiscal, const char* merged) {
  return srow("C1", {{"0", Value("C")}, {"122", Value(fiscal)}, {"X1", Value(merged)}, {"E1", money(1)}});
}

TEST_F(StatementTotals, OneTotalRowPerFiscalCodeWithThePartnersIdentification) {
  firms();
  // Code 555 has two own documents (100 + 50 = 150), a merged total (X1 D) and an own one; 777 is
  // only merged; P- has no fiscal code; 888 comes under partners 9003 and 9004.
  statement("C1", {document("555", "9001", "GAMA", 100, " ", "RO 555"), total("555", "D"),
                   document("555", "9001", "GAMA SRL", 50), total("555", " "),
                   document("777", "%", "OMEGA", 30, "D", "777"), document("", "P-", "PERS", 5),
                   document("888", "9003", "ZETA", 8, " ", "RO 888"), document("888", "9004", "ZETA", 2)});
  then_afresh({});
  EXPECT_TRUE(eval("PREL_FISAT()").logical());
  EXPECT_EQ(totals(),
            (std::vector<std::string>{
                // the merged total row stays, the own one with the same code goes
                "0=C 122=555 11=9001 110=2.00 12=GAMA SRL 121=Gama Societate 1221=RO 555 E1=150.00 E5A=150.00 E5B=75.00",
                "0=C 122= 11=P- 110=1.00 12= 121=Altele 1221= E1=5.00 E5A=5.00 E5B=2.50",
                // only merged rows: totals, no partner from the firms
                "0=C 122=777 11=% 110=1.00 12= 121= 1221= E1=30.00 E5A=30.00 E5B=15.00",
                // codes differ: the firm of type P with the RO fiscal code
                "0=C 122=888 11= 110=1.00 12=ZETA P 121=ZETA P 1221=RO 888 E1=10.00 E5A=10.00 E5B=5.00"}));
  // The new total rows are appended after the documents, and 121 and 1221 are also written into
  // the document rows; the merged 777 document keeps its 1221 but gets no 121.
  EXPECT_EQ(rows({"0", "121", "1221"}),
            (std::vector<std::string>{"0=F 121=Gama Societate 1221=RO 555", "0=C 121=Gama Societate 1221=RO 555",
                                      "0=F 121=Gama Societate 1221=RO 555", "0=F 121= 1221=777",
                                      "0=F 121=Altele 1221=", "0=F 121=ZETA P 1221=RO 888",
                                      "0=F 121=ZETA P 1221=RO 888", "0=C 121=Altele 1221=",
                                      "0=C 121= 1221=", "0=C 121=ZETA P 1221=RO 888"}));
  // Index 1 is the kept 555 total: 123-45.67 becomes 0211234567 and fax 12.34.56 becomes 021123456
  // with the locality's prefix, the mobile number stays, and the address joins the trimmed ADRS1
  // and ADRS2.
  EXPECT_EQ(rows({"0", "123", "131", "132", "133", "141", "142", "151", "152", "153", "154"})[1],
            "0=C 123=J40/1/2000 131=010011 132=Bucuresti 133=Bucuresti 141=Str. A nr. 1 142=CP 5 "
            "151=0211234567 152=0721 123 456 153=021123456 154=tx");
  // A locality that is not known gives no prefix and no county.
  EXPECT_EQ(rows({"0", "133", "151"}).back(), "0=C 133= 151=123456");
}

TEST_F(StatementTotals, TotalsAgainReplaceTheSumsWithoutAddingRows) {
  firms();
  statement("C1", {document("555", "9001", "GAMA", 100)});
  ASSERT_TRUE(eval("PREL_FISAT()").logical());
  // The second run must give 100 again, not 200, and must add no second total row.
  ASSERT_TRUE(eval("PREL_FISAT()").logical());
  EXPECT_EQ(totals(), std::vector<std::string>{"0=C 122=555 11=9001 110=1.00 12=GAMA SRL 121=Gama Societate "
                                               "1221=RO 555 E1=100.00 E5A=100.00 E5B=50.00"});
}

// A statement this station may only read cannot take its total rows: the
// sums already there are not left half computed.
TEST_F(StatementTotals, TotalsThatCannotBeWrittenAreAbandoned) {
  firms();
  statement("C1", {document("555", "9001", "GAMA", 100)});
  // Reopening the statement with SR, after closing the work area, leaves the station unable to
  // write the total rows.
  ASSERT_TRUE(vd::nl::areas().close(vd::sal::X_FIL()).ok());
  ASSERT_TRUE(vd::H_USEALIAS("c1", Value(), "SR"));
  then_afresh({});
  EXPECT_FALSE(eval("PREL_FISAT()").logical());
  EXPECT_NE(seen_.find("Calcul total nereusita !"), std::string::npos);
  // No total row exists afterwards, so nothing was half written.
  EXPECT_TRUE(totals().empty());
}

TEST(StatementPhones, LocalNumbersOfAKnownLocalityGetItsPrefix) {
  struct Case {
    const char* stored;
    const char* prefix;
    bool known;
    const char* shown;
  };
  // A number is prefixed only when its digits and the prefix make ten: 7 digits after 021, or 6
  // after 0264; the result keeps as many trailing blanks as the prefix, and 5 or 8 digits stay as
  // stored.
  const Case cases[] = {
      {"123-45.67", "021  ", true, "0211234567  "},  // 7 characters left
      {"12 34 56", "0264 ", true, "0264123456 "},    // 6
      {"12345", "021  ", true, "12345"},             // too short: as stored
      {"12345678", "021  ", true, "12345678"},       // too long
      {"0721 123 456", "021  ", true, "0721 123 456"},
      {"1234567", "021  ", false, "1234567"},        // locality unknown
      {"1234567", "", true, "1234567"},              // locality without prefix
      {"", "021  ", true, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(vd::vdremt::phone_with_prefix(c.stored, c.prefix, c.known), c.shown) << c.stored << "/" << c.prefix;
}

}  // namespace
}  // namespace vdtest
