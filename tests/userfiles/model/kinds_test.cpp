// The list of kinds and the current kind: X_SETFIS, the names from the
// catalogue, the current kind kept across nested lookups on every path,
// and a kind switched off.
#include "framework/data/journal_gate.h"
#include "framework/session/hend.h"
#include "platform/xbase/error.h"
#include "tests/userfiles/model/sal_fixture.h"

namespace vd::saltest {
namespace {

using namespace vd::sal;

TEST_F(SalTest, SetfisNamesTheKindsWorkAreaOrZero) {
  struct Case {
    int position;
    int expected_fil;  // 0, or -1 for the catalogue entry of k1
  } cases[] = {{1, -1}, {0, 0}, {4, 0}, {9, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    const int expected = c.expected_fil < 0 ? catalog_entry("k1") : c.expected_fil;
    EXPECT_EQ(X_SETFIS(c.position), expected);
    EXPECT_EQ(X_INDEX(), c.position);
    EXPECT_EQ(X_FIL(), expected);
  }
  EXPECT_NE(catalog_entry("k1"), 0);
  EXPECT_EQ(rt().eval("X_SETFIS(2)").n(), catalog_entry("k2"));
  EXPECT_EQ(rt().eval("X_INDEX").n(), 2);
}

TEST_F(SalTest, FindsEntriesByPrefixAndReadsTheirSlots) {
  EXPECT_EQ(SAL_FINDEX("K2"), 2);
  EXPECT_EQ(SAL_FINDEX("k2"), 0);  // prefixes are upper case
  EXPECT_EQ(SAL_FINDEX("K"), 0);
  EXPECT_EQ(SAL_FINDEX("K9"), 0);
  EXPECT_EQ(GET_XFISOBJ("K3", 1), "K3");
  EXPECT_EQ(GET_XFISOBJ("K", 1), "K1");  // the first whose prefix begins so
  EXPECT_EQ(GET_XFISOBJ("Q", 1), "");
  EXPECT_EQ(rt().eval("GET_XFISOBJ('K2', 5)").n(), 0);
}

TEST_F(SalTest, NamesKindsFromTheCatalogueByFilter) {
  ASSERT_TRUE(SAL_GETNAMEXFIS("K1;K3;"));
  EXPECT_EQ(kind_at(1)->list_name, "Articole K1");
  EXPECT_EQ(kind_at(1)->singular, "Articol K1");
  EXPECT_EQ(kind_at(2)->list_name, "");  // left out by the filter
  EXPECT_EQ(kind_at(3)->list_name, "Note K3");
  EXPECT_EQ(kind_at(4)->list_name, "");  // not catalogued
  ASSERT_TRUE(rt().eval("SAL_GETNAMEXFIS()").logical());
  EXPECT_EQ(GET_XFISOBJ("K2", 2), "Coduri K2");
  EXPECT_FALSE(areas().used(1));  // the catalogue table is closed again
}

// A catalogue written before the singular names existed, with rows of
// other applications among its own.
TEST_F(SalTest, NamesFromAnOlderCatalogueLeaveTheSingularAlone) {
  schema::TableLayout older = schema::files();
  std::erase_if(older.fields, [](const dbf::Field& f) { return f.name == "USER_SG"; });
  ASSERT_TRUE(schema::create_table(older, dir_).ok());
  ASSERT_TRUE(append(dir_, older,
                     {{{"ALIAS", V("k1")}, {"USER", V("Articole vechi")}},
                      {{"ALIAS", V("k2")}, {"USER", V("Alt program")}, {"OPEN", V("TO")}},
                      {{"ALIAS", V("k3")}, {"USER", V("Note comune")}, {"OPEN", V("TM")}},
                      {{"ALIAS", V("k33")}, {"USER", V("Alias prea lung")}}})
                  .ok());
  rt().exec("X_FISIERE[1][3] := 'Pastrat'");
  ASSERT_TRUE(SAL_GETNAMEXFIS());
  EXPECT_EQ(kind_at(1)->list_name, "Articole vechi");
  EXPECT_EQ(kind_at(1)->singular, "Pastrat");
  EXPECT_EQ(kind_at(2)->list_name, "");  // another application's row
  EXPECT_EQ(kind_at(3)->list_name, "Note comune");
}

TEST_F(SalTest, AnEmptiedPrefixSwitchesTheKindOff) {
  use(2, "k2");
  rt().exec("X_FISIERE[2][1] := ''");
  EXPECT_EQ(X_SETFIS(2), 0);
  EXPECT_EQ(SAL_FINDEX("K2"), 0);
  X_SETFIS(1);
  EXPECT_TRUE(IMPI("K2", "'0001'", "SK2C").is_nil());
  EXPECT_EQ(CVIMPI("K2C"), "K2C");  // no longer a field code of a known kind
  EXPECT_EQ(CMPS_EXPR("K2C+K1B", Rule::kTableField), "K2C+SK1B");
  EXPECT_EQ(select_prefix("K2"), 0);
  EXPECT_EQ(X_INDEX(), 1);
}

TEST_F(SalTest, KeepXFilePutsTheKindBackWhateverEndsTheScope) {
  X_SETFIS(1);
  {
    KeepXFile keep;
    X_SETFIS(3);
  }
  EXPECT_EQ(X_INDEX(), 1);
  try {
    KeepXFile keep;
    X_SETFIS(2);
    throw xb::BreakSignal{V("x")};
  } catch (const xb::BreakSignal&) {
  }
  EXPECT_EQ(X_INDEX(), 1);
  EXPECT_EQ(X_FIL(), catalog_entry("k1"));
}

// A lookup that finds nothing, one into a kind whose table is closed, and
// one that meets a broken index (the program ends): the caller's kind,
// work area, order and record are what they were.
TEST_F(SalTest, LookupsLeaveTheCallersKindAndTableAsTheyWere) {
  const int area = use(1, "k1");
  dbf::Table* t = table("k1");
  ASSERT_TRUE(t->set_order(2).ok());
  ASSERT_TRUE(t->go_to(2).ok());
  auto unchanged = [&] {
    EXPECT_EQ(X_INDEX(), 1);
    EXPECT_EQ(areas().current(), area);
    EXPECT_EQ(t->order(), 2);
    EXPECT_EQ(t->recno(), 2u);
  };
  EXPECT_EQ(text(IMPI("k2", "'0002'", "SK2C")), "Doi       ");  // k2 opened for the lookup
  unchanged();
  EXPECT_FALSE(areas().used(catalog_entry("k2")));
  EXPECT_EQ(text(IMPI("K2", "'0009'", "SK2C")), "          ");
  unchanged();
  EXPECT_TRUE(IMPI("K2", "'0001'", "SNOPE").is_nil());
  EXPECT_TRUE(IMPI("K4", "'0001'", "SK4A").is_nil());
  unchanged();

  // The record 0002 of k2 made to hold another key behind its index's back.
  {
    vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
    std::unique_ptr<dbf::Table> raw;
    ASSERT_TRUE(dbf::Table::open(dir_ + "K2", {true, false}, &raw).ok());
    ASSERT_TRUE(raw->go_to(2).ok());
    ASSERT_TRUE(raw->put("SK2A", V("0007")).ok());
    ASSERT_TRUE(raw->close().ok());
  }
  try {
    IMPI("K2", "'0002'", "SK2C");
    ADD_FAILURE() << "the broken index went unnoticed";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.message, "Indecsii fisierului Coduri K2 distrusi !");
  }
  unchanged();
}

}  // namespace
}  // namespace vd::saltest

namespace vd::saltest {
namespace {

// Scripts and the other families reach the model by these names.
TEST_F(SalTest, ScriptsReachEveryModelFunction) {
  for (const char* name :
       {"X_SETFIS", "SAL_FINDEX", "GET_XFISOBJ", "SAL_GETNAMEXFIS", "CMPS_BLDCMPLIST", "H_MODCIMP", "BLDINDORD",
        "CMPS_FLD", "CMPS_ID", "CMPS_EXPR", "CVIMPI", "IMPI", "BLDCB", "SAL_TRSFALIAS", "CMPS_EXPRC", "SAL_F2EXPR",
        "CMPS_TRAN", "CMPS_FLDINCL", "CMPS_ISIKEY", "CMPTIP_CLIPTIP", "SAL_INIT", "SAL_READ", "SAL_WRITE",
        "SAL_PICTURE", "SAL_IFLD", "VER_SALLIB", "TFL_ISGRUPEUTIL"})
    EXPECT_NE(rt().registry().find(name), nullptr) << name;
  // The record buffer through scripts, as the record window drives it.
  use(1, "k1");
  ASSERT_TRUE(table("k1")->go_to(2).ok());
  H_SETBAT(true);  // K1Z's missing column is told
  EXPECT_TRUE(rt().eval("SAL_READ()").logical());
  EXPECT_EQ(rt().eval("TRIM(K1B)+'/'+STR(SAL_NB_UPD,3)").str(), "Al doilea/  4");
  EXPECT_EQ(rt().eval("BLDINDORD()[2]").str(), "K1B   ");
  EXPECT_TRUE(rt().eval("H_MODCIMP('K1A')").logical());
}

}  // namespace
}  // namespace vd::saltest
