// "Init." > "Perioade" on the demo: a period added by hand goes through the
// demo's own field checks, each refusal shown on the form; saving with it
// (Ctrl-W) and leaving write no record.
#include "framework/data/catalog.h"
#include "framework/data/netlib.h"
#include "tests/support/userfile_db.h"
#include "userfiles/model/sal.h"
#include "vdremt/functions.h"

namespace vdtest {
namespace {

using xb::Value;

class PeriodAdd : public UserfileDbTest {
 protected:
  void SetUp() override {
    UserfileDbTest::SetUp();
    vd::register_vdremt_functions(vd::reftest::rt().registry());
    vd::reftest::rt().make_public("H_APPLCODE");
    vd::reftest::rt().assign("H_APPLCODE", Value("t"));
    // The reports program's period kind in place of the goods program's kinds.
    const int n = vd::catalog_entry("L_");
    ASSERT_GT(n, 0);
    vd::reftest::rt().assign("X_FISIERE", Value::array(xb::Array{Value::array(xb::Array{
                                              Value("L_"), Value(vd::catalog_user_name(n)), Value(""), Value(), Value::num(0)})}));
    ASSERT_TRUE(vd::H_USEALIAS("l_", Value(), "S"));
    ASSERT_GT(select_kind("L_"), 0);
  }

  // The codes of the periods of a year, in the file.
  std::vector<std::string> periods_of(const std::string& year) {
    std::vector<std::string> out;
    dbf::Table* t = vd::nl::areas().table(vd::sal::X_FIL());
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      Value code;
      if (!t->deleted() && t->get("SL_00", &code).ok() && code.str().rfind(year, 0) == 0) out.push_back(code.str());
    }
    return out;
  }
};

// The form's first fields in order: the code "aaaa.ll", the kind L/T, VAT
// on receipt (D, N or blank) and the year.  A value that fills its field
// moves on: Up and Enter come back to it and leave it again, where its
// check speaks.
TEST_F(PeriodAdd, AWrongPeriodIsRefusedWithItsMessage) {
  struct Case {
    const char* what;
    const char* typed;
    const char* message;
  };
  const Case cases[] = {
      {"a month 13", "\"2040.13\" Up Enter", "Perioada aaaa.ll eronata !"},
      {"a year of letters", "\"2040.01\" Enter \"L\" \"N\" Enter \"ABCD\" Up Enter", "Anul are patru cifre !"},
      {"an unknown VAT flag", "\"2040.01\" Enter \"L\" \"X\" Enter", "TVAI: D, N sau blanc !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    seen_.clear();
    keys(c.typed);
    then({"Ctrl-W", "Esc", "Esc", "Esc"});
    (void)call("SAL_ADD", {Value::num(1), Value("01")});
    EXPECT_NE(seen_.find(c.message), std::string::npos) << seen_;
    EXPECT_EQ(periods_of("2040"), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace vdtest
