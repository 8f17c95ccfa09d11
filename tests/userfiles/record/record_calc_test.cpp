// The calculation of a record's fields, its initialisation and the
// messages its message fields carry, called as formulas call them.
#include "tests/userfiles/record/record_fixture.h"

namespace vdtest {
namespace {

using xb::Value;

KindDef calculated() {
  KindDef k{"X8", "Calcule test", "Calcul test", {}, {}};
  k.fields = {
      {"X8A1", 'C', 6, 0, "Cod", "M"},
      {"X8C1", 'C', 10, 0, "Cu init", "X", {{"~", "NIL"}}, "'INIT'"},
      {"X8C2", 'C', 10, 0, "Fara init", "X", {{"~", "NIL"}}},
      {"X8E1", 'C', 10, 0, "Formula goala", "X", {{"~", ""}}},
      {"X8K1", 'C', 10, 0, "Conditionat", "X", {{"A", "'pentru A'"}, {"B", "'pentru B'"}}, "", "X8A1"},
      {"X8N1", 'N', 8, 2, "Nimic", "X", {{"~", "NIL"}}},
      {"X8N2", 'N', 8, 2, "Treime", "X", {{"~", "10/3"}}},
      {"X8N3", 'N', 8, 2, "Init text", "X", {}, "'text'"},
      {"X8T1", 'C', 10, 0, "Data in text", "X", {{"~", "DATE()"}}},
      {"X8Z1", 'C', 30, 0, "Mesaj 1", "X"},
      {"X8Z2", 'C', 30, 0, "Mesaj 2", "X"},
      {"X8Z3", 'C', 30, 0, "Mesaj 3", "X"},
      {"X8N4", 'N', 8, 2, "Rotunjit", "X", {{"~", "1.005"}}},
  };
  k.windows = {WindowDef{}};
  return k;
}

class RecordCalc : public KindTest<calculated> {
 protected:
  // The private scope is opened only after the base fixture has set up the runtime, so that names
  // assigned by the tests (cTrace, cRest) are made inside it. The buffer is created before any
  // test calls SAL_INIT or reads a field.
  void SetUp() override {
    KindTest::SetUp();
    scope_ = std::make_unique<xb::Runtime::PrivateScope>(rt());
    vd::sal::create_buffer();
  }
  // The steps run in the reverse order of SetUp: the private scope ends while the base fixture's
  // runtime is still up.
  void TearDown() override {
    scope_.reset();
    KindTest::TearDown();
  }
  // Reads the record buffer that SAL_INIT and ART_RECALCUL fill, not the table.
  static Value field(const char* code) { return vd::sal::buffer_value(code); }
  static Value eval(const std::string& text) { return rt().eval(text).deref(); }

  std::unique_ptr<xb::Runtime::PrivateScope> scope_;
};

// SAL_INIT stores the init value as typed ("INIT"), while ART_RECALCUL falls back to the init
// formula and pads it to width 10. A formula giving 10/3 on a field with 2 decimals is stored as
// 3.33.
TEST_F(RecordCalc, FormulasFallBackToTheInitAndThenToTheEmptyValue) {
  vd::sal::SAL_INIT();
  EXPECT_EQ(field("X8C1").str(), "INIT") << "an initialisation value is not padded";
  EXPECT_NE(screen().find("X8N3 - tip cimp # tip valoare"), std::string::npos) << "a text for a number";
  vd::sal::set_buffer_value("X8A1", Value("A"));
  vd::sal::set_buffer_value("X8E1", Value("PASTRAT"));
  vd::sal::set_buffer_value("X8T1", Value("VECHI"));
  run("ART_RECALCUL()");
  EXPECT_EQ(field("X8C1").str(), "INIT      ") << "nothing: the init formula, padded";
  EXPECT_EQ(field("X8C2").str(), std::string(10, ' ')) << "nothing and no init: blanks";
  EXPECT_DOUBLE_EQ(field("X8N1").n(), 0);
  EXPECT_DOUBLE_EQ(field("X8N2").n(), 3.33) << "rounded to the field's decimals";
  EXPECT_DOUBLE_EQ(field("X8N4").n(), 1.01) << "half up on the decimal value, not on the double 1.00499...";
  EXPECT_EQ(field("X8E1").str(), "PASTRAT") << "an empty formula leaves the field";
  EXPECT_EQ(field("X8K1").str(), "pentru A  ");
  EXPECT_EQ(field("X8T1").str(), "VECHI") << "a date is not stored in a text field";
  EXPECT_NE(screen().find("X8T1 - tip cimp # tip valoare"), std::string::npos) << screen();
  EXPECT_EQ(eval("ART_EROARE()").str(), "");
}

// X8K1's formulas are chosen by X8A1's exact value. "C" and "AB" match neither "A" nor "B", so the
// field is named in the error. ART_CALCUL('X8E1') recomputes only the fields after X8E1, which
// reaches X8K1.
TEST_F(RecordCalc, AFieldWithoutAnApplicableFormulaIsNamed) {
  vd::sal::SAL_INIT();
  vd::sal::set_buffer_value("X8A1", Value("C"));
  run("ART_RECALCUL()");
  EXPECT_EQ(eval("ART_EROARE()").str(), "*** X8K1 fara frm. de calcul adecvat");
  EXPECT_EQ(eval("MESAJEROARE(.F.)").str(), "*** X8K1 fara frm. de calcul adecvat") << "the only message then";
  vd::sal::set_buffer_value("X8A1", Value("AB"));
  run("ART_RECALCUL()");
  EXPECT_EQ(eval("ART_EROARE()").str(), "*** X8K1 fara frm. de calcul adecvat") << "\"A\" is not \"AB\"";
  vd::sal::set_buffer_value("X8A1", Value("B"));
  run("ART_CALCUL('X8E1')");
  EXPECT_EQ(field("X8K1").str(), "pentru B  ") << "fields after the one entered";
  EXPECT_EQ(eval("SAL_FLD_NO_FRM('GET')").str(), "");
}

// In these cases MESAJEROARE(.F.) joins the messages with ';', most asterisks first. A text
// without asterisks is treated as "*** " plus the text. MESAJEROARE(.T.) gives only the top grade,
// and every message of that grade, as "* unu;* doi" shows.
TEST_F(RecordCalc, MessagesComeByGrade) {
  vd::sal::SAL_INIT();
  vd::sal::set_buffer_value("X8A1", Value("A"));
  run("ART_RECALCUL()");
  struct Case {
    const char *z1, *z2, *z3, *all, *first;
  } cases[] = {
      {"* atentie", "fara stele", "** corectati", "*** fara stele;** corectati;* atentie", "*** fara stele"},
      {"* atentie", "", "** corectati", "** corectati;* atentie", "** corectati"},
      {"* unu", "* doi", "", "* unu;* doi", "* unu;* doi"},
      {"", "", "", "", ""},
  };
  for (const Case& c : cases) {
    vd::sal::set_buffer_value("X8Z1", Value(c.z1));
    vd::sal::set_buffer_value("X8Z2", Value(c.z2));
    vd::sal::set_buffer_value("X8Z3", Value(c.z3));
    EXPECT_EQ(eval("MESAJEROARE(.F.)").str(), c.all) << c.z1 << "|" << c.z2 << "|" << c.z3;
    EXPECT_EQ(eval("MESAJEROARE(.T.)").str(), c.first) << c.z1 << "|" << c.z2 << "|" << c.z3;
  }
}

// VAL_GET's trace records the order of the checks: B for the built-in one and U for the user's.
// For example, ".OR.~" with a true built-in check stops after "B"; with a false one it goes on to
// "U".
TEST_F(RecordCalc, TheUserCheckJoinsTheBuiltInOneOnItsSide) {
  // The join names the side the user's check stands on and whether both
  // must pass or either; the first one decides alone when it can.  Without
  // a join the user's check is not used.
  vd::sal::SAL_INIT();
  struct Case {
    const char *join, *builtin, *user;
    bool result;
    const char* trace;
  } cases[] = {
      {".AND.~", ".T.", ".F.", false, "BU"}, {".AND.~", ".F.", ".T.", false, "B"},
      {".OR.~", ".T.", ".F.", true, "B"},    {".OR.~", ".F.", ".T.", true, "BU"},
      {"~.AND.", ".T.", ".F.", false, "U"},  {"~.AND.", ".F.", ".T.", false, "UB"},
      {"~.OR.", ".F.", ".T.", true, "U"},    {"~.OR.", ".F.", ".F.", false, "UB"},
      {"", ".T.", ".F.", true, "B"},
  };
  // cTrace is reset before each case, so the trace holds only this call's checks.
  for (const Case& c : cases) {
    run("cTrace := ''");
    const Value r = eval(std::string("VAL_GET({|| cTrace += 'B', ") + c.builtin + "}, '" + c.join +
                         "', {|| cTrace += 'U', " + c.user + "})");
    EXPECT_EQ(r.is_logical() && r.logical(), c.result) << c.join << " " << c.builtin << " " << c.user;
    EXPECT_EQ(eval("cTrace").str(), c.trace) << c.join << " " << c.builtin << " " << c.user;
  }
}

// X_STRLINE takes cRest by reference and returns the text before the first ';', leaving the rest
// in cRest. The third call, on "trei", takes it all and leaves cRest empty. SAL_SAY(2) gives the
// second field's label.
TEST_F(RecordCalc, StrLineCutsTheFirstLine) {
  run("cRest := 'unu;doi;trei'");
  EXPECT_EQ(eval("X_STRLINE(@cRest)").str(), "unu");
  EXPECT_EQ(eval("cRest").str(), "doi;trei");
  EXPECT_EQ(eval("X_STRLINE(@cRest) + '/' + X_STRLINE(@cRest) + '/' + cRest").str(), "doi/trei/");
  EXPECT_EQ(eval("SAL_SAY(2)").str(), "Cu init");
}

}  // namespace
}  // namespace vdtest
