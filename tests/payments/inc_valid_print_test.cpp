// The printed cash document, the posting of validated cash documents and
// the sums of validated documents the templates call.
#include "documents/functions.h"
#include "framework/data/catalog.h"
#include "tests/issues/fac/fac_print_fixture.h"
#include "tests/payments/inc_valid_fixture.h"

namespace vd::incvalidtest {
namespace {

TEST_F(IncValidTest, TheDocumentsTextComesFromItsTypesTemplate) {
  start();
  ASSERT_TRUE(stand_on("C1"));
  rt().make_public("LOK");
  rt().assign("LOK", Value(false));
  rt().make_public("XI_NREX");
  rt().assign("XI_NREX", Value::num(2));
  // LOK is passed by reference, and the test expects the call to set it true. XI_NREX gives the
  // copy number, printed through N2 as " 2".
  const Value text = rt().eval("INC_2STR(@LOK)");
  EXPECT_TRUE(rt().var("LOK")->deref().logical());
  ASSERT_TRUE(text.is_string());
  EXPECT_NE(text.str().find("Chitanta C1         din 20260310     factura 000001"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("Suma:     595.00   FC -1001"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("Exemplarul  2"), std::string::npos) << text.str();
}

TEST_F(IncValidTest, APrintRefusesAMissingInvoiceOrAnIncompleteDocument) {
  start();
  H_SETBAT(false);
  H_SETBAT(true);
  ASSERT_TRUE(stand_on("NOINV"));
  // NOINV settles invoice 000099 and PNONE settles receipt 260099, neither of which exists. The
  // batch restart between them keeps the first message out of the second check.
  EXPECT_TRUE(INC_PMODEL("P", "D"));
  EXPECT_TRUE(shown(batch_lines(), "Factura INEXISTENTA !"));
  H_SETBAT(false);
  H_SETBAT(true);
  ASSERT_TRUE(stand_on("PNONE"));
  EXPECT_TRUE(INC_PMODEL("P", "D"));
  EXPECT_TRUE(shown(batch_lines(), "Receptie INEXISTENTA !"));
}

TEST_F(IncValidTest, ValidatedDocumentsArePostedAndTheOthersListed) {
  start();
  ASSERT_TRUE(run("C1", "V  ").empty());
  ASSERT_TRUE(run("C2A", "V  ").empty());
  // The run's own criteria and hooks: outside a posting run the criteria
  // let every document through.
  register_documents_functions(rt().registry());
  dbf::Table* work = facprinttest::open_work_table(dir_);
  ASSERT_NE(work, nullptr);
  H_SETBAT(false);
  H_SETBAT(true);
  // 95.00 is C2A's share of invoice 000002's VAT: 595 collected of 1190 with 190 VAT, so 595 × 190
  // / 1190 = 95.
  EXPECT_TRUE(rt().eval("INC_CONTARE('2026.03.01')").logical());
  const std::vector<std::string> listed = batch_lines();
  // C1 makes no VAT due: its line of nothing is left out.
  EXPECT_EQ(facprinttest::lines_of(work), (std::vector<std::string>{"CINC C1 MI-I 5311 4111 595.00",
                                                                    "CINC C2A MI-I 5311 4111 595.00",
                                                                    "CINC C2A MI-S 4111 4427 95.00"}))
      << testing::PrintToString(listed);
  // CLOSED and C2B were never validated. Only the open sheet 260002 is listed as unclosed, so the
  // count of unclosed sheets is 1.
  EXPECT_TRUE(shown(listed, "*   Incasarea/plata :MIC  /260001/CINC CLOSED nu este validata"));
  EXPECT_TRUE(shown(listed, "*   Incasarea/plata :MIC  /260002/CINC C2B nu este validata"));
  EXPECT_TRUE(shown(listed, "*   Fila            :MIC  /260002 nu este inchisa"));
  EXPECT_FALSE(shown(listed, "*   Fila            :MIC  /260001 nu este inchisa"));
  EXPECT_TRUE(shown(listed, "*   File neinchise                        :   1"));
}

TEST_F(IncValidTest, TheTemplatesSumTheValidatedDocuments) {
  start();
  for (const char* n : {"C1", "C2A", "GEN", "PF", "PV"}) ASSERT_TRUE(run(n, "V  ").empty()) << n;
  rt().make_public("N");
  struct Case {
    const char* expr;
    double sum;
    int count;
  } cases[] = {{"XF_SUMAINC('MIC', , , , @N)", 1390, 3},
               {"XI_SUMAINC('MI', CTOD(''), 'F-', '000001', @N)", 795, 2},
               {"XF_SUMAINC('MIC', , , '000002', @N)", 595, 1},
               {"XR_SUMAPLA('MIC', , , '260001V', @N)", 300, 1},
               {"XI_SUMAPLA('MIC', , , , @N)", 700, 2},
               {"XI_SUMAPLA('MIBEU', , , , @N)", 0, 0}};
  for (const Case& c : cases) {
    // N is reset to -1 before each case, so a function that leaves the count untouched fails the
    // check.
    rt().assign("N", Value::num(-1));
    EXPECT_DOUBLE_EQ(num(rt().eval(c.expr)), c.sum) << c.expr;
    EXPECT_EQ(num(rt().var("N")->deref()), c.count) << c.expr;
  }
}

}  // namespace
}  // namespace vd::incvalidtest
