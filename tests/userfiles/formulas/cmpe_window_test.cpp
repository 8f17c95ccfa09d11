// The export formulas window and the export formula form on the virtual
// console: the titled columns, the two lists side by side, the packing of
// what was typed.
#include "tests/userfiles/formulas/formulas_fixture.h"
#include "userfiles/formulas/cmpf_pack.h"

namespace vdtest {
namespace {

using xb::Value;

using CmpeWindow = FormulasTest;

// The script each test runs: the export formulas window opened as a pop-up on the virtual console.
const char* const kWindow = "H_POPUPWINDOW(CMPE_WFILE())";

// Returns the texts of the first list of a packed formula string, one per position, so an untyped
// position reads back as an empty string.
std::vector<std::string> texts_of_positions(const std::string& packed) { return vd::sal::CMPE_GETOPER(packed, 1); }

TEST_F(CmpeWindow, OneColumnPerTitledPositionShowingTheFirstList) {
  // The packed formula holds two lists split by ";", each a run of braced position texts; here
  // "{}" leaves position 2 of the first list empty, and the condition is thirty tildes.
  export_row("X7P1", "E9", std::string(30, '~').c_str(), "{X7A1}{}{X7V1*3};{}{}{X7V1*2}");
  editing("X7P1", "", "V", "E9");
  then({});
  run(kWindow);
  ASSERT_FALSE(screens_.empty());
  const std::string& s = screens_.front();
  EXPECT_EQ(where(s, "     Conditia     ").first, 9) << s;
  // Three titled positions; two of at least 20 fit, sharing the width.
  EXPECT_NE(s.find("\xB3     Conditia     \xB3        Cod articol         \xB3         Cantitate   "),
            std::string::npos)
      << s;
  // The tildes are cut to the condition column's width, then each first-list text is padded to its
  // column: X7A1, the empty second position, then X7V1*3.
  EXPECT_NE(s.find("~~~~~~~~~~~~~~~~~~ X7A1" + std::string(24, ' ') + " X7V1*3 "), std::string::npos) << s;
  EXPECT_EQ(s.find("X7V1*2"), std::string::npos) << "the second list is not shown\n" << s;
}

TEST_F(CmpeWindow, PositionsOneAndThreeTypedPackWithAnEmptySecond) {
  editing("X7P1", "", "A", "E9");
  // "X7V1*2X7V1" in position 3 fails the syntax check; Ctrl-Y clears it, X7V1*2 is retyped, X7V1
  // goes to position 3 of the second list, and Ctrl-W saves.
  then({"Alt-A", "\"X7A1\" Enter Enter Enter Enter \"X7V1*2X7V1\" Enter", "Ctrl-Y \"X7V1*2\" Enter \"X7V1\" Ctrl-W"});
  run(kWindow);
  EXPECT_TRUE(seen("ADAUGARE FORMULA EXPORT")) << seen_;
  EXPECT_TRUE(seen("Eroare de sintaxa !")) << seen_;
  EXPECT_TRUE(seen(" 1. " + xb::text::padr("Cod articol C10", 28) + ": X7A1")) << seen_;
  // Position 2 has no titled export field, so its label is blank, yet its line is still drawn.
  EXPECT_TRUE(seen(" 2. " + std::string(28, ' ') + ":")) << seen_;
  EXPECT_TRUE(seen(" 3. " + xb::text::padr("Cantitate N12.2", 28) + ":")) << seen_;
  EXPECT_TRUE(seen(" 5. " + xb::text::padr("Pret C10", 28) + ":")) << "the last titled position is shown\n" << seen_;
  // Position 5 is the last titled one, so the form stops before a sixth.
  EXPECT_FALSE(seen(" 6. ")) << seen_;
  const std::vector<Stored> r = rows("X7P1", "E9");
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].tipf, std::string(30, '~')) << "the export has no condition field";
  EXPECT_EQ(r[0].fcalc, "{X7A1}{}{X7V1*2};{}{}{X7V1}");
  EXPECT_NE(screens_.back().find("~~~~~~~~~~~~~~~~~~ X7A1"), std::string::npos) << screens_.back();
  EXPECT_EQ(texts_of_positions(r[0].fcalc)[1], "") << "read back empty";
}

TEST_F(CmpeWindow, EditingKeepsTheListsAndChecksTheirSyntax) {
  export_row("X7P1", "E9", std::string(30, '~').c_str(), ";{X7A1}{X7V1}");
  editing("X7P1", "", "M", "E9");
  // "X7A1 +" is rejected; Ctrl-Y clears it and "X7A1+1" is saved as the second list's first
  // formula.
  then({"Alt-M", "Enter Ctrl-Y \"X7A1 +\" Enter", "Ctrl-Y \"X7A1+1\" Ctrl-W"});
  run(kWindow);
  EXPECT_TRUE(seen("MODIFICARE FORMULA EXPORT")) << seen_;
  EXPECT_TRUE(seen("Eroare de sintaxa !")) << seen_;
  const std::vector<Stored> r = rows("X7P1", "E9");
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].fcalc, ";{X7A1+1}{X7V1}") << "the first list stays empty";
  // One save of the modified row.
  EXPECT_EQ(r[0].nb_upd, 1);
}

TEST_F(CmpeWindow, TheExportsOwnConditionFieldSelectsItsFormulas) {
  // The public CMPS_E9COND names the field that E9's condition is read from, here X7MO.
  rt().make_public("CMPS_E9COND");
  rt().assign("CMPS_E9COND", Value("X7MO"));
  editing("X7P1", "", "M", "E9");
  // "XY" is rejected as an unknown term; RON is then typed as the condition value and X7A1 as the
  // first formula.
  then({"Alt-A", "\"XY\" Enter", "Ctrl-Y \"RON\" \"X7A1\" Ctrl-W"});
  run("H_POPUPWINDOW(CMPE_WFILE())");
  EXPECT_TRUE(seen("Conditia: X7MO = ")) << seen_;
  EXPECT_TRUE(seen("Termen inexistent !")) << seen_;
  const std::vector<Stored> r = rows("X7P1", "E9");
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].tipf, "RON");
  EXPECT_EQ(r[0].fcalc, "{X7A1}");
  EXPECT_TRUE(rows("X7P1").empty()) << "no calculation formula";
}

}  // namespace
}  // namespace vdtest
