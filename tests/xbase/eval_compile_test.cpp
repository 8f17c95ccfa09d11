// Compiled code: golden listings, the compile cache and the per-site
// caches, and objects made with the class facility.
#include "platform/xbase/classes.h"
#include "platform/xbase/compiler.h"
#include "tests/xbase/eval_fixture.h"

namespace xb::testing {
namespace {

class CompileTest : public EvalFixture {
 protected:
  std::string listing(const char* text, bool operands = false, bool statement = false) {
    return rt.compile(text, statement)->listing(operands);
  }
};

TEST_F(CompileTest, GoldenListings) {
  struct Case {
    const char* text;
    const char* names;
  } cases[] = {
      {"TRAN->CANT * 2", "FIELD, PUSHNUM, MUL"},
      {"x + 1", "VAR, PUSHNUM, ADD"},
      {"1 + 2 * 3", "PUSHNUM"},
      {"\"a\" + \"b\" - \"c\"", "PUSHSTR"},
      {"1 / 2", "PUSHNUM, PUSHNUM, DIV"},  // SET DECIMALS is read at run time
      {"M->x", "MEMVAR"},
      {"FIELD->x := 1", "PUSHNUM, SETFIELD"},
      {"{|x| x + 1}", "BLOCK{LOCAL, PUSHNUM, ADD}"},
      {"{|x| {|| x}}", "BLOCK{BLOCK{UPVAL}}"},
      {"{|| y}", "BLOCK{VAR}"},
      {"&m", "VAR, MACROSTR, MACRO"},
      {"&(a)", "VAR, MACRO"},
      {"FIL_&x", "PUSHSTR, VAR, MACROSTR, ADD, MACRO"},
      {"TRAN->(x + 1)", "ALIASNAME{VAR, PUSHNUM, ADD}"},
      {"(a)->b", "VAR, FIELDX"},
      {"IIF(a, 1, 2)", "VAR, JMPF, PUSHNUM, JMP, PUSHNUM"},
      {"a .AND. b", "VAR, ANDJ, VAR, CHKLOG"},
      {"a[1] += 2", "VAR, PUSHNUM, DUP2, INDEX, PUSHNUM, ADD, SETINDEX"},
      {"x++", "VAR, DUP, INC, SETVAR, POP"},
      {"o:name := 1", "VAR, PUSHNUM, SETSEND"},
      {"o:m(1)", "VAR, PUSHNUM, SEND"},
      {"F(@x, y)", "REFVAR, VAR, CALL"},
      {"EVAL(b, 1)", "VAR, PUSHNUM, EVAL"},
      {"{1, 'a', 0d20240101}", "PUSHNUM, PUSHSTR, PUSHDATE, ARRAY"},
      {"(1, x)", "PUSHNUM, POP, VAR"},
      {"x = 1", "VAR, PUSHNUM, EQ"},
  };
  for (const auto& c : cases) EXPECT_EQ(listing(c.text), c.names) << c.text;
}

TEST_F(CompileTest, ListingsWithOperands) {
  EXPECT_EQ(listing("TRAN->CANT * 2", true), "FIELD TRAN->CANT, PUSHNUM 2, MUL");
  EXPECT_EQ(listing("1 + 2 * 3", true), "PUSHNUM 7");
  EXPECT_EQ(listing("-1.50", true), "PUSHNUM -1.50");
  EXPECT_EQ(listing("substr(name, 1, 10)", true), "VAR NAME, PUSHNUM 1, PUSHNUM 10, CALL SUBSTR/3");
  EXPECT_EQ(listing("{|a, b| {|| a + b}}", true), "BLOCK{BLOCK{UPVAL 1:0, UPVAL 1:1, ADD}}");
  EXPECT_EQ(listing("x = 1", true, true), "PUSHNUM 1, SETVAR X");
  EXPECT_EQ(listing("x = 1, y = x", true, true), "PUSHNUM 1, SETVAR X, POP, VAR X, SETVAR Y");
}

TEST_F(CompileTest, TextCompilesOncePerMode) {
  CompiledPtr a = rt.compile("x + 1");
  EXPECT_EQ(rt.compile("x + 1"), a);
  EXPECT_NE(rt.compile("x + 1", true), a);
  EXPECT_NE(rt.compile("x + 2"), a);
}

TEST_F(CompileTest, CacheDropsTheLeastRecentlyUsed) {
  CompiledPtr kept = rt.compile("kept");
  CompiledPtr dropped = rt.compile("dropped");
  for (int i = 0; i < 5000; ++i) {
    rt.compile("n" + std::to_string(i));
    if (i % 1000 == 0) rt.compile("kept");
  }
  EXPECT_EQ(rt.compile("kept"), kept);
  EXPECT_NE(rt.compile("dropped"), dropped);
}

// The cache starts small and grows as texts come: every text met while
// it grows up to its capacity is still there, and the order of use
// survives the growth (the oldest is the first to go once it is full).
TEST_F(CompileTest, CacheKeepsEveryTextWhileItGrows) {
  constexpr int kFull = 4096;  // the cache's capacity
  std::vector<CompiledPtr> first;
  for (int i = 0; i < kFull; ++i) {
    first.push_back(rt.compile("g" + std::to_string(i)));
    if (i % 50 == 49) rt.compile("g0");  // the first text stays in use
  }
  for (int i = 0; i < kFull; ++i) ASSERT_EQ(rt.compile("g" + std::to_string(i)), first[static_cast<size_t>(i)]) << i;
  rt.compile("g0");
  rt.compile("gnew");  // full: the least recently used (g1) goes
  EXPECT_EQ(rt.compile("g0"), first[0]);
  EXPECT_NE(rt.compile("g1"), first[1]);
  EXPECT_EQ(rt.compile("g3"), first[3]);
}

Value one(Args&) { return Value::num(1); }
Value two(Args&) { return Value::num(2); }

TEST_F(CompileTest, CacheStaysConsistentThroughManyEvictions) {
  std::vector<CompiledPtr> recent;
  for (int i = 0; i < 20000; ++i) {
    CompiledPtr c = rt.compile("v" + std::to_string(i * 7919 % 100003));
    if (i >= 20000 - 4000) recent.push_back(c);
  }
  for (int i = 20000 - 4000, k = 0; i < 20000; ++i, ++k)
    ASSERT_EQ(rt.compile("v" + std::to_string(i * 7919 % 100003)), recent[static_cast<size_t>(k)]) << i;
}

TEST_F(CompileTest, CallSitesFollowTheRegistry) {
  CompiledPtr code = rt.compile("T_F()");
  EXPECT_EQ(show("T_F()"), "E Undefined function: T_F");
  rt.registry().add("T_F", one);
  EXPECT_EQ(rt.run(*code).n(), 1);
  rt.registry().add("t_f", two);
  EXPECT_EQ(rt.run(*code).n(), 2);
}

// A text built at run time for "&" is kept once it comes a second time:
// texts spliced anew for every record do not push out those that repeat,
// and a repeated one still gives its own result every time.
TEST_F(CompileTest, MacroTextsAreKeptFromTheirSecondUse) {
  CompiledPtr kept = rt.compile("'k' + 'ept'");
  EXPECT_EQ(strip(show("(n := 0, AEVAL(ARRAY(5000), "
                       "{|x, i| n += IIF(&(LTRIM(STR(i)) + '+1') == i + 1, 1, 0)}), n)")),
            "5000");
  EXPECT_EQ(rt.compile("'k' + 'ept'"), kept);

  EXPECT_EQ(strip(show("m := 'q * 2', q := 3, &m", true)), "6");
  EXPECT_EQ(strip(show("q := 4, &m", true)), "8");
  CompiledPtr again = rt.compile("q * 2");
  EXPECT_EQ(strip(show("q := 5, &m", true)), "10");
  EXPECT_EQ(rt.compile("q * 2"), again);

  EXPECT_EQ(strip(show("&('1 +')")), "E Syntax error: 1 +");
  EXPECT_EQ(strip(show("&('1 +')")), "E Syntax error: 1 +");
}

// A call of a pure function on constants is worked out when the text is
// compiled.  What it gives must be what the call gives at run time (a macro
// text is never folded, so "&" shows the run-time value), widths included;
// a call that depends on SET state, or fails, stays a call.
TEST_F(CompileTest, PureCallsOnConstantsFoldToWhatTheCallGives) {
  const char* folded[] = {
      "SUBSTR('Article number', 1, 7)", "STR(7.5, 14, 2)", "STR(-0.005, 10, 2)",
      "STR(123456789012, 5)", "STRZERO(-42, 6)", "PADR('ab', 5, '*')", "PADC('ab', 6)",
      "CHR(65) + CHR(66)", "LEN('abcd') * 2", "AT('c', 'abcd')", "ASC('A')",
      "STOD('20260101')", "STOD('20261341')", "DTOS(STOD('20261231'))", "DTOS(0d20260228 + 1)",
      "REPLICATE('-', 10)", "SPACE(3) + 'x'", "ALLTRIM('  x  ')", "RIGHT('abcdef', 2)",
      "STUFF('abc', 2, 1, 'XY')", "STRTRAN('a.b.c', '.', '/')", "upper('ab') + Lower('CD')",
      "TRIM('a  ') + LTRIM('  b')", "RAT('a', 'banana')", "LEFT('abc', -1)",
  };
  for (const char* text : folded) {
    std::string code = listing(text, true);
    EXPECT_EQ(code.find("CALL"), std::string::npos) << text << ": " << code;
    std::string quoted = std::string("&(\"") + text + "\")";
    EXPECT_EQ(show(text), show(quoted)) << text;
    EXPECT_EQ(rt.eval(text).type_letter(), rt.eval(quoted).type_letter()) << text;
  }
  const char* calls[] = {
      "STR(7.5)", "STRZERO(3)", "PADR(5, 3)", "PADL(DATE(), 12)", "CTOD('01/02/2026')",
      "SUBSTR(5, 1)", "SPACE(5000)", "SUBSTR(cName, 1, 2)", "DTOC(STOD('20260101'))",
      "TIME()", "SUBSTR('abc', 1, 1, 1, 1, 1, 1, 1, 1)",
  };
  for (const char* text : calls)
    EXPECT_NE(listing(text, true).find("CALL"), std::string::npos) << text;
  EXPECT_EQ(show("SUBSTR(5, 1)"), "E Argument error: SUBSTR");
  rt.settings().fixed = true;
  rt.settings().decimals = 4;
  EXPECT_EQ(show("STR(7.5)"), show("&('STR(7.5)')"));
  EXPECT_EQ(show("STR(7.5, 14, 2)"), "          7.50");
}

// A pure function replaced after texts were compiled with it: those texts
// are compiled again and call the new one.
TEST_F(CompileTest, ReplacingAPureFunctionRecompilesTheTextsThatFoldedIt) {
  EXPECT_EQ(show("UPPER('ab') + 'c'"), "ABc");
  EXPECT_EQ(show("&('UPPER(' + \"'x'\" + ')')"), "X");
  rt.registry().add("UPPER", +[](Args& a) { return Value("<" + a.str(1) + ">"); });
  EXPECT_EQ(show("UPPER('ab') + 'c'"), "<ab>c");
  EXPECT_EQ(show("&('UPPER(' + \"'x'\" + ')')"), "<x>");
  EXPECT_EQ(listing("UPPER('ab')", true), "PUSHSTR \"ab\", CALL UPPER/1");
  EXPECT_EQ(show("LOWER('AB')"), "ab");  // the others still fold
  EXPECT_EQ(listing("LOWER('AB')", true), "PUSHSTR \"ab\"");
}

// Tables are filed on the first look-up, in the order they came: a later
// table's function replaces an earlier one of that name and its purity,
// whatever the case of the names, also after texts were compiled.
Value second_upper(Args& a) { return Value("[" + a.str(1) + "]"); }
Value lower_named(Args&) { return Value::num(7); }

TEST_F(CompileTest, TablesAddedLaterReplaceEarlierFunctions) {
  static const FunctionEntry kReplacing[] = {{"upper", second_upper}, {"t_Lower", lower_named}};
  EXPECT_EQ(listing("UPPER('ab')", true), "PUSHSTR \"AB\"");
  rt.registry().add(kReplacing);
  EXPECT_EQ(show("UPPER('ab') + STR(T_LOWER(), 1)"), "[ab]7");
  EXPECT_EQ(listing("UPPER('ab')", true), "PUSHSTR \"ab\", CALL UPPER/1");
  EXPECT_EQ(rt.registry().find("t_lower"), &lower_named);
  EXPECT_EQ(show("LOWER('AB')"), "ab");  // still pure, still folded
  EXPECT_EQ(listing("LOWER('AB')", true), "PUSHSTR \"ab\"");
}

// A macro text run while another text of its shape is still running (here
// from inside it) gets code of its own: the outer text keeps its numbers.
TEST_F(CompileTest, NestedMacrosOfOneShapeKeepTheirOwnNumbers) {
  const char* setup =
      "nDepth := 0, bIn := {|n| nDepth++, &('IIF(nDepth > 2, 0, EVAL(bIn, ' + LTRIM(STR(n + 1)) + "
      "')) + ' + LTRIM(STR(n * 100)))}";
  ASSERT_EQ(show(setup, true).rfind("E ", 0), std::string::npos);
  // Each level adds its own n * 100: 100 + 200 + 300 + 0 at the deepest.
  EXPECT_EQ(strip(show("(nDepth := 0, EVAL(bIn, 1))")), "600");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(strip(show("(nDepth := 0, EVAL(bIn, 2))")), "900");
}

// Function names resolve whatever their case, however long, and an unknown
// one stays an error at every call of a new text.
TEST_F(CompileTest, FunctionNamesResolveInAnyCase) {
  rt.registry().add("t_one", one);
  const std::string long_name(70, 'L');
  rt.registry().add(long_name, two);
  EXPECT_EQ(strip(show("T_ONE() + t_one() + T_One()")), "3");
  EXPECT_EQ(strip(show(long_name + "() + " + std::string(70, 'l') + "()")), "4");
  EXPECT_EQ(strip(show("&('t_' + 'oNe()')")), "1");
  EXPECT_EQ(strip(show("&('T_TWO()')")), "E Undefined function: T_TWO");
  EXPECT_EQ(strip(show(std::string(70, 'M') + "()")), "E Undefined function: " + std::string(70, 'M'));
  EXPECT_EQ(strip(show("LEN(SUBSTR('abcdef', 2, 3)) + at('c', 'abc')")), "6");
}

TEST_F(CompileTest, VariableSitesFollowScopes) {
  rt.make_public("CV");
  *rt.var("CV") = Value::num(1);
  CompiledPtr read = rt.compile("cv");
  CompiledPtr write = rt.compile("cv := cv + 10");
  EXPECT_EQ(rt.run(*read).n(), 1);
  {
    Runtime::PrivateScope scope(rt);
    rt.make_private("CV", Value::num(2));
    EXPECT_EQ(rt.run(*read).n(), 2);
    EXPECT_EQ(rt.run(*write).n(), 12);
  }
  EXPECT_EQ(rt.run(*read).n(), 1);
  rt.release("CV");
  EXPECT_EQ(show("cv"), "E Variable does not exist: CV");
}

// A counter class: a data field, a method with an argument, and native
// state kept in a derived instance.
struct Counter : Instance {
  using Instance::Instance;
  int calls = 0;
};

Value counter_bump(Instance& self, Args& a) {
  static_cast<Counter&>(self).calls++;
  Value& count = *self.field("count");
  count = Value::num(count.n() + a.num(1, 1));
  return count;
}

Value counter_calls(Instance& self, Args&) { return Value::num(static_cast<Counter&>(self).calls); }

ClassPtr counter_class() {
  static const ClassPtr cls = ClassDef::create("COUNTER")
                                  ->data("count", Value::num(0))
                                  .data("log", Value::array())
                                  .method("bump", counter_bump)
                                  .method("calls", counter_calls)
                                  .shared();
  return cls;
}

TEST_F(CompileTest, ObjectsAnswerFieldsAndMethods) {
  rt.make_public("O");
  *rt.var("O") = Value(ObjectPtr(std::make_shared<Counter>(counter_class())));
  const Row rows[] = {
      {"cls-1", "", "o:count", "0"},
      {"cls-2", "", "o:count := 5, o:count", "5"},
      {"cls-3", "", "o:bump(2)", "7"},
      {"cls-4", "", "o:bump()", "8"},
      {"cls-5", "", "o:calls()", "2"},
      {"cls-6", "", "o:count += 2, o:count", "10"},
      {"cls-7", "", "o:classname", "COUNTER"},
      {"cls-8", "", "o:COUNT", "10"},
      {"cls-9", "", "o:nothing()", "E No exported method: NOTHING"},
      {"cls-10", "", "o:nothing := 1", "E No exported variable: NOTHING"},
      {"cls-11", "", "o:bump('x')", "E Argument error: COUNTER:BUMP"},
      {"cls-12", "", "(5):count", "E No exported method: COUNT"},
  };
  check_rows(rows);
}

TEST_F(CompileTest, InstancesDoNotShareInitialArrays) {
  auto a = counter_class()->instance();
  auto b = counter_class()->instance();
  a->field("log")->arr().push_back(Value::num(1));
  EXPECT_EQ(b->field("log")->arr().size(), 0u);
  EXPECT_TRUE(a->has_message("Bump"));
  EXPECT_TRUE(a->has_message("_count"));
  EXPECT_FALSE(a->has_message("_bump"));
  EXPECT_EQ(a->field("nope"), nullptr);
}

TEST_F(CompileTest, DerivedClassesInheritAndOverride) {
  auto child = ClassDef::create("CHILD", counter_class());
  child->data("count", Value::num(100)).data("extra", Value("e"));
  auto obj = child->instance();
  EXPECT_EQ(obj->class_name(), "CHILD");
  EXPECT_EQ(obj->field("count")->n(), 100);
  EXPECT_EQ(obj->field("extra")->str(), "e");
  EXPECT_TRUE(obj->has_message("bump"));
}

}  // namespace
}  // namespace xb::testing
