// Formula texts: the rewriting of field codes by both rules, the key of an
// implicit lookup, the text tools over codes, and formulas compiled and run
// against the record buffer.
#include "platform/xbase/error.h"
#include "tests/userfiles/model/sal_fixture.h"

namespace vd::saltest {
namespace {

using namespace vd::sal;

// Each text goes through both rules. Under the implicit rule, a code of a kind with a catalogue
// key becomes an ImpI lookup on K1's key K1A. Under the table-field rule, S is put before every
// upper-case code of a known prefix shape, even one for an uncatalogued kind. Lower case, longer
// identifiers and Q9X stay unchanged.
TEST_F(SalTest, RewritesFieldCodesTokenByToken) {
  use(1, "k1");
  struct Case {
    const char* name;
    const char* text;
    const char* implicit;
    const char* table_field;
  } cases[] = {
      {"own code", "K1B+1", "K1B+1", "SK1B+1"},
      {"another kind's code with a catalogue key", "K2C", "ImpI('K2','K1A','SK2C')", "SK2C"},
      {"another kind's code without a catalogue key", "K3A", "K3A", "SK3A"},
      {"a kind not catalogued", "K4A", "K4A", "SK4A"},
      {"lower case is no field code", "k1b+k2c", "k1b+k2c", "k1b+k2c"},
      {"a longer identifier is no field code", "K1ABCDE+XK1A", "K1ABCDE+XK1A", "K1ABCDE+XK1A"},
      {"the prefix alone", "K1", "K1", "SK1"},
      {"inside a text constant too", "'K1B'+\"K2C\"", "'K1B'+\"ImpI('K2','K1A','SK2C')\"", "'SK1B'+\"SK2C\""},
      {"unknown prefixes and other characters", "LEFT(Q9X,2)+'a'", "LEFT(Q9X,2)+'a'", "LEFT(Q9X,2)+'a'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CMPS_EXPR(c.text, Rule::kImplicit), c.implicit);
    EXPECT_EQ(CMPS_EXPR(c.text, Rule::kTableField), c.table_field);
  }
  // Scripts give the rule as a block or as a function's name.
  EXPECT_EQ(rt().eval("CMPS_EXPR('K1B+K2C', {|c| CMPS_FLD(c)})").str(), "SK1B+SK2C");
  // The name 'CVIMPI' gives the same result as the implicit rule. With no rule given, CMPS_EXPR
  // uses the implicit rewriting too.
  EXPECT_EQ(rt().eval("CMPS_EXPR('K1B+K2C', 'CVIMPI')").str(), "K1B+ImpI('K2','K1A','SK2C')");
  EXPECT_EQ(rt().eval("CMPS_EXPR('K2C')").str(), "ImpI('K2','K1A','SK2C')");
}

TEST_F(SalTest, TextToolsOverFieldCodes) {
  use(1, "k1");
  struct Case {
    const char* name;
    std::string got, expected;
  } cases[] = {
      {"key ending in the other prefix", SAL_TRSFALIAS("SK2A+SK2", "K2", "K1"), "K1A+\"T\""},
      {"key fields become the current kind's", SAL_TRSFALIAS("SK2A+STR(YEAR(SK2D),4)", "K2", "K1"),
       "K1A+STR(YEAR(K1D),4)"},
      {"prefix of table fields changed", CMPS_EXPRC("SK1A+SK1B+K1C", "K1", "K2"), "SK2A+SK2B+K1C"},
      {"table fields back to codes", SAL_F2EXPR("K1", "k1->SK1A+SK1B + K1 -> sk1n+XSK1A+k2->SK2A"),
       "K1A+K1B + K1N+XSK1A+k2->SK2A"},
      {"whole words only, from the end", CMPS_TRAN("K1A+K1AB+XK1A+K1A_+K1A", "K1A", "K1ZZ"),
       "K1ZZ+K1AB+XK1A+K1A_+K1ZZ"},
      {"first field code", CMPS_ID("x+k1a+K2C+K1A"), "K2C"},
      {"no field code", CMPS_ID("DATE()+K9A"), ""},
      {"table field of a code", CMPS_FLD("K1A   "), "SK1A"},
      {"table field of nothing", CMPS_FLD(""), ""},
      {"stored type of T", CMPTIP_CLIPTIP('T', ""), "C"},
      {"stored type of M in mode D", CMPTIP_CLIPTIP('M', "D"), "C"},
      {"stored type of M", CMPTIP_CLIPTIP('M', ""), "M"},
      {"stored type of N", CMPTIP_CLIPTIP('N', "D"), "N"},
      {"version", VER_SALLIB(), "3.1"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.name;
  // Only whole codes count, so K1BC and XK1B do not contain K1B.
  EXPECT_TRUE(CMPS_FLDINCL("K1A+K1B", "K1B"));
  EXPECT_FALSE(CMPS_FLDINCL("K1A+K1BC", "K1B"));
  EXPECT_FALSE(CMPS_FLDINCL("XK1B", "K1B"));
  // Keys of the catalogue row are written over table fields.
  EXPECT_TRUE(CMPS_ISIKEY("K1A"));
  EXPECT_FALSE(CMPS_ISIKEY("K1B"));
  EXPECT_TRUE(rt().eval("CMPS_ISIKEY('K1A  ')").logical());
}

TEST_F(SalTest, FormulasCompileToBlocksOverTheBuffer) {
  use(1, "k1");
  // Empty and blank texts give nil instead of a block. A syntax error throws ScriptError instead
  // of returning.
  EXPECT_TRUE(BLDCB("").is_nil());
  EXPECT_TRUE(BLDCB("   ").is_nil());
  EXPECT_THROW(BLDCB("1 +* 2"), xb::ScriptError);
  create_buffer();
  set_buffer_value("K1A", V("0001"));
  set_buffer_value("K1B", V("Alfa"));
  // A code of K2 in a K1 formula reads K2's record with K1's key.
  EXPECT_EQ(text(run_formula(compile_formula("TRIM(K1B)+'/'+TRIM(K2C)"))), "Alfa/Zece");
  set_buffer_value("K1A", V("0002"));
  // K1A 0002 finds K2's record Doi, padded to K2C's width of 10. No K2 record has key 0003, so the
  // lookup gives ten spaces.
  EXPECT_EQ(text(run_formula(compile_formula("K2C"))), "Doi       ");
  set_buffer_value("K1A", V("0003"));
  EXPECT_EQ(text(run_formula(compile_formula("K2C"))), "          ");
  // Running nil yields nil. After the lookups X_INDEX() is expected to be 1, and a script can EVAL
  // the block BLDCB returns.
  EXPECT_TRUE(run_formula(V()).is_nil());
  EXPECT_EQ(X_INDEX(), 1);
  EXPECT_TRUE(rt().eval("EVAL(BLDCB('1+1'))").n() == 2);
}

}  // namespace
}  // namespace vd::saltest
