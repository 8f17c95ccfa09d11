// Stored formulas that do not compile: opening a record names each one
// with its error and the program goes on, the field working as without
// it; a record formula that does not compile lets nothing be saved.
#include "framework/session/herror.h"
#include "tests/userfiles/record/record_fixture.h"

namespace vdtest {
namespace {

using xb::Value;

KindDef broken() {
  KindDef k{"X5", "Formule test", "Formula test", {}, {}};
  k.fields = {
      {"X5A1", 'C', 6, 0, "Cod", "M"},
      {"X5C1", 'C', 10, 0, "Calculat", "X", {{"~", "'A' +* )"}}},
      {"X5C2", 'C', 10, 0, "Initial", "M", {}, "LEFT('x'"},
      {"X5C3", 'C', 10, 0, "Validat", "M", {}, "", "", ".AND. X5C3 >"},
      {"X5C4", 'C', 10, 0, "Bun", "X", {{"~", "'BUN'"}}},
  };
  WindowDef w;
  w.oper1 = "X_SUBOPER == '<' .AND. (";
  k.windows = {w};
  k.records = {{{"X5A1", Value("R1")}, {"X5C1", Value("VECHI")}}};
  return k;
}

class RecordRefused : public RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    if (HasFatalFailure()) return;
    // As in the programs: an error the evaluator raises ends the run.
    vd::install_error_handler(rt());
    vd::set_error_log_path(dir_ + "error.log");
  }
  void TearDown() override {
    rt().error_block() = Value();
    vd::set_error_log_path("");
    RecordTest::TearDown();
  }
};

TEST_F(RecordRefused, EachFormulaIsNamedWithItsErrorAndTheRecordStaysAsItWas) {
  then({});
  define(broken());
  run("SAL_EDIT(1, '01')");
  EXPECT_EQ(ended_, "");
  for (const char* told : {"Cimpul X5C1: formula de calcul eronata (", "Cimpul X5C2: formula de initializare eronata (",
                           "Cimpul X5C3: formula de validare eronata ("})
    EXPECT_NE(seen_.find(told), std::string::npos) << told << "\n" << seen_;
  EXPECT_NE(seen_.find("'A' +* )"), std::string::npos) << "the formula itself";
  EXPECT_NE(seen_.find("MODIFICARE"), std::string::npos) << "the form opened:\n" << seen_;
  EXPECT_EQ(stored_text(1, "X5C1"), "VECHI") << seen_;
}

TEST_F(RecordRefused, ARecordFormulaThatDoesNotCompileSavesNothing) {
  // A key for each of the fields' messages first.
  then({"Enter", "Enter", "Enter", "Ctrl-Y \"NOU\"", "Ctrl-W", "Enter"});
  define(broken());
  run("SAL_EDIT(1, '01')");
  EXPECT_EQ(ended_, "");
  EXPECT_NE(seen_.find("Formula eronata ("), std::string::npos) << seen_;
  EXPECT_EQ(stored_text(1, "X5A1"), "R1") << seen_;
  EXPECT_EQ(stored(1, "NB_UPD").n(), 0);
}

}  // namespace
}  // namespace vdtest
