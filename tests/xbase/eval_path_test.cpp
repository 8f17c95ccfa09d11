// The path from a script to native functions and blocks: "+" on strings
// never changes its operands, "%" on whole numbers, the call stack names
// the right caller after deep and shallow calls, and the array functions
// hand blocks their arguments.
#include "tests/xbase/eval_fixture.h"

namespace xb::testing {
namespace {

class EvalPathTest : public EvalFixture {};

// Concatenation grows the stack's own copy of the left operand; whatever the
// operand came from must keep its value.
TEST_F(EvalPathTest, ConcatenationLeavesItsOperandsAlone) {
  const Row rows[] = {
      {"var", "a := 'ab', b := a + 'c'", "a + '|' + b", "ab|abc"},
      {"chain-keeps-var", "a := 'x', b := a + a + a", "a + '|' + b", "x|xxx"},
      {"local", "", "EVAL({|p| p + 'q' + p}, 'z')", "zqz"},
      {"param-kept", "", "EVAL({|p, r| r := p + '!', p + r}, 'k')", "kk!"},
      {"array-elem", "aa := {'m'}", "(aa[1] + 'n', aa[1] + aa[1])", "mm"},
      {"const-in-loop", "",
       "(c := '', AEVAL(ARRAY(3), {|x, i| c := c + ('v' + STR(i, 1))}), c)", "v1v2v3"},
      {"block-reused", "bb := {|s| s + '.'}", "EVAL(bb, 'a') + EVAL(bb, 'b') + EVAL(bb, 'a')", "a.b.a."},
      {"empty-left", "", "'' + 'y'", "y"},
      {"long", "", "LEN(REPLICATE('w', 100) + REPLICATE('u', 1000) + 'e')", "1101"},
      {"mixed-is-error", "", "'a' + 1", "E Argument error: +"},
  };
  check_rows(rows);
}

// Frames are reused between calls: after a deep chain a shallow call must
// not see a name left behind, and a deep one afterwards its own names.
TEST_F(EvalPathTest, CallStackNamesAfterDeepAndShallowCalls) {
  const Row rows[] = {
      {"deep", "", "EVAL({|| EVAL({|| T_PROCNAME(0) + '/' + T_PROCNAME(2) + '/' + T_PROCNAME(3)})})", "T_PROCNAME/(b)/"},
      {"shallow-after", "", "T_PROCNAME(1) + '|' + T_PROCNAME(2) + '|'", "||"},
      {"native-in-block", "", "EVAL({|| UPPER(T_PROCNAME(1))})", "(B)"},
      {"aeval-caller", "", "(n := '', AEVAL({1}, {|| n := T_PROCNAME(2)}), n)", "AEVAL"},
  };
  check_rows(rows);
  EXPECT_TRUE(rt.frames().empty());
}

// Stack slots are reused from one run to the next and keep plain values
// between runs: a parameter not passed must still be NIL, and a slot that
// held a number must take a string, a date or NIL cleanly.
TEST_F(EvalPathTest, ReusedSlotsStartEachRunClean) {
  const Row rows[] = {
      {"missing-param", "bp := {|a, b| VALTYPE(b)}", "EVAL(bp, 1, 2) + EVAL(bp, 1) + EVAL(bp)", "NUU"},
      {"nil-after-number", "bn := {|a| a}", "(EVAL(bn, 5), VALTYPE(EVAL(bn)))", "U"},
      {"number-then-string", "bs := {|a| a + a}", "STR(EVAL(bs, 2), 1) + EVAL(bs, 'x') + STR(EVAL(bs, 3), 1)", "4xx6"},
      {"date-then-number", "bd := {|a| a + 1}", "DTOS(EVAL(bd, STOD('20260131'))) + STR(EVAL(bd, 1), 2)", "20260201 2"},
      {"nested-runs", "",
       "(s := '', AEVAL({1, 'b', 3}, {|x, i| s += VALTYPE(x) + STR(i, 1) + "
       "EVAL({|p, q| VALTYPE(q)}, x)}), s)", "N1UC2UN3U"},
      {"number-consts", "", "(t := 0, AEVAL(ARRAY(4), {|x, i| t += i * 1.5 + 2}), STR(t, 5, 1))", " 23.0"},
  };
  check_rows(rows);
}

// A call's result lands in the slot of its first argument.  When both are
// long texts, the slot's old buffer changes hands as the result moves in,
// and must be given back with the result's temporary (the sanitizer build's
// leak checker sees any that is not).
TEST_F(EvalPathTest, ResultsOverLongTextsGiveTheOldTextBack) {
  const Row rows[] = {
      {"call", "", "LEN(LOWER(REPLICATE('Q', 40)))", "40"},
      {"call-in-block", "", "EVAL({|s| UPPER(s)}, REPLICATE('a', 20))", "AAAAAAAAAAAAAAAAAAAA"},
      {"repeated-runs", "",
       "(n := 0, AEVAL(ARRAY(5), {|x, i| n += LEN(TRIM(REPLICATE('w', 20 * i) + ' '))}), n)", "300"},
  };
  check_rows(rows);
}

// Whole numbers take an integer remainder; anything else the general one.
TEST_F(EvalPathTest, RemainderKeepsTheDividendsSign) {
  const Row rows[] = {
      {"pos", "", "7 % 3", "         1"},
      {"neg-dividend", "", "-7 % 3", "-1"},
      {"neg-divisor", "", "7 % -3", "1"},
      {"exact", "", "STR(-6 % 3, 3)", "  0"},
      {"int-limit", "", "2147483647 % 10", "7"},
      {"past-int", "", "5000000000 % 7", "2"},
      {"decimals", "", "7.5 % 2", "1.50"},
      {"zero", "", "7 % 0", "E Zero divisor: %"},
      {"in-block", "", "EVAL({|i| i % 365}, 400)", "35"},
      {"as-days", "", "DTOS(STOD('20260101') + 366 % 365)", "20260102"},
  };
  check_rows(rows);
}

TEST_F(EvalPathTest, ArrayFunctionsPassElementAndPosition) {
  const Row rows[] = {
      {"aeval", "s := ''", "(AEVAL({'a', 'b', 'c'}, {|x, i| s += x + STR(i, 1)}), s)", "a1b2c3"},
      {"aeval-range", "s := ''", "(AEVAL({'a', 'b', 'c', 'd'}, {|x, i| s += x + STR(i, 1)}, 2, 2), s)", "b2c3"},
      {"aeval-changes-array", "ab := {1, 2}", "(AEVAL(ab, {|x, i| ab[i] := x * 10}), ab[1] + ab[2])", "30"},
      {"ascan-block", "", "ASCAN({'p', 'q', 'r'}, {|x, i| x == 'r' .AND. i == 3})", "3"},
      {"asort-block", "", "(sa := ASORT({3, 1, 2},,, {|x, y| x > y}), STR(sa[1], 1) + STR(sa[3], 1))", "31"},
      {"aeval-block-args-fresh", "s := ''",
       "(AEVAL({'a', 'b'}, {|x, i| x := x + '!', s += x}), s)", "a!b!"},
  };
  check_rows(rows);
}

}  // namespace
}  // namespace xb::testing
