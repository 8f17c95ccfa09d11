// The record window over the demo's own user files: a vehicle edited
// through the window its description gives, and read back from the table.
#include <filesystem>

#include "framework/data/journal_gate.h"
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

// The vehicles' record window with a record formula: the journal of the
// saves is "JUR_" + the program's code, on a demo database as built and
// on one whose semaphore table of that journal went missing.
class RecordFormulaDemo : public UserfileDbTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    UserfileDbTest::SetUp();
    if (HasFatalFailure()) return;
    vd::reftest::rt().make_public("H_APPLCODE");
    vd::reftest::rt().assign("H_APPLCODE", Value("M"));
    semaphore_ = vd::catalog_path(vd::catalog_entry("jrn")) + "JUR_M.DBF";
    ASSERT_TRUE(std::filesystem::exists(semaphore_)) << "the demo builder makes every program's semaphore";
    if (GetParam()) std::filesystem::remove(semaphore_);
    window_formula("X_SUBOPER == '<' .OR. N5A4 < 50");
    ASSERT_TRUE(vd::H_USEALIAS("n5", Value(), "S"));
    ASSERT_GT(select_kind("N5"), 0);
  }

  void window_formula(const std::string& formula) {
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    vd::AliasGuard open({"tfl"}, "S");
    dbf::Table* t = vd::nl::areas().table(vd::catalog_entry("tfl"));
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      Value fis, ord, nr;
      (void)t->get("FIS", &fis), (void)t->get("ORD", &ord), (void)t->get("NR", &nr);
      if (vd::nl::trim(fis.str()) != "N5" || ord.str() != "3" || nr.str() != "01") continue;
      ASSERT_TRUE(vd::H_RECLOCK());
      ASSERT_TRUE(t->put("OPER1", Value(formula)).ok());
      ASSERT_TRUE(t->commit().ok());
      vd::H_UNLOCK();
    }
  }

  dbf::Table* vehicles() { return vd::nl::areas().table(vd::sal::X_FIL()); }
  uint32_t count() {
    uint32_t n = 0;
    (void)vehicles()->lastrec(&n);
    return n;
  }
  std::string text_of(uint32_t recno, const char* field) {
    Value v;
    (void)vehicles()->go_to(recno);
    (void)vehicles()->get(field, &v);
    return vd::nl::rtrim(v.str());
  }
  double number_of(uint32_t recno, const char* field) {
    Value v;
    (void)vehicles()->go_to(recno);
    (void)vehicles()->get(field, &v);
    return v.n();
  }
  // The next keys, with the screens and waits counted from here.
  void afresh(std::vector<std::string> more) {
    seen_.clear();
    idles_ = 0;
    then(std::move(more));
  }
  bool journal_left() const { return std::filesystem::exists(semaphore_.substr(0, semaphore_.size() - 4) + ".JUR"); }

  std::string semaphore_;
};

TEST_P(RecordFormulaDemo, EditAddAndDeleteAreSavedAndAFalseFormulaRollsBack) {
  ASSERT_TRUE(vehicles()->go_top().ok());
  const uint32_t first = vehicles()->recno();
  const double consumption = number_of(first, "SN5A4");
  keys("Enter Ctrl-Y \"Dacia Logan\" Up");
  then({"Ctrl-W", "Enter"});
  (void)call("SAL_EDIT", {Value::num(1), Value("01")});
  EXPECT_EQ(text_of(first, "SN5A2"), "Dacia Logan") << seen_;
  EXPECT_TRUE(std::filesystem::exists(semaphore_));
  // Refused by the formula on its run after the write: the record comes back.
  (void)vehicles()->go_to(first);
  keys("Enter Enter Enter Ctrl-Y \"65\" Up");
  afresh({"Ctrl-W", "Enter"});
  (void)call("SAL_EDIT", {Value::num(1), Value("01")});
  EXPECT_EQ(number_of(first, "SN5A4"), consumption) << seen_;
  EXPECT_EQ(text_of(first, "SN5A2"), "Dacia Logan");
  // A vehicle added, then deleted.
  const uint32_t last = count();
  // The driver is a person of the company: one that drives already.
  keys("\"B-99-TST\" Enter \"Ford Transit\" Enter Ctrl-Y \"BEN\" Enter Enter Ctrl-Y \"" + text_of(first, "SN5A6") + "\"");
  afresh({"Ctrl-W", "Enter"});
  (void)call("SAL_ADD", {Value::num(1), Value("01")});
  ASSERT_EQ(count(), last + 1) << seen_;
  EXPECT_EQ(text_of(last + 1, "SN5A0"), "B-99-TST");
  (void)vehicles()->go_to(last + 1);
  afresh({"Enter"});
  (void)call("SAL_DELETE", {Value("01")});
  (void)vehicles()->go_to(last + 1);
  EXPECT_TRUE(vehicles()->deleted()) << seen_;
  EXPECT_FALSE(journal_left());
}

INSTANTIATE_TEST_SUITE_P(SemaphoreAsBuiltOrMissing, RecordFormulaDemo, ::testing::Bool());

}  // namespace
}  // namespace vdtest
