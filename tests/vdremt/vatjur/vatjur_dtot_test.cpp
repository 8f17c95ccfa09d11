// The declaration's sums over the rows of E3 whose code is in a list.
#include "tests/userfiles/record/record_fixture.h"
#include "vdremt/functions.h"
#include "vdremt/vatjur/vatjur.h"

namespace vdtest {
namespace {

using xb::Value;

KindDef declaration_rows() {
  KindDef k{"E3", "Decont 300", "Rind decont", {}, {WindowDef{}}};
  k.fields = {{"E305", 'C', 6, 0, "Cod", "M"},
              {"E3VA", 'N', 15, 2, "Valoare", "M"},
              {"E3VB", 'N', 15, 2, "Baza", "M"},
              {"E3VT", 'N', 15, 2, "TVA", "M"}};
  auto row = [](const char* code, double a, double b, double t) {
    return Row{{"E305", Value(code)}, {"E3VA", Value::num(a, 2)}, {"E3VB", Value::num(b, 2)}, {"E3VT", Value::num(t, 2)}};
  };
  k.records = {row("R01", 1, 100, 19), row("R02", 2, 200, 18), row("R10", 4, 400, 40), row("R1", 8, 800, 80),
               row("", 16, 1600, 160)};
  return k;
}

class DeclarationSums : public KindTest<declaration_rows> {
 protected:
  void SetUp() override {
    KindTest::SetUp();
    vd::register_vdremt_functions(rt().registry());
  }
};

TEST_F(DeclarationSums, SumTheRowsOfTheListedCodes) {
  struct Case {
    const char* codes;
    double va, vb, vt;
  };
  const Case cases[] = {
      {"R01,R02", 3, 300, 37},
      {" R01 , R10", 5, 500, 59},  // blanks around a code
      {"R1", 8, 800, 80},          // a code is matched whole, not as a beginning
      {"R99", 0, 0, 0},
      {"", 0, 0, 0},               // a blank row code is in no list
      {"R01,,R02", 3, 300, 37},
      {"R01\",\"R02", 3, 300, 37},  // quotes cannot change the condition
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vd::vdremt::D_TOTF(c.codes), c.va) << c.codes;
    EXPECT_EQ(vd::vdremt::D_TOTB(c.codes), c.vb) << c.codes;
    EXPECT_EQ(vd::vdremt::D_TOTT(c.codes), c.vt) << c.codes;
  }
  EXPECT_EQ(rt().eval("D_TOTT('R02,R10')").n(), 58);
}

}  // namespace
}  // namespace vdtest
