// The user-file tests' fixture: the program started on a copy of the demo
// has the demo's kinds on, named from the catalogue, and the others off;
// each case gets its own copy.
#include <gtest/gtest.h>

#include "tests/support/userfile_db.h"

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
