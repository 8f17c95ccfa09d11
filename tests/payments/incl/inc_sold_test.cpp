// The list of the browsed cash documents and the journal balances: their
// listings against golden files, the balance table at a date before any
// balance, and the parameter problems written as error lines.
#include "payments/incl/inc_list.h"
#include "tests/payments/incl/inc_list_fixture.h"

namespace vd::inctest {
namespace {

// Runs the selective list of the browsed journal twice, once for each mode. Both runs write
// L_MIC.LST, so the listings folder is cleared each round and exactly one file must appear, which
// is then compared with that mode's golden file.
TEST_F(IncListTest, TheSelectiveListInLeiAndInCurrency) {
  struct Case {
    const char* mode;
    std::string golden;
  };
  const Case cases[] = {{"", "inc_list_lei.lst"}, {"V", "inc_list_currency.lst"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    clear_lists();
    ASSERT_TRUE(stand_on("MIC", "260001", "000001"));
    journal("MIC", "   ");
    // The mode is INC_PRINT's only argument. Here "" gives the lei list and "V" the currency list.
    // The only keys fed are the print dialog's choice of disk.
    EXPECT_TRUE(run(std::string("INC_PRINT('") + c.mode + "')", {kToDisk}).logical()) << seen_;
    const auto got = listings();
    ASSERT_EQ(got.size(), 1u) << seen_;
    EXPECT_EQ(got.begin()->first, "L_MIC.LST");
    EXPECT_EQ(got.begin()->second, test::golden_in("payments/incl", c.golden, got.begin()->second));
  }
}

// The parameter text both balance tests start from, with the journals MIC and MIB as groups. The
// errors test strips its last three characters ("}\r\n") to append an undefined code, so this text
// must keep ending in "}\r\n".
constexpr std::string_view kGroups = "[INCASARI/PLATI]\r\nSOLDURI_JURNALE = {\"MIC\", \"MIB\"}\r\n";

// The euro account (800.00 EUR at 4.85) revalued at the rate of the 20th
// (4.95); with EUR listed it has its own column, else the "(...)" one.
TEST_F(IncListTest, JournalBalancesListEachJournalUnderItsGroup) {
  struct Case {
    std::string currencies, golden;
  };
  // The EUR case gives the euro account its own column. The empty list puts it under the "(...)"
  // column.
  const Case cases[] = {{"SOLDURI_MONEDE = {\"EUR\"}\r\n", "inc_sold_eur.lst"},
                        {"SOLDURI_MONEDE = {}\r\n", "inc_sold_other.lst"}};
  // This current date is what the balance prompt shows, checked below with its two-digit year as
  // "La data: 20/03/20".
  nl::set_public("DATACURENTA", Value(day(2026, 3, 20)));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    clear_lists();
    // set_parameters replaces the whole sub-memo, so the second case does not inherit the first
    // case's currencies.
    set_parameters(std::string(kGroups) + c.currencies);
    EXPECT_TRUE(run("INC_SOLD()", {"Enter", kToDisk}).logical()) << seen_;
    EXPECT_TRUE(saw("La data: 20/03/20")) << seen_;
    const auto got = listings();
    ASSERT_EQ(got.size(), 1u) << seen_;
    EXPECT_EQ(got.begin()->first, "SLDJRN.LST");
    EXPECT_EQ(got.begin()->second, test::golden_in("payments/incl", c.golden, got.begin()->second));
  }
}

// A fresh demo database carries the groups and the euro column itself:
// the same listing without touching its parameters, and no error shown.
TEST_F(IncListTest, TheDemoDatabaseListsItsBalancesAsBuilt) {
  nl::set_public("DATACURENTA", Value(day(2026, 3, 20)));
  EXPECT_TRUE(run("INC_SOLD()", {"Enter", kToDisk}).logical()) << seen_;
  // The demo's own parameters are valid, so the error heading never appears.
  EXPECT_FALSE(saw("SOLDURI JURNALE - LISTA DE ERORI:")) << seen_;
  const auto got = listings();
  ASSERT_EQ(got.size(), 1u) << seen_;
  // This is the same golden file as the EUR case above, so the demo database itself carries the
  // MIC/MIB groups and the EUR column.
  EXPECT_EQ(got.begin()->second, test::golden_in("payments/incl", "inc_sold_eur.lst", got.begin()->second));
}

// The problems go to the station's error file, shown before the listing
// of what is valid.
TEST_F(IncListTest, JournalBalanceErrorsAreWrittenAndShownBeforeTheListing) {
  // Trace: the text without its closing "}\r\n" plus this tail gives SOLDURI_JURNALE = {"MIC",
  // "MIB", "XYZ"}.
  set_parameters(std::string(kGroups.substr(0, kGroups.size() - 3)) + ", \"XYZ\"}\r\n");
  // The Esc between Enter and the disk choice dismisses the error list, which is shown before the
  // print dialog.
  EXPECT_TRUE(run("INC_SOLD()", {"Enter", "Esc", kToDisk}).logical()) << seen_;
  EXPECT_TRUE(saw("SOLDURI JURNALE - LISTA DE ERORI:")) << seen_;
  const std::string file = catalog_path(catalog_entry("tmp")) + "SLDJRN" + H_STATID() + ".TXT";
  // Only the undefined journal is reported. MIC and MIB are still listed, as the MIBEU line below
  // shows.
  EXPECT_EQ(test::slurp(file), "\r\nSOLDURI JURNALE - LISTA DE ERORI:\r\n\r\n*** XYZ  -tip jurnal nedefinit !\r\n");
  const auto got = listings();
  ASSERT_EQ(got.size(), 1u) << seen_;
  EXPECT_NE(got.begin()->second.find("MIBEU Banca in euro"), std::string::npos);
}

// From the family's register: "Listare selectiva" > "Solduri jurnale".
TEST_F(IncListTest, TheFamilysListingMenuPrintsTheBalances) {
  // Opens the chart of accounts before OP_INC, as the fixture of the package tests does.
  ASSERT_TRUE(run("X_MAPW('C', 'vPLAX', {'cont'}, 'd')").logical()) << seen_;
  set_parameters(std::string(kGroups) + "SOLDURI_MONEDE = {\"EUR\"}\r\n");
  run("OP_INC()", {"Ctrl-Right Ctrl-Right BS \"F\"", "Enter", "Right Right Enter", "Enter", "Enter", kToDisk});
  EXPECT_TRUE(saw("SOLDURI JURNALE")) << seen_;
  const auto got = listings();
  ASSERT_EQ(got.size(), 1u) << seen_;
  EXPECT_EQ(got.begin()->first, "SLDJRN.LST");
  // "TOTAL: MI" is the total line of the top-level journal the groups fall under.
  EXPECT_NE(got.begin()->second.find("TOTAL: MI"), std::string::npos) << got.begin()->second;
}

// JUR_SOLD as a script calls it: the rows of each level.
TEST_F(IncListTest, JournalBalancesBeforeTheFirstBalanceAreEmpty) {
  // JUR_SOLD is called directly. It fills A_T (the rows), A_M and A_E (the error lines) through
  // the references.
  set_parameters(std::string(kGroups) + "SOLDURI_MONEDE = {\"EUR\"}\r\n");
  struct Case {
    xb::Date when;
    const char* sheet;
    double lei, revalued;
  };
  // Worked numbers: 800.00 EUR × 4.85 = 3880.00 lei, and revalued at 4.95 it gives 3960.00. On 15
  // January no balance exists yet, so the euro row has no sheet and zero amounts.
  const Case cases[] = {{day(2026, 1, 15), "", 0, 0}, {day(2026, 3, 20), "260000", 3880, 3960}};
  for (const Case& c : cases) {
    // The arrays are made fresh each round so that the previous case's rows cannot pass the
    // checks.
    for (const char* v : {"A_T", "A_M", "A_E"}) rt().make_private(v, Value());
    rt().make_private("D_WHEN", Value(c.when));
    ASSERT_TRUE(run("JUR_SOLD(D_WHEN, @A_T, @A_M, @A_E)").logical());
    const Value& table = rt().var("A_T")->deref();
    std::vector<std::string> codes;
    // The JS_ constants are 1-based column numbers, hence the -1 for C++ indexing.
    for (const Value& r : table.arr()) codes.push_back(xb::text::trim(r.arr()[JS_CODE - 1].str()));
    EXPECT_EQ(codes, (std::vector<std::string>{"MI", "MIC", "MIC", "MIB", "MIBEU", "MIBRO"}));
    for (const Value& r : table.arr())
      if (r.arr()[JS_LEVEL - 1].n() == 3 && *c.sheet == 0) {
        EXPECT_EQ(r.arr()[JS_CURRENCY - 1].str(), "");
      }
    // Index 4 is MIBEU, the euro journal, in the order checked above.
    const Value& euro = table.arr()[4].deref();
    EXPECT_EQ(euro.arr()[JS_SHEET - 1].str(), c.sheet);
    EXPECT_DOUBLE_EQ(euro.arr()[JS_LEI - 1].n(), c.lei);
    EXPECT_DOUBLE_EQ(euro.arr()[JS_REVALUED - 1].n(), c.revalued);
    EXPECT_TRUE(rt().var("A_E")->deref().arr().empty());
  }
}

// Each case writes a parameter text and checks JUR_SOLD's result and the exact error lines in A_E,
// in order.
TEST_F(IncListTest, JournalBalanceProblemsBecomeErrorLines) {
  struct Case {
    const char* name;
    std::string parameters;
    bool ok;
    std::vector<std::string> errors;
  };
  // When a parameter cannot be read or has the wrong type, ok is false. The true cases still
  // return, reporting the bad entries. In the last case, 7 is a wrong type, the second MIB is
  // reported as a duplicate, and MVF is not under MI. MIBRO is only noted as a descendant of MIB,
  // so its line has no "***". QQQ is missing from the currency dictionary.
  const Case cases[] = {
      {"no section", "[IESIRI]\r\nX = 1\r\n", true, {"*** SOLDURI_JURNALE vid/nedefinit in Parametri!"}},
      {"unreadable", "[INCASARI/PLATI]\r\nSOLDURI_JURNALE = {\"MIC\",\r\n", false,
       {"*** Citire nereusita parametru SOLDURI_JURNALE!"}},
      {"unreadable currencies", "[INCASARI/PLATI]\r\nSOLDURI_JURNALE = {}\r\nSOLDURI_MONEDE = 1 +\r\n", false,
       {"*** SOLDURI_JURNALE vid/nedefinit in Parametri!", "*** Citire nereusita parametru SOLDURI_MONEDE!"}},
      {"not arrays", "[INCASARI/PLATI]\r\nSOLDURI_JURNALE = \"MIC\"\r\n", false,
       {"*** SOLDURI_JURNALE incorect definit in Parametri!"}},
      {"bad currencies", "[INCASARI/PLATI]\r\nSOLDURI_JURNALE = {\"MIC\"}\r\nSOLDURI_MONEDE = 5\r\n", false,
       {"*** SOLDURI_MONEDE incorect definit in Parametri!"}},
      {"bad groups and currencies",
       "[INCASARI/PLATI]\r\nSOLDURI_JURNALE = {\"MIB\", 7, \"MIB\", \"XYZ\", \"MVF\", \"MIBRO\"}\r\n"
       "SOLDURI_MONEDE = {\"EUR\", 3, \"QQQ\"}\r\n",
       true,
       {"*** Tip jurnal incorect in Parametri !", "    MIB  -multiplu transmis !", "*** XYZ  -tip jurnal nedefinit !",
        "*** MVF-nu este descendentul lui MI !", "    MIBRO-este descendentul lui MIB", "*** Moneda incorecta in Parametri !",
        "*** Moneda nedefinita in dictionar: QQQ"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    set_parameters(c.parameters);
    for (const char* v : {"A_T", "A_M", "A_E"}) rt().make_private(v, Value());
    rt().make_private("D_WHEN", Value(day(2026, 3, 20)));
    EXPECT_EQ(run("JUR_SOLD(D_WHEN, @A_T, @A_M, @A_E)").logical(), c.ok);
    std::vector<std::string> errors;
    for (const Value& e : rt().var("A_E")->deref().arr()) errors.push_back(e.str());
    EXPECT_EQ(errors, c.errors);
  }
}

}  // namespace
}  // namespace vd::inctest
