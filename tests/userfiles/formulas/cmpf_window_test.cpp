// The calculation formulas window under the field form and its form, on
// the virtual console: the keys it offers, adding, editing and deleting a
// formula, the checks of the condition value.
#include "tests/userfiles/formulas/formulas_fixture.h"

namespace vdtest {
namespace {

using xb::Value;

using CmpfWindow = FormulasTest;

const char* const kWindow = "H_POPUPWINDOW(CMPF_WFILE(.F.))";

TEST_F(CmpfWindow, ShowsTheFieldsFormulasUnderTheForm) {
  editing("X7V1", "X7MO", "V");
  then({});
  run(kWindow);
  ASSERT_FALSE(screens_.empty());
  const std::string& s = screens_.front();
  EXPECT_EQ(where(s, "   Conditia    ").first, 18) << s;
  EXPECT_NE(s.find("                        Formula calcul                        "), std::string::npos) << s;
  EXPECT_NE(s.find("EUR             X7A1"), std::string::npos) << s;
  EXPECT_NE(s.find("RON             'lei'"), std::string::npos) << s;
  EXPECT_EQ(s.find("X7V1"), std::string::npos) << "the key column is hidden\n" << s;
}

TEST_F(CmpfWindow, AnAddChecksTheConditionValueThenSaves) {
  editing("X7V1", "X7MO", "M");
  // A value as wide as the condition field leaves it by itself, its
  // error shown until a key; the form ends only once it is mended.
  then({"Alt-A", "\"XY\" Enter", "Ctrl-Y \"EUR\"", "Home", "\"X7A1*2\" Ctrl-W", "Ctrl-Y \"USD\"", "Ctrl-W"});
  run(kWindow);
  EXPECT_TRUE(seen("ADAUGARE FORMULA")) << seen_;
  EXPECT_TRUE(seen("Conditia: X7MO = ")) << seen_;
  EXPECT_TRUE(seen("Termen inexistent !")) << "not a term of the rubric\n" << seen_;
  EXPECT_TRUE(seen("Formula EXISTENTA !")) << seen_;
  const std::vector<Stored> r = rows("X7V1");
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[2].tipf, "USD");
  EXPECT_EQ(r[2].fcalc, "X7A1*2");
  EXPECT_NE(screens_.back().find("USD             X7A1*2"), std::string::npos) << screens_.back();
}

}  // namespace
}  // namespace vdtest
