// What each kind of definition allows, and the counts of fields and widths
// the editor keeps.
#include "tests/userfiles/defs/defs_fixture.h"
#include "userfiles/defs/defs_form.h"

namespace vd::test {
namespace {

// The checks here are the defs functions themselves. Only some tests open the definitions first.
class DefsRulesTest : public DefsTest {};

// The numbers are padded before they are checked, so "1" counts as 01. Kind 7 accepts 0A to 0J in
// either case, so "0j" passes and "0K" does not.
TEST_F(DefsRulesTest, NumbersAllowedPerKind) {
  struct Case {
    char kind;
    std::vector<const char*> allowed, refused;
    const char* message;
  } cases[] = {
      {' ', {"01", "02", "1"}, {"00", "03", "A1"}, "Valori admise: 01, 02 !"},
      {'0', {"01", "03"}, {"04", "00"}, "Valori admise: 01, ..., 03 !"},
      {'1', {"01", "99", "9"}, {"00", "0A"}, "Valori admise: 01, ..., 99 !"},
      {'5', {"01", "99"}, {"00", "  "}, "Valori admise: 01, ..., 99 !"},
      {'2', {"01", "20"}, {"21", "99"}, "Valori admise: 01, ..., 20 !"},
      {'3', {"01", "20"}, {"21", "00"}, "Valori admise: 01, ..., 20 !"},
      {'7', {"01", "09", "0A", "0j", "0J"}, {"10", "0K", "00", "A1"}, "Valori admise: 01, ..., 09 sau 0A, ..., 0J !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.kind));
    for (const char* nr : c.allowed) EXPECT_TRUE(defs::number_allowed(c.kind, nr)) << nr;
    for (const char* nr : c.refused) EXPECT_FALSE(defs::number_allowed(c.kind, nr)) << nr;
    EXPECT_EQ(defs::numbers_message(c.kind), c.message);
  }
}

// "2" is padded to 02, which exists. A free number such as 04 gives "". A number out of range
// gives the kind's range message and not the existing-number one.
TEST_F(DefsRulesTest, ANumberInUseIsNamedWithItsKind) {
  open_defs();
  EXPECT_EQ(defs::number_error('2', "2"), "FISIER   / 02 - existent !");
  EXPECT_EQ(defs::number_error('2', "04"), "");
  EXPECT_EQ(defs::number_error('2', "21"), "Valori admise: 01, ..., 20 !");
  EXPECT_EQ(defs::number_error('1', "01"), "OPERATIE / 01 - existent !");
}

// The key is the file, then the kind, then the number. NAME and NBUPD are filled by reference,
// which turns the 7 into 0. tfl stays on the row found.
TEST_F(DefsRulesTest, TheExistenceTestByKeyOrItsBeginning) {
  open_defs();
  set_var("NAME", V(""));
  set_var("NBUPD", V::num(7));
  EXPECT_TRUE(rt.eval("VF_TFL('K1202', @NAME, @NBUPD)").logical());
  EXPECT_EQ(rt.var("NAME")->deref().str(), "Pe soferi");
  EXPECT_EQ(rt.var("NBUPD")->deref().n(), 0);
  EXPECT_EQ(xb::text::trim(defs::raw_text(*defs::tfl(), "DENUM")), "Pe soferi") << "left current";
  // "K15" names a kind but no number, so it matches by its beginning and finds list 01.
  EXPECT_TRUE(rt.eval("VF_TFL('K15', @NAME, @NBUPD)").logical());
  EXPECT_EQ(rt.var("NAME")->deref().str(), "Curse pe autovehicule");
  // When nothing is found, NAME is cleared. "K17" fails because K1 has no export definitions.
  EXPECT_FALSE(rt.eval("VF_TFL('K1209', @NAME, @NBUPD)").logical());
  EXPECT_EQ(rt.var("NAME")->deref().str(), "");
  EXPECT_FALSE(rt.eval("VF_TFL('K17')").logical());
}

// Blanks and "-" pass. F and A exclude each other, and so do D and N. A repeated letter, an
// unknown letter or a lower-case "r" are errors.
TEST_F(DefsRulesTest, OperationAndRecordWindowLetters) {
  struct Case {
    const char* letters;
    const char* error;
  } operations[] = {
      {"", ""},
      {"R-", ""},
      {"FD", ""},
      {"A N ", ""},
      {"FA", "Operatiile \"F\" si \"A\" se exclud reciproc !"},
      {"DN", "Operatiile \"D\" si \"N\" se exclud reciproc !"},
      {"RR", "Operatii eronate !"},
      {"X", "Operatii eronate !"},
      {"r", "Operatii eronate !"},
  };
  for (const Case& c : operations) EXPECT_EQ(defs::operation_letters_error(c.letters), c.error) << c.letters;
  // Record windows accept lower-case letters such as "m" and "a", where operations do not.
  EXPECT_EQ(defs::record_letters_error("VMmN#"), "");
  EXPECT_EQ(defs::record_letters_error("Aa S"), "");
  EXPECT_EQ(defs::record_letters_error("VV"), "Operatii eronate !");
  EXPECT_EQ(defs::record_letters_error("R"), "Operatii eronate !");
}

TEST_F(DefsRulesTest, FormChecksOfTheKinds) {
  open_defs();
  EXPECT_EQ(defs::filter_field_error("K1G"), "");
  EXPECT_EQ(defs::filter_field_error("      "), "");
  EXPECT_EQ(defs::filter_field_error("K1Q"), "Cimp conditie inexistent !");
  // A field of another file is refused as a filter field. As a group field, "K2B" gets a different
  // message from a missing field.
  EXPECT_EQ(defs::filter_field_error("K2A"), "Cimp conditie inexistent !") << "a field of another file";
  EXPECT_EQ(defs::group_field_error("K1H"), "");
  EXPECT_EQ(defs::group_field_error("K1Q"), "Cimp inexistent !");
  EXPECT_EQ(defs::group_field_error("K2B"), "Cimp eronat !");
  EXPECT_EQ(defs::formula_error("SK1K * 2"), "");
  EXPECT_EQ(defs::formula_error("SK1K * "), "Formula eronata !");
  // A function nobody defined would end the program of whoever runs the
  // operation: it is named when the formula is saved.
  EXPECT_EQ(defs::formula_error("LEFT(SK1K, 2) == 'AB'"), "");
  // The unknown function is named in upper case, whatever case it was written in.
  EXPECT_EQ(defs::formula_error("NUEXISTA(SK1K) > 0"), "Formula eronata ! Functie inexistenta: NUEXISTA");
  EXPECT_EQ(defs::formula_error("{|| Nicaieri()}"), "Formula eronata ! Functie inexistenta: NICAIERI")
      << "inside a code block too";
  EXPECT_EQ(defs::header_error("'Foi';DATE()"), "");
  EXPECT_EQ(defs::header_error("'Foi';(1+"), "Eroare de sintaxa !");
  EXPECT_EQ(defs::file_window_kind_error("h"), "");
  EXPECT_EQ(defs::file_window_kind_error("X"), "Operatie eronata!");
  EXPECT_EQ(defs::layout_error("m"), "");
  EXPECT_EQ(defs::layout_error("M"),
            "\" \"-coloane simple/duble in corespondenta cu inaltimea ferestrei, m-mixte");
  EXPECT_EQ(defs::density_error("7"), "Tastati 6, 8 sau \" \" !");
  EXPECT_EQ(defs::page_break_error(" "), "Valoare eronata !  Introduceti: D sau N");
  EXPECT_EQ(defs::export_kind_error("C", "Export"), "");
  EXPECT_EQ(defs::export_kind_error("X", "Export"),
            "Valoare eronata !  Introduceti: \"A\" - articol, sau \"C\" - cimp");
  // An unnamed definition accepts only a blank kind.
  EXPECT_EQ(defs::export_kind_error("A", ""), "Valoare eronata !") << "unnamed: blank only";
}

// Without document-type mode, "D" is refused. Turning the mode on adds D to both the accepted
// kinds and the message.
TEST_F(DefsRulesTest, ListKindsFollowTheDocumentTypeMode) {
  EXPECT_EQ(defs::list_kind_error("D", "Lista"), "Valoare eronata !  Introduceti: L,C,E,X sau P");
  EXPECT_EQ(defs::list_kind_error("P", "Lista"), "");
  EXPECT_EQ(defs::list_kind_error(" ", "Lista"), "Valoare eronata !  Introduceti: L,C,E,X sau P");
  EXPECT_EQ(defs::list_kind_error("L", ""), "Valoare eronata !");
  EXPECT_EQ(defs::list_kind_error(" ", ""), "");
  set_var("TDOC_MODE", V(true));
  EXPECT_EQ(defs::list_kind_error("D", "Lista"), "");
  EXPECT_EQ(defs::list_kind_error("Z", "Lista"), "Valoare eronata !  Introduceti: L,C,E,X,D sau P");
}

// The counts are right-aligned in four places. A " ?" is added past a kind's limit: 38 fields for
// kind 3, width 80 for kind 2 and width 272 for kind 5. Kind 3 gets no width mark even at 999, and
// 0 shows as "   -".
TEST_F(DefsRulesTest, CountsShowWhatTheKindCannotShow) {
  struct Case {
    const char* fn;
    const char* kind;
    int value;
    const char* shown;
  } cases[] = {
      {"TFL_AFNCOL", "3", 39, "  39 ?"}, {"TFL_AFNCOL", "3", 38, "  38"},  {"TFL_AFNCOL", "2", 39, "  39"},
      {"TFL_AFNCOL", "3", 0, "   -"},    {"TFL_AFLAT", "2", 81, "  81 ?"}, {"TFL_AFLAT", "2", 80, "  80"},
      {"TFL_AFLAT", "5", 273, " 273 ?"}, {"TFL_AFLAT", "5", 272, " 272"},  {"TFL_AFLAT", "3", 999, " 999"},
      {"TFL_AFLAT", "5", 0, "   -"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(call(c.fn, {V(c.kind), V::num(c.value)}).str(), c.shown) << c.fn << " " << c.kind << " " << c.value;
}

TEST_F(DefsRulesTest, RecountingFieldsAndWidths) {
  open_defs();
  EXPECT_TRUE(call("TFL_REFR", {}).logical());
  struct Case {
    char kind;
    const char* nr;
    int count, width;
  } cases[] = {
      // Cod 4, Auto 10, Ruta 20, Consum 8 (title 6): 42 + 4 fields + 1.
      {'2', "01", 4, 47},
      // Cod 4, Sofer 10: 14 + 2 + 1.
      {'2', "02", 2, 17},
      {'2', "03", 0, 0},
      {'3', "01", 0, 0},
      // Eight fields, 70 wide: + 8 + 11.
      {'5', "01", 8, 89},
      {'5', "02", 3, 24 + 3 + 11},
      // Cards: no width.
      {'5', "03", 3, 0},
      {'1', "01", 0, 0},
  };
  // The rows are read straight from the table after TFL_REFR. For list 02, that gives 24 + 3 + 11
  // = 38.
  for (const Case& c : cases) {
    std::optional<sal::Definition> d = sal::find_definition("K1", c.kind, c.nr);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->ncol, c.count) << c.kind << c.nr;
    EXPECT_EQ(d->width, c.width) << c.kind << c.nr;
  }
}

TEST_F(DefsRulesTest, ARecordWindowOfThirtyNineFieldsIsMarked) {
  std::vector<Row> many;
  // The vector is static, so the strings whose c_str() went into the rows outlive the test body.
  // Clearing it means a repeated run starts again at 39 codes.
  static std::vector<std::string> codes;
  codes.clear();
  for (int i = 0; i < 39; ++i) codes.push_back("K1X" + std::to_string(10 + i));
  // Each field is flagged "X" in FG, which the recount credits to record window 01. That takes it
  // to 39 fields, one over the 38 that TFL_AFNCOL accepts unmarked.
  for (const std::string& c : codes) many.push_back(field_row(c.c_str(), "C", 2, 0, "Camp", {{"FG", V("X")}}));
  add_rows("cmps", many);
  open_defs();
  ASSERT_TRUE(call("TFL_REFR", {}).logical());
  std::optional<sal::Definition> d = sal::find_definition("K1", '3', "01");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->ncol, 39);
  EXPECT_EQ(defs::TFL_AFNCOL('3', d->ncol), "  39 ?");
}

}  // namespace
}  // namespace vd::test
