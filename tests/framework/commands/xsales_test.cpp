// The company and application context: the start's reading, versions, the
// address and signature block, the applications lookup.
#include <gtest/gtest.h>

#include "framework/data/journal_gate.h"
#include "framework/session/hend.h"
#include "framework/data/hlog.h"
#include "framework/data/submemo.h"
#include "framework/session/xparam.h"
#include "framework/commands/xsales.h"
#include "tests/framework/data/datadir_fixture.h"
#include "tests/framework/test_support.h"

namespace vd {
namespace {

using test::program;
using test::show;
using xb::Value;

// Builds the company object as an array of [name, value] pairs, one per field, in the order given.
Value company(std::initializer_list<std::pair<const char*, const char*>> fields) {
  xb::Array obj;
  for (const auto& [k, v] : fields) obj.push_back(Value::array({Value(k), Value(v)}));
  return Value::array(std::move(obj));
}

// Clears the sales context first, so nothing from an earlier case survives, then stores the object
// under xSocObj and the owner under xSocProg.
void use_company(Value obj, const char* owner) {
  reset_sales_context();
  X_WRITE_XS("xSocObj", obj);
  X_WRITE_XS("xSocProg", Value(owner));
}

TEST(CompanyAddress, PiecesAdmittedByPriorityWhileTheyFit) {
  test::fresh_run();
  const Value full = company({{"SH_NAME", "ALFA"},     {"COD_POSTAL", "400100"}, {"LOCALITATE", "Cluj-Napoca"},
                              {"JUDET", "Cluj"},       {"STRADA", "Horea"},      {"NR", "12"},
                              {"BLOC", "B2"},          {"SCARA", "1"},           {"AP", "4"}});
  use_company(full, "ALFA");
  struct Case {
    std::optional<double> width;
    const char* expected;
  };
  // The full address is 53 wide. At 51 the postal code goes, leaving 46. At 43 the block's 10
  // characters go and the postal code still fits in exactly 43. At 30, locality plus county is 27,
  // and the street's 10 would overflow. A width of 10 counts as 20, which locality and county fill
  // exactly.
  const Case cases[] = {
      {std::nullopt, "400100-Cluj-Napoca,str.Horea,nr.12,bl.B2/1/4,jud.Cluj"},
      {51, "Cluj-Napoca,str.Horea,nr.12,bl.B2/1/4,jud.Cluj"},     // no room for the postal code
      {43, "400100-Cluj-Napoca,str.Horea,nr.12,jud.Cluj"},        // the block drops, the postal code fits
      {30, "400100-Cluj-Napoca,jud.Cluj"},                        // no street, so no block either
      {10, "Cluj-Napoca,jud.Cluj"},                               // widths below 20 count as 20
  };
  // A missing width is printed as -1 in a failure message.
  for (const Case& c : cases) EXPECT_EQ(X_SOCADRESA(c.width), c.expected) << (c.width ? *c.width : -1);
}

TEST(CompanyAddress, SectorStaircaseAndFlat) {
  test::fresh_run();
  struct Case {
    Value obj;
    const char* expected;
  };
  const Case cases[] = {
      {company({{"LOCALITATE", "Bucuresti"}, {"SECTOR", "3"}, {"JUDET", "B"}, {"AP", "7"}}),
       "Bucuresti,sec.3"},  // a flat alone needs a street to be admitted
      {company({{"LOCALITATE", "Bucuresti"}, {"STRADA", "Unirii"}, {"AP", "7"}}), "Bucuresti,str.Unirii,ap.7"},
      {company({{"LOCALITATE", "Iasi"}, {"STRADA", "Lunga"}, {"SCARA", "C"}, {"AP", "2"}}),
       "Iasi,str.Lunga,sc.C/2"},
      {company({{"LOCALITATE", "Iasi"}, {"NR", "5"}}), "Iasi,nr.5"},
  };
  for (const Case& c : cases) {
    use_company(c.obj, "X");
    EXPECT_EQ(X_SOCADRESA(), c.expected);
  }
}

TEST(CompanyData, FieldsAndTheEInvoiceSectorRule) {
  test::fresh_run();
  use_company(company({{"SH_NAME", "ALFA"}, {"LOCALITATE", "Bucuresti"}, {"SECTOR", "Sector 4"}}), "ALFA");
  // show() prints strings in quotes. A field name is matched whatever its case, and an unknown
  // field gives an empty string.
  EXPECT_EQ(show(X_SOCDATA()), R"("ALFA")");
  EXPECT_EQ(show(X_SOCDATA("localitate")), R"("Bucuresti")");
  EXPECT_EQ(show(X_SOCDATA("NECUNOSCUT")), R"("")");
  test::set_public("EF_APEL", Value(true));
  // While EF_APEL is true, a sector written as Sector 4 takes the locality's place in the compact
  // form SECTOR4. Setting it back to false returns the plain locality, also when called from
  // script code.
  EXPECT_EQ(show(X_SOCDATA("LOCALITATE")), R"("SECTOR4")");
  program().assign("EF_APEL", Value(false));
  EXPECT_EQ(show(program().eval("X_SOCDATA('LOCALITATE')")), R"("Bucuresti")");
  EXPECT_EQ(show(program().eval("X_SOCPROG()")), R"("ALFA")");
}

class Signature : public ::testing::Test {
 protected:
  void SetUp() override {
    test::fresh_run();
    test::set_public("H_APPLIDNT", Value::array({Value("F"), Value("vDREMA"), Value("V 8.E0.4"), Value("")}));
    use_company(company({{"SH_NAME", "BETA"}}), "ALFA SOFT");
    // Each function is a title and name pair. The title's trailing comma counts toward its column
    // width.
    X_WRITE_XS("xSocFunctii", Value::array({Value::array({Value("Director,"), Value("Ion Pop")}),
                                            Value::array({Value("Contabil sef,"), Value("Ana Ionescu")}),
                                            Value::array({Value("Gestionar,"), Value("Dan")})}));
  }
};

TEST_F(Signature, ColumnsCentredAndSpreadOverTheWidth) {
  // Columns: "Director," 9, "Contabil sef," 13 -> width 40 leaves 18 free
  // for 2 columns: a gap of 6 and a lead of 6.
  EXPECT_EQ(X_SEMNATURA("12", 40, 1), "      Director,      Contabil sef,");
  // Names are centred in their columns. Ion Pop (7) in the 9-wide column gets one space on each
  // side, giving a lead of 6+1=7 and then 1+6+1=8 spaces before Ana Ionescu.
  EXPECT_EQ(X_SEMNATURA("12", 40, 2), "       Ion Pop        Ana Ionescu ");
  // Row 0 is the made-by line, right-aligned: 19 spaces plus the 21-character text make 40.
  EXPECT_EQ(X_SEMNATURA("12", 40, 0), "                   Intocmit de ALFA SOFT");
}

TEST_F(Signature, NarrowListingsDropTwoThreeThenV) {
  // "Intocmit cu vDREMA V 8.E0.4," is 28 wide; "Verificat," 10.
  struct Case {
    int width;
    const char* line1;
  };
  // Columns are separated by single spaces. As the width shrinks they drop in the order 2, 3, V
  // and then I, and column 1 stays in every case.
  const Case cases[] = {
      {80, "     Director, Contabil sef, Gestionar, Verificat, Intocmit cu vDREMA V 8.E0.4,"},
      {65, "    Director, Gestionar, Verificat, Intocmit cu vDREMA V 8.E0.4,"},  // "2" dropped
      {50, " Director, Verificat, Intocmit cu vDREMA V 8.E0.4,"},                // then "3"
      {39, " Director, Intocmit cu vDREMA V 8.E0.4,"},                           // then "V"
      {20, "      Director,"},                                                  // then "I"
  };
  for (const Case& c : cases) EXPECT_EQ(X_SEMNATURA("123VI", c.width, 1), c.line1) << c.width;
  // On row 2, the V column is blank and the made-by column carries the owner's name.
  EXPECT_EQ(X_SEMNATURA("VI", 40, 2), "                     ALFA SOFT          ");
  // An empty selection gives an empty string, not a line of spaces.
  EXPECT_EQ(X_SEMNATURA("", 40, 1), "");
}

TEST_F(Signature, OwnerCompanyHasNoMadeByLine) {
  use_company(company({{"SH_NAME", "ALFA SOFT"}}), "ALFA SOFT");
  // The company and the owner have the same name here, so the made-by text is left out.
  EXPECT_EQ(X_SEMNATURA("I", 30, 0), "");
  EXPECT_EQ(X_SEMNATURA("I", 30, 2), std::string(29, ' '));
}

TEST(Versions, FirstFiveCharactersOfTheProgramVersion) {
  // The first five characters are compared exactly, case included. V 8. has only four, and a
  // lowercase v or a leading space shifts the comparison.
  for (const char* db : {"V 8.E0.4", "V 8.E", "V 8.E9.9", "V 8.Ez"}) EXPECT_TRUE(version_matches("V 8.E0.4", db)) << db;
  for (const char* db : {"V 8.D0.4", "V 8.", "v 8.E0.4", "", " V 8.E0.4"})
    EXPECT_FALSE(version_matches("V 8.E0.4", db)) << db;
}

// --- The start's reading on a data directory --------------------------------------

class StartReading : public test::DataDirTest {
 protected:
  void SetUp() override {
    DataDirTest::SetUp();
    test::set_public("H_APPLCODE", Value("M"));
    test::set_public("H_APPLIDNT", Value::array({Value("F"), Value("vDREMA"), Value("V 8.E0.4"), Value("")}));
    test::set_public("ApelBat", Value(true));
    // The four tables the start reads are created empty before each test.
    for (auto* t : {&schema::comp(), &schema::apl(), &schema::stat(), &schema::hlog()}) add_table(*t);
  }
  void TearDown() override {
    program().assign("ApelBat", Value(false));
    DataDirTest::TearDown();
  }

  void add(const char* alias, std::initializer_list<std::pair<const char*, Value>> fields) {
    // The record is appended, filled field by field, unlocked and its alias closed, so the next
    // add opens the table afresh.
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    dbf::Table* t = open(alias);
    ASSERT_TRUE(H_ADDREC(0));
    for (const auto& [k, v] : fields) ASSERT_TRUE(t->put(k, v).ok()) << k;
    H_UNLOCK();
    H_CLOSEALIAS(alias);
  }

  // The first comp record holds the owner, and the second holds the company, whose padded name is
  // trimmed when read. The M application carries the version under test. The state record's memo
  // holds the parameter section that turns on JRN_VIEWPRINT.
  void standard(const char* version) {
    add("comp", {{"SH_NAME", Value("ALFA SOFT")}});
    add("comp", {{"SH_NAME", Value("  BETA  ")}, {"TIT1", Value("Director")}, {"NAME1", Value("Ion")}});
    add("apl", {{"CODE", Value("t")}, {"V", Value("V 1.A")}});
    add("apl", {{"CODE", Value("M")}, {"EXE_FILE", Value("VDREMI.EXE")}, {"V", Value(version)},
                {"NB_UPD", Value::num(4)}});
    std::string memo;
    H_PUTSUBMEMO(memo, kParamSubmemo, "[JURNAL_OPERATII]\r\nJRN_VIEWPRINT = 'DA'\r\n");
    add("stat", {{"DATA", Value(xb::Date::from_ymd(2024, 5, 1))}, {"STARE", Value("OK")}, {"DESCR", Value(memo)}});
  }
};

TEST_F(StartReading, ReadsCompanyStateAndVersionThenLogs) {
  // V 8.E0.7 shares its first five characters with the program's V 8.E0.4, so the start succeeds.
  standard("V 8.E0.7");
  StateRecord st;
  ASSERT_TRUE(X_CITESTE(st));
  EXPECT_EQ(st.working_date.dtos(), "20240501");
  EXPECT_TRUE(st.archive_date.empty());
  EXPECT_EQ(st.state.substr(0, 3), "OK ");
  EXPECT_EQ(X_SOCPROG(), "ALFA SOFT");
  EXPECT_EQ(show(X_SOCDATA()), R"("BETA")");
  EXPECT_EQ(X_VERDB(), "V 8.E0.7");
  EXPECT_TRUE(H_LOGSTATE()) << "the log is switched on";
  EXPECT_TRUE(H_LOGVPSTATE()) << "JRN_VIEWPRINT = DA";
  EXPECT_EQ(H_SETACCESMODE(), "W");
  // The start leaves none of the tables it read open.
  for (const char* alias : {"comp", "apl", "stat"}) EXPECT_FALSE(test::work_areas().used(catalog_entry(alias))) << alias;
  EXPECT_EQ(show(program().eval("X_SEMNATURA('1', 20, 1)")), R"("      Director")");
}

TEST_F(StartReading, StopsOnVersionMismatchOrMissingApplication) {
  // V 8.D0.4 differs in the fifth character, so the start fails and the log stays off.
  standard("V 8.D0.4");
  StateRecord st;
  EXPECT_FALSE(X_CITESTE(st));
  EXPECT_FALSE(H_LOGSTATE());
  // No application is coded x, so the lookup returns an empty version and names the code in the
  // error.
  program().assign("H_APPLCODE", Value("x"));
  std::string error;
  EXPECT_EQ(X_VERDB(true, &error), "");
  EXPECT_EQ(error, "x -aplicatie nedefinita in Aplicatii!");
  test::VirtualClock clock;
  std::unique_ptr<dbf::Table> holder;  // another station holds it exclusively
  // While this exclusive handle is open, the second lookup fails to open the applications file
  // instead of reading it.
  ASSERT_TRUE(dbf::Table::open(dir_.path() + "APL", {true, false}, &holder).ok());
  EXPECT_EQ(X_VERDB(true, &error), "");
  EXPECT_EQ(error, "Fisierul Aplicatii nu poate fi deschis!");
}

TEST_F(StartReading, MissingStateEntryEndsTheProgram) {
  // Without the state table's catalog entry, the start ends the program with a level-1 message,
  // which end_message captures.
  catalog_remove(catalog_entry("stat"));
  StateRecord st;
  int level = 0;
  EXPECT_EQ(test::end_message([&] { X_CITESTE(st); }, &level), "Fisierul Stare absent !");
  EXPECT_EQ(level, 1);
}

TEST_F(StartReading, ApplicationLookupWithAndWithoutIndex) {
  standard("V 8.E0.4");
  dbf::Table* apl = open("apl");
  std::string exe;
  int upd = -1;
  // Order 1 searches through the index and order 0 without it. Both must find M and, on a miss,
  // put the record pointer back and set upd to 0.
  for (int order : {1, 0}) {
    ASSERT_TRUE(apl->set_order(order).ok());
    ASSERT_TRUE(apl->go_top().ok());
    EXPECT_TRUE(VF_APL("M", &exe, &upd)) << order;
    EXPECT_EQ(exe.substr(0, 10), "VDREMI.EXE");
    EXPECT_EQ(upd, 4);
    uint32_t before = apl->recno();
    EXPECT_FALSE(VF_APL("Q", &exe, &upd)) << order;
    EXPECT_EQ(apl->recno(), before) << "the pointer goes back";
    EXPECT_EQ(upd, 0);
  }
  EXPECT_EQ(show(program().eval("VF_APL('t')")), ".T.");
  EXPECT_EQ(apl_rows().size(), 2u);
  EXPECT_EQ(apl_choice_keys("M", true), (std::vector<int>{537, 'M', 13}));
}

TEST_F(StartReading, ABrokenApplicationsIndexEndsTheProgram) {
  standard("V 8.E0.4");
  {  // change a code behind the index's back
    vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
    std::unique_ptr<dbf::Table> t;
    ASSERT_TRUE(dbf::Table::open(dir_.path() + "APL", {true, false}, &t).ok());
    // Record 2 is the application coded M, the second one that standard() adds.
    ASSERT_TRUE(t->go_to(2).ok());
    ASSERT_TRUE(t->put("CODE", Value("Z")).ok());
    ASSERT_TRUE(t->close().ok());
  }
  open("apl");
  int level = 0;
  // The lookup through the index opened after the change ends the program with a level-1 message.
  EXPECT_EQ(test::end_message([] { VF_APL("M"); }, &level), "Indecsii fisierului APLICATII distrusi !");
  EXPECT_EQ(level, 1);
}

}  // namespace
}  // namespace vd
