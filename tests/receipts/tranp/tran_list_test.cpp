// The receipt list and the unpaid and overdue supplier documents of the
// demo company, now and at a date with payments before and after it.
#include "framework/data/netlib.h"
#include "reference/pattern/refpattern_internal.h"
#include "tests/receipts/tranp/tranp_fixture.h"

namespace vdtest {
namespace {

using xb::Value;

class TranListing : public ListingTest {
 protected:
  // Payments of the first receipt's supplier document: 100 on the 10th
  // and 50 on the 18th; an unvalidated one is not counted.
  void pay_first_receipt() {
    auto payment = [](int d, double amount, const char* state) {
      return vdinit::Record{
          {"NRJUR", Value("MIC  ")},   {"NRFILA", Value("300009")},     {"DATA", Value(day(2030, 1, d))},
          {"TIPIP", Value("P")},       {"TIPDOC", Value("PLN  ")},      {"NRDOC", Value("9")},
          {"NRFAC", Value("300001")},  {"TIPFACT", Value("F")},         {"TIPPART", Value("F")},
          {"PARTENER", Value("1002")}, {"SUMA", Value::num(amount, 2)}, {"SUMAFAC", Value::num(amount, 2)},
          {"STARE", Value(state)}};
    };
    add(vd::schema::inc(), {payment(10, 100, "V  "), payment(18, 50, "V  "), payment(12, 70, "   ")});
  }
  void check(const std::string& got, const char* golden) {
    EXPECT_EQ(visible(got), visible(vd::test::golden_in("receipts", golden, got)));
  }
};

TEST_F(TranListing, TheReceiptListMatchesItsGoldenText) { check(print("TRAN_PRINT()", "TRAN"), "tran_print_demo.lst"); }

TEST_F(TranListing, UnpaidDocumentsNowAndAtADate) {
  pay_first_receipt();
  change(vd::schema::tran(), {{"NRTRAN", Value("300001")}}, {{"PLA", Value::num(150, 2)}});
  const std::string now = print("TRAN_PRPLA(.T.)", "FACNEPLA", {"Enter"});
  check(now, "tran_prpla_now.lst");
  EXPECT_NE(now.find("Facturi primite in lei si neplatite"), std::string::npos);
  EXPECT_NE(now.find("327.30"), std::string::npos) << "477.30 less the 150 the receipt says it paid";
  // At the 15th only the payment of the 10th counts; the one of the 18th
  // is a later payment, and the receipt's own 150 agrees with both.
  const std::string at = print("TRAN_PRPLA(.T.)", "FACNEPLA", {"\"150130\" Enter"});
  check(at, "tran_prpla_at_date.lst");
  EXPECT_NE(at.find("si neplatite pina la 15/01/2030"), std::string::npos);
  EXPECT_NE(at.find("377.30"), std::string::npos);
  change(vd::schema::tran(), {{"NRTRAN", Value("300001")}}, {{"PLA", Value::num(0, 2)}});
  EXPECT_NE(print("TRAN_PRPLA(.T.)", "FACNEPLA", {"\"150130\" Enter"}).find(" ! "), std::string::npos)
      << "the receipt's paid amount disagrees with its payments";
}

// In partner order the rows are grouped by supplier, with a total for a
// supplier of more than one document; the partner column is left out.
TEST_F(TranListing, GroupedBySupplierInPartnerOrder) {
  pay_first_receipt();
  ASSERT_TRUE(vd::H_USEALIAS("tran", Value(), "S"));
  ASSERT_TRUE(vd::ref::detail::table_of("tran")->set_order(3).ok());
  const std::string got = print("TRAN_PRPLA(.T.)", "FACNEPLA", {"\"150130\" Enter"});
  check(got, "tran_prpla_grouped.lst");
  EXPECT_NE(got.find("Furnizor: F-1002-BETA IMPEX SA-Cluj-Napoca"), std::string::npos) << visible(got);
  EXPECT_NE(got.find("Total furnizor:"), std::string::npos);
  EXPECT_EQ(got.find("BETA IMPEX SA Cluj-Napoca"), std::string::npos) << "no partner column";
}

TEST_F(TranListing, UnpaidDocumentsInCurrency) {
  check(print("TRAN_PRPLA(.F.)", "FACNEPLA", {"Enter"}), "tran_prpla_currency.lst");
}

TEST_F(TranListing, OverdueDocumentsSpreadOverTheAgeingIntervals) {
  pay_first_receipt();
  const std::string got = print("TRAN_PRSCAD(.T.)", "FACNEPLA", {"\"31032030\"", "\"1\" Enter"});
  check(got, "tran_prscad.lst");
  EXPECT_NE(got.find("zile"), std::string::npos);
  EXPECT_NE(got.find("327.30"), std::string::npos);
  // In currency the import's 400 EUR, 56 days late, with the revaluation
  // rate of the month's last day (none in the demo: the difference is the
  // whole lei amount).
  const std::string currency = print("TRAN_PRSCAD(.F.)", "FACNEPLA", {"\"31032030\"", "\"1\" Enter"});
  EXPECT_NE(currency.find("Facturi primite in valuta si neplatite la scadenta pina la 31/03/2030"), std::string::npos);
  EXPECT_NE(currency.find("Curs reev"), std::string::npos) << visible(currency);
  EXPECT_NE(currency.find("I00001"), std::string::npos) << tail();
  EXPECT_EQ(currency.find("300001"), std::string::npos);
}

// A new user's first user list: the demo's receipts by journal, the first
// form "Liste utilizator" offers, printed with a total per journal; the issues' prefix has no form in the demo and offers none.
TEST_F(TranListing, UserReportFormsPrintTheChosenForm) {
  const std::string got = print("TRAN_REPO()", "TRANU", {"Enter"});
  EXPECT_NE(got.find("Receptii pe jurnale"), std::string::npos) << visible(got);
  EXPECT_NE(got.find("Jurnal MRF"), std::string::npos) << visible(got);
  EXPECT_NE(got.find("Subtotal:"), std::string::npos) << visible(got);
  EXPECT_NE(got.find("Total:"), std::string::npos) << visible(got);
  EXPECT_TRUE(run("FAC_REPO()", {}).logical());
  EXPECT_FALSE(saw("nu este disponibila")) << tail();
  EXPECT_TRUE(run("FAC_IES()", {}).logical());
}

}  // namespace
}  // namespace vdtest
