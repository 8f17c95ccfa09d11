// The revaluation of currency invoices from the cards: method 1 writes
// the period's difference and adds it to the invoice, a second run on the
// same extraction is refused, a run after a new extraction at the same
// period end rewrites the one document with both differences; method 2
// reverses the revaluation of an invoice settled in the period; a rate of
// the previous month stops the run before anything is written.
#include "cards/facf/facf_schema.h"
#include "framework/data/journal_gate.h"
#include "issues/fac/fac_schema.h"
#include "payments/inc/inc_schema.h"
#include "receipts/tran/tran_schema.h"
#include "tests/cards/facf/facf_list_fixture.h"

namespace vd::facftest {
namespace {

const xb::Date kStart = day(2030, 1, 1), kEnd = day(2030, 1, 31);

class RevaluationTest : public FacfListTest {
 protected:
  void SetUp() override {
    FacfListTest::SetUp();
    add_records("fac", {{{"NRJUR", Value("MVF  ")}, {"TIP", Value("FACT ")}, {"NRFAC", Value("000201")},
                         {"DATAFAC", Value(day(2030, 1, 10))}, {"DSCAD", Value(day(2030, 1, 25))},
                         {"TIPBENEF", Value("F")}, {"CODBENEF", Value("0000001")}, {"STARE", Value("V  ")},
                         {"CODL", Value("F")}, {"MONEDA", Value("EUR")}, {"DOLINC", Value::num(1000, 2)},
                         {"VALINC", Value::num(4900, 2)}, {"CONT", Value("4111")}}});
    add_records("tjur", {{{"NRJUR", Value("MIRE ")}, {"DENUM", Value("Reevaluari EUR")}, {"MONEDA", Value("EUR")}}});
    add_records("inc", {{{"NRJUR", Value("MIRE ")}, {"NRFILA", Value("300000")}, {"DATA", Value(day(2029, 12, 31))},
                         {"TIPIP", Value("S")}, {"MONEDA", Value("EUR")}, {"STARE", Value("V  ")}}});
  }

  void rate(xb::Date when, double value) {
    add_records("csch", {{{"MONEDA", Value("EUR")}, {"DATAC", Value(when)}, {"CURS", Value::num(value, 6)},
                          {"CURSREV", Value::num(value, 6)}}});
  }

  // The card of the invoice as an extraction "- reevaluare facturi in
  // valuta" leaves it, with revaluations already booked when given.
  void extract(double lei, double cur, double revalued = 0, double opening_cur = 0, double opening_lei = 0,
               double rev2 = 0, double collected_cur = 0, double collected_lei = 0) {
    empty_cards("facf");
    CardSpec c;
    c.levels = " B F";
    c.partner = "0000001";
    c.name = "ALFA SRL";
    c.currency = "EUR";
    c.number = "000201";
    c.due = day(2030, 1, 25);
    c.open_cur = opening_cur;
    c.open_lei = opening_lei;
    c.rev2 = rev2;
    if (cur != 0) c.moves.push_back({"C1+", day(2030, 1, 10), lei, cur, 0, 0, "", "", "FA 201"});
    if (revalued != 0) c.moves.push_back({"C1r", kEnd, revalued, 0, 0, 0, "MIRE ", "300131", "REV"});
    if (collected_cur != 0)
      c.moves.push_back({"C1-", day(2030, 1, 20), collected_lei, collected_cur, 0, 0, "MIBRO", "300001", "OP"});
    add_card("facf", c, filter(kStart, kEnd, 'V'), kStart, kEnd);
  }

  std::vector<vdtest::Row> documents(const char* type) { return rows_where(schema::inc(), "TIPDOC", type); }
  vdtest::Row invoice() { return rows_where(schema::fac(), "NRFAC", "000201").at(0); }
};

TEST_F(RevaluationTest, MethodOneWritesTheDifferenceAndRefusesASecondRun) {
  rate(kEnd, 5.0);
  extract(4900, 1000);
  run("FACF_REEV1()", {"Left Enter"});
  auto docs = documents("REVC ");
  ASSERT_EQ(docs.size(), 1u) << tail();
  EXPECT_EQ(vdtest::text_of(docs[0], "NRJUR"), "MIRE ");
  EXPECT_EQ(vdtest::text_of(docs[0], "NRFILA"), "300131");
  EXPECT_EQ(vdtest::text_of(docs[0], "TIPIP"), "I");
  EXPECT_EQ(vdtest::text_of(docs[0], "STARE"), "V  ");
  EXPECT_EQ(vdtest::text_of(docs[0], "CODL").substr(0, 1), "R");
  EXPECT_DOUBLE_EQ(vdtest::number_of(docs[0], "SUMA"), 100);
  EXPECT_DOUBLE_EQ(vdtest::number_of(docs[0], "SUMAREV"), 100);
  EXPECT_EQ(vdtest::text_of(docs[0], "OBS2FAC").substr(0, 30), "= 1000.00 EUR X 5.000000 - 490");
  const vdtest::Row inv = invoice();
  EXPECT_DOUBLE_EQ(vdtest::number_of(inv, "VALREV"), 100);
  EXPECT_DOUBLE_EQ(vdtest::number_of(inv, "NB_UPD"), 1);
  for (const vdtest::Row& r : vdtest::stored(dir_, schema::facf())) EXPECT_EQ(vdtest::text_of(r, "REEVAL"), "R");
  EXPECT_TRUE(saw("Executati Extragere pentru includere REVC create/actualizate")) << tail();

  // The same extraction again: refused, nothing more written.
  run("FACF_REEV1()", {"Left Enter"});
  EXPECT_TRUE(saw("Extragerea a fost deja reevaluata. Executati o noua extragere !")) << tail();
  EXPECT_DOUBLE_EQ(vdtest::number_of(documents("REVC ").at(0), "SUMA"), 100);
  EXPECT_DOUBLE_EQ(vdtest::number_of(invoice(), "VALREV"), 100);

  // Extracted again (the revaluation now on the card) at a new rate: the
  // period-end document holds both differences.
  dbf::Table* rates = open_table("csch");
  ASSERT_NE(rates, nullptr);
  {
    vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
    ASSERT_TRUE(rates->go_top().ok() && rates->lock_record().ok());
    ASSERT_TRUE(rates->put("CURSREV", Value::num(5.1, 6)).ok() && rates->unlock().ok() && rates->commit().ok());
  }
  extract(4900, 1000, 100);
  run("FACF_REEV1()", {"Left Enter"});
  docs = documents("REVC ");
  ASSERT_EQ(docs.size(), 1u);
  EXPECT_DOUBLE_EQ(vdtest::number_of(docs[0], "SUMA"), 200);
  EXPECT_DOUBLE_EQ(vdtest::number_of(invoice(), "VALREV"), 200);
  EXPECT_DOUBLE_EQ(vdtest::number_of(invoice(), "NB_UPD"), 2);
}

TEST_F(RevaluationTest, MethodTwoReversesTheRevaluationOfASettledInvoice) {
  rate(kEnd, 5.0);
  // Invoiced before the period, revalued by 100 then, collected in it.
  extract(0, 0, 0, 1000, 4900, 100, 1000, 5000);
  run("FACF_REEV2()", {"Left Enter"});
  auto docs = documents("REVC ");
  ASSERT_EQ(docs.size(), 1u) << tail();
  EXPECT_EQ(vdtest::text_of(docs[0], "NRFILA"), "300001");  // after the closed opening sheet
  EXPECT_DOUBLE_EQ(vdtest::number_of(docs[0], "SUMA"), -100);
  EXPECT_DOUBLE_EQ(vdtest::number_of(docs[0], "SUMAREV2"), -100);
  EXPECT_DOUBLE_EQ(vdtest::number_of(docs[0], "SUMAREV"), 0);
  EXPECT_DOUBLE_EQ(vdtest::number_of(invoice(), "VALREV2"), 0);
}

// Method 2 runs the users' command "RFACF " over the document's buffer
// inside the document's transaction: what it sets is written; when it
// abandons, the invoice's change is rolled back from the journal and the
// run stops with nothing written.
TEST_F(RevaluationTest, MethodTwosCommandRunsInsideTheDocumentsTransaction) {
  rate(kEnd, 5.0);
  extract(4900, 1000);
  add_records("gcmd", {{{"COD", Value("RFACF ")}, {"NUME", Value("Reevaluare")}, {"DESCH", Value(true)},
                        {"CMD", Value("ABANDON('A')\r\n")}}});
  run("FACF_REEV2()", {"Left Enter"});
  EXPECT_TRUE(documents("REVC ").empty());
  EXPECT_TRUE(saw("Reevaluare ABANDONATA")) << tail();
  EXPECT_DOUBLE_EQ(vdtest::number_of(invoice(), "VALREV2"), 0);
  EXPECT_DOUBLE_EQ(vdtest::number_of(invoice(), "NB_UPD"), 0);
  EXPECT_FALSE(std::filesystem::exists(dir_ + "JURNAL/JURMARFA.JUR"));

  dbf::Table* cmd = open_table("gcmd");
  ASSERT_NE(cmd, nullptr);
  ASSERT_TRUE(cmd->set_order(1).ok() && cmd->seek(Value("RFACF "), false).ok() && cmd->found());
  {
    vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
    ASSERT_TRUE(cmd->lock_record().ok());
    ASSERT_TRUE(cmd->put("CMD", Value("INC_OBS1FAC := PADR('DIN COMANDA', 40)\r\n")).ok());
    ASSERT_TRUE(cmd->unlock().ok() && cmd->commit().ok());
  }
  run("FACF_REEV2()", {"Left Enter"});
  const auto docs = documents("REVC ");
  ASSERT_EQ(docs.size(), 1u) << tail();
  EXPECT_EQ(vdtest::text_of(docs[0], "OBS1FAC").substr(0, 11), "DIN COMANDA");
  EXPECT_DOUBLE_EQ(vdtest::number_of(docs[0], "SUMAREV2"), 100);
  EXPECT_DOUBLE_EQ(vdtest::number_of(invoice(), "VALREV2"), 100);
  EXPECT_DOUBLE_EQ(vdtest::number_of(invoice(), "NB_UPD"), 1);
}

// With REEV_FACT_NEGATIVE "NU" only cards owing more than nothing are
// revalued: an over-collected invoice is left alone.
TEST_F(RevaluationTest, NegativeBalancesOnlyWhenAllowed) {
  rate(kEnd, 5.0);
  extract(0, 0, 0, 0, 0, 0, 100, 480);  // collected 100 EUR more than invoiced
  parameters("[FISE_CLIENTI]\r\nREEV_FACT_NEGATIVE = \"NU\"\r\n");
  run("FACF_REEV1()", {"Left Enter"});
  EXPECT_TRUE(documents("REVC ").empty());
  parameters("[FISE_CLIENTI]\r\nREEV_FACT_NEGATIVE = \"DA\"\r\n");
  run("FACF_REEV1()", {"Left Enter"});
  const auto docs = documents("REVC ");
  ASSERT_EQ(docs.size(), 1u) << tail();
  EXPECT_DOUBLE_EQ(vdtest::number_of(docs[0], "SUMA"), -20);  // -100 x 5 + 480
}

// Each side's method is read from its own section of the parameters and
// kept until the caller asks for it again (after the parameter editor).
TEST_F(RevaluationTest, TheMethodIsReadPerSideAndKeptUntilReadAgain) {
  parameters("[FISE_CLIENTI]\r\nREEV_TIP = \"2\"\r\n[FISE_FURNIZORI]\r\nREEV_TIP = \"1\"\r\n");
  EXPECT_EQ(run("XF_REEVTIP(.T.)", {}).str(), "2");
  EXPECT_EQ(run("XR_REEVTIP(.T.)", {}).str(), "1");
  parameters("[FISE_CLIENTI]\r\nREEV_TIP = \"1\"\r\n");
  EXPECT_EQ(run("XF_REEVTIP()", {}).str(), "2");
  EXPECT_EQ(run("XF_REEVTIP(.T.)", {}).str(), "1");
  EXPECT_EQ(run("XR_REEVTIP(.T.)", {}).str(), "1");  // no entry: method 1
}

// The supplier side revalues a euro receipt: a payment-side document
// "REVF " and the receipt's revalued amount.
TEST_F(RevaluationTest, ASuppliersReceiptIsRevaluedOnItsSide) {
  rate(kEnd, 5.0);
  add_records("tran", {{{"NRJUR", Value("MRF  ")}, {"NRTRAN", Value("300055")}, {"DATAINT", Value(day(2030, 1, 8))},
                        {"TIPFURN", Value("F")}, {"FURNIZOR", Value("0000009")}, {"NRDOC", Value("INV 77")},
                        {"DATADOC", Value(day(2030, 1, 7))}, {"MONEDA", Value("EUR")}, {"VALDOL", Value::num(200, 2)},
                        {"VAL", Value::num(990, 2)}, {"CODL", Value("F")}, {"STARE", Value("V  ")}}});
  CardSpec c;
  c.levels = " B F";
  c.partner = "0000009";
  c.name = "FURNIZOR GMBH";
  c.account = "401";
  c.currency = "EUR";
  c.number = "300055";
  c.invoice_kind = "F";
  c.journal = "MRF  ";
  c.moves = {{"C1+", day(2030, 1, 8), 990, 200, 0, 0, "", "", "INV 77"}};
  std::string f = filter(kStart, kEnd, 'V');
  f.resize(57);
  add_card("furf", c, f, kStart, kEnd);
  run("FURF_REEV1()", {"Left Enter"});
  const auto docs = documents("REVF ");
  ASSERT_EQ(docs.size(), 1u) << tail();
  EXPECT_EQ(vdtest::text_of(docs[0], "TIPIP"), "P");
  EXPECT_EQ(vdtest::text_of(docs[0], "NRFAC") + vdtest::text_of(docs[0], "TIPFACT"), "300055F");
  EXPECT_EQ(vdtest::text_of(docs[0], "OBS1FAC").substr(0, 17), "INV 77-08/01/2030");
  EXPECT_DOUBLE_EQ(vdtest::number_of(docs[0], "SUMA"), 10);
  EXPECT_DOUBLE_EQ(vdtest::number_of(rows_where(schema::tran(), "NRTRAN", "300055").at(0), "VALREV"), 10);
}

TEST_F(RevaluationTest, ARateOfThePreviousMonthStopsTheRunBeforeWriting) {
  rate(day(2029, 12, 31), 5.0);
  extract(4900, 1000);
  run("FACF_REEV1()", {"Left Enter"});
  EXPECT_TRUE(documents("REVC ").empty());
  EXPECT_DOUBLE_EQ(vdtest::number_of(invoice(), "VALREV"), 0);
  EXPECT_TRUE(saw("Reevaluare abandonata")) << tail();
  std::string list;
  for (const auto& e : std::filesystem::directory_iterator(dir_ + "TMP"))
    if (e.path().filename().string().rfind("FISAC_", 0) == 0) list = test::slurp(e.path().string());
  EXPECT_NE(list.find(" Factura 000201-  lipsa curs reev.:EUR data:31/01/2030"), std::string::npos) << list;
}

}  // namespace
}  // namespace vd::facftest
