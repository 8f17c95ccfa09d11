// The record window over the demo's own user files: a vehicle edited
// through the window its description gives, and read back from the table.
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "tests/support/userfile_db.h"
#include "userfiles/model/sal.h"

namespace vdtest {
namespace {

using xb::Value;

class RecordDemo : public UserfileDbTest {};

TEST_F(RecordDemo, AVehicleEditedThroughItsWindow) {
  ASSERT_TRUE(vd::H_USEALIAS("n5", Value(), "S"));
  ASSERT_GT(select_kind("N5"), 0);
  dbf::Table* t = vd::nl::areas().table(vd::sal::X_FIL());
  ASSERT_TRUE(t->go_top().ok());
  Value plate;
  ASSERT_TRUE(t->get("SN5A0", &plate).ok());
  keys("Enter Ctrl-Y \"Dacia Duster 1.5 dCi\" Up");
  then({"Ctrl-W", "Enter"});
  (void)call("SAL_EDIT", {Value::num(1), Value("01")});
  EXPECT_NE(seen_.find("MODIFICARE AUTOVEHICUL / Autovehicul"), std::string::npos) << seen_;
  EXPECT_NE(seen_.find("Nr. inmatriculare"), std::string::npos);
  // Read back from the table.
  t = vd::nl::areas().table(vd::sal::X_FIL());
  ASSERT_TRUE(t->go_top().ok());
  Value model, counter;
  ASSERT_TRUE(t->get("SN5A2", &model).ok());
  ASSERT_TRUE(t->get("NB_UPD", &counter).ok());
  EXPECT_EQ(vd::nl::rtrim(model.str()), "Dacia Duster 1.5 dCi");
  EXPECT_EQ(counter.n(), 1);
}

TEST_F(RecordDemo, ADictionaryFieldTakesOnlyTermsOfItsRubric) {
  // The fuel is a term of the rubric "Combustibil": an unknown one stays
  // in the form with the dictionary's refusal, a known one is saved.
  ASSERT_TRUE(vd::H_USEALIAS("n5", Value(), "S"));
  ASSERT_GT(select_kind("N5"), 0);
  dbf::Table* t = vd::nl::areas().table(vd::sal::X_FIL());
  ASSERT_TRUE(t->go_top().ok());
  // Three letters fill the field and move on, leaving it refused (a key
  // takes the refusal away); back on it a known term passes.
  keys("Enter Enter Ctrl-Y \"XYZ\"");
  then({"Ins", "Up Ctrl-Y \"BEN\"", "Ctrl-W", "Enter"});
  (void)call("SAL_EDIT", {Value::num(1), Value("01")});
  EXPECT_NE(seen_.find("Termen INEXISTENT !"), std::string::npos) << seen_;
  ASSERT_TRUE(t->go_top().ok());
  Value fuel;
  ASSERT_TRUE(t->get("SN5A3", &fuel).ok());
  EXPECT_EQ(vd::nl::rtrim(fuel.str()), "BEN") << seen_;
}

}  // namespace
}  // namespace vdtest
