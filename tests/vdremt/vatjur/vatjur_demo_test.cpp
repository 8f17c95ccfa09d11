// The demo's journal operations: operation 01 of T1 extracts the working
// month's receipts, and running it again replaces the period's rows
// instead of adding them twice.
#include "framework/commands/htools_dates.h"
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
    rt().make_private("X_ARTCALC", Value(false));
    vd::AliasGuard tfl({"tfl"}, "SR");
    (void)vd::nl::areas().select(vd::sal::X_FIL());
    ASSERT_TRUE(vd::H_FILLOCK());
    run("SAL_OPERATIE('O', '01', .T.)");
    (void)vd::nl::areas().select(vd::sal::X_FIL());
    vd::H_UNLOCK();
  }

  // The journal's live rows: receipt number and origin.
  std::vector<std::string> journal() {
    std::vector<std::string> out;
    for (uint32_t r = 1; r <= last_record(); ++r) {
      dbf::Table* t = table();
      if (!t->go_to(r).ok() || t->deleted()) continue;
      out.push_back(stored_text(r, "T1A2") + stored_text(r, "T1A21"));
    }
    return out;
  }
};

TEST_F(DemoJournalOperation, ExtractingAgainReplacesThePeriodsRows) {
  extract();
  const std::vector<std::string> first = journal();
  EXPECT_FALSE(first.empty()) << "the demo's validated receipts of the month";
  extract();
  EXPECT_EQ(journal(), first);
}

}  // namespace
}  // namespace vdtest
