// A stored formula of a user file that does not compile: the real program
// opening the demo's trip sheets and a new sheet's form names it with its
// error and goes on to its normal end.
#include <memory>

#include "tests/vdremi/vdremi_fixture.h"

namespace vd::test {
namespace {

class StoredFormulaTest : public VdremiTest {
 protected:
  // The first row of the table whose COMP is the code gets the text.
  void store(const char* file, const char* code, const char* field, const char* text) {
    std::unique_ptr<dbf::Table> t;
    ASSERT_TRUE(dbf::Table::open(dir_ + file, {true, false}, &t).ok());
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      xb::Value comp;
      (void)t->get("COMP", &comp);
      if (trimmed(comp.str()) != code) continue;
      ASSERT_TRUE(t->put(field, xb::Value(text)).ok());
      ASSERT_TRUE(t->close().ok());
      return;
    }
    FAIL() << code << " not in " << file;
  }
};

TEST_F(StoredFormulaTest, TheProgramNamesTheFormulaAndGoesOn) {
  build();
  store("CMPF.DBF", "N6A6", "FCALC", "N6A5 -* N6A4)");
  store("CMPS.DBF", "N6B3", "FINI", "LEFT(\"Bucuresti\"");
  // "Tipuri" > "Foi de parcurs", then "Adaugare" on its file window.
  const std::string keys =
      "Right Right Right Right Right Right Right Down Down Down Enter Wait 0.5 Enter Wait 1 Snap\n"
      "Enter Wait 0.5 Snap\n"
      "Enter Wait 0.5 Snap\n"
      "Right Right Right Wait 0.5 Enter Wait 0.3 Enter Wait 1 Snap\n"
      "Esc Wait 1.5 Esc Wait 0.5 Esc Wait 0.5 Esc Wait 0.5 Esc Enter";
  Outcome r = run(keys);
  EXPECT_EQ(r.code, 0) << r.err << r.out;
  for (const char* told : {"Cimpul N6A6: formula de calcul eronata (", "Cimpul N6B3: formula de initializare eronata ("})
    EXPECT_NE(r.screens.find(told), std::string::npos) << told << "\n" << r.screens;
  EXPECT_NE(r.screens.find("ADAUGARE FOAIE DE PARCURS"), std::string::npos) << "the form opened\n" << r.screens;
}

}  // namespace
}  // namespace vd::test
