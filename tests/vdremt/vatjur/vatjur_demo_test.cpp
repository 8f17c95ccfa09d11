// The demo's journal operations: operation 01 of T1 extracts the working
// month's receipts, and running it again replaces the period's rows
// instead of adding them twice.
#include <sstream>

#include "framework/commands/htools_dates.h"
#include "platform/xbase/format.h"
#include "tests/userfiles/record/record_fixture.h"
#include "vdremt/functions.h"

namespace vdtest {
namespace {

using xb::Value;

class DemoJournalOperation : public RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    if (HasFatalFailure()) return;
    vd::register_vdremt_functions(rt().registry());
    const xb::Date first = vdinit::Options::first_of_this_month();
    int y, m, d;
    first.to_ymd(y, m, d);
    for (const char* v : {"DATA_INC", "DATA_SF", "X_1"}) rt().make_public(v);
    rt().assign("PERIOADA", Value(vd::H_DTOC(first, "aaaa.ll")));
    rt().assign("DATA_INC", Value(first));
    rt().assign("DATA_SF", Value(xb::Date::from_ymd(y, m, vd::days_in_month(y, m))));
    rt().assign("X_1", Value::num(0));
    xb::Value kinds = var("X_FISIERE");
    kinds.arr().push_back(Value::array({Value("T1"), Value("Jurnal de cumparari"), Value(""), Value(), Value::num(0)}));
    rt().assign("X_FISIERE", kinds);
    ASSERT_TRUE(vd::H_USEALIAS("t1", Value(), "S"));
    ASSERT_GT(vd::sal::X_SETFIS(static_cast<int>(kinds.arr().size())), 0);
  }

  // The operation as the file window runs it: its variables, the file locked.
  void extract() {
    xb::Runtime::PrivateScope scope(rt());
    rt().make_private("X_OPER", Value("O"));
    rt().make_private("X_NROPER", Value("01"));
    rt().make_private("X_ARTCALC", Value(true));
    vd::AliasGuard tfl({"tfl"}, "SR");
    (void)vd::nl::areas().select(vd::sal::X_FIL());
    ASSERT_TRUE(vd::H_FILLOCK());
    run("SAL_OPERATIE('O', '01', .T.)");
    (void)vd::nl::areas().select(vd::sal::X_FIL());
    vd::H_UNLOCK();
  }

  // The journal's live rows: receipt number, origin, journal mark, the
  // amounts offered to the declaration against those split, the
  // document's base and VAT, its exempt and not taxable bases.
  std::vector<std::string> journal() {
    std::vector<std::string> out;
    for (uint32_t r = 1; r <= last_record(); ++r) {
      dbf::Table* t = table();
      if (!t->go_to(r).ok() || t->deleted()) continue;
      std::string line = stored_text(r, "T1A2") + stored_text(r, "T1A21") + " " + stored_text(r, "T1TJ");
      for (const char* code : {"T1P11", "T1I11", "T1P12", "T1I12", "T1P21", "T1I21", "T1P22", "T1I22", "T1H1", "T1H2", "T1I3",
                               "T1I4"})
        line += " " + xb::text::trim(xb::str_number(stored(r, code).n(), 12, 2));
      out.push_back(line);
    }
    return out;
  }
};

TEST_F(DemoJournalOperation, ExtractingAgainReplacesThePeriodsRows) {
  extract();
  const std::vector<std::string> first = journal();
  EXPECT_FALSE(first.empty()) << "the demo's validated receipts of the month";
  for (const std::string& line : first) {
    EXPECT_EQ(line.substr(7, 3), " D ") << line;
    std::istringstream amounts(line.substr(10));
    double v[12] = {};
    for (double& x : v) amounts >> x;
    // A document left unsplit by rate is offered whole at the standard rate.
    const bool unsplit = v[1] == 0 && v[3] == 0 && v[5] == 0 && v[7] == 0 && v[10] == 0 && v[11] == 0 && v[9] != 0;
    const double wanted[4] = {unsplit ? v[8] : v[1], unsplit ? v[9] : v[3], v[5], v[7]};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(v[2 * k], wanted[k]) << line;
  }
  extract();
  EXPECT_EQ(journal(), first);
}

}  // namespace
}  // namespace vdtest
