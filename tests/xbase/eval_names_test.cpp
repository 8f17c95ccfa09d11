// Names: fields before memvars, aliases, statement mode, dynamic scope of
// PRIVATEs, by-reference arguments, code blocks and macros.
#include <map>

#include "tests/xbase/eval_fixture.h"

namespace xb::testing {
namespace {

// Two work areas, TRAN (current) and STOC, each a map of fields.
class FakeTables : public FieldResolver {
 public:
  std::map<std::string, std::map<std::string, Value>> areas = {
      {"TRAN", {{"CANT", Value::num(5)}, {"NAME", Value("bolt")}}},
      {"STOC", {{"CANT", Value::num(7)}}},
  };
  std::string current = "TRAN";
  uint64_t gen = 1;

  bool get_field(std::string_view alias, std::string_view name, Value& out) override {
    auto* area = find(alias);
    if (!area || !area->count(std::string(name))) return false;
    out = area->at(std::string(name));
    return true;
  }
  bool put_field(std::string_view alias, std::string_view name, const Value& v) override {
    auto* area = find(alias);
    if (!area || !area->count(std::string(name))) return false;
    (*area)[std::string(name)] = v;
    return true;
  }
  bool with_alias(std::string_view alias, const std::function<void()>& fn) override {
    if (!areas.count(std::string(alias))) return false;
    std::string saved = current;
    current = alias;
    struct Restore {
      std::string& cur;
      std::string saved;
      ~Restore() { cur = saved; }
    } restore{current, saved};
    fn();
    return true;
  }
  uint64_t generation() const override { return gen; }

 private:
  std::map<std::string, Value>* find(std::string_view alias) {
    auto it = areas.find(alias.empty() ? current : std::string(alias));
    return it == areas.end() ? nullptr : &it->second;
  }
};

class NamesTest : public EvalFixture {
 protected:
  FakeTables tables;
};

TEST_F(NamesTest, UnknownNamesRaise) {
  const Row rows[] = {
      {"var-1", "", "nope", "E Variable does not exist: NOPE"},
      {"var-2", "", "M->nope", "E Variable does not exist: NOPE"},
      {"var-3", "", "FIELD->cant", "E Variable does not exist: CANT"},  // no tables at all
      {"var-4", "", "TRAN->cant", "E Alias does not exist: TRAN"},
      {"var-5", "", "nofunc(1)", "E Undefined function: NOFUNC"},
  };
  check_rows(rows);
}

TEST_F(NamesTest, FieldsComeBeforeMemvars) {
  rt.set_fields(&tables);
  rt.make_public("CANT");
  *rt.var("CANT") = Value::num(99);
  const Row rows[] = {
      {"fld-1", "", "cant", "5"},
      {"fld-2", "", "M->cant", "99"},
      {"fld-3", "", "MEMVAR->cant", "99"},
      {"fld-4", "", "FIELD->cant", "5"},
      {"fld-5", "", "_FIELD->cant", "5"},
      {"fld-6", "", "TRAN->cant", "5"},
      {"fld-7", "", "stoc->cant", "7"},
      {"fld-8", "", "STOC->(cant * 2)", "14"},
      {"fld-9", "", "STOC->(cant), cant", "5"},  // the current area comes back
      {"fld-10", "", "(\"STOC\")->cant", "7"},
      {"fld-11", "cal := 'stoc'", "(cal)->cant", "7"},
      {"fld-12", "cal := 'STOC'", "&cal->cant", "7"},
      {"fld-13", "cal := 'STOC'", "(cal)->(cant + 1)", "8"},
      {"fld-14", "", "NOPE->cant", "E Alias does not exist: NOPE"},
      {"fld-15", "", "TRAN->nope", "E Variable does not exist: NOPE"},
      {"fld-16", "", "STOC->(nope)", "E Variable does not exist: NOPE"},
      {"fld-17", "", "cant := 8, TRAN->cant", "8"},
      {"fld-18", "", "STOC->cant := 1, STOC->cant", "1"},
      {"fld-19", "", "M->cant := 3, M->cant + cant", "11"},
      {"fld-20", "", "name", "bolt"},
      {"fld-21", "", "newv := 1, M->newv", "1"},
      {"fld-22", "", "STOC->(newv)", "1"},
  };
  check_rows(rows);
  EXPECT_EQ(tables.areas["TRAN"]["CANT"].n(), 8);
  EXPECT_EQ(tables.current, "TRAN");
}

TEST_F(NamesTest, ANameThatWasNoFieldIsLookedUpAgainAfterTheTablesChange) {
  rt.set_fields(&tables);
  rt.exec("qty := 1");
  CompiledPtr code = rt.compile("qty");
  EXPECT_EQ(rt.run(*code).n(), 1);
  tables.areas["TRAN"]["QTY"] = Value::num(50);
  tables.gen++;  // a table was opened
  EXPECT_EQ(rt.run(*code).n(), 50);
}

TEST_F(NamesTest, StatementModeAssignsAtTheTopOnly) {
  EXPECT_EQ(show("sx = 5", true), "         5");
  EXPECT_EQ(show("sx = 6"), ".F.");  // an expression compares
  EXPECT_EQ(show("sx"), "         5");
  EXPECT_EQ(show("sa = 1, sb = 2", true), "         2");
  EXPECT_EQ(show("sa + sb"), "         3");
  EXPECT_EQ(show("(sx = 7)", true), ".F.");
  EXPECT_EQ(show("sx == 7", true), ".F.");
  EXPECT_EQ(show("1 = 1", true), ".T.");
  EXPECT_EQ(show("a := {1}", true), "{ Array of 1 }");
  EXPECT_EQ(show("a[1] = 4", true), "         4");
  EXPECT_EQ(show("sy = sx = 5", true), ".T.");  // only the leftmost "=" assigns
}

// An assignment whose value is not used again hands its text to the
// variable; no variable may end up sharing or losing another's text.
TEST_F(NamesTest, AssignedTextsStayEachVariablesOwn) {
  rt.set_fields(&tables);
  const Row rows[] = {
      {"own-1", "tx := 'abc', ty := tx, tx := tx + 'd'", "ty + '/' + tx", "abc/abcd"},
      {"own-2", "tz := ty := 'q' + REPLICATE('w', 30)", "LEN(tz) + LEN(ty)", "62"},
      {"own-3", "tw := REPLICATE('e', 40), tw := LEFT(tw, 2)", "tw + tz", "eeq" "wwwwwwwwwwwwwwwwwwwwwwwwwwwwww"},
      {"own-4", "tk := 'k', ta := {}",
       "(AEVAL(ARRAY(4), {|x, i| tk := tk + REPLICATE(STR(i, 1), 20)}), AEVAL(ARRAY(2), "
       "{|x, i| AADD(ta, tk)}), LEN(ta[1]) + LEN(tk) + IIF(ta[2] == tk, 1, 0))",
       "163"},
      {"own-5", "name := 'nut' + 'x'", "name + TRAN->name", "nutxnutx"},
      {"own-6", "", "(AEVAL(ARRAY(2), {|x, i| name := 'n' + STR(i, 1)}), name)", "n2"},
  };
  check_rows(rows);
}

TEST_F(NamesTest, AssignmentMakesAPrivateOfTheCurrentScope) {
  {
    Runtime::PrivateScope scope(rt);
    rt.exec("made := 1");
    EXPECT_FALSE(rt.is_public("MADE"));
    EXPECT_EQ(show("made"), "         1");
  }
  EXPECT_EQ(show("made"), "E Variable does not exist: MADE");
}

TEST_F(NamesTest, PrivatesAreSeenByWhatTheirCreatorCalls) {
  rt.make_public("P");
  *rt.var("P") = Value::num(1);
  const Row rows[] = {
      {"dyn-1", "b := {|| p * 2}", "T_WITHPRIV('P', 7, b)", "14"},
      {"dyn-2", "", "p", "1"},  // the PUBLIC again once the private is gone
      {"dyn-3", "", "T_WITHPRIV('Q', 3, {|| q + p})", "4"},
      {"dyn-4", "", "q", "E Variable does not exist: Q"},
      {"dyn-5", "", "T_WITHPRIV('Z', 0, {|| inner := 3}), inner", "E Variable does not exist: INNER"},
      {"dyn-6", "", "T_WITHPRIV('Z', 0, {|| z := 9, z}), p", "1"},
      {"dyn-7", "", "T_WITHPRIV('P', 2, {|| T_WITHPRIV('P', 3, {|| p}) + p})", "5"},
  };
  check_rows(rows);
}

TEST_F(NamesTest, ByReference) {
  const Row rows[] = {
      {"ref-1", "v := 1", "T_SETREF(@v, 9), v", "9"},
      {"ref-2", "v := 1", "T_SETREF(v, 9)", ".F."},
      {"ref-3", "v := 1", "T_SETREF(v, 9), v", "1"},
      {"ref-4", "v := 1", "T_SETREF(@M->v, 3), v", "3"},
      {"ref-5", "v := 1", "EVAL({|p| p := 5}, @v), v", "5"},
      {"ref-6", "v := 1", "EVAL({|p| p := 5}, v), v", "1"},
      {"ref-7", "", "EVAL({|p| T_SETREF(@p, 8), p}, 1)", "8"},
      {"ref-8", "", "EVAL({|p| EVAL({|| T_SETREF(@p, 6)}), p}, 1)", "6"},
      {"ref-9", "v := 1", "EVAL({|p| T_SETREF(@p, 4)}, @v), v", "4"},
      {"ref-10", "v := 1", "EVAL({|p| p++}, @v), v", "2"},
      // A name no variable has is made, as assigning it would.
      {"ref-11", "", "T_SETREF(@undefinedv, 1), undefinedv", "1"},
      {"ref-11-nil", "", "T_PCOUNT(@undefinedw), undefinedw", "NIL"},
  };
  check_rows(rows);
}

TEST_F(NamesTest, CodeBlocks) {
  const Row rows[] = {
      {"blk-1", "", "EVAL({|a, b| a + b}, 3, 4)", "7"},
      {"blk-2", "", "EVAL({|a, b| b}, 3)", "NIL"},
      {"blk-3", "", "EVAL({|| 1, 2, 3})", "3"},
      {"blk-4", "", "EVAL({||})", "NIL"},
      {"blk-5", "x := 'outer'", "EVAL({|x| x}, 'inner') + x", "innerouter"},
      {"blk-6", "a := {{|| 5}}", "EVAL(a[1])", "5"},
      {"blk-7", "mk := {|n| {|| n := n + 1}}", "c1 := EVAL(mk, 10), c2 := EVAL(mk, 100), EVAL(c1), EVAL(c1)", "12"},
      {"blk-8", "", "EVAL(c2)", "101"},
      {"blk-9", "", "EVAL(EVAL({|x| {|y| {|| x * y}}}, 6), 7)", "{|| ... }"},
      {"blk-10", "", "EVAL(EVAL(EVAL({|x| {|y| {|| x * y}}}, 6), 7))", "42"},
      {"blk-11", "", "EVAL({|x| EVAL({|y| EVAL({|z| x + y + z}, 3)}, 2)}, 1)", "6"},
      {"blk-12", "", "EVAL(5)", "E No exported method: EVAL"},
      {"blk-13", "", "EVAL({|a, b, c| T_PCOUNT(a, b, c)}, 1)", "3"},
  };
  check_rows(rows);
}

TEST_F(NamesTest, BlocksKeepTheirTextAndRunFromCpp) {
  Value b = rt.eval("{|x| x + 1}");
  ASSERT_TRUE(b.is_block());
  EXPECT_EQ(b.block()->text(), "{|x| x + 1}");
  Value inner = rt.eval("EVAL({|| {|y| y * 2}})");
  ASSERT_TRUE(inner.is_block());
  EXPECT_EQ(inner.block()->text(), "{|y| y * 2}");
  Value arg = Value::num(20);
  EXPECT_EQ(rt.call(inner, std::span<Value>(&arg, 1)).n(), 40);
}

TEST_F(NamesTest, BlocksRunInAFrameNamedAfterTheirMaker) {
  Value b;
  {
    Runtime::FrameGuard f(rt, "MAKER");
    b = rt.eval("{|| T_PROCNAME(1)}");
    EXPECT_EQ(show("T_PROCNAME(0)"), "T_PROCNAME");
    EXPECT_EQ(show("T_PROCNAME(1)"), "MAKER");
  }
  Runtime::FrameGuard f(rt, "OTHER");
  EXPECT_EQ(display(rt.call(b, {}), rt.settings()), "(b)MAKER");
  EXPECT_EQ(rt.frames().size(), 1u);
}

TEST_F(NamesTest, Macros) {
  const Row rows[] = {
      {"mac-1", "nm := 'FOO', foo := 42", "&nm", "42"},
      {"mac-2", "", "&nm.", "42"},
      {"mac-3", "fil_foo := 7", "FIL_&nm", "7"},
      {"mac-4", "foox := 3", "&nm.X", "3"},
      {"mac-5", "", "&('1' + '+2')", "3"},
      {"mac-6", "", "&nm + 1", "43"},
      {"mac-7", "m := 'x1'", "&m := 99, x1", "99"},
      {"mac-8", "", "&m += 1, x1", "100"},
      {"mac-9", "mm := 'M->x1'", "&mm := 5, x1", "5"},
      {"mac-10", "n5 := 5", "&n5", "E Argument error: &"},
      {"mac-11", "bad := '1 +'", "&bad", "E Syntax error: 1 +"},
      {"mac-12", "", "EVAL({|p| &('p')}, 1)", "E Variable does not exist: P"},
      {"mac-13", "", "EVAL({|p| &p}, '2*3')", "6"},
      {"mac-14", "", "&('{|x| x * 3}'):classname", "E No exported method: CLASSNAME"},
      {"mac-15", "", "EVAL(&('{|x| x * 3}'), 5)", "15"},
      {"mac-16", "e2 := '1+1'", "&e2 := 3", "E Syntax error: 1+1"},
  };
  check_rows(rows);
}

}  // namespace
}  // namespace xb::testing
