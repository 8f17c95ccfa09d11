// The script functions of cash documents: the whole of a split document,
// and the spread of an amount over a client's open invoices (computed,
// then changed in its list).
#include "framework/data/journal_gate.h"
#include "tests/payments/incio/inc_io_fixture.h"

namespace vd::inctest {
namespace {

TEST_F(IncIoTest, TheSplitDocumentAddsItsPartsOfTheSameDay) {
  // Cash-desk collection 7 split in three on the open sheet: two parts on
  // the 5th (one validated), one on the 6th.
  add_cash({"MIC", "260002", day(2026, 3, 5), "I", "INCN ", "7/01", 40, 40, "   ", "V  "});
  add_cash({"MIC", "260002", day(2026, 3, 5), "I", "INCN ", "7/02", 60, 60, "   ", "V  "});
  add_cash({"MIC", "260002", day(2026, 3, 5), "I", "INCN ", "8/01", 5, 5, "   ", "V  "});
  add_cash({"MIC", "260002", day(2026, 3, 5), "I", "INCN ", "9/01", 10, 10, "   ", "V  "});
  add_cash({"MIC", "260002", day(2026, 3, 5), "I", "INCN ", "9/02", 10, 10, "   ", "   "});
  add_cash({"MIC", "260002", day(2026, 3, 6), "I", "INCN ", "8/02", 7, 7, "   ", "V  "});
  struct Case {
    const char* journal;
    const char* sheet;
    const char* number;
    const char* base;
    double sum;
    const char* err;
  };
  const Case cases[] = {
      {"MIC", "260002", "7/02", "7", 100, ""},
      {"MIC", "260002", "9/01", "9", 20, "9/02 este nevalidat"},
      {"MIC", "260002", "8/01", "8", 5, "8/02 este incasare in casa pe alta data/partener"},
      {"MIC", "260002", "000002", "000002", 150, ""},  // not split: the record itself
      {"MIBRO", "260001", "102/01", "102", 1000, "102/02 este nevalidat"},
  };
  for (const char* v : {"V1", "V2", "V3", "V4"}) nl::set_public(v, Value());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    ASSERT_TRUE(stand_on(c.journal, c.sheet, c.number));
    const Value r = rt().eval("INC_SUMAMULTIFACTURA(@V1, @V2, @V3, @V4)");
    EXPECT_EQ(r.is_logical() && r.logical(), std::string(c.err).empty());
    EXPECT_EQ(var_text("V1"), c.base);
    EXPECT_DOUBLE_EQ(var_number("V2"), c.sum);
    EXPECT_EQ(var_text("V4"), c.err);
  }
  // Outside the cash table: an error of the calling script, which its
  // handler sees; the program goes on.
  ASSERT_TRUE(areas().select(areas().area_of("fac")).ok());
  rt().make_public("X_ERR");
  rt().eval("ERRORBLOCK({|oErr| X_ERR := oErr:description, .F.})");
  const Value r = rt().eval("INC_SUMAMULTIFACTURA(@V1, @V2, @V3, @V4)");
  EXPECT_TRUE(r.is_logical() && !r.logical());
  EXPECT_EQ(var_text("X_ERR"), "xI_SumaMultiIP - fisierul activ nu este Incasari/Plati");
  EXPECT_EQ(var_text("V4"), "xI_SumaMultiIP - fisierul activ nu este Incasari/Plati");
}

}  // namespace
}  // namespace vd::inctest

namespace vd::inctest {
namespace {

// Invoices of four firms: two of group "G1", one of group "0 ", one with
// no group.  Date 20 March is the spread's limit.
class IncSpreadTest : public IncIoTest {
 protected:
  void SetUp() override {
    IncIoTest::SetUp();
    append("firm", {{"COD", Value("2001")}, {"INITIALE", Value("UNU SRL")}, {"COD1", Value("G1")}});
    append("firm", {{"COD", Value("2002")}, {"INITIALE", Value("DOI SRL")}, {"COD1", Value("G1")}});
    append("firm", {{"COD", Value("2003")}, {"INITIALE", Value("TREI SRL")}, {"COD1", Value("0 ")}});
    append("firm", {{"COD", Value("2004")}, {"INITIALE", Value("PATRU SRL")}, {"COD1", Value("")}});
    invoice("700001", "2001", 1, 100, 0);
    invoice("700002", "2002", 2, 60, 20);            // 10.00 revalued in: 40.00 due
    invoice("700003", "2001", 3, 30, 0, "P  ");      // proforma counts
    invoice("700004", "2001", 4, 70, 0, "V  ", "EUR");  // currency: left out
    invoice("700005", "2001", 5, 20, 0, "   ");      // not validated: left out
    invoice("700006", "2003", 6, 25, 0);
    invoice("700007", "2001", 25, 40, 0);            // after the date: left out
    invoice("700008", "2001", 7, 15, 0, "V  ", "", "MVR  ");  // a return: left out
    invoice("700009", "2002", 8, 35, 0, "V  ", "", "MVF  ", " ");  // not payable: left out
    invoice("700010", "2004", 9, 10, 0);
    invoice("700011", "2002", 10, 50, 50);           // collected: left out
  }
  static void append(const char* alias, const std::vector<std::pair<const char*, Value>>& fields) {
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    dbf::Table* t = table(alias);
    ASSERT_TRUE(t->append_blank().ok());
    for (const auto& [f, v] : fields) ASSERT_TRUE(t->put(f, v).ok()) << f;
    ASSERT_TRUE(t->commit().ok());
  }
  static void invoice(const char* nr, const char* client, int d, double total, double paid, const char* state = "V  ",
                      const char* currency = "", const char* journal = "MVF  ", const char* list = "F") {
    append("fac", {{"NRJUR", Value(journal)}, {"TIP", Value("FACT ")}, {"NRFAC", Value(nr)},
                   {"DATAFAC", Value(day(2026, 3, d))}, {"TIPBENEF", Value("F")}, {"CODBENEF", Value(client)},
                   {"STARE", Value(state)}, {"CODL", Value(list)}, {"MONEDA", Value(currency)},
                   {"VALINC", Value::num(total - (std::string(nr) == "700002" ? 10 : 0), 2)},
                   {"VALREV", Value::num(std::string(nr) == "700002" ? 10 : 0, 2)}, {"VALPLA", Value::num(paid, 2)}});
  }
  // "number:allocated" of each row.
  static std::string rows_of(const std::vector<IncAllocation>& rows) {
    std::string out;
    for (const IncAllocation& r : rows)
      out += (out.empty() ? "" : " ") + r.number + ":" + std::to_string(static_cast<long long>(r.allocated * 100));
    return out;
  }
};

TEST_F(IncSpreadTest, TheAmountGoesToTheOldestInvoicesOfTheFirmOrItsGroup) {
  struct Case {
    const char* firm;
    double sum;
    std::string rows;
    double rest;
  };
  const Case cases[] = {
      {"2001", 1000, "700001:10000 700002:4000 700003:3000", 830},  // more than all: every invoice in full
      {"2002", 120, "700001:10000 700002:2000 700003:0", 0},        // the same group, the oldest first
      {"2003", 100, "700006:2500", 75},                             // group "0 ": the firm alone
      {"2004", 100, "700010:1000", 90},                             // no group: the firm alone too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firm);
    std::vector<IncAllocation> rows;
    double rest = -1;
    std::string err;
    EXPECT_TRUE(inc_spread(c.firm, c.sum, day(2026, 3, 20), rows, rest, err)) << err;
    EXPECT_EQ(rows_of(rows), c.rows);
    EXPECT_DOUBLE_EQ(rest, c.rest);
  }
  std::vector<IncAllocation> rows;
  double rest = 0;
  std::string err;
  ASSERT_TRUE(inc_spread("2002", 10, day(2026, 3, 20), rows, rest, err));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1].client, "2002   ");
  EXPECT_EQ(rows[1].initials, "DOI SRL");
  EXPECT_EQ(rows[1].group, "G1");
  EXPECT_DOUBLE_EQ(rows[1].total, 60);
  EXPECT_DOUBLE_EQ(rows[1].collected, 20);
  EXPECT_FALSE(inc_spread("9999", 10, day(2026, 3, 20), rows, rest, err));
  EXPECT_EQ(err, "Firma negasita 9999 in firme");
  EXPECT_FALSE(inc_spread("2001", 0, day(2026, 3, 20), rows, rest, err));
  EXPECT_EQ(err, "Functia h_IncMRepS - parametri incorecti!");
}

// The list: Space takes the first row out, Enter with too much is refused,
// then a smaller amount is taken; the script gets the rows and the rest.
TEST_F(IncSpreadTest, TheListChangesTheAllocations) {
  H_SETBAT(false);  // the list is worked by hand
  for (const char* v : {"V1", "V2", "V3"}) nl::set_public(v, Value());
  const Value r = run("H_INCMREPS('2001', 150, STOD('20260320'), @V1, @V2, @V3)",
                      {"\" \"", "Down", "Enter", "\"999\" Enter", "Enter", "\"15\" Enter", "Esc"});
  ASSERT_TRUE(r.is_logical() && r.logical()) << var_text("V3");
  EXPECT_TRUE(saw("Suma incorecta!")) << seen_;
  EXPECT_TRUE(saw("Client:2001    Suma:         150.00 Ramas:")) << seen_;
  const Value* rows = rt().var("V1");
  ASSERT_TRUE(rows && rows->deref().is_array());
  const xb::Array& a = rows->deref().arr();
  ASSERT_EQ(a.size(), 3u);
  EXPECT_DOUBLE_EQ(a[0].arr()[9].n(), 0);
  EXPECT_DOUBLE_EQ(a[1].arr()[9].n(), 15);
  EXPECT_DOUBLE_EQ(a[2].arr()[9].n(), 10);
  EXPECT_DOUBLE_EQ(var_number("V2"), 125);
}

// On a narrow screen the list has its short layout; an allocation above
// what the row may take is refused and the row keeps what it had.
TEST_F(IncSpreadTest, TheNarrowListRefusesTooMuch) {
  H_SETBAT(false);
  auto backend = std::make_unique<con::VirtualBackend>(25, 40);
  vb_ = backend.get();
  con::ConsoleOptions o;
  o.min_cols = 40;
  con::set_console(std::make_unique<con::Console>(std::move(backend), o));
  ASSERT_EQ(con::console().screen().cols(), 40);
  for (const char* v : {"V1", "V2", "V3"}) nl::set_public(v, Value());
  const Value r = run("H_INCMREPS('2003', 10, STOD('20260320'), @V1, @V2, @V3)", {"Enter", "\"11\" Enter", "Esc", "Esc"});
  ASSERT_TRUE(r.is_logical() && r.logical()) << var_text("V3");
  EXPECT_TRUE(saw("Suma incorecta!")) << seen_;
  EXPECT_TRUE(saw("Suma:   10.00 Ramas:    0.00")) << seen_;
  EXPECT_TRUE(saw("Neincasat")) << seen_;
  EXPECT_FALSE(saw("  Cod  ")) << "no client column";
  const Value* rows = rt().var("V1");
  ASSERT_TRUE(rows && rows->deref().is_array() && rows->deref().arr().size() == 1u);
  EXPECT_DOUBLE_EQ(rows->deref().arr()[0].arr()[9].n(), 10);
  EXPECT_DOUBLE_EQ(var_number("V2"), 0);
}

}  // namespace
}  // namespace vd::inctest
