// The company's own VAT-on-receipt status per month from the periods
// table, and the working month's answer kept for the run.
#include "tests/reference/tvai_fixture.h"

namespace vd::test {
namespace {

class TvaiSocTest : public TvaiTest {
 protected:
  void add_periods() {
    add_table(periods());
    auto p = [](const char* kind, const char* letters, xb::Date from, xb::Date to) {
      return FieldRow{{"SL_000", Value(kind)}, {"SL_000I", Value(letters)}, {"SL_08", Value(from)},
                      {"SL_081", Value(to)}};
    };
    add_rows("l_", {p("L", "D", ymd(2026, 3, 1), ymd(2026, 3, 31)), p("L", "N", ymd(2026, 4, 1), ymd(2026, 4, 30)),
                    p("L", " ", ymd(2026, 5, 1), ymd(2026, 5, 31)), p("T", "NDN", ymd(2026, 7, 1), ymd(2026, 9, 30)),
                    p("T", "D", ymd(2026, 10, 1), ymd(2026, 12, 31)), p("L", "X", ymd(2025, 1, 1), ymd(2025, 1, 31)),
                    p("A", "D", ymd(2025, 2, 1), ymd(2025, 2, 28))});
  }
  // flag | message
  std::string soc(xb::Date d) {
    std::string err;
    const std::string flag = GET_TVAISOC(Value(d), &err);
    return "[" + flag + "]" + err;
  }
};

TEST_F(TvaiSocTest, TheFlagOfThePeriodHoldingTheDate) {
  add_periods();
  struct Case {
    xb::Date date;
    const char* expected;
  } cases[] = {
      {ymd(2026, 3, 31), "[D]"},
      {ymd(2026, 4, 1), "[N]"},
      {ymd(2026, 5, 15), "[ ]"},
      {ymd(2026, 7, 1), "[N]"},   // a quarter: its first month's letter
      {ymd(2026, 8, 31), "[D]"},  // the middle month's
      {ymd(2026, 9, 30), "[N]"},  // the last month's
      {ymd(2026, 11, 2), "[ ]"},  // a quarter with one letter
      {ymd(2026, 6, 10), "[]Perioada absenta"},
      {ymd(2025, 1, 10), "[]Perioada incorect definita"},
      {ymd(2025, 2, 10), "[]Perioada incorect definita"},
      {ymd(2012, 12, 31), "[ ]"},  // before the scheme
  };
  for (const Case& c : cases) EXPECT_EQ(soc(c.date), c.expected) << c.date.dtos();
}

TEST_F(TvaiSocTest, WithoutThePeriodsTable) {
  EXPECT_EQ(soc(ymd(2026, 3, 10)), "[]Fisier Perioade inaccesibil");
  EXPECT_EQ(soc(ymd(2010, 3, 10)), "[ ]");
}

TEST_F(TvaiSocTest, TheWorkingMonthIsReadOnce) {
  add_periods();
  EXPECT_EQ(soc(ymd(2026, 3, 5)), "[D]");
  EXPECT_EQ(soc(ymd(2026, 4, 5)), "[N]");
  clear("l_");
  struct Case {
    xb::Date date;
    const char* expected;
  } cases[] = {
      {ymd(2026, 3, 20), "[D]"},  // the working month: kept
      {ymd(2026, 4, 5), "[]Perioada absenta"},
  };
  for (const Case& c : cases) EXPECT_EQ(soc(c.date), c.expected) << c.date.dtos();
  // Another working month is read again.
  set_public("DATAMARFA", Value(ymd(2026, 4, 1)));
  EXPECT_EQ(soc(ymd(2026, 3, 20)), "[]Perioada absenta");
}

TEST_F(TvaiSocTest, TheScriptForm) {
  add_periods();
  program().make_private("CERR", Value("x"));
  EXPECT_EQ(program().eval("GET_TVAISOC(STOD(\"20260610\"), @CERR) + \"|\" + CERR").str(), "|Perioada absenta");
  EXPECT_EQ(program().eval("GET_TVAISOC(STOD(\"20260810\"), @CERR) + \"|\" + CERR").str(), "D|");
}

}  // namespace
}  // namespace vd::test
