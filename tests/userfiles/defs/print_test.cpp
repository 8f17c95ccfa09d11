// The printed list of definitions: named ones by kind, their
// characteristics under the name and their formulas beside it.
#include <sstream>

#include "tests/userfiles/defs/defs_fixture.h"

namespace vd::test {
namespace {

// The tests read the listing a line at a time, after TFL_PRINT has written it.
class DefsPrintTest : public DefsTest {
 protected:
  // The listing's lines without the page's left margin and trailing blanks.
  std::vector<std::string> printed() {
    std::vector<std::string> out;
    std::istringstream in(listings());
    for (std::string l; std::getline(in, l);) {
      // When a line is all blanks, find_first_not_of returns npos. The min turns that into size(),
      // so the whole line is erased instead of erase throwing.
      l.erase(0, std::min(l.find_first_not_of(' '), l.size()));
      // On an all-blank line, npos + 1 wraps to 0, so everything is erased. On "ab \r", it is 2,
      // which keeps "ab".
      l.erase(std::min(l.find_last_not_of(" \r") + 1, l.size()));
      out.push_back(l);
    }
    return out;
  }
};

// The start of a printed row: number, name column and the expression.
std::string framed(const std::string& nr, const std::string& name, const std::string& expr) {
  // The number is padded to 2 and the name to 31, so a row's start matches exactly. For example,
  // the number "1" would become "1 ".
  return "\xB3" + xb::text::padr(nr, 2) + "\xB3" + xb::text::padr(name, 31) + "\xB3" + expr;
}

TEST_F(DefsPrintTest, NamedDefinitionsByKind) {
  // Definition 2/09 has no name, so the listing must leave it out. The other rows cover an
  // initial, an operation with explanations, a record window and an export.
  add_rows("tfl", {def("K1", "0", "01", "Initiala", {{"OPER1", V("X_A := 1")}, {"OPER2", V("SK1K := 0")}, {"OPER3", V("SK1N := 0")}}),
                   def("K1", "1", "03", "Cu explicatii", {{"EXPL1", V("Prima linie")}, {"EXPL2", V("A doua")}}),
                   def("K1", "3", "03", "Mixta", {{"TIPL", V("m")}, {"FILC", V("K1G")}, {"FILV", V("'B-10-ABC'")}, {"FILT", V("SK1A")}}),
                   def("K1", "7", "01", "Export", {{"TIPL", V("C")}, {"FILT", V("SK1K > 0")}}),
                   def("K1", "2", "09", "")});
  open_defs();
  // The refresh runs first, so the printed counts and widths (4 and 47 for window 01) are the ones
  // it recomputes.
  ASSERT_TRUE(call("TFL_REFR", {}).logical());
  // "DISC" is typed ahead as the answer to the question TFL_PRINT asks before it prints.
  keys("\"DISC\" Enter");
  EXPECT_TRUE(call("TFL_PRINT", {}).logical());
  const std::vector<std::string> lines = printed();
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  // has needs a whole line to match. starts accepts any line that begins with the text, because
  // rfind at 0 only matches a prefix.
  auto has = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) != lines.end(); };
  auto starts = [&](const std::string& l) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& x) { return x.rfind(l, 0) == 0; });
  };
  EXPECT_TRUE(has("Tipuri de ferestre/liste - Foi de parcurs")) << all;
  EXPECT_TRUE(starts("\xB3Nr\xB3" "Denumire                       \xB3" "Expresii")) << all;
  EXPECT_TRUE(starts(framed("", " TIP:INITIAL", ""))) << all;
  // OPER1 prints as FORM.-FIS1 beside the name, OPER2 under it as -ART, and OPER3 as a
  // continuation line. The empty -FIS2 is still printed.
  EXPECT_TRUE(starts(framed("01", "Initiala", "FORM.-FIS1: X_A := 1"))) << all;
  EXPECT_TRUE(starts(framed("", "", "     -ART:  SK1K := 0"))) << all;
  EXPECT_TRUE(starts(framed("", "", "            SK1N := 0"))) << all;
  EXPECT_TRUE(starts(framed("", "", "     -FIS2: "))) << all;
  EXPECT_TRUE(starts(framed("", "", "EXPL:       Prima linie"))) << all;
  EXPECT_TRUE(starts(framed("", "", "            A doua"))) << all;
  // Window 01 has no filter field, yet its filter line still prints with " =".
  EXPECT_TRUE(starts(framed("01", "Toate cursele", "FILT.-CIMP:  ="))) << all;
  EXPECT_TRUE(starts(framed("", "Nr. cimpuri: 4", "     -VAL:"))) << all;
  EXPECT_TRUE(starts(framed("", "Latime:      47", "Cheie:"))) << all;
  EXPECT_TRUE(starts(framed("", "Tip fer.:    Ajutor", ""))) << all;
  EXPECT_TRUE(starts(framed("03", "Mixta", "FILT.-CIMP: K1G ="))) << all;
  EXPECT_TRUE(starts(framed("", "Coloane:     mixte", "     -VAL:  'B-10-ABC'"))) << all;
  EXPECT_TRUE(starts(framed("", "Nr. cimpuri: 0", "Cheie:      SK1A"))) << all;
  EXPECT_TRUE(starts(framed("01", "Curse pe autovehicule", "FILT.-CIMP:  ="))) << all;
  EXPECT_TRUE(starts(framed("", "Lista", "     -VAL:"))) << all;
  EXPECT_TRUE(starts(framed("", "Densitatea: 6 LPI", "FILT.-EXPR:"))) << all;
  // The page-break flag prints as Nu or Da after each group field.
  EXPECT_TRUE(starts(framed("", "Grupa1:  K1G Salt de pg: Nu", ""))) << all;
  EXPECT_TRUE(starts(framed("", "Grupa3:  K1J Salt de pg: Nu", ""))) << all;
  EXPECT_TRUE(starts(framed("", "Nr. cimpuri: 8", ""))) << all;
  EXPECT_TRUE(starts(framed("", "Latime:      89", ""))) << all;
  EXPECT_TRUE(starts(framed("", "Extras", ""))) << all;
  EXPECT_TRUE(starts(framed("", "Nr.extras pe orizontala: 2", ""))) << all;
  EXPECT_TRUE(starts(framed("", "Grupa1:  K1G Salt de pg: Da", ""))) << all;
  EXPECT_TRUE(starts(framed("", "Densitatea: 8 LPI", ""))) << all;
  EXPECT_TRUE(starts(framed("", "Document", ""))) << all;
  EXPECT_TRUE(starts(framed("", " TIP:EXPORT", ""))) << all;
  EXPECT_TRUE(starts(framed("", "Tip export: Cimp", ""))) << all;
  EXPECT_TRUE(starts(framed("", "", "FILT.-EXPR: SK1K > 0"))) << all;
  EXPECT_FALSE(starts(framed("09", "", ""))) << "unnamed definitions are left out\n" << all;
  EXPECT_TRUE(starts("\xC0\xC4\xC4\xC1")) << all;
}

}  // namespace
}  // namespace vd::test
