// Sums and lookups in other user files, the key tests, and the small
// helpers of formulas.
#include <cstdlib>

#include "framework/data/catalog.h"
#include "tests/userfiles/library/library_fixture.h"
#include "userfiles/library/library.h"

namespace vdtest {
namespace {

// Starts with K8 holding three records in physical order 0003, 0001, 0002, and K7 current with two
// records, positioned on its first; each lookup gets XERR by reference for its error text.
class LookupTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    if (HasFatalFailure()) return;
    current("K8");
    // Added out of code order, so a result that differs between physical and key order shows which
    // one a lookup walks.
    add({{"K8A", V("0003")}, {"K8B", V("Trei")}, {"K8N", V::num(30)}, {"K8G", V::num(1)}});
    add({{"K8A", V("0001")}, {"K8B", V("Unu")}, {"K8N", V::num(10)}, {"K8G", V::num(1)}});
    add({{"K8A", V("0002")}, {"K8B", V("Doi")}, {"K8N", V::num(20)}, {"K8G", V::num(2)}});
    current("K7");
    add(k7_row("0001", " ", "A", "Unu", 1));
    add(k7_row("0002", " ", "B", "Doi", 2));
    // Leaves the current record on 0001, which the key tests below treat as the record being
    // edited.
    ASSERT_TRUE(table()->go_to(1).ok());
    // Made public and emptied so each call can write its message into it; a call that finds what
    // it looks for leaves it "".
    rt().make_public("XERR");
    rt().assign("XERR", V(""));
  }
  std::string error() { return vd::nl::var_text("XERR"); }
};

TEST_F(LookupTest, SumsOverAnotherFileAndPutsTheCallerBack) {
  const int kind = vd::sal::X_INDEX();
  const int area = vd::nl::areas().current();
  // Only 0003 and 0001 have K8G = 1: (30 + 10) * 2 = 80. With no condition, all three give 30 + 10
  // + 20 = 60.
  EXPECT_EQ(eval("CIMP_TOTAL('K8', 'K8G = 1', 'K8N * 2', @XERR)").n(), 80);
  EXPECT_EQ(eval("CIMP_TOTAL('K8', '', 'K8N', @XERR)").n(), 60) << "no condition: every record";
  EXPECT_EQ(error(), "");
  // Summing over another kind must leave the caller's kind index and work area as they were.
  EXPECT_EQ(vd::sal::X_INDEX(), kind);
  EXPECT_EQ(vd::nl::areas().current(), area);
  EXPECT_EQ(eval("CIMP_TOTAL('ZZ', '', 'K8N', @XERR)").n(), 0);
  EXPECT_EQ(error(), "ZZ- fisier absent");
  // The kind is known but its area is closed: the sum is 0 and the message differs from an unknown
  // kind's.
  ASSERT_TRUE(vd::nl::areas().close(vd::catalog_entry("k8")).ok());
  EXPECT_EQ(eval("CIMP_TOTAL('K8', '', 'K8N', @XERR)").n(), 0);
  EXPECT_EQ(error(), "K8- fisier nedeschis");
}

TEST_F(LookupTest, ReadsTheFirstRecordInKeyOrder) {
  // 0003 "Trei" is first physically and also has K8G = 1, so "Unu" (0001) shows the record is
  // taken first by key, not by position.
  EXPECT_EQ(vd::nl::rtrim(eval("CIMP_CIT('K8', 'K8G = 1', 'K8B', @XERR)").str()), "Unu");
  EXPECT_EQ(error(), "");
  EXPECT_EQ(vd::nl::rtrim(eval("CIMP_CIT('K8', 'K8N > 50', 'K8B', @XERR)").str()), "");
  EXPECT_EQ(error(), "Eroare, valoare negasita");
}

TEST_F(LookupTest, AKeyIsTakenByAnotherRecordOrAnyWhenAdding) {
  // With X_OPER "M", the current record is taken as being edited, so its own key counts as a
  // duplicate only when the fourth argument is "A".
  rt().make_public("X_OPER");
  rt().assign("X_OPER", V("M"));
  EXPECT_FALSE(eval("SAL_CHDUBLA('0001')").logical()) << "the only record with its key, being edited";
  EXPECT_TRUE(eval("SAL_CHDUBLA('0001', 1, , 'A')").logical()) << "adding: any record";
  EXPECT_TRUE(eval("SAL_CHDUBLA('0002')").logical());
  EXPECT_FALSE(eval("SAL_CHDUBLA('0009')").logical());
  add(k7_row("0001", " ", "C", "Dublura", 0));
  ASSERT_TRUE(table()->go_to(1).ok());
  EXPECT_TRUE(eval("SAL_CHDUBLA('0001')").logical()) << "another record has it";
  // The search moves over the table, but the call puts it back on the record it started from.
  EXPECT_EQ(table()->recno(), 1u);
  ASSERT_TRUE(vd::nl::areas().table(vd::catalog_entry("k8"))->go_to(1).ok());
  // The third argument checks k8 instead, against its current record 1, which is 0003, so only
  // another record's key counts there.
  EXPECT_FALSE(eval("SAL_CHDUBLA('0003', 1, 'k8', 'M')").logical()) << "K8's current record is 0003";
  EXPECT_TRUE(eval("SAL_CHDUBLA('0001', 1, 'k8', 'M')").logical());
}

TEST_F(LookupTest, TheKeyedTestChecksTheFoundRecord) {
  EXPECT_TRUE(eval("SAL_VFCODE('0002')").logical());
  EXPECT_FALSE(eval("SAL_VFCODE('0009')").logical());
  // The second argument is a condition tested on the found record; 0002's K7N is 2.
  EXPECT_TRUE(eval("SAL_VFCODE('0002', 'SK7N = 2')").logical());
  EXPECT_EQ(end_of("SAL_VFCODE('0002', 'SK7N =')"),
            "sintaxa eronata in parametrul 'Verificare articol gasit' din sal_vfcode()");
}

TEST_F(LookupTest, ElapsedYearsAndMonths) {
  double y = -1, m = -1;
  EXPECT_TRUE(vd::lib::DIFDATEYM(xb::Date::from_ymd(2021, 3, 20), xb::Date::from_ymd(2020, 1, 15), y, m));
  EXPECT_EQ(y, 1);
  // Months are the rest of the start month, the whole months between and the part of the end
  // month: 16/31 of January 2020, 13 whole months and 20/31 of March 2021 make 14.16, that is 1
  // year and 2.16 months.
  EXPECT_NEAR(m, 2.16, 0.005);
  const struct {
    xb::Date end, start;
    bool ok;
    double years, months;
  } cases[] = {
      {xb::Date::from_ymd(2021, 1, 10), xb::Date::from_ymd(2020, 11, 20), true, 0, 1 + 10.0 / 31 + 10.0 / 30},
      // The fractions of both months make a whole one more: carried into the years.
      {xb::Date::from_ymd(2020, 1, 31), xb::Date::from_ymd(2020, 1, 1), true, 0, 30.0 / 31},
      {xb::Date::from_ymd(2021, 1, 31), xb::Date::from_ymd(2020, 1, 1), true, 1, 30.0 / 31},
      {xb::Date{}, xb::Date::from_ymd(2020, 1, 1), false, 0, 0},
      {xb::Date::from_ymd(2020, 1, 1), xb::Date{}, false, 0, 0},
      {xb::Date::from_ymd(2019, 12, 31), xb::Date::from_ymd(2020, 1, 1), false, 0, 0},
  };
  for (const auto& c : cases) {
    // Reset to -1 before each case, so the failing cases show that both outputs are written as 0.
    y = m = -1;
    EXPECT_EQ(vd::lib::DIFDATEYM(c.end, c.start, y, m), c.ok) << c.end.dtos();
    EXPECT_EQ(y, c.years) << c.end.dtos();
    EXPECT_NEAR(m, c.months, 1e-9) << c.end.dtos();
  }
  rt().make_public("XANI");
  rt().make_public("XLUNI");
  EXPECT_TRUE(eval("DIFDATEYM(STOD('20210320'), STOD('20200115'), @XANI, @XLUNI)").logical());
  EXPECT_EQ(vd::nl::var_number("XANI"), 1);
  EXPECT_NEAR(vd::nl::var_number("XLUNI"), 2.16, 0.005);
  // An end before the start fails and writes 0 into the months passed by reference.
  EXPECT_FALSE(eval("DIFDATEYM(STOD('20190320'), STOD('20200115'), @XANI, @XLUNI)").logical());
  EXPECT_EQ(vd::nl::var_number("XLUNI"), 0);
}

TEST_F(LookupTest, SmallHelpers) {
  const struct {
    const char* text;
    bool digits;
  } cases[] = {{"0123", true}, {"", true}, {"12a", false}, {" 1", false}, {"-1", false}};
  for (const auto& c : cases)
    EXPECT_EQ(eval(std::string("X_ISALLDIGIT('") + c.text + "')").logical(), c.digits) << c.text;
  ::setenv("SECTIA", "S07", 1);
  EXPECT_EQ(eval("UT()").str(), "S07");
  ::unsetenv("SECTIA");
  EXPECT_EQ(eval("UT()").str(), "");
  EXPECT_TRUE(eval("_()").logical());
  EXPECT_TRUE(eval("SCH_NUMEPER('Martie 2026')").logical());
  EXPECT_EQ(vd::nl::var_text("NUMEPERIOADA"), "Martie 2026");
}

}  // namespace
}  // namespace vdtest

namespace vdtest {
namespace {

// Wrong arguments do not make these calls return false: each ends the program, and end_of gives
// back the message naming the parameter and the function.
TEST_F(LookupTest, WrongArgumentsOfTheDialogAndTheWalksEndTheProgram) {
  const struct {
    const char* call;
    const char* message;
  } cases[] = {
      {"SAL_GPARAM('', 5)", "parametru titlu, functia: sal_GParam()"},
      {"SAL_GPARAM('', 'Titlu', 5)", "parametru titlu cimp, functia: sal_GParam()"},
      {"SAL_GPARAM('', 'Titlu', 'Cimp', 'HLP(')", "parametru formula ajutor, functia: sal_GParam()"},
      {"SAL_GPARAM('', 'Titlu', 'Cimp', '', '.T. .AND.')", "parametru formula validare, functia: sal_GParam()"},
      {"FIS_VALSUC(5, {}, 'K7M', '*')", "parametru cheie din fis_valsuc() !"},
      {"FIS_VALSUC('K7G', {{'<', 'K7N'}}, 'K7M', '*')", "lista de verificari incorecta pentru functia fis_valsuc() !"},
      {"FIS_VALSUC('K7G', {}, 'NUEXISTA', '*')", "parametru cimp marcaj din fis_valsuc() !"},
  };
  for (const auto& c : cases) EXPECT_EQ(end_of(c.call), c.message) << c.call;
}

}  // namespace
}  // namespace vdtest
