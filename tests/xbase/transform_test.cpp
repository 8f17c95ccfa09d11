#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/xbase/runtime.h"
#include "platform/xbase/stdlib.h"
#include "platform/xbase/transform.h"

namespace xb {
namespace {

Value N(double v, int dec = 0) { return Value::num(v, dec); }

// A row: the value, the picture and what TRANSFORM() gives.
struct Row {
  Value value;
  const char* picture;
  const char* expect;
};

class TransformTest : public ::testing::Test {
 protected:
  TransformTest() {
    if (!rt.registry().find("TRANSFORM")) register_stdlib(rt.registry());
  }

  // Through the registry, as scripts call it.
  std::string transform(const Value& v, const char* picture) {
    std::vector<Value> args{v, Value(picture)};
    Value got = rt.call(std::string_view("TRANSFORM"), args);
    EXPECT_TRUE(got.is_string());
    return got.is_string() ? got.str() : std::string();
  }

  void check(const std::vector<Row>& rows) {
    for (const auto& r : rows) {
      SCOPED_TRACE(std::string("picture \"") + r.picture + "\" row " + std::to_string(&r - rows.data()));
      EXPECT_EQ(transform(r.value, r.picture), r.expect);
    }
  }

  Runtime rt;
};

TEST_F(TransformTest, Texts) {
  check({
      {"Hallo   ", "", "Hallo   "},
      {"Hallo   ", "!!!!!", "HALLO"},
      {"Hallo   ", "!!A9!", "HAllO"},
      {"Hallo   ", "!QA9!", "HQllO"},
      {"Hall", "ZQA9!", "ZQll"},  // no longer than the text
      {"Hallo   ", "@!", "HALLO   "},
      {"Hallo   ", "@! AA", "HA"},
      {"abcdef", "@! !lkm!", "ABkmE"},  // l is a position, k and m literals
      {"hello", " @!", " @L"},        // no "@" first: all template
      {"t", "Y", "Y"},
      {"a", "@! Y", "N"},
      {"Hi", "@R !!!", "HI "},
      {"abc", "@R XX", "ab"},
      {"abcdefgh", "@R helloy", "heaboN"},
      {"0721123456", "@R 9999-999-999", "0721-123-456"},
      {"abcdefghijklmnopqrstuvwxyz", "@R! ,./", ",./ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
      {"abc", "@R!!!!!!!!!!!!", "ABC"},
      {"  H", "@B", "H  "},
      {"\t H", "@B", "\t H"},
      {"Hello", "@Z", "     "},
      {"Hello", "@S3", "Hel"},
      {"abcdefghij", "@S5! <XXXXXXXX>", "<BCDE"},
      {"Hello", "@S 3K", "3K"},
      {"abc", "@R\t!!!!", "ABC "},
      {"25031984", "@DR", "25/03/1984"},
      {"ABCDEFG", "@D", "AB/DE/G"},
      {"  CDEFG", "@DB", "/DE/G  "},
      // Romanian letters upper-case through code page 852.
      {"\xC7" "a\xEE", "@!", "\xC6" "A\xDD"},
      {"\xAD" "x", "!X", "\xB8" "x"},
  });
}

TEST_F(TransformTest, NumbersWithTemplates) {
  check({
      {N(15), "9999", "  15"},
      {N(1.5, 1), "99.99", " 1.50"},
      {N(1.5, 1), "9999", "   2"},
      {N(2.675, 3), "9.99", "2.68"},
      {N(0.5, 1), "9.99", "0.50"},
      {N(-15), "9999", " -15"},
      {N(-1.5, 1), "99.99", "-1.50"},
      {N(-15), "$999", "$-15"},
      {N(-1.5, 1), "*9.99", "-1.50"},
      {N(41), "$$$9", "$$41"},
      {N(41), "***9", "**41"},
      {N(15000), "9999", "****"},
      {N(15000), "99,999", "15,000"},
      {N(1500), "99,999", " 1,500"},
      {N(150), "99,999", "   150"},
      {N(-123.45, 2), "999,999.99", "   -123.45"},
      {N(-123456.78, 2), "999,999,999.99", "   -123,456.78"},
      {N(-123456.78, 2), "***,***,***.**", "***-123,456.78"},
      {N(2334), "Xxxxx: #####", "Xxxxx:  2334"},
      {N(1234), "9 999", "1 234"},
      {N(7), "9X9Z5.9", " X7Z5.0"},
      {N(-7), "9X9^", "-X7^"},
      {N(12.345, 3), "@R 99/99", "  /12"},
      {N(123.456, 3), "@R 9 9 9.9", "1 2 3.5"},
      {N(100), "9999.", " 100."},
      {N(0.8, 1), ".9999", ".8000"},
      {N(0.456, 3), ".9", ".5"},
      // Overflow: every digit position shows an asterisk.
      {N(12345), "9999.", "****."},
      {N(99999), "9.999", "*.***"},
      {N(1), ".9", ".*"},
      {N(-0.8, 1), ".9999", ".****"},  // no room for the sign
      {N(-1000), "999", "***"},
      {N(123), "99.-", "**.-"},
      {N(124.4, 1), "@E 9,9.99", "***,**"},
      // A "." after the point takes a place of its own; places used up show blanks.
      {N(123.123456, 6), "999.99.99.99", "123.12.45.  "},
      {N(123.123456, 6), "$$$.$$.$$.$$", "123.12.45.  "},
      {N(123.123456, 6), "***.**.**.**", "123.12.45.  "},
      {N(123.345678912, 9), "@E 999.99.99,99.99.", "123,34,67.89,  ."},
      // A "," after the point separates digits, else repeats what is before it.
      {N(12.34, 2), ",,,,*,*,.,**", ",,,,1,2,..34"},
      {N(12.34, 2), ",,,,*,*,.,*|,*", ",,,,1,2,..3||4"},
      {N(12.34, 2), ",,,,*,*,.,*,*", ",,,,1,2,..3,4"},
      // A minus moved onto a separator leaves no "$" beside it.
      {N(-123456.78, 2), "$$$,$$$,$$$.$$", "$$ -123,456.78"},
      {N(-1234), "$$,$$$,$$$", "$$$$-1,234"},  // the minus on a digit position: no change
      {N(-123), "$$$,$$$", "$$ -123"},
      {N(-123), "$,$$$", " -123"},
  });
}

TEST_F(TransformTest, NumberFunctions) {
  check({
      {N(0), "@Z 9999", "    "},
      {N(41), "@Z 9999", "  41"},
      {N(0.001, 3), "@Z 9.99", "    "},
      {N(41), "@B 9999", "41  "},
      {N(7), "@B 99.9", "7.0 "},
      {N(7), "@C 99.9", " 7.0 CR"},
      {N(-7), "@C 99.9", "-7.0"},
      {N(0), "@C 9.99", "0.00"},
      {N(7), "@X 99.9", " 7.0"},
      {N(-7), "@X 99.9", " 7.0 DB"},
      {N(-1234), "@X 9999", "1234 DB"},  // the sign needs no room
      {N(-1234), "@BX 9999", "1234 DB"},
      {N(7), "@( 99.9", " 7.0"},
      {N(-7), "@( 99.9", "(7.0)"},
      {N(12), "@( 99", "12"},
      {N(-12), "@( 99", "(*)"},
      {N(-1234), "@( 9999", "(***)"},
      {N(-1234), "@B( 9999", "(***)"},
      {N(-12345), "@( $999999", "( 12345)"},
      {N(-12345), "@) $999999", "$(12345)"},
      {N(-12345), "@( [999999]", "( 12345])"},
      {N(-12345), "@) [999999]", "[(12345])"},
      {N(-12345), "@) *9$9*999]", "*($12345])"},
      {N(-12345), "@( 9798^9999", "(718^2345)"},
      {N(-12345), "@( 6798^999", "(7*8^***)"},
      {N(-5), "@(Z $###,##9.99", "(      5.00)"},
      {N(-10), "@)Z $###,##9.99", "$    (10.00)"},
      {N(-20), "@Z $###,##9.99", "$    -20.00"},
      {N(-10), "@(X $99999", "(   10) DB"},
      {N(-10), "@B(X $99999", "(10) DB   "},
      {N(0), "@B(X $99999", "$    0"},
      {N(0), "@BZX $99999", "      "},
      {N(100), "@B $99999", "$  100"},
      {N(41), "@L 9999", "0041"},
      {N(-41), "@L 9999", "-041"},
      // @E: the decimal point and the separators change places.
      {N(1234), "@E 9,999.99", "1.234,00"},
      {N(12.2, 1), "@E 9,999.99", "   12,20"},
      {N(-134.24, 2), "@E 99,999.99", "  -134,24"},
      {N(12.34, 2), "@E ,,,,99,.99,.--", ",,,,12.,34,.--"},
      {N(123456.78, 2), "@E 888,$$$,$$$.$$", "888.123.456,78"},
  });
}

// Without a template a number shows as the "?" command shows it.
TEST_F(TransformTest, NumbersWithoutTemplate) {
  check({
      {N(1), "", "         1"},
      {N(-20), "", "       -20"},
      {N(21.65, 2), "", "        21.65"},
      {N(100.2, 1), "@", "       100.2"},
      {N(1), "@B", "1         "},
      {N(1.1, 1), "@B!99.99", "1.1         "},
      {N(-1234), "@B", "-1234     "},
      {N(-1234), "@(", "(     1234)"},
      {N(-1234), "@)", "     (1234)"},
      {N(-1234), "@B(", "(1234)     "},
      {N(-1234), "@B)", "(1234)     "},
      {N(1234), "@L", "0000001234"},
      {N(-1234), "@L", "-000001234"},
      {N(-1234), "@L(", "(000001234)"},
      {N(-12345.0, 2), "@(", "(    12345.00)"},
      {N(123456.78, 2), "@E", "    123456,78"},
      {N(-12345.123, 3), "@X99", "     12345.123 DB"},
      {Value::num(3.1, 4, 2), "@X", "3.10"},
      {Value::num(12.5, 5, 2), "", "12.50"},
  });
}

// Forms and reports line columns up on the template: whatever the value,
// a number takes exactly the template's width (one more for the closing
// parenthesis of a negative).
TEST_F(TransformTest, NumbersKeepTheTemplateWidth) {
  const char* pictures[] = {"9999",     "99,999.99", "@E 999,999.99", "$$$,$$$.99", "***9.9",
                            "@B 9999",  "@Z 99",     "9X9.99",        ".99",        "@L 9,999",
                            "@( 99.99", "@) 999",    "@D"};
  const double values[] = {0, 1, -1, 0.005, -0.005, 123.456, -123.456, 99999, -99999, 1e20, -1e20};
  for (const char* pic : pictures) {
    std::string_view tmpl = pic[0] == '@' ? std::string_view(pic).substr(std::min<size_t>(3, strlen(pic))) : pic;
    if (std::string_view(pic) == "@D") tmpl = rt.settings().date_format;
    bool paren = std::string_view(pic).find_first_of("()") != std::string_view::npos;
    for (double v : values) {
      std::string got = transform(N(v, 3), pic);
      bool negative = paren && got.back() == ')';
      EXPECT_EQ(got.size(), tmpl.size() + (negative ? 1 : 0)) << pic << " " << v << " -> " << got;
      if (negative) {
        EXPECT_LT(v, 0) << pic << " -> " << got;
      }
    }
  }
}

// Under SET FIXED a number with no template takes SET DECIMALS; a whole
// number shows none, in a width widened by the point and the decimals
// twice over.
TEST_F(TransformTest, NumbersWithoutTemplateUnderSetFixed) {
  struct {
    int decimals;
    const char* expr;
    const char* expect;
  } rows[] = {
      {2, "TRANSFORM(VAL('1'),)", "      1"},
      {2, "TRANSFORM(VAL('12'), '')", "      12"},
      {2, "TRANSFORM(VAL('-123'),)", "      -123"},
      {2, "TRANSFORM(VAL('-123'), '@')", "      -123"},
      {2, "TRANSFORM(1234,)", "            1234"},
      {2, "TRANSFORM(1234, '@!')", "            1234"},
      {2, "TRANSFORM(-1234,)", "           -1234"},
      {2, "TRANSFORM(0,)", "               0"},
      {2, "TRANSFORM(0.0,)", "         0.00"},
      {2, "TRANSFORM(1234.567, '')", "      1234.57"},
      {2, "TRANSFORM(-1234.567, '@')", "     -1234.57"},
      {2, "TRANSFORM(VAL('-1.0'),)", "-1.00"},
      {3, "TRANSFORM(VAL('1'),)", "        1"},
      {3, "TRANSFORM(VAL('1234'),)", "        1234"},
      {3, "TRANSFORM(0.0,)", "         0.000"},
      {4, "TRANSFORM(VAL('1'),)", "          1"},
      {4, "TRANSFORM(0.0,)", "         0.0000"},
  };
  for (const auto& r : rows) {
    rt.eval("SET(2, .T.)");
    rt.eval("SET(3, " + std::to_string(r.decimals) + ")");
    Value got = rt.eval(r.expr);
    EXPECT_EQ(got.is_string() ? got.str() : "?", r.expect) << r.expr << " with SET(3," << r.decimals << ")";
  }
  // Without SET FIXED the same numbers show as they display.
  rt.eval("SET(2, .F.)");
  EXPECT_EQ(rt.eval("TRANSFORM(VAL('1'),)").str(), "1");
  EXPECT_EQ(rt.eval("TRANSFORM(1234,)").str(), "      1234");
}

TEST_F(TransformTest, Logicals) {
  check({
      {true, "", "T"},
      {false, "@", "F"},
      {false, "L", "F"},
      {true, "y", "Y"},
      {false, "Y", "N"},
      {true, "X", "X"},
      {false, "#YLN", "F"},
      {true, "YLNTFHEKKO#", "Y"},
      {false, "@R Y", "N"},
      {true, "@R X!", "X!T"},
      {true, "@R #ylntfhekko", "T  ntfhekko"},
      {false, "@R XLNTFHEKKO#", "XFNTFHEKKO "},
      {true, "@Z #", " "},
      {true, "@RZ #ylntfhekko", "           "},
  });
}

TEST_F(TransformTest, DatesFollowSetDate) {
  Date d = Date::from_ymd(1990, 12, 14);
  check({
      {d, "", "14/12/1990"},
      {d, "99.99.99", "14/12/1990"},  // the template is ignored
      {d, "@E", "14/12/1990"},
      {d, "@B", "14/12/1990"},
      {d, "@Z", "          "},
      {Date{}, "99/99/9999", "  /  /    "},
  });
  struct {
    const char* format;
    const char* picture;
    const char* expect;
  } rows[] = {
      {"mm/dd/yy", "", "12/14/90"},
      {"mm/dd/yy", "@E", "14/12/90"},
      {"mm-dd-yyyy", "@E", "14-12-1990"},
      {"yyyy.mm.dd", "@E", "14.12.1990"},
      {"<yy:dd.mm>", "@E", "<14:12.90>"},
      {"dd.mm.yyyy", "", "14.12.1990"},
  };
  for (const auto& r : rows) {
    rt.settings().date_format = r.format;
    EXPECT_EQ(transform(d, r.picture), r.expect) << r.format << " " << r.picture;
  }
}

TEST_F(TransformTest, WrongArgumentsRaiseTheArgumentError) {
  const std::vector<std::vector<Value>> calls = {
      {Value(), Value("")}, {Value::array(0), Value("")}, {Value::hash(), Value("@")},
      {Value("hello"), N(100)}, {N(1), Value(true)},
  };
  for (const auto& c : calls) {
    std::vector<Value> args = c;
    try {
      rt.call(std::string_view("TRANSFORM"), args);
      ADD_FAILURE() << "no error for a " << c[0].type_letter() << " with a " << c[1].type_letter();
    } catch (const ScriptError& e) {
      EXPECT_EQ(e.error.gencode, EG_ARG);
      EXPECT_EQ(e.error.operation, "TRANSFORM");
    }
  }
  std::vector<Value> no_picture{Value("hello")};
  EXPECT_EQ(rt.call(std::string_view("TRANSFORM"), no_picture).str(), "hello");
}

// The form editor formats from C++ with the same rules and its own settings.
TEST(TransformApiTest, FormatsWithTheGivenSettings) {
  Settings s;
  s.date_format = "dd.mm.yyyy";
  EXPECT_EQ(transform(Value::num(1234567.891, 3), "@E 99,999,999.99", s), " 1.234.567,89");
  EXPECT_EQ(transform(Value(Date::from_ymd(2024, 2, 29)), "", s), "29.02.2024");
  EXPECT_EQ(transform(Value(std::string("ab")), "@R !-!", s), "A-B");
  EXPECT_THROW(transform(Value(), "", s), ArgError);
  // Absurd values stay inside the template.
  EXPECT_EQ(transform(Value::num(1e300), "999.99", s), "***.**");
  EXPECT_EQ(transform(Value::num(std::nan("")), "999", s), "***");
}

}  // namespace
}  // namespace xb
