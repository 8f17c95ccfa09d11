// The sheet listings of the cash register: the register of a closed sheet
// from the previous balance to its own, the bordereau of any sheet with
// its total, and the refusals before either prints.
#include "framework/data/journal_gate.h"
#include "payments/incl/inc_list.h"
#include "tests/payments/incl/inc_list_fixture.h"
#include "tests/support/repo_form.h"

namespace vd::inctest {
namespace {

TEST_F(IncListTest, SheetListingsPrintFromTheChosenSheet) {
  // A closed euro sheet: 260001 gets its balance (1000.00 EUR / 4850.00).
  add_cash({"MIBEU", "260001", day(2026, 3, 4), "S", "SOLD ", "--------------------", 1000, 4850, "EUR"});
  // The cash desk's 260002 closed: its one document's day, no day column.
  add_cash({"MIC", "260002", day(2026, 3, 5), "S", "SOLD ", "--------------------", 0, 1450, "   "});
  // 260003: a payment whose long explanation wraps in its column.
  add_cash({"MIC", "260003", day(2026, 3, 6), "P", "PLN  ", "000003", 0, 50.5, "   ", "V  "});
  dbf::Table* t = inc();
  {
    vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
    ASSERT_TRUE(t->put("OBS1FAC", Value("Chirie depozit februarie, avans; restul")).ok());
    ASSERT_TRUE(t->put("OBSPART", Value("Imobiliare Nord SRL")).ok());
    ASSERT_TRUE(t->put("NRFAC", Value("P00009")).ok());
    ASSERT_TRUE(t->commit().ok());
  }
  add_cash({"MIC", "260003", day(2026, 3, 6), "S", "SOLD ", "--------------------", 0, 1399.5, "   "});
  struct Case {
    const char *name, *journal, *currency, *sheet, *number, *call;
    std::string listing, golden;
  };
  const Case cases[] = {
      {"register of a period", "MIC", "   ", "260001", "000001", "INC_PRINTREG()", "R_260001.LST", "inc_reg_mic_260001.lst"},
      {"register in currency", "MIBEU", "EUR", "260001", "E1", "INC_PRINTREG()", "R_260001.LST",
       "inc_reg_mibeu_260001.lst"},
      {"register of one day", "MIC", "   ", "260002", "000002", "INC_PRINTREG()", "R_260002.LST", "inc_reg_mic_260002.lst"},
      {"register with a long explanation", "MIC", "   ", "260003", "000003", "INC_PRINTREG()", "R_260003.LST",
       "inc_reg_mic_260003.lst"},
      {"bordereau of one day", "MIC", "   ", "260002", "000002", "INC_PRINTBOR()", "B_260002.LST",
       "inc_bor_mic_260002.lst"},
      {"bordereau in currency", "MIBEU", "EUR", "260001", "E1", "INC_PRINTBOR()", "B_260001.LST",
       "inc_bor_mibeu_260001.lst"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_lists();
    ASSERT_TRUE(stand_on(c.journal, c.sheet, c.number));
    journal(c.journal, c.currency);
    EXPECT_TRUE(run(c.call, {"Enter", kToDisk}).logical()) << seen_;
    // The sheet's form reads "Fila: " and the proposed sheet.
    EXPECT_TRUE(saw(std::string("Fila: ") + c.sheet)) << seen_;
    const auto got = listings();
    ASSERT_EQ(got.size(), 1u) << seen_;
    EXPECT_EQ(got.begin()->first, c.listing);
    EXPECT_EQ(got.begin()->second, test::golden_in("payments/incl", c.golden, got.begin()->second));
    // The browse's record is kept.
    EXPECT_EQ(xb::text::trim(text(inc(), "NRDOC")), c.number);
  }
}

TEST_F(IncListTest, SheetListingsRefuseWhatCannotPrint) {
  // MIBEU's 260002 is closed although 260001 is not.
  add_cash({"MIBEU", "260002", day(2026, 3, 6), "I", "OPE  ", "E3", 10, 49, "EUR"});
  add_cash({"MIBEU", "260002", day(2026, 3, 6), "S", "SOLD ", "--------------------", 1010, 4899, "EUR"});
  struct Case {
    const char *journal, *call;
    std::string keys, shown;
  };
  const Case cases[] = {
      {"MIC", "INC_PRINTREG()", "Ctrl-Y \"260003\" Enter", "Nu exista incasari/plati pentru fila aleasa !"},
      {"MIBEU", "INC_PRINTREG()", "Ctrl-Y \"260001\" Enter", "Fila nu este inchisa !"},
      {"MIC", "INC_PRINTREG()", "Ctrl-Y \"269999\" Enter", "Nu exista incasari/plati pentru fila aleasa !"},
      {"MIC", "INC_PRINTBOR()", "Ctrl-Y \"260000\" Enter", "Nu exista incasari/plati pentru fila aleasa !"},
      {"MIBEU", "INC_PRINTREG()", "Ctrl-Y \"260002\" Enter", "Fila precedenta nu este inchisa !"},
      {"MIC", "INC_PRINTREG()", "Esc", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    clear_lists();
    ASSERT_TRUE(stand_on("MIC", "260001", "000001"));
    journal(c.journal, c.journal[2] == 'B' ? "EUR" : "   ");
    run(c.call, {c.keys});
    EXPECT_TRUE(saw(c.shown)) << seen_;
    EXPECT_TRUE(listings().empty());
  }
}

}  // namespace
}  // namespace vd::inctest

namespace vd::inctest {
namespace {

// From the register's "Listare" menu: the register of a sheet typed in
// its form, and the selective list of the journal's records.
TEST_F(IncListTest, TheRegistersListingMenuRunsTheListings) {
  ASSERT_TRUE(run("X_MAPW('C', 'vPLAX', {'cont'}, 'd')").logical()) << seen_;
  struct Case {
    const char* item;  // the keys down the pulldown
    std::string form, listing, part;
  };
  const Case cases[] = {
      {"Down Down Down Enter", "Ctrl-Y \"260001\" Enter", "R_260001.LST", "RULAJ FILA: 260001"},
      {"Down Down Down Down Enter", "Enter", "B_260002.LST", "Avans client"},
      {"Down Down Down Down Down Down Enter", "", "L_MIC_S.LST", "Lista - Casa in lei"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.listing);
    clear_lists();
    std::vector<std::string> steps = {"Enter", "Right Right Right Right Right Right Enter", c.item};
    if (!c.form.empty()) steps.push_back(c.form);
    steps.push_back(kToDisk);
    run("OP_INC()", steps);
    const auto got = listings();
    ASSERT_EQ(got.size(), 1u) << seen_;
    EXPECT_EQ(got.begin()->first, c.listing);
    EXPECT_NE(got.begin()->second.find(c.part), std::string::npos) << got.begin()->second;
  }
}

}  // namespace
}  // namespace vd::inctest

namespace vd::inctest {
namespace {

// The user report forms of the table: through X_REPO when the program has
// it (a program built without the report tool says so), printed under the
// cash documents' own list code and title.
TEST_F(IncListTest, UserReportFormsGoThroughTheProgramsReportTool) {
  const xb::NativeFn tool = rt().registry().find("X_REPO");
  rt().registry().add("X_REPO", nullptr);
  run("INC_REPO()", {"Esc"});
  EXPECT_TRUE(saw("Functia X_REPO nu este disponibila !")) << seen_;
  rt().registry().add("X_REPO", tool);
  ASSERT_TRUE(test::save_record_form("INC", "Documente pe inregistrari"));
  ASSERT_TRUE(stand_on("MIC", "260001", "000001"));
  // The list holds the demo's INC_LIST before the test's INC_T.
  run("INC_REPO()", {"Down Enter", kToDisk});
  EXPECT_TRUE(saw("INC_LIST - Incasari si plati")) << seen_;
  EXPECT_TRUE(saw("Listare incasari/Plati (uti)")) << seen_;
  const auto got = listings();
  ASSERT_EQ(got.count("INCU.LST"), 1u) << seen_;
  EXPECT_NE(got.at("INCU.LST").find("Documente pe inregistrari"), std::string::npos);
}

}  // namespace
}  // namespace vd::inctest

namespace vd::inctest {
namespace {

// Every cash listing runs as operation "P" after the access test: refused,
// nothing is asked and nothing printed.
TEST_F(IncListTest, ARefusedAccessTestPrintsNothing) {
  ASSERT_TRUE(vdinit::add_records(dir_, schema::gcmd(),
                                  {{{"COD", Value("ACCTST")}, {"NUME", Value("ACCTST")}, {"DESCH", Value(true)},
                                    {"CMD", Value("X_ACCESTESTSUPL := X_OPER <> \"P\"")}}})
                  .ok());
  ASSERT_TRUE(test::save_record_form("INC", "Documente pe inregistrari"));
  ASSERT_TRUE(stand_on("MIC", "260001", "000001"));
  journal("MIC", "   ");
  for (const char* call : {"INC_PRINTREG()", "INC_PRINTBOR()", "INC_PRINT('')", "INC_PRINT('V')", "INC_SOLD()",
                           "INC_REPO()"}) {
    SCOPED_TRACE(call);
    clear_lists();
    seen_.clear();
    EXPECT_TRUE(run(call, {"Enter", kToDisk}).logical()) << seen_;
    EXPECT_TRUE(saw("ACCES INTERZIS")) << seen_;
    for (const char* asked : {"Fila: ", "La data: ", "Cod lista:"}) EXPECT_FALSE(saw(asked)) << asked << seen_;
    EXPECT_TRUE(listings().empty());
  }
}

}  // namespace
}  // namespace vd::inctest
