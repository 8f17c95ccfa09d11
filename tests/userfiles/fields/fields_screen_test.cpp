// The field editor on the screen: opened on a kind, a field added through
// its form and found in its browse.
#include "tests/userfiles/fields/fields_fixture.h"

namespace vdtest {
namespace {

using xb::Value;

TEST_F(FieldsTest, TheEditorAddsAFieldThroughItsForm) {
  then({"Right Right Right Enter", "Enter", "\"X9D1\" Enter", "\"Numar de test\" Enter", "Enter", "\"6\" Enter",
        "\"0\" Enter", "Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter", "Esc", "Esc"});
  run("OP_CMPS()");
  std::string all;
  for (const std::string& s : screens_) all += s;
  EXPECT_NE(all.find("Cimpuri / Relatii"), std::string::npos) << all;
  EXPECT_NE(all.find("ADAUGARE CIMP / Relatii"), std::string::npos) << all;
  EXPECT_EQ(described("X9D1", "DENUM"), "Numar de test");
  EXPECT_EQ(described("X9D1", "LGE"), "6");
  ASSERT_TRUE(has_column("SX9D1"));
  ASSERT_FALSE(screens_.empty());
  EXPECT_NE(screens_.back().find("X9     X9D1   Numar de test"), std::string::npos) << screens_.back();
}

}  // namespace
}  // namespace vdtest
