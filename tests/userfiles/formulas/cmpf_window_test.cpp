// The calculation formulas window under the field form and its form, on
// the virtual console: the keys it offers, adding, editing and deleting a
// formula, the checks of the condition value.
#include "tests/userfiles/formulas/formulas_fixture.h"

namespace vdtest {
namespace {

using xb::Value;

using CmpfWindow = FormulasTest;

// The .F. argument lets the window edit; the attached-field case passes .T., which only views.
const char* const kWindow = "H_POPUPWINDOW(CMPF_WFILE(.F.))";

TEST_F(CmpfWindow, ShowsTheFieldsFormulasUnderTheForm) {
  editing("X7V1", "X7MO", "V");
  then({});
  run(kWindow);
  // The first screen is the one drawn before any key is played.
  ASSERT_FALSE(screens_.empty());
  const std::string& s = screens_.front();
  EXPECT_EQ(where(s, "   Conditia    ").first, 18) << s;
  EXPECT_NE(s.find("                        Formula calcul                        "), std::string::npos) << s;
  EXPECT_NE(s.find("EUR             X7A1"), std::string::npos) << s;
  EXPECT_NE(s.find("RON             'lei'"), std::string::npos) << s;
  EXPECT_EQ(s.find("X7V1"), std::string::npos) << "the key column is hidden\n" << s;
}

TEST_F(CmpfWindow, AnAddChecksTheConditionValueThenSaves) {
  // X7V1's condition field is X7MO, three characters wide, so a three-letter value leaves the
  // field by itself.
  editing("X7V1", "X7MO", "M");
  // A value as wide as the condition field leaves it by itself, its
  // error shown until a key; the form ends only once it is mended.
  then({"Alt-A", "\"XY\" Enter", "Ctrl-Y \"EUR\"", "Home", "\"X7A1*2\" Ctrl-W", "Ctrl-Y \"USD\"", "Ctrl-W"});
  // XY is not a term of the rubric, and EUR already has a formula. Only USD passes both checks.
  run(kWindow);
  EXPECT_TRUE(seen("ADAUGARE FORMULA")) << seen_;
  EXPECT_TRUE(seen("Conditia: X7MO = ")) << seen_;
  EXPECT_TRUE(seen("Termen inexistent !")) << "not a term of the rubric\n" << seen_;
  EXPECT_TRUE(seen("Formula EXISTENTA !")) << seen_;
  const std::vector<Stored> r = rows("X7V1");
  // USD sorts after EUR and RON in key order, so the new row is the third.
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[2].tipf, "USD");
  EXPECT_EQ(r[2].fcalc, "X7A1*2");
  EXPECT_NE(screens_.back().find("USD             X7A1*2"), std::string::npos) << screens_.back();
}

// A formula is code every station that opens a record runs: writing one
// asks the developer password besides the program's own, once a run and
// whatever the mode.  An ordinary user who cannot give it is refused and
// nothing is stored; the developer's answer opens the way.
TEST_F(CmpfWindow, OnlyTheDeveloperWritesAFormula) {
  // The source answers dezv1 in lower case, yet typing DEZV1 opens the way.
  vd::set_developer_password_source([] { return std::string("dezv1"); });
  struct Case {
    const char* name;
    std::vector<std::string> steps;
    bool stored;
  };
  const Case cases[] = {
      {"Esc at the question", {"Alt-A", "Esc"}, false},
      {"a wrong password", {"Alt-A", "\"GRESIT\" Enter"}, false},
      {"the developer", {"Alt-A", "\"DEZV1\" Enter", "\"'da'\" Ctrl-W"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The password is asked once a run, so closing the developer tools before each case makes it
    // be asked again.
    vd::set_developer_tools_state(vd::DevToolsState::kClosed);
    editing("X7S1", "", "A");
    then_afresh(c.steps);
    run(kWindow);
    EXPECT_TRUE(seen("Parola dezvoltator")) << seen_;
    // The refusal message appears exactly in the cases where nothing is stored.
    EXPECT_EQ(seen("ACCES INTERZIS"), !c.stored) << seen_;
    EXPECT_EQ(rows("X7S1").size(), c.stored ? 1u : 0u);
  }
  // Clearing the source keeps this answer from reaching later tests.
  vd::set_developer_password_source(nullptr);
}

TEST_F(CmpfWindow, AFieldWithoutConditionFieldTakesAnyValueOnly) {
  // X7S1 has no condition field. The condition is locked to 30 tildes, and the typed text goes to
  // the formula.
  editing("X7S1", "", "A");
  then({"Alt-A", "\"'da'\" Ctrl-W"});
  run(kWindow);
  EXPECT_TRUE(seen("Conditia: ~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~")) << "locked: the typing went to the formula\n" << seen_;
  const std::vector<Stored> r = rows("X7S1");
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].tipf, std::string(30, '~'));
  EXPECT_EQ(r[0].fcalc, "'da'");
  // A second one for any value is the same formula: the save refuses it.
  then_afresh({"Alt-A", "\"'nu'\" Ctrl-W"});
  run(kWindow);
  EXPECT_TRUE(seen("Formula existenta. ADAUGARE ABANDONATA !")) << seen_;
  EXPECT_EQ(rows("X7S1").size(), 1u);
}

TEST_F(CmpfWindow, EditAndDeleteCountAndLetTheDescriptorsGo) {
  // The descriptors are loaded before the edit, so the later checks show the save dropped and
  // reloaded them.
  ASSERT_EQ(vd::sal::field("X7V1")->formulas.size(), 2u) << "loaded before the change";
  editing("X7V1", "X7MO", "M");
  then({"Alt-M", "Ctrl-Y \"X7A1+1\" Ctrl-W"});
  run(kWindow);
  EXPECT_TRUE(seen("MODIFICARE FORMULA")) << seen_;
  std::vector<Stored> r = rows("X7V1");
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].fcalc, "X7A1+1");
  // An edit raises the row's update count from 0 to 1.
  EXPECT_EQ(r[0].nb_upd, 1);
  EXPECT_EQ(vd::sal::field("X7V1")->formulas[0].text, "X7A1+1") << "reloaded";
  // Down selects RON, the second row, and D answers the delete question, so only EUR is left.
  then_afresh({"Down", "Alt-S", "D"});
  run(kWindow);
  EXPECT_TRUE(seen("STERGERE FORMULA")) << seen_;
  EXPECT_TRUE(seen("Stergeti ? <D>  N")) << seen_;
  r = rows("X7V1");
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].tipf, "EUR");
  EXPECT_EQ(vd::sal::field("X7V1")->formulas.size(), 1u);
}

TEST_F(CmpfWindow, AFormulaThatDoesNotCompileIsRefused) {
  editing("X7V1", "X7MO", "M");
  // The + has no right operand, so the formula does not compile. The Esc keys leave the form and
  // the window unsaved.
  then({"Alt-M", "Ctrl-Y \"X7A1 +\" Ctrl-W", "Esc", "Esc"});
  run(kWindow);
  EXPECT_TRUE(seen("Formula eronata !")) << seen_;
  // The stored formula is still the fixture's X7A1.
  EXPECT_EQ(rows("X7V1")[0].fcalc, "X7A1");
}

TEST_F(CmpfWindow, AFormulaCallingAFunctionNobodyDefinedIsRefusedByName) {
  editing("X7V1", "X7MO", "M");
  then({"Alt-M", "Ctrl-Y \"NUEXISTA(X7A1)\" Ctrl-W", "Esc", "Esc"});
  run(kWindow);
  // The refusal names the function that no one defined.
  EXPECT_TRUE(seen("Formula eronata ! Functie inexistenta: NUEXISTA")) << seen_;
  EXPECT_EQ(rows("X7V1")[0].fcalc, "X7A1");
}

TEST_F(CmpfWindow, OnlyViewsWhenTheFieldIsViewedOrOnlyAttached) {
  // Attached to windows and lists only: the formulas are not changed.
  for (const auto& [oper, attach] : {std::pair{"M", true}, std::pair{"V", false}}) {
    // With M and .T. the field is only attached, and with V it is viewed. In both cases Alt-A,
    // Alt-M and Alt-S change nothing, and Alt-V opens the view.
    editing("X7V1", "X7MO", oper);
    // From EUR, the first row, PgDn moves the view to RON.
    then_afresh({"Alt-A", "Alt-M", "Alt-S", "Alt-V", "PgDn", "PgDn"});
    run(attach ? "H_POPUPWINDOW(CMPF_WFILE(.T.))" : kWindow);
    EXPECT_FALSE(seen("ADAUGARE FORMULA") || seen("MODIFICARE FORMULA") || seen("STERGERE FORMULA")) << oper << seen_;
    EXPECT_TRUE(seen("VIZUALIZARE FORMULA")) << seen_;
    EXPECT_TRUE(seen("PgDn,PgUp - pagina urmatoare/precedenta, ESC - revenire")) << seen_;
    EXPECT_TRUE(seen("Conditia: X7MO = RON")) << "PgDn went to the next formula\n" << seen_;
    EXPECT_EQ(rows("X7V1").size(), 2u);
  }
}

TEST_F(CmpfWindow, AConditionValueBeginningWithTildeAppliesToAnyValue) {
  editing("X7V1", "X7MO", "M");
  // A condition starting with ~ is not checked against the rubric, and 99 becomes its formula.
  then({"Alt-A", "\"~\" Enter \"99\" Ctrl-W"});
  run(kWindow);
  const std::vector<Stored> r = rows("X7V1");
  ASSERT_EQ(r.size(), 3u) << seen_;
  EXPECT_EQ(r[2].tipf, "~") << "no term of the rubric is asked for";
  // A private scope holds a fresh record buffer. USD has no formula of its own, so the
  // recalculation takes the ~ formula and X7V1 becomes 99.
  xb::Runtime::PrivateScope scope(rt());
  vd::sal::create_buffer();
  vd::sal::set_buffer_value("X7MO", Value("USD"));
  run("ART_RECALCUL()");
  EXPECT_DOUBLE_EQ(vd::sal::buffer_value("X7V1").n(), 99) << "the formula just added counts";
}

TEST_F(CmpfWindow, F1OnTheConditionValueListsTheRubricsTerms) {
  editing("X7V1", "X7MO", "M");
  // F1 is pressed on the condition value. The Esc keys close the list, the form and the window.
  then({"Alt-A", "F1", "Esc", "Esc", "Esc"});
  run(kWindow);
  EXPECT_TRUE(seen("Leu romanesc")) << seen_;
  EXPECT_TRUE(seen("Dolar american")) << seen_;
}

TEST_F(CmpfWindow, F10OffersTheOperationsTheFieldAllows) {
  editing("X7V1", "X7MO", "M");
  // In mode M the F10 menu offers modification and copy.
  then({"F10", "Esc", "Esc"});
  run(kWindow);
  EXPECT_TRUE(seen("Modificare             Alt M")) << seen_;
  EXPECT_TRUE(seen("Copiere                Alt C")) << seen_;
  editing("X7V1", "X7MO", "V");
  // In mode V the menu lacks modification, and Enter on its current item opens the view.
  then_afresh({"F10", "Enter", "Esc", "Esc", "Esc"});
  run(kWindow);
  EXPECT_FALSE(seen("Modificare             Alt M")) << seen_;
  EXPECT_TRUE(seen("VIZUALIZARE FORMULA")) << "the menu's view\n" << seen_;
}

TEST_F(CmpfWindow, ACopyStartsFromTheCurrentFormula) {
  editing("X7V1", "X7MO", "M");
  // Down selects RON, and Alt-C opens an add that starts from RON's condition and formula. Ctrl-Y
  // then replaces only the condition, with USD.
  then({"Down", "Alt-C", "Ctrl-Y \"USD\"", "Ctrl-W"});
  run(kWindow);
  EXPECT_TRUE(seen("Conditia: X7MO = RON")) << seen_;
  const std::vector<Stored> r = rows("X7V1");
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[2].tipf, "USD");
  EXPECT_EQ(r[2].fcalc, "'lei'");
  // The copy is a new row, so its update count starts at 0.
  EXPECT_EQ(r[2].nb_upd, 0);
}

}  // namespace
}  // namespace vdtest
