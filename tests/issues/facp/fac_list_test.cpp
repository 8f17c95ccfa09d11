// The invoice list, the uncollected and overdue invoices and the sales VAT
// journal of the demo company, its invoices validated for journal 1.
#include "framework/data/netlib.h"
#include "issues/fac/fac_schema.h"
#include "reference/pattern/refpattern_internal.h"
#include "tests/receipts/tranp/tranp_fixture.h"

namespace vdtest {
namespace {

using xb::Value;

class FacListing : public ListingTest {
 protected:
  void SetUp() override {
    ListingTest::SetUp();
    for (const char* number : {"000001", "000002", "000003"})
      change(vd::schema::fac(), {{"TIP", Value("FACT")}, {"NRFAC", Value(number)}},
             {{"STARE", Value("V  ")}, {"CODL", Value("F1")}});
  }
  void check(const std::string& got, const char* golden) {
    EXPECT_EQ(visible(got), visible(vd::test::golden_in("issues", golden, got)));
  }
  // Collections of invoice 000001: 30 on the 12th and 20 on the 25th.
  void collect_first_invoice() {
    auto collection = [](int d, double amount) {
      return vdinit::Record{
          {"NRJUR", Value("MIC  ")},   {"NRFILA", Value("300009")},     {"DATA", Value(day(2030, 1, d))},
          {"TIPIP", Value("I")},       {"TIPDOC", Value("INCN ")},      {"NRDOC", Value("9")},
          {"NRFAC", Value("000001")},  {"TIPFACT", Value(" ")},         {"TIPPART", Value("F")},
          {"PARTENER", Value("1001")}, {"SUMA", Value::num(amount, 2)}, {"SUMAFAC", Value::num(amount, 2)},
          {"STARE", Value("V  ")}};
    };
    add(vd::schema::inc(), {collection(12, 30), collection(25, 20)});
  }
};

TEST_F(FacListing, TheSalesJournalMatchesItsGoldenText) {
  const std::string got = print("FAC_PRJUR('1')", "JRNVINZ1");
  check(got, "fac_prjur_demo.lst");
  EXPECT_NE(got.find("JURNAL PENTRU VINZARI"), std::string::npos);
  EXPECT_NE(got.find("luna: ianuarie 2030"), std::string::npos);
  EXPECT_EQ(got.find("000001 "), got.rfind("000001 ")) << "the unvalidated return is not listed";
}

// A line of an unknown VAT type: listed by its rate, and reported.
TEST_F(FacListing, AnUnknownVatTypeIsListedByItsRateAndReported) {
  change(vd::schema::facr(), {{"TIP", Value("FACT")}, {"NRFAC", Value("000002")}, {"CODMAT", Value("BIRO002")}},
         {{"TVAPOZ", Value("X1 ")}});
  const std::string got = print("FAC_PRJUR('1')", "JRNVINZ1", {}, {"Enter"});
  EXPECT_TRUE(saw("FACT 000002 lotul:BIRO002 pozitia TVA X1  eronata")) << tail();
  EXPECT_NE(got.find("60.00"), std::string::npos) << visible(got);
}

// With PERIOADA "T" the quarter; without LATIME_A4 "DA" the wide layout,
// whose number column adds the special-regime series and number.
TEST_F(FacListing, AQuarterlyJournalCoversTheWorkingMonthsQuarter) {
  parameters("JURNAL_VINZARI", "PERIOADA = \"T\"\r\nLATIME_A4 = \"NU\"");
  const std::string got = print("FAC_PRJUR('1')", "JRNVINZ1");
  EXPECT_NE(got.find("trimestrul: ianuarie-martie 2030"), std::string::npos) << visible(got);
  EXPECT_NE(got.find("000001/ALF-000000000001"), std::string::npos) << visible(got);
}

// Journal 2, the bordereau of deliveries without invoices, has a layout of
// its own: type, number, date and explanation, then the two rates.
TEST_F(FacListing, TheBordereauLayoutOfJournalTwo) {
  change(vd::schema::fac(), {{"TIP", Value("FACT")}, {"NRFAC", Value("000001")}}, {{"CODL", Value("F2")}});
  const std::string got = print("FAC_PRJUR('2')", "JRNVINZ2");
  EXPECT_NE(got.find("Borderou cuprinzind livrari si/sau prestatii pentru care nu se emite factura fiscala"),
            std::string::npos)
      << visible(got);
  EXPECT_NE(got.find("Explicatii"), std::string::npos);
  EXPECT_NE(got.find("Marfa circula pe raspunderea"), std::string::npos) << visible(got);
  EXPECT_EQ(got.find("000002"), std::string::npos);
}

TEST_F(FacListing, TheInvoiceListMatchesItsGoldenText) { check(print("FAC_PRINT()", "FAC"), "fac_print_demo.lst"); }

// At the 20th the collection of the 12th counts and that of the 25th is a
// later one; the invoice's stored collected amount disagrees: "!".
TEST_F(FacListing, UncollectedInvoicesAtADate) {
  collect_first_invoice();
  const std::string got = print("FAC_PRNEINC(.T.)", "FACNEINC", {"\"200130\" Enter"});
  check(got, "fac_prneinc_at_date.lst");
  EXPECT_NE(got.find("si neincasate pina la 20/01/2030"), std::string::npos);
  EXPECT_NE(got.find(" ! "), std::string::npos);
  EXPECT_NE(got.find("20.00"), std::string::npos);
}

// In client order the invoices are grouped by client; a client of one
// invoice gets no total of its own.
TEST_F(FacListing, UncollectedInvoicesGroupedByClient) {
  ASSERT_TRUE(vd::H_USEALIAS("fac", Value(), "S"));
  ASSERT_TRUE(vd::ref::detail::table_of("fac")->set_order(3).ok());
  const std::string got = print("FAC_PRNEINC(.T.)", "FACNEINC", {"Enter"});
  check(got, "fac_prneinc_grouped.lst");
  EXPECT_NE(got.find("Client: F-1001-ALFA COM SRL-Bucuresti"), std::string::npos) << visible(got);
  EXPECT_EQ(got.find("Total client:"), std::string::npos);
}

TEST_F(FacListing, OverdueInvoicesSpreadOverTheAgeingIntervals) {
  collect_first_invoice();
  check(print("FAC_PRSCAD(.T.)", "FAC_SCAD", {"\"31032030\"", "\"1\" Enter"}), "fac_prscad.lst");
}

// The demo's road to the sales journal: an invoice validated through its
// browse gets the digit 1 from the demo's validation script and is listed
// in journal 1; the others, not validated, are not.
class DemoSalesJournal : public ListingTest {};

TEST_F(DemoSalesJournal, AnInvoiceValidatedInTheBrowseIsInJournalOne) {
  run("OP_FAC()", {"Up Up", "Right Right Enter", "Ctrl-W", "Ctrl-W", "Enter", "Enter", "Ctrl-W", "\"D\"", "Esc"});
  ASSERT_TRUE(saw("Validare finala")) << tail();
  Row doc;
  for (Row& r : stored(dir_, vd::schema::fac()))
    if (text_of(r, "TIP") + text_of(r, "NRFAC") == "FACT 000002") doc = std::move(r);
  EXPECT_EQ(text_of(doc, "CODL"), "F1   ");
  const std::string got = print("FAC_PRJUR('1')", "JRNVINZ1");
  EXPECT_NE(got.find("000002 BETA IMPEX SA"), std::string::npos) << visible(got);
  EXPECT_NE(got.find("561.11"), std::string::npos);
  EXPECT_EQ(got.find("000001 ALFA COM SRL"), std::string::npos);
}

}  // namespace
}  // namespace vdtest
