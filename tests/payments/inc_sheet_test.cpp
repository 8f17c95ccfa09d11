// Sheets: which are closed, and closing one with its balance record and,
// in a currency journal, the revaluation of the balance.
#include "tests/payments/inc_fixture.h"

namespace vd::inctest {
namespace {

using IncSheetTest = IncTest;

// MIC: 260000 and 260001 closed, 260002 open; MIBRO: 260000 closed,
// 260001 open.
TEST_F(IncSheetTest, WhetherASheetOrTheNextIsClosed) {
  struct Row {
    const char *journal, *sheet;
    bool closed, next_closed;
  };
  const std::vector<Row> rows = {
      {"MIC", "260000", true, true},     {"MIC", "260001", true, false},  {"MIC", "260002", false, false},
      {"MIC", "259999", true, true},     {"MIC", "260003", false, false}, {"MIBRO", "260000", true, false},
      {"MIBRO", "260001", false, false}, {"MIBXX", "260001", false, false},
  };
  ASSERT_TRUE(stand_on("MIC", "260002", "000002"));
  const uint32_t here = inc()->recno();
  for (const Row& r : rows) {
    EXPECT_EQ(INC_EXSOLD(r.journal, r.sheet), r.closed) << r.journal << r.sheet;
    EXPECT_EQ(inc_sheet_closed(r.journal, r.sheet), r.closed) << r.journal << r.sheet;
    EXPECT_EQ(INC_EXURMSOLD(r.journal, r.sheet), r.next_closed) << r.journal << r.sheet;
    EXPECT_EQ(inc()->recno(), here);
  }
  EXPECT_EQ(rt().eval("INC_SHEET_CLOSED(\"MIC\", \"260001\")").logical(), true);
}

// Closing the cash desk's open sheet: 1300.00 + 150.00 - 40.00, dated as
// its last document.
TEST_F(IncSheetTest, ClosingALeiSheetAppendsItsBalance) {
  add_cash({"MIC", "260002", day(2026, 3, 7), "P", "PLN  ", "9", 0, 40, "   "});
  ASSERT_TRUE(stand_on("MIC", "260002", "000002"));
  journal("MIC", "   ");
  run("INC_INCH()", {"Enter"});
  ASSERT_TRUE(saw("Inchidere FILA")) << seen_;
  ASSERT_TRUE(stand_on_balance("MIC", "260002"));
  EXPECT_DOUBLE_EQ(number(inc(), "SUMA"), 1410);
  EXPECT_DOUBLE_EQ(number(inc(), "SUMAVAL"), 0);
  EXPECT_EQ(text(inc(), "TIPDOC"), "SOLD ");
  EXPECT_EQ(text(inc(), "NRDOC"), std::string(20, '-'));
  Value d;
  ASSERT_TRUE(inc()->get("DATA", &d).ok());
  EXPECT_EQ(d.date(), day(2026, 3, 7));
  EXPECT_TRUE(INC_EXSOLD("MIC", "260002"));
}

// The euro sheet (1000.00 EUR, 4850.00 lei) revalued at the rate of the
// revaluation document's date: the difference becomes a collection or a
// payment and the balance holds the revalued lei.
TEST_F(IncSheetTest, ClosingACurrencySheetRevaluesTheBalance) {
  struct Row {
    double rate;
    const char* kind;
    double amount, balance;
    const char* explanation;
  };
  const std::vector<Row> rows = {
      {4.9, "I", 50, 4900, "= 1000.00 x 4.900000 - 4850.00"},
      {4.8, "P", 50, 4800, "= 4850.00 - 1000.00 x 4.800000"},
  };
  for (const Row& r : rows) {
    reopen(r.rate, day(2026, 3, 20));
    ASSERT_TRUE(stand_on("MIBEU", "260001", "E1"));
    journal("MIBEU", "EUR");
    run("INC_INCH()", {"Enter"});
    ASSERT_TRUE(stand_on_balance("MIBEU", "260001")) << r.rate << seen_;
    EXPECT_DOUBLE_EQ(number(inc(), "SUMA"), r.balance) << r.rate;
    EXPECT_DOUBLE_EQ(number(inc(), "SUMAVAL"), 1000) << r.rate;
    EXPECT_EQ(text(inc(), "MONEDA"), "EUR");
    ASSERT_TRUE(stand_on("MIBEU", "260001", "R1"));
    EXPECT_EQ(text(inc(), "TIPIP"), r.kind) << r.rate;
    EXPECT_DOUBLE_EQ(number(inc(), "SUMA"), r.amount) << r.rate;
    EXPECT_DOUBLE_EQ(number(inc(), "SUMAFAC"), r.amount) << r.rate;
    EXPECT_DOUBLE_EQ(number(inc(), "SUMAVAL"), 0) << r.rate;
    EXPECT_EQ(xb::text::trim(text(inc(), "OBS2FAC")), r.explanation) << r.rate;
    EXPECT_DOUBLE_EQ(number(inc(), "NB_UPD"), 1) << r.rate;
  }
}

// Each refusal leaves the table as it was.
TEST_F(IncSheetTest, ClosingRefusals) {
  add_cash({"MIC", "260003", day(2026, 3, 8), "I", "INCN ", "20", 0, 10, "   "});
  add_cash({"MIBRO", "260001", day(2026, 3, 8), "I", "OPI  ", "21", 5, 25, "EUR"});
  struct Row {
    const char *journal, *sheet, *message;
  };
  const std::vector<Row> rows = {
      {"MIC", "~00001", "Fila nu poate fi inchisa !"},
      {"MIC", "260001", "Fila este deja inchisa !"},
      {"MIC", "260009", "Fila fara incasari/plati !"},
      {"MIC", "260003", "Fila precedenta nu este inchisa !"},
      {"MIBRO", "260001", "Incasari/Plati in diverse monezi in acelasi jurnal !"},
  };
  auto count = [] {
    uint32_t n = 0;
    (void)inc()->lastrec(&n);
    return n;
  };
  const uint32_t before = count();
  for (const Row& r : rows) {
    journal(r.journal, "   ");
    run("INC_INCH()", {std::string("Ctrl-Y \"") + r.sheet + "\" Enter"});
    EXPECT_TRUE(saw(r.message)) << r.sheet << seen_;
    EXPECT_EQ(count(), before) << r.sheet;
  }
}

// A revaluation rate of the month before the document's refuses.
TEST_F(IncSheetTest, ARevaluationRateOfAnotherMonthRefusesTheClosing) {
  reopen(4.9, day(2026, 3, 10));
  ASSERT_TRUE(stand_on("MIBEU", "260001", "E1"));
  journal("MIBEU", "EUR");
  // The rate of 20.03 is not in force yet on 10.03; that of 27.02 is.
  run("INC_INCH()", {"Enter"});
  EXPECT_TRUE(saw("Lipsa curs reevaluare in luna curenta pentru data: 2026/03/10")) << seen_;
  EXPECT_FALSE(stand_on_balance("MIBEU", "260001"));
}

}  // namespace
}  // namespace vd::inctest
