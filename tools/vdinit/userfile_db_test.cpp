// The user-file tests' fixture: the program started on a copy of the demo
// has the demo's kinds on, named from the catalogue, and the others off;
// each case gets its own copy.
#include <gtest/gtest.h>

#include "framework/data/netlib.h"
#include "platform/xbase/text.h"
#include "tests/support/userfile_db.h"
#include "userfiles/model/sal.h"

namespace vdtest {
namespace {

class FixtureTest : public UserfileDbTest {
 protected:
  // Slot i (1-based) of the X_FISIERE entry at a position.
  std::string slot(size_t position, size_t i) {
    const xb::Value& kinds = vd::reftest::rt().var("X_FISIERE")->deref();
    return kinds.arr()[position - 1].deref().arr()[i - 1].deref().str();
  }
};

TEST_F(FixtureTest, DemoKindsAreOnAndNamed) {
  const std::vector<std::string>& codes = userfile_kind_codes();
  const std::map<std::string, std::string> on = {{"N5", "Autovehicule"},       {"N6", "Foi de parcurs"},
                                                  {"X2", "Numerotare documente"}, {"J_", "Note"},
                                                  {"U3", "Coduri tarifare NC"},   {"U4", "Coduri CPV"},
                                                  {"U5", "Unitati de masura UN/ECE"}};
  for (size_t i = 0; i < codes.size(); ++i) {
    auto it = on.find(codes[i]);
    EXPECT_EQ(slot(i + 1, 1), it == on.end() ? "" : codes[i]) << codes[i];
    if (it != on.end()) {
      EXPECT_EQ(slot(i + 1, 2), it->second);
    }
  }
}

TEST_F(FixtureTest, EachCaseHasItsOwnCopy) {
  ASSERT_NE(dir_, userfile_master());
  EXPECT_TRUE(std::filesystem::exists(dir_ + "N6.DBF"));
  std::filesystem::remove(dir_ + "N6.DBF");
  EXPECT_TRUE(std::filesystem::exists(userfile_master() + "N6.DBF"));
}

}  // namespace
}  // namespace vdtest

namespace vdtest {
namespace {

// The engine's own formulas, run on each stored trip sheet, give what the
// demo stored: distance, the vehicle's fuel and consumption through the
// implicit lookup of N5, the refuelling's value, the tank and the message.
TEST_F(FixtureTest, TheTripSheetsAreWhatTheirFormulasGive) {
  using namespace vd::sal;
  ASSERT_TRUE(vd::H_USEALIAS(vd::AliasList{"n6", "n5"}, xb::Value(), "S"));
  ASSERT_GT(select_kind("N6"), 0);
  ASSERT_TRUE(CMPS_BLDCMPLIST());
  dbf::Table* t = vd::reftest::areas().table(X_FIL());
  ASSERT_NE(t, nullptr);
  xb::Runtime::PrivateScope operation(vd::reftest::rt());
  create_buffer();
  int sheets = 0;
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1), ++sheets) {
    ASSERT_TRUE(SAL_READ());
    for (const char* code : {"N6A6", "N6A7", "N6A8", "N6C5", "N6C6", "N6Z1"}) {
      SCOPED_TRACE(buffer_value("N6A1").str() + " " + code);
      const Field* f = field(code);
      ASSERT_NE(f, nullptr);
      const xb::Value stored = buffer_value(code);
      const Formula* applies = nullptr;
      for (const Formula& fm : f->formulas) {
        const std::string cond = f->cond.empty() ? "" : xb::text::trim(buffer_value(f->cond).str());
        if (fm.cond[0] == '~' || xb::text::trim(fm.cond) == cond) {
          applies = &fm;
          break;
        }
      }
      ASSERT_NE(applies, nullptr);
      const xb::Value got = run_formula(applies->block);
      if (stored.is_number()) {
        ASSERT_TRUE(got.is_number());
        EXPECT_NEAR(got.n(), stored.n(), 0.006);
      } else {
        ASSERT_TRUE(got.is_string());
        EXPECT_EQ(xb::text::trim(got.str()), xb::text::trim(stored.str()));
      }
    }
  }
  EXPECT_GE(sheets, 20);
}

}  // namespace
}  // namespace vdtest
