// Macro texts that differ only in their numbers reuse the code of their
// shape: the result must be what compiling the text anew gives.
#include <string>
#include <vector>

#include "platform/xbase/shapes.h"
#include "tests/xbase/eval_fixture.h"

namespace xb::testing {
namespace {

// Compiles text as the runtime does for a macro: the shape cache first,
// then the plain compile, which the cache may learn from.
CompiledPtr through_shapes(ShapeCache& shapes, CompileScratch& scratch, const std::string& text,
                           bool* reused = nullptr) {
  if (CompiledPtr c = shapes.find(text, false)) {
    if (reused) *reused = true;
    return c;
  }
  if (reused) *reused = false;
  auto c = std::make_shared<Compiled>();
  SyntaxError err;
  if (!compile_text(text, false, scratch, *c, err)) return nullptr;
  shapes.learn(text, false, scratch, c);
  return c;
}

CompiledPtr fresh(const std::string& text) {
  CompileScratch scratch;
  auto c = std::make_shared<Compiled>();
  SyntaxError err;
  return compile_text(text, false, scratch, *c, err) ? c : nullptr;
}

// Every constant, with its type, width and decimals.
std::string constants(const Compiled& c) {
  std::string out;
  for (const Value& v : c.consts) {
    out += v.type_letter();
    if (v.is_number()) {
      out += std::to_string(v.n()) + "/" + std::to_string(v.number().width) + "/" +
             std::to_string(v.number().dec);
    } else if (v.is_string()) {
      out += v.str();
    } else if (v.is_date()) {
      out += std::to_string(v.date().jd);
    }
    out += ';';
  }
  return out;
}

TEST(ShapeCacheTest, ReusedCodeIsWhatAFreshCompileGives) {
  // Each shape with "#" where the numbers go, and the numbers tried in it:
  // folded literals, signs, decimals, wide literals, several per text.
  struct Case {
    const char* shape;
    std::vector<const char*> numbers;
  } cases[] = {
      {"SUBSTR('Article number',1,7)+STR(#*1.5,14,2)", {"1", "22", "333.25", "12345678901", "0.5"}},
      {"-# + # * 3 - #", {"1", "2.50", "7", "10", "0", "99999999999.125"}},
      {"x[#] + LEN(\"ab\" + \"cd\") * #", {"1", "2", "3", "4"}},
      {"IIF(# > 2, 'a', 'b') + STR(#)", {"1", "5", "2.0", "8"}},
      {"x / # + #%3", {"10", "4", "7", "3.5"}},
      {"# + # * 2", {"0x1F", "10", "0xa0"}},
  };
  for (const auto& c : cases) {
    ShapeCache shapes;
    CompileScratch scratch;
    int reused_count = 0;
    for (size_t round = 0; round < 3; ++round) {
      for (size_t i = 0; i < c.numbers.size(); ++i) {
        std::string text = c.shape;
        size_t k = i + round;
        for (size_t at = text.find('#'); at != std::string::npos; at = text.find('#'), ++k)
          text.replace(at, 1, c.numbers[k % c.numbers.size()]);
        bool reused = false;
        CompiledPtr got = through_shapes(shapes, scratch, text, &reused);
        CompiledPtr want = fresh(text);
        ASSERT_TRUE(got && want) << text;
        reused_count += reused;
        EXPECT_EQ(got->listing(true), want->listing(true)) << text;
        EXPECT_EQ(constants(*got), constants(*want)) << text;
        EXPECT_EQ(got->text(), text);
        EXPECT_EQ(got->sites.size(), want->sites.size()) << text;
      }
    }
    EXPECT_GT(reused_count, 0) << c.shape;
  }
}

TEST(ShapeCacheTest, TextsWithBlocksAliasesOrMacrosCompileAsUsual) {
  const char* texts[] = {
      "{|x| x + 1}", "2->NAME + 1", "&cName + 1", "'&cName' + STR(1)", "{1, 2}",
      "TRAN->(1 + x)", "LEN('abc')",  // the last has no number at all
      "10 / 2",  // a quotient of constants folds only when exact
  };
  for (const char* text : texts) {
    ShapeCache shapes;
    CompileScratch scratch;
    for (int i = 0; i < 3; ++i) {
      bool reused = true;
      through_shapes(shapes, scratch, text, &reused);
      EXPECT_FALSE(reused) << text;
    }
  }
}

TEST(ShapeCacheTest, ShapesDifferInNamesStringsAndOperators) {
  ShapeCache shapes;
  CompileScratch scratch;
  const char* texts[] = {"a + 1", "a + 2", "b + 3", "a - 4", "'x' + STR(5)", "'y' + STR(6)",
                         "A + 7"};
  for (const char* text : texts) {
    CompiledPtr got = through_shapes(shapes, scratch, text);
    ASSERT_TRUE(got) << text;
    EXPECT_EQ(got->listing(true), fresh(text)->listing(true)) << text;
    EXPECT_EQ(constants(*got), constants(*fresh(text))) << text;
  }
}

class MacroShapeTest : public EvalFixture {};

// Through the evaluator: numbers spliced into macro text, record after
// record, give the values the plain compile gives.
TEST_F(MacroShapeTest, SplicedNumbersEvaluateAsWritten) {
  const std::string nines = "E Syntax error: 1+" + std::string(400, '9');
  const Row rows[] = {
      {"folded", "a := {}",
       "(AEVAL(ARRAY(6), {|x,i| AADD(a, &(\"STR(\" + LTRIM(STR(i * 2.5)) + \"*-1.5+2,12,3)\"))}), "
       "a[1] + a[2] + a[6])",
       "      -1.750      -5.500     -20.500"},
      {"widths", "b := {}",
       "(AEVAL(ARRAY(4), {|x,i| AADD(b, &(\"12345678901\" + LTRIM(STR(i)) + \" + \" + LTRIM(STR(i))))}), "
       "STR(b[1]) + '|' + STR(b[4]))",
       "        123456789012|        123456789018"},
      {"decimals", "c := {}",
       "(AEVAL(ARRAY(3), {|x,i| AADD(c, &(LTRIM(STR(i)) + \".25 * 2\"))}), STR(c[1]) + '|' + STR(c[3]))",
       "         2.50|         6.50"},
      // A known shape does not hide a bad literal or a broken text.
      {"out of range", "x := &(\"1+2\") + &(\"1+3\") + &(\"1+4\")",
       "&(\"1+\" + REPLICATE(\"9\", 400))", nines.c_str()},
      {"broken", "", "&(\"1+2+\")", "E Syntax error: 1+2+"},
  };
  check_rows(rows);
}

}  // namespace
}  // namespace xb::testing
