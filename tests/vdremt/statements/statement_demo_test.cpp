// The demo's customer statement: operation 01 of C1 takes the prepared
// client card over, refreshes it from the invoices and totals it per
// partner.
#include "platform/xbase/format.h"
#include "tests/userfiles/record/record_fixture.h"
#include "vdremt/functions.h"

namespace vdtest {
namespace {

using xb::Value;

class DemoStatement : public RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    if (HasFatalFailure()) return;
    vd::register_vdremt_functions(rt().registry());
    for (const char* v : {"DATAAPPL", "DATA_INC", "DATA_SF", "TRIMESTRU", "SEMESTRU"}) rt().make_public(v);
    xb::Value kinds = var("X_FISIERE");
    kinds.arr().push_back(Value::array({Value("C1"), Value("Extras clienti"), Value(""), Value(), Value::num(0)}));
    rt().assign("X_FISIERE", kinds);
    ASSERT_TRUE(vd::H_USEALIAS("c1", Value(), "S"));
    ASSERT_GT(vd::sal::X_SETFIS(static_cast<int>(kinds.arr().size())), 0);
  }

  // The operation as the file window runs it: its variables, the file locked.
  void operation(const char* number) {
    xb::Runtime::PrivateScope scope(rt());
    rt().make_private("X_OPER", Value("O"));
    rt().make_private("X_NROPER", Value(number));
    rt().make_private("X_ARTCALC", Value(true));
    vd::AliasGuard tfl({"tfl"}, "SR");
    (void)vd::nl::areas().select(vd::sal::X_FIL());
    ASSERT_TRUE(vd::H_FILLOCK());
    run(std::string("SAL_OPERATIE('O', '") + number + "', .T.)");
    (void)vd::nl::areas().select(vd::sal::X_FIL());
    vd::H_UNLOCK();
  }

  // The statement's live rows: kind, fiscal code, partner code, document,
  // full name, the first phone and the current balance.
  std::vector<std::string> statement() {
    std::vector<std::string> out;
    for (uint32_t r = 1; r <= last_record(); ++r) {
      if (!table()->go_to(r).ok() || table()->deleted()) continue;
      std::string line;
      for (const char* code : {"C10", "C1122", "C111", "C1A1", "C1A2", "C1121", "C1151"})
        line += stored_text(r, code) + "|";
      out.push_back(line + xb::text::trim(xb::str_number(stored(r, "C1E5B").n(), 12, 2)));
    }
    return out;
  }
};

TEST_F(DemoStatement, TheFirstOperationBuildsTheStatementFromTheClientCard) {
  operation("01");
  // The card's order: partner, then invoice; the return counts against
  // the first invoice's client; the second is partly collected.
  EXPECT_EQ(statement(), (std::vector<std::string>{
                             "F|12345674|1001|MVF|000001|Alfa Com Societate cu Raspundere Limitata||146.06",
                             "F|12345674|1001|MVR|000001|Alfa Com Societate cu Raspundere Limitata||-7.10",
                             "F|23456783|1002|MVF|000002|BETA IMPEX SA||261.11",
                             "F||P-|MVF|000003|Altele||27.20",
                             "C||P-|||Altele||27.20",
                             "C|12345674|1001|||Alfa Com Societate cu Raspundere Limitata|0211234567|138.96",
                             "C|23456783|1002|||BETA IMPEX SA||261.11",
                         }));
  // Running it again builds the same statement, not a second one.
  const std::vector<std::string> first = statement();
  operation("01");
  EXPECT_EQ(statement(), first);
}

}  // namespace
}  // namespace vdtest
