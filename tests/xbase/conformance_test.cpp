// What a stored script or formula meets where runtimes of the xBase family
// agree: the width and decimals numbers carry into STR() and TRANSFORM(),
// the neutral answers the string and array functions give to values of the
// wrong type, work areas by number, macros that name functions, macro text
// inside string literals, and JSON text with broken escapes.
//
// SET DECIMALS is 2 and SET FIXED is OFF, except in the rows that set them.
#include <functional>
#include <string>

#include "tests/xbase/eval_fixture.h"

namespace xb::testing {
namespace {

class ConformanceTest : public EvalFixture {};

TEST_F(ConformanceTest, NumbersCarryTheirWidthAndDecimals) {
  // Each result in brackets, so that its width shows.
  const Row rows[] = {
      // VAL: the places written before the point, and every character after it.
      {"val-dec", "", "'[' + STR(VAL('150.245')) + ']'", "[150.245]"},
      {"val-lead", "", "'[' + STR(VAL('  150.245')) + ']'", "[  150.245]"},
      {"val-int", "", "'[' + STR(VAL('150')) + ']'", "[150]"},
      {"val-int-blanks", "", "'[' + STR(VAL(' 42 ')) + ']'", "[  42]"},
      {"val-long", "", "'[' + STR(VAL('12345678901')) + ']'", "[         12345678901]"},
      {"val-point-only", "", "'[' + STR(VAL('.5')) + ']'", "[0.5]"},
      {"val-neg-point", "", "'[' + STR(VAL('-.5')) + ']'", "[-0.5]"},
      {"val-field-tail", "", "'[' + STR(VAL('1.50   ')) + ']'", "[1.50000]"},
      {"val-junk", "", "'[' + STR(VAL('abc')) + ']'", "[  0]"},
      {"val-empty", "", "'[' + STR(VAL('')) + ']'", "[         0]"},
      {"val-sum", "", "'[' + STR(VAL('12.5') + 1) + ']'", "[        13.5]"},
      // Arithmetic: ten places before the point; + - keep the larger
      // decimals, * adds them, / and ^ show SET DECIMALS.
      {"add", "", "'[' + STR(1.5 + 2.25) + ']'", "[         3.75]"},
      {"mul", "", "'[' + STR(1.25 * 1.5) + ']'", "[         1.875]"},
      {"mul-int", "", "'[' + STR(3 * 1.5) + ']'", "[         4.5]"},
      {"div", "", "'[' + STR(10 / 4) + ']'", "[         2.50]"},
      // A division of integer constants that leaves no remainder is an
      // integer, worked out when compiling; at run time every quotient
      // shows SET DECIMALS.
      {"div-exact", "", "'[' + STR(10 / 2) + ']'", "[         5]"},
      {"div-4-2", "", "'[' + STR(4 / 2) + ']'", "[         2]"},
      {"div-100-10", "", "'[' + STR(100 / 10) + ']'", "[        10]"},
      {"div-neg-exact", "", "'[' + STR(-9 / 3) + ']'", "[        -3]"},
      {"div-dec-operand", "", "'[' + STR(4.0 / 2) + ']'", "[         2.00]"},
      {"div-run-time", "nFour := 4", "'[' + STR(nFour / 2) + ']'", "[         2.00]"},
      {"div-macro", "", "'[' + STR(&('4/2')) + '|' + STR(&('5/2')) + ']'", "[         2|         2.50]"},
      {"pow", "", "'[' + STR(2 ^ 3) + ']'", "[         8.00]"},
      {"mod-op-int", "", "'[' + STR(8 % 3) + ']'", "[         2]"},
      {"mod-op-dec", "", "'[' + STR(7.5 % 2) + ']'", "[         1.50]"},
      // Functions.
      {"mod-fn", "", "'[' + STR(MOD(8, 3)) + ']'", "[         2.00]"},
      {"mod-fn-sign", "", "'[' + STR(MOD(-1, 3)) + ']'", "[         2.00]"},
      {"int-literal", "", "'[' + STR(INT(12.7)) + ']'", "[        12]"},
      {"int-keeps-places", "", "'[' + STR(INT(VAL('123.45'))) + ']'", "[123]"},
      // ABS keeps the decimals; the width only of a whole number >= 0.
      {"abs-dec", "", "'[' + STR(ABS(VAL('-5.5'))) + ']'", "[         5.5]"},
      {"abs-val-dec", "", "'[' + STR(ABS(VAL('150.245'))) + ']'", "[       150.245]"},
      {"abs-val-neg-int", "", "'[' + STR(ABS(VAL('-150'))) + ']'", "[       150]"},
      {"abs-val-int", "", "'[' + STR(ABS(VAL('150'))) + ']'", "[150]"},
      {"val-neg-int", "", "'[' + STR(VAL('-150')) + ']'", "[-150]"},
      // DESCEND of a number shows SET DECIMALS at the usual width.
      {"descend-num", "", "'[' + STR(DESCEND(-740.354)) + ']'", "[       740.35]"},
      {"descend-int", "", "'[' + STR(DESCEND(5)) + ']'", "[        -5.00]"},
      {"sqrt", "", "'[' + STR(SQRT(16)) + ']'", "[         4.00]"},
      {"round", "", "'[' + STR(ROUND(2.675, 2)) + ']'", "[         2.68]"},
      {"round-0", "", "'[' + STR(ROUND(1234.5, 0)) + ']'", "[      1235]"},
      // Past the 16th significant digit decimals show zeros, the 16th
      // rounded; whole numbers keep the double's own digits.
      {"sqrt-18", "", "'[' + STR(SQRT(3), 21, 18) + ']'", "[ 1.732050807568877000]"},
      {"third-17", "", "'[' + STR(1 / 3, 20, 17) + ']'", "[ 0.33333333333333330]"},
      {"val-17-digits", "", "'[' + STR(VAL('2.0000000000000009')) + ']'", "[2.0000000000000010]"},
      {"val-17-digits-shown", "", "VAL('2.0000000000000009')", "2.0000000000000010"},
      // Past the largest number VAL overflows (never nought); too small a
      // fraction is nought.
      {"val-309-digits", "", "VAL(REPLICATE('9', 309)) > VAL(REPLICATE('9', 308))", ".T."},
      {"val-309-digits-negative", "", "VAL('-' + REPLICATE('9', 309)) < VAL('-' + REPLICATE('9', 308))", ".T."},
      {"val-tiny-fraction", "", "VAL('0.' + REPLICATE('0', 400) + '1') == 0", ".T."},
      {"tiny-30", "", "'[' + STR(VAL('0.000000123456789012345678'), 30, 28) + ']'", "[0.0000001234567890123457000000]"},
      {"2^53+1", "", "'[' + STR(2 ^ 53 + 1, 20) + ']'", "[    9007199254740992]"},
      {"big-literal", "", "'[' + STR(12345678901234567) + ']'", "[ 12345678901234568]"},
      // What does not fit shows asterisks.
      {"huge", "", "'[' + STR(10 ^ 308) + ']'", "[***********************]"},
      {"too-wide", "", "'[' + STR(1234567, 5) + ']'", "[*****]"},
      {"rounds-into-width", "", "'[' + STR(123.456, 6, 2) + ']'", "[123.46]"},
      // TRANSFORM without a picture is STR(n).
      {"tr-val", "", "'[' + TRANSFORM(VAL('150.245'), '') + ']'", "[150.245]"},
      {"tr-absent", "", "'[' + TRANSFORM(1.5) + ']'", "[         1.5]"},
      {"tr-neg", "", "'[' + TRANSFORM(-3, '') + ']'", "[        -3]"},
      {"tr-long", "", "'[' + TRANSFORM(12345678901, '') + ']'", "[ 12345678901]"},
      {"tr-div", "", "'[' + TRANSFORM(10 / 4, '') + ']'", "[         2.50]"},
      {"tr-big", "", "'[' + TRANSFORM(2 ^ 53 + 1, '') + ']'", "[    9007199254740992.00]"},
      {"tr-function-only", "", "'[' + TRANSFORM(0, '@Z') + ']'", "[          ]"},
      {"tr-int", "", "'[' + TRANSFORM(42) + ']'", "[        42]"},
      {"tr-int-empty", "", "'[' + TRANSFORM(42, '') + ']'", "[        42]"},
      {"tr-neg-absent", "", "'[' + TRANSFORM(-42) + ']'", "[       -42]"},
      {"tr-zero", "", "'[' + TRANSFORM(0, '') + ']'", "[         0]"},
      {"tr-zero-absent", "", "'[' + TRANSFORM(0) + ']'", "[         0]"},
      {"tr-val-int", "", "'[' + TRANSFORM(VAL('-150')) + ']'", "[-150]"},
      {"tr-val-abs", "", "'[' + TRANSFORM(ABS(VAL('150.245')), '') + ']'", "[       150.245]"},
      {"tr-exact-div", "", "'[' + TRANSFORM(4 / 2, '') + ']'", "[         2]"},
      // Under SET DECIMALS and SET FIXED.
      {"tr-decimals-4", "SET(3, 4)", "'[' + TRANSFORM(10 / 4, '') + ']'", "[         2.5000]"},
      // A whole number shows no decimals, widened by the point and the decimals twice.
      {"tr-fixed-int", "SET(2, .T.)", "'[' + TRANSFORM(42, '') + ']'", "[                  42]"},
      {"tr-fixed-neg", "", "'[' + TRANSFORM(-3.5) + ']'", "[        -3.5000]"},
      {"tr-fixed-val", "", "'[' + TRANSFORM(VAL('1.5'), '') + ']'", "[1.5000]"},
      {"str-fixed", "", "'[' + STR(1.25) + ']'", "[         1.2500]"},
      {"tr-fixed-off", "SET(2, .F.), SET(3, 2)", "'[' + TRANSFORM(1.25, '') + ']'", "[         1.25]"},
  };
  check_rows(rows);
}

TEST_F(ConformanceTest, NumericPicturesFillAndSeparate) {
  // 9 # $ * are digit positions; "$" and "*" show in place of leading
  // blanks; the first "." is the decimal point, so every digit position
  // after it is a decimal, and a later "." takes a decimal's place (its
  // digit is not shown; places used up leave blanks).  A "," is a
  // separator after a digit and a leading blank before the first one.
  const Row rows[] = {
      {"dots", "", "'[' + TRANSFORM(123.4567, '999.99.99.99') + ']'", "[123.45.70.  ]"},
      {"dots-small", "", "'[' + TRANSFORM(1.5, '999.99.99.99') + ']'", "[  1.50.00.  ]"},
      {"dots-neg", "", "'[' + TRANSFORM(-1.5, '999.99.99') + ']'", "[ -1.50.0 ]"},
      {"dollar", "", "'[' + TRANSFORM(12.5, '$$$$.99') + ']'", "[$$12.50]"},
      {"star", "", "'[' + TRANSFORM(12.5, '****.99') + ']'", "[**12.50]"},
      {"dollar-one", "", "'[' + TRANSFORM(12, '$9,999') + ']'", "[$   12]"},
      {"dollar-neg", "", "'[' + TRANSFORM(-12, '$$,$$$') + ']'", "[$$$-12]"},
      {"star-zero", "", "'[' + TRANSFORM(0.5, '**,***.99') + ']'", "[*****0.50]"},
      {"comma-dollar", "", "'[' + TRANSFORM(12.5, '$$,$$$.99') + ']'", "[$$$$12.50]"},
      {"comma-star", "", "'[' + TRANSFORM(12.5, '**,***.99') + ']'", "[****12.50]"},
      {"comma-blank", "", "'[' + TRANSFORM(12.5, '99,999.99') + ']'", "[    12.50]"},
      {"comma-shown", "", "'[' + TRANSFORM(1234.5, '$$,$$$.99') + ']'", "[$1,234.50]"},
      {"comma-groups", "", "'[' + TRANSFORM(12, '9,999,999') + ']'", "[       12]"},
      {"comma-groups-neg", "", "'[' + TRANSFORM(-1234, '9,999,999') + ']'", "[   -1,234]"},
      {"bar-shown", "", "'[' + TRANSFORM(1234567, '9,999|999') + ']'", "[1,234|567]"},
      {"bar-leading", "", "'[' + TRANSFORM(123, '9,999|999') + ']'", "[     |123]"},
      {"bar-comma-blank", "", "'[' + TRANSFORM(12, '99|,999') + ']'", "[  |  12]"},
      {"bar-comma-shown", "", "'[' + TRANSFORM(123456, '999|,999') + ']'", "[123|,456]"},
      {"bar-comma-star", "", "'[' + TRANSFORM(12, '**|,***') + ']'", "[**|**12]"},
      {"bar-comma-dollar", "", "'[' + TRANSFORM(12, '$$|,$$$') + ']'", "[$$|$$12]"},
      {"bar-comma-neg", "", "'[' + TRANSFORM(-12, '99|,999') + ']'", "[  | -12]"},
  };
  check_rows(rows);
}

TEST_F(ConformanceTest, WrongTypesGiveNeutralValues) {
  const Row rows[] = {
      {"padr-nil", "", "PADR(NIL, 5) == ''", ".T."},
      {"padl-nil", "", "PADL(NIL, 5) == ''", ".T."},
      {"padc-logical", "", "PADC(.T., 5) == ''", ".T."},
      {"pad-width-text", "", "PADR('ab', 'x') == ''", ".T."},
      {"padr-number", "", "PADR(12, 4) == '12  '", ".T."},
      {"rat-nil", "", "RAT(NIL, 'abc')", "0"},
      {"isdigit-number", "", "ISDIGIT(100)", ".F."},
      {"isalpha-nil", "", "ISALPHA(NIL)", ".F."},
      {"isupper-number", "", "ISUPPER(1)", ".F."},
      {"islower-array", "", "ISLOWER({})", ".F."},
      {"hardcr-nil", "", "HARDCR(NIL) == ''", ".T."},
      {"memotran-number", "", "MEMOTRAN(5) == ''", ".T."},
      {"right-nil", "", "RIGHT(NIL, 2) == ''", ".T."},
      {"stuff-nil", "", "STUFF(NIL, 1, 0, 'x') == ''", ".T."},
      {"acopy-nil", "", "ACOPY(NIL, {})", "NIL"},
      {"acopy-to-nil", "", "ACOPY({1}, NIL)", "NIL"},
      {"ascan-text", "", "ASCAN('abc', 'a')", "0"},
      {"atail-number", "", "ATAIL(5)", "NIL"},
      {"adel-nil", "", "ADEL(NIL, 1)", "NIL"},
      {"ains-nil", "", "AINS(NIL, 1)", "NIL"},
      {"aclone-text", "", "ACLONE('x')", "NIL"},
      {"asort-nil", "", "ASORT(NIL)", "NIL"},
      {"array-text-dim", "", "ARRAY(1, 0, 'A')", "NIL"},
      {"array-nil-dim", "", "ARRAY(2, NIL)", "NIL"},
      {"array-sizes", "", "LEN(ARRAY(3, 0)) * 10 + LEN(ARRAY(3, 0)[1])", "30"},
      {"descend-nil", "", "DESCEND(NIL)", "NIL"},
      {"descend-array", "", "DESCEND({1, 2})", "NIL"},
      {"descend-block", "", "DESCEND({|| 1})", "NIL"},
      // STRTRAN: a replacement that is not text replaces with nothing; a
      // first or count that is not a number is left out.
      {"strtran-repl-number", "", "STRTRAN('a-b-c', '-', 5)", "abc"},
      {"strtran-first-text", "", "STRTRAN('a-b-c', '-', '+', 'x')", "a+b+c"},
      {"strtran-count-text", "", "STRTRAN('a-b-c', '-', '+', 2, .T.)", "a-b+c"},
      {"strtran-first-nil", "", "STRTRAN('a-b-c', '-', '+', NIL, 1)", "a+b-c"},
      {"strtran-first-count", "", "STRTRAN('a-b-c-d', '-', '+', 2, 1)", "a-b+c-d"},
      // Where the peer runtimes raise an argument error, so does this one.
      {"upper-number", "", "UPPER(1)", "E Argument error: UPPER"},
      {"substr-number", "", "SUBSTR(1, 1)", "E Argument error: SUBSTR"},
      {"len-number", "", "LEN(5)", "E Argument error: LEN"},
      {"aadd-nil", "", "AADD(NIL, 1)", "E Argument error: AADD"},
      {"val-number", "", "VAL(5)", "E Argument error: VAL"},
      {"at-number", "", "AT(1, 'abc')", "E Argument error: AT"},
      {"at-nil-text", "", "AT('a', NIL)", "E Argument error: AT"},
      {"at-text", "", "AT('b', 'abc')", "2"},
      {"strtran-number", "", "STRTRAN(5, '-')", "E Argument error: STRTRAN"},
      {"array-negative", "", "ARRAY(-1)", "E Bound error: ARRAY"},
  };
  check_rows(rows);
}

// Work area 2 holds NAME = "second"; T_AREA() tells which area is selected.
class Areas : public FieldResolver {
 public:
  bool get_field(std::string_view alias, std::string_view name, Value& out) override {
    std::string area = alias.empty() ? current : std::string(alias);
    if (area != "2" || upper_name(name) != "NAME") return false;
    out = Value("second");
    return true;
  }
  bool put_field(std::string_view, std::string_view, const Value&) override { return false; }
  bool with_alias(std::string_view alias, const std::function<void()>& fn) override {
    if (alias != "1" && alias != "2") return false;
    std::string saved = current;
    current = std::string(alias);
    fn();
    current = saved;
    return true;
  }
  static inline std::string current = "1";
};

Value t_area(Args&) { return Value(Areas::current); }

TEST_F(ConformanceTest, WorkAreasByNumberAndMacroFunctionCalls) {
  Areas areas;
  rt.set_fields(&areas);
  rt.registry().add("T_AREA", t_area);
  const Row rows[] = {
      {"area-expr", "", "2->(T_AREA())", "2"},
      {"area-restored", "", "(2->(T_AREA()), T_AREA())", "1"},
      {"area-field", "", "2->NAME", "second"},
      {"area-field-in-expr", "", "2->(UPPER(NAME))", "SECOND"},
      {"area-unknown", "", "7->(T_AREA())", "E Alias does not exist: 7"},
      {"macro-call", "fn := 'MAX'", "&fn(3, 7)", "7"},
      {"macro-call-no-args", "fn := 'T_AREA'", "&fn()", "1"},
      {"macro-call-suffix", "fn := 'PAD'", "&fn.R('a', 3) == 'a  '", ".T."},
      {"macro-call-blanks", "fn := ' LEN '", "&fn('abc')", "3"},
      {"macro-call-unknown", "fn := 'NO_SUCH'", "&fn(1)", "E Undefined function: NO_SUCH"},
      {"macro-call-not-text", "fn := 5", "&fn(1)", "E Argument error: &"},
  };
  check_rows(rows);
  rt.set_fields(nullptr);
}

TEST_F(ConformanceTest, MacroTextInStringLiterals) {
  const Row rows[] = {
      {"expands", "who := 'World'", "'Hello &who!'", "Hello World!"},
      {"any-case", "who := 'World'", "'Hello &WHO'", "Hello World"},
      {"dot-ends-name", "ext := 'dbf'", "'file.&ext..bak'", "file.dbf.bak"},
      {"dot-joins", "pre := 'ab'", "'&pre.cd'", "abcd"},
      {"two", "a1 := 'x', b1 := 'y'", "'&a1-&b1'", "x-y"},
      {"no-variable", "", "'AT&T'", "AT&T"},
      {"not-text", "num := 5", "'n=&num'", "n=&num"},
      {"not-a-name", "", "'a & b &1'", "a & b &1"},
      {"in-concat", "who := 'W'", "'[' + '&who' + ']'", "[W]"},
      {"at-run-time", "who := 'one'", "{|| '&who'}", "{|| ... }"},
      {"block-sees-now", "who := 'one', b := {|| '&who'}, who := 'two'", "EVAL(b)", "two"},
  };
  check_rows(rows);
}

TEST_F(ConformanceTest, JsonLoneSurrogatesBecomeReplacementCharacters) {
  const Row rows[] = {
      {"lone-high", "", R"(HB_JSONDECODE('"\ud800"') == CHR(239) + CHR(191) + CHR(189))", ".T."},
      {"lone-low", "", R"(HB_JSONDECODE('"\udc00x"') == CHR(239) + CHR(191) + CHR(189) + 'x')", ".T."},
      {"high-then-char", "",
       R"(HB_JSONDECODE('"\ud800\u0041"') == CHR(239) + CHR(191) + CHR(189) + 'A')", ".T."},
      {"pair", "", R"(HB_JSONDECODE('"\ud83d\ude00"') == CHR(240) + CHR(159) + CHR(152) + CHR(128))",
       ".T."},
  };
  check_rows(rows);
}

}  // namespace
}  // namespace xb::testing
