// The saves of formulas against what else may happen meanwhile: another
// station changing the row, export lists that do not fit in FCALC.
#include "framework/data/catalog.h"
#include "framework/data/schema.h"
#include "tests/support/process.h"
#include "tests/support/source_dir.h"
#include "tests/userfiles/formulas/formulas_fixture.h"
#include "userfiles/model/sal_schema.h"

namespace vdtest {
namespace {

using xb::Value;

using CmpfSave = FormulasTest;

// The cmpf table's file: the directory its catalog entry names, followed by CMPF.
std::string cmpf_file() { return vd::catalog_path(vd::catalog_entry("cmpf")) + "CMPF"; }

#ifdef RECORD_STATION
// The test is built only when RECORD_STATION is defined, since it needs a second station to change
// the row while the edit form is open.
TEST_F(CmpfSave, AFormulaChangedByAnotherStationMeanwhileIsRefused) {
  const std::vector<Stored> before = rows("X7V1");
  ASSERT_EQ(before.size(), 2u);
  CommandStation other(RECORD_STATION);
  std::string answer;
  // on_idle_ runs while the window waits for keys; the empty answer guards it so the touch is sent
  // once, on the first idle with the edit form on screen.
  on_idle_ = [&] {
    if (answer.empty() && screen().find("MODIFICARE FORMULA") != std::string::npos)
      answer = other("touch " + cmpf_file() + " " + std::to_string(before[0].recno) + " FCALC ALTUL");
  };
  editing("X7V1", "X7MO", "M");
  then({"Alt-M", "Ctrl-Y \"X7A1+5\" Ctrl-W"});
  run("H_POPUPWINDOW(CMPF_WFILE(.F.))");
  EXPECT_EQ(answer, "OK");
  EXPECT_TRUE(seen("Modificari de alt utilizator. MODIFICARE ABANDONATA !")) << seen_;
  const std::vector<Stored> after = rows("X7V1");
  ASSERT_EQ(after.size(), 2u);
  // The refused save leaves FCALC as the other station wrote it.
  EXPECT_EQ(after[0].fcalc, "ALTUL");
  EXPECT_EQ(after[0].nb_upd, 1);
}
#endif

// An older formulas table whose FCALC is a character column.
class NarrowFcalc : public FormulasTest {
 protected:
  // Runs in SetUp before the files are defined, so cmpf is created with FCALC as a 40-character C
  // column in place of the layout's own.
  void prepare_tables() override {
    vd::schema::TableLayout l = vd::schema::cmpf();
    for (dbf::Field& f : l.fields)
      if (f.name == "FCALC") f = {"FCALC", 'C', 40, 0};
    // A catalog entry of 0 or less means cmpf has no directory to create the table in.
    const int entry = vd::catalog_entry("cmpf");
    ASSERT_GT(entry, 0);
    ASSERT_TRUE(vd::schema::create_table(l, vd::catalog_path(entry)).ok());
  }
};

TEST_F(NarrowFcalc, ExportListsLongerThanFcalcAreNotWritten) {
  // The seeded row holds the packed list {X7A1} for X7P1 under export code E9.
  export_row("X7P1", "E9", "~", "{X7A1}");
  editing("X7P1", "", "M", "E9");
  // With its quotes the formula is 38 characters, and 40 in braces, the whole column, so it cannot
  // fit beside {X7A1}.
  const std::string long_formula = "'" + std::string(36, 'a') + "'";
  // The two Esc keys leave the form and the window once the overflow message has been answered.
  then({"Alt-M", "Down \"" + long_formula + "\" Ctrl-W", "Enter", "Esc", "Esc"});
  run("H_POPUPWINDOW(CMPE_WFILE())");
  EXPECT_TRUE(seen("Eroare formule de export: depasire spatiu disponibil !")) << seen_;
  const std::vector<Stored> r = rows("X7P1", "E9");
  ASSERT_EQ(r.size(), 1u);
  // The refused write leaves the row as seeded, its update count still 0.
  EXPECT_EQ(r[0].fcalc, "{X7A1}");
  EXPECT_EQ(r[0].nb_upd, 0);
}

}  // namespace
}  // namespace vdtest
