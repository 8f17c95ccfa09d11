// Provisions from the client cards: an invoice 77 days past due whose
// provision code names the demo scale CAL-PRV-01 (50 % from 31 days) gets
// a document "PRV" of journal MIOL and its provided amount; an invoice
// whose code names a scale that does not exist lists the scale's message
// and nothing is written; without the document type the run is refused.
#include "cards/facf/facf_schema.h"
#include "issues/fac/fac_schema.h"
#include "payments/inc/inc_schema.h"
#include "tests/cards/facf/facf_list_fixture.h"

namespace vd::facftest {
namespace {

// The invoices fall due on 15/11/2029, so at the period end of 31/01/2030 they are 15 + 31 + 31 =
// 77 days past due.
const xb::Date kStart = day(2030, 1, 1), kEnd = day(2030, 1, 31);

class ProvisionTest : public FacfListTest {
 protected:
  void SetUp() override {
    FacfListTest::SetUp();
    // Journal MIOL receives the provision documents.
    add_records("tjur", {{{"NRJUR", Value("MIOL ")}, {"DENUM", Value("Provizioane")}}});
    // The sheet 300000 is an opening sheet dated before the period, so the first provision
    // document is expected to be numbered 300001.
    add_records("inc", {{{"NRJUR", Value("MIOL ")}, {"NRFILA", Value("300000")}, {"DATA", Value(day(2029, 12, 31))},
                         {"TIPIP", Value("S")}, {"STARE", Value("V  ")}}});
  }

  // The run refuses to start unless this type PRV of journal MIOL exists, as
  // WithoutTheDocumentTypeTheRunIsRefused checks.
  void document_type() {
    add_records("tdoc", {{{"NRJUR", Value("MIOL ")}, {"COD", Value("PRV  ")}, {"MODEL", Value("A")},
                          {"DENUM", Value("Provizion")}, {"DESCH", Value(true)}}});
  }

  // Writes both the invoice record and its card, 1000 lei open and due on 15/11/2029. `provided`
  // is the provision already booked on the card. A non-zero `collected` adds a collection dated
  // 20/01/2030 inside the period.
  void invoice(const std::string& number, const std::string& code, double provided = 0, double collected = 0) {
    add_records("fac", {{{"NRJUR", Value("MVF  ")}, {"TIP", Value("FACT ")}, {"NRFAC", Value(number)},
                         {"DATAFAC", Value(day(2029, 11, 1))}, {"DSCAD", Value(day(2029, 11, 15))},
                         {"TIPBENEF", Value("F")}, {"CODBENEF", Value("0000001")}, {"STARE", Value("V  ")},
                         {"CODL", Value("F")}, {"VALINC", Value::num(1000, 2)}, {"CONT", Value("4111")},
                         {"COD_PRV", Value(code)}}});
    CardSpec c;
    // The last grouping level is F, as in the other tests' invoice cards.
    c.levels = " B F";
    c.partner = "0000001";
    c.name = "ALFA SRL";
    c.number = number;
    c.due = day(2029, 11, 15);
    c.open_lei = 1000;
    c.prv2 = provided;
    if (collected != 0) c.moves.push_back({"C1-", day(2030, 1, 20), collected, 0, 0, 0, "MIC  ", "300002", "CH"});
    add_card("facf", c, filter(kStart, kEnd, ' '), kStart, kEnd);
  }

  // Document types are padded to five characters, so the key must be "PRV  " and not "PRV".
  std::vector<vdtest::Row> documents() { return rows_where(schema::inc(), "TIPDOC", "PRV  "); }
};

// Scale CAL-PRV-01 gives 50 % from 31 days, so 1000 lei at 77 days yields a provision of 500, and
// OBS2FAC records it as "77 zile=1000.00X50%".
TEST_F(ProvisionTest, AnOverdueInvoiceGetsItsProvisionDocument) {
  document_type();
  invoice("000301", "PRV01");
  // The keys answer the run's confirmation.
  run("FACF_PROV()", {"Left Enter"});
  const auto docs = documents();
  ASSERT_EQ(docs.size(), 1u) << tail();
  const vdtest::Row& d = docs[0];
  EXPECT_EQ(vdtest::text_of(d, "NRJUR"), "MIOL ");
  EXPECT_EQ(vdtest::text_of(d, "NRFILA"), "300001");
  EXPECT_EQ(vdtest::text_of(d, "CODL").substr(0, 1), "O");
  EXPECT_EQ(vdtest::text_of(d, "MONEDA"), "   ");
  EXPECT_DOUBLE_EQ(vdtest::number_of(d, "SUMA"), 500);
  EXPECT_DOUBLE_EQ(vdtest::number_of(d, "SUMAPRV2"), 500);
  EXPECT_EQ(vdtest::text_of(d, "OBS2FAC").substr(0, 19), "77 zile=1000.00X50%");
  const vdtest::Row inv = rows_where(schema::fac(), "NRFAC", "000301").at(0);
  EXPECT_DOUBLE_EQ(vdtest::number_of(inv, "VALPRV2"), 500);
  // The invoice starts without NB_UPD, so a value of 1 means exactly one update by this run.
  EXPECT_DOUBLE_EQ(vdtest::number_of(inv, "NB_UPD"), 1);
  EXPECT_TRUE(saw("Executati Extragere pentru includere PRV create/actualizate")) << tail();
}

// Collected in the period, an invoice provided for before gets the
// provision reversed.
TEST_F(ProvisionTest, ASettledInvoicesProvisionIsReversed) {
  document_type();
  // The card already carries a provision of 500, and the full 1000 is collected in the period. The
  // expected document is therefore -500, and the invoice's VALPRV2 drops back to 0.
  invoice("000304", "PRV01", 500, 1000);
  run("FACF_PROV()", {"Left Enter"});
  const auto docs = documents();
  ASSERT_EQ(docs.size(), 1u) << tail();
  EXPECT_DOUBLE_EQ(vdtest::number_of(docs[0], "SUMA"), -500);
  EXPECT_EQ(vdtest::text_of(docs[0], "OBS2FAC").substr(0, 8), "=-500.00");
  EXPECT_DOUBLE_EQ(vdtest::number_of(rows_where(schema::fac(), "NRFAC", "000304").at(0), "VALPRV2"), 0);
}

TEST_F(ProvisionTest, AScaleErrorIsListedAndNothingIsWritten) {
  document_type();
  // Code PRV09 names a scale that does not exist. The whole run is abandoned, so no invoice keeps
  // a partial provision.
  invoice("000302", "PRV09");
  run("FACF_PROV()", {"Left Enter"});
  EXPECT_TRUE(documents().empty());
  EXPECT_TRUE(saw("Calcul provizioane abandonat")) << tail();
  EXPECT_DOUBLE_EQ(vdtest::number_of(rows_where(schema::fac(), "NRFAC", "000302").at(0), "VALPRV2"), 0);
}

// Without document_type() there is no PRV type in tdoc.
TEST_F(ProvisionTest, WithoutTheDocumentTypeTheRunIsRefused) {
  invoice("000303", "PRV01");
  run("FACF_PROV()", {"Left Enter"});
  EXPECT_TRUE(saw("Tip document PRV absent !")) << tail();
  EXPECT_TRUE(documents().empty());
}

}  // namespace
}  // namespace vd::facftest
