// The buffer of a new cash document and of a balance record, and the
// amounts still due that reading a document finds on what it settles.
#include "framework/data/journal_gate.h"
#include "framework/data/update.h"
#include "tests/payments/inc_fixture.h"
#include "tests/support/refusing_gate.h"

namespace vd::inctest {
namespace {

using IncBufferTest = IncTest;

std::string year_of_today() {
  const Value today = rt().eval("DATE()");
  return today.date().dtos().substr(2, 2);
}

// The sheet and date come from where the journal stands and where the
// browse stands; the number from the journal's last document of the type.
TEST_F(IncBufferTest, ANewDocumentProposesSheetDateAndNumber) {
  add_cash({"MIC", "260002", day(2026, 3, 6), "P", "SPL  ", "7/02", 0, 10, "   "});
  struct Row {
    const char *name, *journal, *stand_sheet, *stand_number, *type;
    std::string sheet;
    xb::Date date;
    const char *kind, *tipfact;
    std::string number;
  };
  const std::vector<Row> rows = {
      {"browse on the open sheet", "MIC", "260002", "000002", "INCN ", "260002", day(2026, 3, 5), "I", " ",
       "000003"},
      {"browse on a closed sheet: the sheet after the balance", "MIC", "260001", "000001", "INCN ", "260002",
       day(2026, 3, 15), "I", " ", "000003"},
      {"a split document counts by its number", "MIC", "260002", "000002", "SPL  ", "260002", day(2026, 3, 5), "P",
       "F", "8"},
      {"no flag '+': no number", "MIBRO", "260001", "101", "OP   ", "260001", day(2026, 3, 4), "P", "F", ""},
      {"a journal without records", "MICXX", "260002", "000002", "INCN ", "260001", day(2026, 3, 15), "I", " ",
       year_of_today() + "0001"},
  };
  for (const Row& r : rows) {
    // The journal without records stands on MIC's browse and types.
    const char* stand = std::string(r.journal) == "MICXX" ? "MIC" : r.journal;
    ASSERT_TRUE(stand_on(stand, r.stand_sheet, r.stand_number)) << r.name;
    ASSERT_TRUE(SR_TDOC(tjur_key(stand) + r.type + "A")) << r.name;
    journal(r.journal, "   ");
    ASSERT_TRUE(INC_INIT()) << r.name;
    EXPECT_EQ(var_text("INC_NRFILA"), r.sheet) << r.name;
    EXPECT_EQ(var_date("INC_DATA"), r.date) << r.name;
    EXPECT_EQ(var_text("INC_TIPIP"), r.kind) << r.name;
    EXPECT_EQ(var_text("INC_TIPFACT"), r.tipfact) << r.name;
    EXPECT_EQ(xb::text::trim(var_text("INC_NRDOC")), r.number) << r.name;
    EXPECT_EQ(var_date("INC_DATADOC"), r.number.empty() ? xb::Date{} : r.date) << r.name;
    EXPECT_EQ(var_text("INC_TIPDOC"), r.type) << r.name;
    EXPECT_EQ(var_number("INC_SUMA"), 0) << r.name;
    EXPECT_EQ(var_number("INC_NB_UPD"), 0) << r.name;
  }
}

// A number another journal already gave to the type is not proposed.
TEST_F(IncBufferTest, ANumberAlreadyUsedForTheTypeIsLeftBlank) {
  add_cash({"MIBRO", "260001", day(2026, 3, 6), "I", "INCN ", "000003", 0, 10, "   "});
  ASSERT_TRUE(stand_on("MIC", "260002", "000002"));
  ASSERT_TRUE(SR_TDOC("MIC  INCN A"));
  ASSERT_TRUE(INC_INIT());
  EXPECT_EQ(var_text("INC_NRDOC"), std::string(20, ' '));
}

// After a closed sheet the next sheet is proposed from the later of the
// working date and the balance's date; a currency journal's documents
// take its currency and the operation rate of the date.
TEST_F(IncBufferTest, AfterAClosedSheetTheNextIsProposedInTheJournalsCurrency) {
  add_cash({"MIBEU", "260001", day(2026, 3, 21), "S", "SOLD ", "--", 1000, 4900, "EUR"});
  ASSERT_TRUE(SR_TDOC("MIBEUOPE  A"));
  journal("MIBEU", "EUR");
  rt().assign("DATACURENTA", Value(day(2026, 3, 20)));
  ASSERT_TRUE(INC_INIT());
  EXPECT_EQ(var_text("INC_NRFILA"), "260002");
  EXPECT_EQ(var_date("INC_DATA"), day(2026, 3, 21));
  EXPECT_EQ(var_text("INC_MONEDA"), "EUR");
  EXPECT_DOUBLE_EQ(var_number("INC_CURS"), 4.95);
}

TEST_F(IncBufferTest, ABalanceRecordHasItsOwnDefaults) {
  ASSERT_TRUE(INC_INIT("S"));
  EXPECT_EQ(var_text("INC_NRJUR"), "MIC  ");
  EXPECT_EQ(var_text("INC_NRFILA"), "260000");
  EXPECT_EQ(var_date("INC_DATA"), day(2026, 3, 15));
  EXPECT_EQ(var_text("INC_TIPIP"), "S");
  EXPECT_EQ(var_text("INC_TIPDOC"), "SOLD ");
  EXPECT_EQ(var_text("INC_MODEL"), " ");
  EXPECT_EQ(var_text("INC_NRDOC"), std::string(20, '-'));
  EXPECT_EQ(var_date("INC_DATADOC"), xb::Date{});
  EXPECT_EQ(var_text("INC_OBS1FAC"), std::string(40, '-'));
  EXPECT_EQ(var_text("INC_OBSPART"), std::string(40, '-'));
  EXPECT_EQ(var_text("INC_FL"), "");
}

// What is still due: an invoice's lei and VAT on collection, a receipt's
// supplier, customs and expenses documents.
TEST_F(IncBufferTest, ReadingFindsWhatIsStillDueOnTheSettledDocument) {
  struct Row {
    const char *name, *kind, *number, *tipfact;
    double value, lei, rate, vat;
    const char* currency;
  };
  const std::vector<Row> rows = {
      {"invoice", "I", "900001", " ", 0, 1000, 0, 140, "   "},
      {"receipt, supplier", "P", "900002", "F", 80, 400, 5, 80, "EUR"},
      {"receipt, customs", "P", "900002", "V", 0, 50, 0, 0, "   "},
      {"receipt, expenses", "P", "900002", "C", 0, 0, 0, 0, "   "},
      {"nothing settled", "P", "      ", "F", 0, 0, 0, 0, "   "},
  };
  for (const Row& r : rows) {
    ASSERT_TRUE(stand_on("MIC", "260002", "000002"));
    {
      vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
      ASSERT_TRUE(H_RECLOCK());
      ASSERT_TRUE(inc()->put("TIPIP", Value(r.kind)).ok());
      ASSERT_TRUE(inc()->put("NRFAC", Value(r.number)).ok());
      ASSERT_TRUE(inc()->put("TIPFACT", Value(r.tipfact)).ok());
      H_UNLOCK();
    }
    INC_READ();
    EXPECT_DOUBLE_EQ(var_number("INC_DEVAL"), r.value) << r.name;
    EXPECT_DOUBLE_EQ(var_number("INC_DE"), r.lei) << r.name;
    EXPECT_DOUBLE_EQ(var_number("INC_DECURS"), r.rate) << r.name;
    EXPECT_DOUBLE_EQ(var_number("INC_FTVANEEX"), r.vat) << r.name;
    EXPECT_EQ(var_text("INC_DEMONEDA"), r.currency) << r.name;
  }
}

// The buffer goes back whole into the record; the flags of the type are
// read with it.
TEST_F(IncBufferTest, WritingStoresTheBufferReadBack) {
  ASSERT_TRUE(stand_on("MIC", "260002", "000002"));
  INC_READ();
  EXPECT_EQ(var_text("INC_FL"), "I+");
  EXPECT_DOUBLE_EQ(var_number("INC_SUMA"), 150);
  rt().assign("INC_SUMA", Value::num(175.5, 2));
  rt().assign("INC_OBS2FAC", Value(std::string("Rest avans")));
  {
    // The buffer is written inside its save's journaled update, as every
    // save does: a write outside one would be refused.
    const vdtest::RefusingGate refusing;
    Update update("MODIFICARE");
    ASSERT_TRUE(update.ok());
    ASSERT_TRUE(H_RECLOCK());
    ASSERT_TRUE(INC_WRITE());
    ASSERT_TRUE(inc()->commit().ok());
    update.end();
    H_UNLOCK();
  }
  ASSERT_TRUE(stand_on("MIC", "260002", "000002"));
  EXPECT_DOUBLE_EQ(number(inc(), "SUMA"), 175.5);
  EXPECT_EQ(xb::text::trim(text(inc(), "OBS2FAC")), "Rest avans");
}

}  // namespace
}  // namespace vd::inctest
