// The demo's supplier statement: operation 01 of F1 extracts the supplier
// card (its dialog confirmed as it comes), takes it over, refreshes it
// from the receipts and totals it per partner.  The demo's receipts are
// validated, so the card has rows (its invoices are not yet).
#include "cards/functions.h"
#include "platform/xbase/format.h"
#include "tests/userfiles/record/record_fixture.h"
#include "userfiles/model/tfl_defs.h"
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
    vd::register_cards_functions(rt().registry());
    for (const char* v : {"DATAAPPL", "DATA_INC", "DATA_SF", "TRIMESTRU", "SEMESTRU"}) rt().make_public(v);
    xb::Value kinds = var("X_FISIERE");
    kinds.arr().push_back(Value::array({Value("F1"), Value("Extras furnizori"), Value(""), Value(), Value::num(0)}));
    rt().assign("X_FISIERE", kinds);
    ASSERT_TRUE(vd::H_USEALIAS("f1", Value(), "S"));
    ASSERT_GT(vd::sal::X_SETFIS(static_cast<int>(kinds.arr().size())), 0);
  }

  // The operation as the file window runs it: its variables, the file
  // locked; the extraction's dialog confirmed field by field.
  void operation(const char* number) {
    then_afresh({"Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter"});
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

  // The statement's live rows: kind, fiscal code, partner code, receipt,
  // kind of debt, full name, the first phone and the current balance.
  std::vector<std::string> statement() {
    std::vector<std::string> out;
    for (uint32_t r = 1; r <= last_record(); ++r) {
      if (!table()->go_to(r).ok() || table()->deleted()) continue;
      std::string line;
      for (const char* code : {"F10", "F1122", "F111", "F1A2", "F1A9", "F1B2", "F1121", "F1151"})
        line += stored_text(r, code) + "|";
      out.push_back(line + xb::text::trim(xb::str_number(stored(r, "F1E5B").n(), 12, 2)));
    }
    return out;
  }
};

TEST_F(DemoStatement, TheFirstOperationBuildsTheStatementFromTheSupplierCard) {
  operation("01");
  // The receipts are numbered by the working month's year.
  int y = 0, m = 0, d = 0;
  vdinit::Options::first_of_this_month().to_ymd(y, m, d);
  const std::string yy = std::to_string(y % 100 + 100).substr(1);
  const std::vector<std::string> first = statement();
  // The second receipt's expenses invoice and the import's customs
  // declaration are the supplier's documents too.
  EXPECT_EQ(first, (std::vector<std::string>{"F|23456783|1002|" + yy + "0001|F|FFB 10231|BETA IMPEX SA||477.30",
                                             "F|23456783|1002|" + yy + "0002|C|FFB 10276|BETA IMPEX SA||29.04",
                                             "F|23456783|1002|" + yy + "0002|F|FFB 10275|BETA IMPEX SA||878.46",
                                             "F|23456783|1002|I00001|V|DDV 4171|BETA IMPEX SA||218.90",
                                             "C|23456783|1002||||BETA IMPEX SA||1603.70"}));
  // Running it again builds the same statement, not a second one.
  operation("01");
  EXPECT_EQ(statement(), first);
}

// The file's start formula shows the whole statement (the program opens a
// user file on the working period) with its date as the period; the end
// formula brings the period back.
TEST_F(DemoStatement, TheStatementsDateIsThePeriodWhileTheFileIsOpen) {
  operation("01");
  rt().assign("PERIOADA", Value("2026.12"));
  ASSERT_TRUE(table()->set_filter("SF100 == \"2026.12\"").ok());
  auto edge = [&](const char* number) {
    vd::AliasGuard tfl({"tfl"}, "SR");
    (void)vd::nl::areas().select(vd::sal::X_FIL());
    const std::optional<vd::sal::Definition> d = vd::sal::find_definition("F1", ' ', number);
    ASSERT_TRUE(d.has_value()) << number;
    (void)vd::sal::run_formula(vd::sal::compile_formula(d->oper[0]));
  };
  edge("01");
  EXPECT_EQ(table()->filter_text(), "");
  const std::string code = var("PERIOADA").str();
  EXPECT_EQ(code.size(), 10u) << code;  // "aaaa.ll.zz", the statement's date
  EXPECT_EQ(stored_text(1, "F100"), code);
  edge("02");
  EXPECT_EQ(var("PERIOADA").str(), "2026.12");
}

}  // namespace
}  // namespace vdtest
