// Operators: precedence, types, numeric display shape, text comparison
// under SET EXACT, dates, and the errors of misused operators.
#include "tests/xbase/eval_fixture.h"

namespace xb::testing {
namespace {

class OperatorsTest : public EvalFixture {};

TEST_F(OperatorsTest, Precedence) {
  const Row rows[] = {
      {"prec-1", "", "1 + 2 * 3", "7"},
      {"prec-2", "", "(1 + 2) * 3", "9"},
      {"prec-3", "", "10 - 4 - 3", "3"},
      {"prec-4", "", "7 % 3 * 2", "2"},
      {"prec-5", "", "2 * 3 ^ 2", "18.00"},
      {"prec-6", "", "-2 ^ 2", "4.00"},          // unary minus binds tighter
      {"prec-7", "", "2 ^ 3 ^ 2", "64.00"},      // left to right
      {"prec-8", "", "2 ** 3", "8.00"},
      {"prec-9", "", "2 + 3 = 5", ".T."},
      {"prec-10", "", ".NOT. 1 = 2", ".T."},     // .NOT. below comparisons
      {"prec-11", "", "!.T. .OR. .T.", ".T."},
      {"prec-12", "", ".T. .OR. .F. .AND. .F.", ".T."},
      {"prec-13", "", ".F. .AND. .T. .OR. .T.", ".T."},
      {"prec-14", "", "1 < 2 .AND. 2 < 3", ".T."},
      {"prec-15", "", "- - 3", "3"},
      {"prec-16", "", "(1, 2, 3)", "3"},
      {"prec-17", "x := 2", "x++ + x", "5"},
      {"prec-18", "x := 2", "++x * x", "9"},
      {"prec-19", "x := 2", "x-- - x", "1"},
      {"prec-20", "", "a := b := 4", "4"},
      {"prec-21", "a := 1, b := 1", "a := b := 4, a + b", "8"},
      {"prec-22", "", ".t. .and. .y. .and. !.n.", ".T."},
      {"prec-23", "", "5 - -3", "8"},
  };
  check_rows(rows);
}

TEST_F(OperatorsTest, NumbersKeepXbaseDisplayShape) {
  const Row rows[] = {
      {"num-1", "", "1", "         1"},
      {"num-2", "", "1.50", "         1.50"},
      {"num-3", "", "1.5 + 1.25", "         2.75"},
      {"num-4", "", "1.5 * 1.25", "         1.875"},
      {"num-5", "", "10 / 4", "         2.50"},
      {"num-6", "", "10 / 2", "         5"},
      {"num-6-run-time", "nTen := 10", "nTen / 2", "         5.00"},
      {"num-7", "", "7 % 3", "         1"},
      {"num-8", "", "7.5 % 2", "         1.50"},
      {"num-9", "", "-1", "        -1"},
      {"num-10", "", "1234567890", " 1234567890"},
      {"num-11", "", "12345678901", " 12345678901"},
      {"num-12", "", "99999 * 99999 * 99999", "     999970000299999"},
      {"num-13", "", "-1000000000 * 1", "         -1000000000"},
      {"num-14", "", ".5", "         0.5"},
      {"num-15", "", "0x1F", "        31"},
      {"num-16", "", "3 - 1.25", "         1.75"},
      {"num-17", "", "-7 % 3", "        -1"},
  };
  check_rows(rows);
}

TEST_F(OperatorsTest, SetDecimalsAndFixedShapeResults) {
  rt.settings().decimals = 4;
  EXPECT_EQ(show("1 / 3"), "         0.3333");
  EXPECT_EQ(show("1.5"), "         1.5");
  rt.settings().fixed = true;
  EXPECT_EQ(show("1.5"), "         1.5000");
  EXPECT_EQ(show("7"), "         7.0000");
}

TEST_F(OperatorsTest, TextOperators) {
  const Row rows[] = {
      {"str-1", "", "\"ab\" + 'cd' + [ef]", "abcdef"},
      {"str-2", "", "\"ab  \" - \"cd\"", "abcd  "},
      {"str-3", "", "\"bc\" $ \"abcd\"", ".T."},
      {"str-4", "", "\"\" $ \"abc\"", ".F."},
      {"str-5", "", "\"x\" $ \"\"", ".F."},
      {"str-6", "", "2 $ {1, 2, 3}", ".T."},
      {"str-7", "", "\"k\" $ {\"k\" => 1}", ".T."},
      {"str-8", "", "\"a\" > \"B\"", ".T."},  // byte order
      {"str-9", "", "'it''s'", "E Syntax error: 'it''s'"},
      {"str-10", "a := {[x]}", "a[1]", "x"},
  };
  check_rows(rows);
}

TEST_F(OperatorsTest, TextComparisonFollowsSetExact) {
  struct Case {
    const char* expr;
    const char* exact_off;
    const char* exact_on;
  } cases[] = {
      {"\"ABC\" = \"AB\"", ".T.", ".F."},
      {"\"AB\" = \"ABC\"", ".F.", ".F."},
      {"\"A\" = \"\"", ".T.", ".F."},
      {"\"\" = \"A\"", ".F.", ".F."},
      {"\"AB  \" = \"AB\"", ".T.", ".T."},
      {"\"AB\" = \"AB  \"", ".F.", ".T."},
      {"\"ABC\" != \"AB\"", ".F.", ".T."},
      {"\"ABC\" <> \"AB\"", ".F.", ".T."},
      {"\"ABC\" # \"AB\"", ".F.", ".T."},
      {"\"ABC\" > \"AB\"", ".F.", ".T."},
      {"\"ABC\" >= \"AB\"", ".T.", ".T."},
      {"\"AB\" < \"ABC\"", ".T.", ".T."},
      {"\"ABC\" == \"AB\"", ".F.", ".F."},
      {"\"AB \" == \"AB\"", ".F.", ".F."},
      {"\"AB\" == \"AB\"", ".T.", ".T."},
  };
  for (const auto& c : cases) {
    rt.settings().exact = false;
    EXPECT_EQ(show(c.expr), c.exact_off) << "EXACT OFF: " << c.expr;
    rt.settings().exact = true;
    EXPECT_EQ(show(c.expr), c.exact_on) << "EXACT ON: " << c.expr;
  }
}

TEST_F(OperatorsTest, Dates) {
  const Row rows[] = {
      {"date-1", "", "0d20240131 + 1", "01/02/2024"},
      {"date-2", "", "1 + 0d20240131", "01/02/2024"},
      {"date-3", "", "0d20240131 - 31", "31/12/2023"},
      {"date-4", "", "0d20240301 - 0d20240201", "29"},
      {"date-5", "", "0d20240131 > 0d20240101", ".T."},
      {"date-6", "", "0d00000000", "  /  /    "},
      {"date-7", "", "0d00000000 + 5", "  /  /    "},
      {"date-8", "d := 0d20240228", "++d", "29/02/2024"},
      {"date-9", "", "0d20240131 + \"x\"", "E Argument error: +"},
      {"date-10", "", "0d20241301", "E Syntax error: 0d20241301"},
  };
  check_rows(rows);
}

TEST_F(OperatorsTest, EqualityOfOtherTypes) {
  const Row rows[] = {
      {"eq-1", "", "NIL == NIL", ".T."},
      {"eq-2", "", "NIL = NIL", ".T."},
      {"eq-3", "", "NIL == 0", ".F."},
      {"eq-4", "", "0 != NIL", ".T."},
      {"eq-5", "", ".T. > .F.", ".T."},
      {"eq-6", "a := {1}", "a == a", ".T."},
      {"eq-7", "", "{1} == {1}", ".F."},
      {"eq-8", "", "{1} = {1}", "E Argument error: ="},
      {"eq-9", "", "NIL < 1", "E Argument error: <"},
      {"eq-10", "", "1 = \"1\"", "E Argument error: ="},
      {"eq-11", "", "1 == \"1\"", "E Argument error: =="},
  };
  check_rows(rows);
}

TEST_F(OperatorsTest, MisusedOperatorsRaiseArgumentErrors) {
  const Row rows[] = {
      {"err-1", "", "\"abc\" + 1", "E Argument error: +"},
      {"err-2", "", ".T. * 2", "E Argument error: *"},
      {"err-3", "", "-\"a\"", "E Argument error: -"},
      {"err-4", "", "+\"a\"", "E Argument error: +"},
      {"err-5", "", "!5", "E Argument error: .NOT."},
      {"err-6", "", "1 .AND. .T.", "E Argument error: .AND."},
      {"err-7", "", ".F. .OR. 1", "E Argument error: .OR."},
      {"err-8", "", "IIF(1, 2, 3)", "E Argument error: IIF"},
      {"err-9", "", "1 / 0", "E Zero divisor: /"},
      {"err-10", "", "5 % 0", "E Zero divisor: %"},
      {"err-11", "s := 'a'", "s++", "E Argument error: ++"},
      {"err-12", "", "\"a\" $ 1", "E Argument error: $"},
  };
  check_rows(rows);
}

TEST_F(OperatorsTest, ShortCircuitSkipsTheOtherSide) {
  const Row rows[] = {
      {"sc-1", "", ".F. .AND. NOFUNC()", ".F."},
      {"sc-2", "", ".T. .OR. NOFUNC()", ".T."},
      {"sc-3", "", ".F. .AND. 1", ".F."},
      {"sc-4", "", "IIF(.T., 1, NOFUNC())", "1"},
      {"sc-5", "", "IF(.F., NOFUNC(), \"no\")", "no"},
      {"sc-6", "", ".T. .AND. NOFUNC()", "E Undefined function: NOFUNC"},
  };
  check_rows(rows);
}

TEST_F(OperatorsTest, ArraysAndHashes) {
  const Row rows[] = {
      {"arr-1", "", "{{1, 2}, {3, 4}}[2, 1]", "3"},
      {"arr-2", "", "{{1, 2}, {3, 4}}[2][2]", "4"},
      {"arr-3", "", "{1, 2}[1.9]", "1"},
      {"arr-4", "", "{1, 2}[3]", "E Bound error: array access"},
      {"arr-5", "", "{1, 2}[0]", "E Bound error: array access"},
      {"arr-6", "", "\"abc\"[1]", "E Argument error: array access"},
      {"arr-7", "", "{1,,3}[2]", "NIL"},
      {"arr-8", "a := {1, 2}", "a[2] := 5, a[2]", "5"},
      {"arr-9", "a := {1, 2}", "a[3] := 5", "E Bound error: array assign"},
      {"arr-10", "a := {10, 20}", "a[1] += 5, a[1]", "15"},
      {"arr-11", "a := {10, 20}", "a[2]++, a[2]", "21"},
      {"arr-12", "a := {10, 20}", "a[2]++", "20"},
      {"arr-13", "b := {1}, c := b", "c[1] := 9, b[1]", "9"},  // reference semantics
      {"arr-14", "h := {\"a\" => 1, \"b\" => 2}", "h[\"b\"]", "2"},
      {"arr-15", "h := {\"a\" => 1}", "h[\"z\"] := 26, h[\"z\"]", "26"},
      {"arr-16", "h := {\"a\" => 1}", "h[\"c\"]", "E Bound error: array access"},
      {"arr-17", "", "{=>}", "{ Hash of 0 }"},
      {"arr-18", "", "{}", "{ Array of 0 }"},
  };
  check_rows(rows);
}

}  // namespace
}  // namespace xb::testing
