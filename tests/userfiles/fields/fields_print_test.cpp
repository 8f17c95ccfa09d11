// The printed field lists of a kind, on disk.
#include <filesystem>

#include "tests/support/golden.h"
#include "tests/userfiles/fields/fields_fixture.h"
#include "userfiles/fields/fields_print.h"

namespace vdtest {
namespace {

using xb::Value;

class FieldListsTest : public FieldsTest {
 protected:
  // The listings written anywhere under the database folder.
  std::string printed() {
    std::string out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root_))
      if (e.is_directory())
        for (const auto& [name, text] : vd::test::listings_in(e.path().string() + "/")) out += text;
    return out;
  }
};

// The answer is queued before the call so that the print, when it asks where to write, finds
// "DISC" typed and confirmed; printed() then gathers what reached the disk.
TEST_F(FieldListsTest, TheCompleteDescriptionListsEveryFieldWithItsWindowsAndFormulas) {
  then({"\"DISC\" Enter"});
  EXPECT_TRUE(vd::cmps::print_full_description());
  const std::string got = printed();
  ASSERT_FALSE(got.empty()) << seen_;
  // Each fragment is checked on its own so a failure names it beside the whole listing: "X9T" is
  // X9C1's condition, "X9B12+1" is X9B1's initialisation, 8.2 is the width of both numbers, and
  // the "~" formula pair is X9C1's, all from related_kind.
  for (const char* text : {"Lista de cimpuri / Relatii / descriere completa", "X9B12 ", "Numeric", "Latime.zecimale:8.2",
                           "Cimp conditie:  X9T", "FORM:INI: X9B12+1", "Articol:M", "Deschis", "Memo", "Denumire/caracteristici",
                           // the calculation formulas, as the formula family prints them
                           "     CAL: ~", "X9B1*2+X9B12"})
    EXPECT_NE(got.find(text), std::string::npos) << text << "\n" << got;
}

TEST_F(FieldListsTest, TheFormulasListShowsSpecialInitialisationsAndManualFields) {
  then({"\"DISC\" Enter"});
  EXPECT_TRUE(vd::cmps::print_formulas());
  const std::string got = printed();
  ASSERT_FALSE(got.empty()) << seen_;
  // The spaces between the label and the value are part of the expected text, so a change in the
  // list's column alignment fails this check.
  EXPECT_NE(got.find("INITIALIZARE SPECIALA          = X9B12+1"), std::string::npos) << got;
  EXPECT_NE(got.find("MODIFICABIL MANUAL"), std::string::npos) << got;
}

}  // namespace
}  // namespace vdtest

namespace vdtest {
namespace {

TEST_F(FieldListsTest, AnExportsListHoldsOnlyTheFieldsWithItsFormulas) {
  // This cmpf row ties only X9B1 to the export E1, so the export list must show X9B1 and no other
  // X9 field.
  append_row("cmpf", {{"COMP", Value("X9B1")}, {"FEXP", Value("E1")}, {"TIPF", Value(std::string(30, '~'))},
                      {"FCALC", Value("{STR(X9B1)}")}});
  then({"\"DISC\" Enter"});
  EXPECT_TRUE(vd::cmps::print_export("E1", "Declaratie unu"));
  const std::string got = printed();
  EXPECT_NE(got.find("Lista de cimpuri / Relatii / formule de export: Declaratie unu"), std::string::npos) << got;
  EXPECT_NE(got.find("X9B1   Suma"), std::string::npos) << got;
  // X9A1 has no cmpf row for E1, so its absence shows the list keeps only the export's own fields.
  EXPECT_EQ(got.find("X9A1 "), std::string::npos) << got;
}

TEST_F(FieldsTest, TheWindowMenuNarrowsTheBrowseToTheNamesAndOneFlagString) {
  then({"Enter", "Down Enter", "Esc", "Esc"});
  run("OP_CMPS()");
  ASSERT_FALSE(screens_.empty());
  const std::string& last = screens_.back();
  EXPECT_NE(last.find(" F.fisier "), std::string::npos) << last;
  EXPECT_EQ(last.find("F.articol"), std::string::npos) << last;
  EXPECT_NE(seen_.find("\xFE Denumire"), std::string::npos) << "the current choice marked";
}

// On 80 columns the long names would push the bar past the screen's edge.
TEST_F(FieldsTest, TheMenuBarFitsEightyColumnsWithItsShortNames) {
  then({"Esc"});
  run("OP_CMPS()");
  ASSERT_FALSE(screens_.empty());
  // The first screen is taken before Esc closes the editor, with the full menu bar in view.
  const std::string& s = screens_.front();
  EXPECT_NE(s.find("Vizualiz.\xB3Modific.\xB3"), std::string::npos) << s;
  EXPECT_NE(s.find("Listare sel.\xB3" "Esc"), std::string::npos) << s;
  EXPECT_EQ(s.find("Esc-revenire"), std::string::npos) << s;
}

}  // namespace
}  // namespace vdtest
