// The checks of the field form and the defaults a type brings.
#include "framework/data/journal_gate.h"
#include "tests/userfiles/fields/fields_fixture.h"
#include "userfiles/fields/fields_checks.h"
#include "userfiles/fields/fields_form.h"
#include "userfiles/fields/fields_internal.h"
#include "ui/form/form.h"

namespace vdtest {
namespace {

using xb::Value;
using namespace vd::cmps;

// Choosing M sets LGE 78 and LGZ 10 and blanks FF and TF; check_decimals for a memo of width 78
// refuses 2 and accepts 3. N then resets LGE to 12 and LGZ to 0, and D sets LGE 10.
TEST_F(FieldsTest, AMemoTakesItsWindowSizeAndLosesItsFileWindowFlags) {
  on_field("X9T");
  set_buf("FF", Value("XX"));
  set_buf("TF", Value("Titlu"));
  apply_type("M");
  EXPECT_EQ(buf_number("LGE"), 78);
  EXPECT_EQ(buf_number("LGZ"), 10);
  EXPECT_EQ(vd::nl::trim(buf_text("FF")), "");
  EXPECT_EQ(vd::nl::trim(buf_text("TF")), "");
  EXPECT_EQ(check_decimals("M", 78, 2), "Eroare lungime fereastra text !");
  EXPECT_EQ(check_decimals("M", 78, 3), "");
  apply_type("N");
  EXPECT_EQ(buf_number("LGE"), 12);
  EXPECT_EQ(buf_number("LGZ"), 0);
  apply_type("D");
  EXPECT_EQ(buf_number("LGE"), 10);
}

// A code must equal the rubric's width and a text must be at least that (6 here). With no rubric
// (0), the type's own range applies.
TEST(FieldChecks, WidthsByTypeAndRubric) {
  struct Case {
    const char* type;
    int width, rubric;
    std::string want;
  } cases[] = {
      {"C", 6, 6, ""},
      {"C", 5, 6, "Latime cimp trebuie sa fie cf. dictionarului (=  6) !"},
      {"C", 7, 6, "Latime cimp trebuie sa fie cf. dictionarului (=  6) !"},
      {"T", 5, 6, "Latime cimp trebuie sa fie cf. dictionarului (>=  6) !"},
      {"T", 40, 6, ""},
      {"C", 51, 0, "Latime eronata, latime cod [1-50] caractere !"},
      {"T", 0, 0, "Latime eronata, latime text [1-999] caractere !"},
      {"N", 0, 0, "Latime eronata, latime numere [1-15] cifre !"},
      {"N", 16, 0, ""},
      {"D", 8, 0, "Latime eronata, latime data calendaristica 10 caractere !"},
      {"D", 10, 0, ""},
  };
  // N at 16 passes: more than 15 digits is only a warning, returned through the optional pointer
  // while the error stays empty.
  for (const Case& c : cases) EXPECT_EQ(check_width(c.type, c.width, c.rubric), c.want) << c.type << c.width;
  std::string warning;
  EXPECT_EQ(check_width("N", 16, 0, &warning), "");
  EXPECT_EQ(warning, "Latime numar > 15 caractere !");
}

// For a number, width 8 allows 6 decimals but not 7, and a code takes none. Each flag kind letter
// allows its own marks: '2' X only, '3' X, M or C, '5' X, =, T, U, 1 or 2. split_title breaks at
// blanks to fit 10: "Valoare totala," would be 15, so "totala," starts a new line.
TEST(FieldChecks, DecimalsTypesReferencesAndFlags) {
  EXPECT_EQ(check_decimals("N", 8, 6), "");
  EXPECT_EQ(check_decimals("N", 8, 7), "Numar zecimale eronat !");
  EXPECT_EQ(check_decimals("N", 1, 0), "");
  EXPECT_EQ(check_decimals("C", 8, 1), "Numar zecimale eronat !");
  EXPECT_EQ(check_type("Z"), "Tastati: N-numar, D-Data, C-cod, T-text, F-formula, M-memo !");
  EXPECT_EQ(check_type("F"), "");
  EXPECT_EQ(check_reference_kind("X"), "Eroare, tastati: D sau N !");
  EXPECT_EQ(check_reference_kind(" "), "");
  EXPECT_EQ(check_flags('2', "X  X"), "");
  EXPECT_EQ(check_flags('2', "M"), "Marcati ferestrele in care apare cu X !");
  EXPECT_EQ(check_flags('3', "XMC"), "");
  EXPECT_EQ(check_flags('3', "T"), "Marcati ferestrele in care apare cu: X, M sau C !");
  EXPECT_EQ(check_flags('5', "X=TU12"), "");
  EXPECT_EQ(check_flags('5', "M"), "Marcati listele in care apare cu: X, =, T, U, 1 sau 2 !");
  EXPECT_EQ(split_title("Valoare totala, fara TVA", 10), (std::vector<std::string>{"Valoare", "totala,", "fara TVA"}));
}

// A condition field must exist among X9's fields, be of type C and be at most 30 wide. A
// validation formula must join on, starting with .AND. or ending with .OR.; an unknown function is
// named upper-cased, so nicaieri appears as NICAIERI.
TEST_F(FieldsTest, ConditionFieldsAndFormulasAreChecked) {
  EXPECT_EQ(check_condition("", "X9"), "");
  EXPECT_EQ(check_condition("X9A1", "X9"), "");
  EXPECT_EQ(check_condition("X9ZZ", "X9"), "Cimp conditie inexistent !");
  EXPECT_EQ(check_condition("L_00", "X9"), "Cimp conditie inexistent !");
  EXPECT_EQ(check_condition("X9T", "X9"), "Cimp conditie trebuie sa fie de tip C !");
  append_row("cmps", {{"COMP", Value("X9W")}, {"TIP", Value("C")}, {"LGE", Value::num(31)}, {"DESCH", Value(true)}});
  // X9W was appended as C with LGE 31, one over the limit.
  EXPECT_EQ(check_condition("X9W", "X9"), "Lungime cimp conditie sa fie <= 30 !");
  EXPECT_EQ(check_valid_formula(".AND. X9B1 > 0"), "");
  EXPECT_EQ(check_valid_formula("X9B1 > 0 .OR."), "");
  EXPECT_EQ(check_valid_formula("X9B1 > 0"), "Formula eronata !");
  EXPECT_EQ(check_valid_formula(".AND. X9B1 >"), "Formula eronata !");
  EXPECT_EQ(check_init_formula("X9B1 * 2"), "");
  EXPECT_EQ(check_init_formula("X9B1 * "), "Formula eronata !");
  EXPECT_EQ(check_valid_formula(".AND. NUEXISTA(X9B1)"), "Formula eronata ! Functie inexistenta: NUEXISTA");
  EXPECT_EQ(check_init_formula("LEFT(X9B1, 2)"), "");
  EXPECT_EQ(check_init_formula("nicaieri(X9B1)"), "Formula eronata ! Functie inexistenta: NICAIERI");
}

// check_reference with a D rubric also writes the rubric's width, 2, into the buffer's LGE, which
// then passes check_width for a code.
TEST_F(FieldsTest, ARubricSetsTheWidthOfACodeField) {
  const int width = rubric_width("Tip plaja");
  ASSERT_EQ(width, 2);
  on_field("X9A1");
  EXPECT_EQ(check_reference("D", "Tip plaja"), "");
  EXPECT_EQ(buf_number("LGE"), 2);
  EXPECT_EQ(check_width("C", buf_number("LGE"), width), "");
  EXPECT_EQ(check_reference("N", "zzzz"), "Fisier nomenclator inexistent !");
  EXPECT_EQ(check_reference("N", "sect"), "");
  EXPECT_EQ(check_reference("N", "x9"), "Fisier nomenclator inexistent !") << "no default pick-list window";
}

// Following a new condition rewrites X9C1's TIPF in cmpf: X9A1 gives six "~" and an empty
// condition gives thirty. Once cmpf holds its own X9C1 row with TIPF and FCALC, the condition is
// no longer editable.
TEST_F(FieldsTest, ASingleFormulaForAnyValueFollowsANewConditionField) {
  on_field("X9C1");
  rt().make_private("X_OPER", Value("M"));
  rt().make_private("X_FISEXP", Value("  "));
  EXPECT_TRUE(condition_editable());
  set_buf("COND", Value("X9A1  "));  // as the input leaves it: the row still has X9T
  follow_condition("X9A1");
  std::string tipf;
  (void)each_row("cmpf", "R", [&](dbf::Table& t) {
    if (vd::nl::trim(column_text(t, "COMP")) == "X9C1") tipf = column_text(t, "TIPF");
    return true;
  });
  EXPECT_EQ(tipf, "~~~~~~");
  // Unchanged, nothing moves; emptied, every position is "~" again.
  follow_condition("X9T");
  (void)each_row("cmpf", "R", [&](dbf::Table& t) {
    if (vd::nl::trim(column_text(t, "COMP")) == "X9C1") tipf = column_text(t, "TIPF");
    return true;
  });
  EXPECT_EQ(tipf, "~~~~~~");
  follow_condition("");
  (void)each_row("cmpf", "R", [&](dbf::Table& t) {
    if (vd::nl::trim(column_text(t, "COMP")) == "X9C1") tipf = column_text(t, "TIPF");
    return true;
  });
  EXPECT_EQ(tipf, std::string(30, '~'));
  append_row("cmpf", {{"COMP", Value("X9C1")}, {"TIPF", Value("A1")}, {"FCALC", Value("1")}});
  EXPECT_FALSE(condition_editable());
}

}  // namespace
}  // namespace vdtest

namespace vdtest {
namespace {

// The inputs a form leaves open, in order.
std::vector<std::string> open_inputs(const vd::Window& w) {
  std::vector<std::string> out;
  const xb::Value* items = vd::nl::var("H_SAYGETLIST");
  if (!items || !items->is_array()) return out;
  for (const xb::Value& item : items->arr()) {
    if (!vd::is_field(item)) continue;
    if (vd::H_SETGETSTATUS(item) != vd::kLocked) out.push_back(item.arr()[vd::G_NAME - 1].deref().str().substr(5));
  }
  (void)w;
  return out;
}

TEST_F(FieldsTest, EachWayOfOpeningTheFormOpensItsOwnInputs) {
  using vd::cmps::FormMode;
  using V = std::vector<std::string>;
  on_field("X9C1");
  rt().make_private("X_OPER", Value("M"));
  rt().make_private("X_FISEXP", Value("  "));
  // "V" and "S" leave nothing open, an attached M opens only the flag and title inputs, and export
  // E1 opens the name and its own condition, E1COND.
  struct Case {
    FormMode mode;
    V open;
  } cases[] = {
      {{"V", false, "  "}, {}},
      {{"S", false, "  "}, {}},
      // One formula for any value: the condition stays open.
      {{"M", false, "  "}, {"DENUM", "LGE", "COND", "LRN", "RN", "FVAL", "FINI", "FF", "TF", "FG", "TG", "LL", "TL1", "TL2", "TL3", "TL4"}},
      {{"M", true, "  "}, {"FF", "TF", "FG", "TG", "LL", "TL1", "TL2", "TL3", "TL4"}},
      {{"M", false, "E1"}, {"DENUM", "E1COND"}},
  };
  for (const Case& c : cases) {
    // X_FISEXP follows each case's export code before the form's inputs are built.
    rt().assign("X_FISEXP", Value(c.mode.exp));
    EXPECT_EQ(open_inputs(vd::cmps::CMPS_GETS(c.mode)), c.open) << c.mode.op << c.mode.attach << c.mode.exp;
  }
  // A width-locked row keeps its width; a number has no reference.
  on_field("X9B1");
  ASSERT_TRUE(vd::H_USEALIAS("cmps", Value(), "S"));
  {
    // The Unjournaled scope lets this setup write cmps outside an update; the record is locked,
    // written, committed and unlocked inside it.
    vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
    ASSERT_TRUE(vd::H_RECLOCK());
    ASSERT_TRUE(cmps()->put("REZL", Value(true)).ok());
    ASSERT_TRUE(cmps()->commit().ok());
    vd::H_UNLOCK();
  }
  rt().assign("X_FISEXP", Value("  "));
  // With REZL set on X9B1, the list drops LGE, LRN and RN and gains LGZ, compared with the
  // unattached M case for X9C1 above.
  EXPECT_EQ(open_inputs(vd::cmps::CMPS_GETS({"M", false, "  "})),
            (V{"DENUM", "LGZ", "COND", "FVAL", "FINI", "FF", "TF", "FG", "TG", "LL", "TL1", "TL2", "TL3", "TL4"}));
}

}  // namespace
}  // namespace vdtest
