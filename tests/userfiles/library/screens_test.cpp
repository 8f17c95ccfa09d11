// The library's screens on the virtual console: the one-value dialog and
// the formula help menu typing its choice into the formula being written.
#include <fstream>

#include "framework/data/catalog.h"
#include "tests/userfiles/library/library_fixture.h"

namespace vdtest {
namespace {

class ScreensTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    if (HasFatalFailure()) return;
    rt().make_public("XVAL");
  }
  bool shown(const std::string& text) const { return seen_.find(text) != std::string::npos; }
};

TEST_F(ScreensTest, TheDialogAsksOneValueAndGivesItBackTrimmed) {
  rt().assign("XVAL", V(std::string(10, ' ')));
  then({"\"Nou\" Enter"});
  EXPECT_TRUE(eval("SAL_GPARAM(@XVAL, 'Parametru operatie', 'Cod client', '', 'SPARAM <> \" \"')").logical());
  EXPECT_EQ(vd::nl::var_text("XVAL"), "Nou");
  ASSERT_FALSE(screens_.empty());
  const auto [title_row, title_col] = where(screens_[0], "Parametru operatie");
  const auto [label_row, label_col] = where(screens_[0], "Cod client:");
  EXPECT_GT(title_row, 0) << screens_[0];
  EXPECT_EQ(label_row, title_row + 3) << screens_[0];
  // Width 18 + 4 = 22 against 10 + 6 + 10 = 26: a box of 26 centred on 80
  // columns, the label one column inside its border.
  EXPECT_EQ(label_col, (80 - 26) / 2 + 2) << screens_[0];
}

TEST_F(ScreensTest, TheDialogRefusesWhatItsValidationRefusesAndEscGivesFalse) {
  then_afresh({"Enter", "Esc"});
  EXPECT_FALSE(eval("SAL_GPARAM(@XVAL, , 'Cod', '', 'SPARAM = \"X\"')").logical());
  EXPECT_GE(idles_, 2) << "the empty value was not accepted";
  EXPECT_TRUE(shown("Cod:"));
}

TEST_F(ScreensTest, TheHelpMenuTypesTheChosenFieldIntoTheFormula) {
  rt().assign("XVAL", V(std::string(30, ' ')));
  then_afresh({"F1", "Enter", "Down Down Enter", "Enter"});
  EXPECT_TRUE(eval("SAL_GPARAM(@XVAL, 'Formula', 'Expresie', \"HLP_FORMULE(3, 5, 'cfa')\")").logical());
  EXPECT_EQ(vd::nl::var_text("XVAL"), "K7B") << seen_;
  EXPECT_TRUE(shown("Ajutor formule"));
  EXPECT_TRUE(shown("Cimpuri"));
  EXPECT_TRUE(shown("Constante/functii - utilizator"));
  EXPECT_TRUE(shown("                  - predefinite"));
  EXPECT_TRUE(shown("K7B    Denumire")) << "the fields in code order: K7, K7A, K7B";
}

// With "t" every kind gives its fields: one whose table is open from its
// loaded descriptors, one whose table is closed (as in the description
// editors) from its rows of cmps, whatever kind came before it.
TEST_F(ScreensTest, TheHelpMenuOfEveryKindListsAlsoTheKindsWhoseTableIsClosed) {
  vd::H_CLOSEALIAS({"k7"});
  vd::sal::forget_descriptors();
  ASSERT_TRUE(vd::H_USEALIAS("k8", V(), "S"));
  rt().assign("XVAL", V(std::string(30, ' ')));
  then_afresh({"F1", "Enter", "End Enter", "Enter"});
  EXPECT_TRUE(eval("SAL_GPARAM(@XVAL, 'Formula', 'Expresie', \"HLP_FORMULE(3, 5, 'ct')\")").logical());
  EXPECT_TRUE(shown("K8B    Denumire")) << seen_;
  EXPECT_EQ(vd::nl::var_text("XVAL"), "K7N") << "the closed kind, defined last, ends the list\n" << seen_;
}

TEST_F(ScreensTest, ThePredefinedFunctionsAreTheCataloguesHelpFile) {
  std::ofstream(vd::catalog_path(vd::catalog_entry("cmps")) + "FORMULE.HLP") << "ABS(n)   - valoarea absoluta\r\n";
  then_afresh({"Enter", "Esc"});
  EXPECT_TRUE(eval("HLP_FORMULE(3, 5, 'a')").logical());
  EXPECT_TRUE(shown("Constante/functii predefinite (FORMULE.HLP)")) << seen_;
  EXPECT_TRUE(shown("ABS(n)   - valoarea absoluta")) << seen_;
}

}  // namespace
}  // namespace vdtest

namespace vdtest {
namespace {

TEST_F(ScreensTest, TheUserConstantsListTypesTheChosenCode) {
  rt().assign("XVAL", V(std::string(30, ' ')));
  then_afresh({"F1", "Enter", "Down", "Enter", "Enter"});
  EXPECT_TRUE(eval("SAL_GPARAM(@XVAL, 'Formula', 'Expresie', \"HLP_FORMULE(3, 5, 'f')\")").logical());
  EXPECT_TRUE(shown("Constante/functii - utilizator"));
  EXPECT_TRUE(shown("Constante si functii")) << "the list of the user constants";
  // The demo's second constant, typed trimmed at the cursor.
  EXPECT_EQ(vd::nl::var_text("XVAL"), "CODCAEN") << seen_;
}

}  // namespace
}  // namespace vdtest
