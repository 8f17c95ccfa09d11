#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/xbase/format.h"
#include "platform/xbase/runtime.h"
#include "platform/xbase/stdlib.h"

namespace xb {
namespace {

Value N(double v, int dec = 0) { return Value::num(v, dec); }

Value A(std::vector<Value> items) { return Value::array(Array(std::move(items))); }

// A block written in C++: stands for {|x, y| ...} in these tests.
class NativeBlock : public Block {
 public:
  explicit NativeBlock(std::function<Value(std::span<Value>)> f) : f_(std::move(f)) {}
  Value call(Runtime&, std::span<Value> args) override { return f_(args); }

 private:
  std::function<Value(std::span<Value>)> f_;
};

Value B(std::function<Value(std::span<Value>)> f) {
  return Value(BlockPtr(std::make_shared<NativeBlock>(std::move(f))));
}

// The array as "{1, "a", NIL}" so that a failing row shows its contents.
std::string text(const Value& v, const Settings& s) {
  if (!v.is_array()) {
    std::string d = display(v, s);
    d = d.substr(std::min(d.find_first_not_of(' '), d.size()));
    return v.is_string() ? "\"" + d + "\"" : d;
  }
  std::string out = "{";
  for (size_t i = 0; i < v.arr().size(); ++i) out += (i ? ", " : "") + text(v.arr()[i], s);
  return out + "}";
}

class ArraysTest : public ::testing::Test {
 protected:
  ArraysTest() {
    if (!rt.registry().find("ASCAN")) register_stdlib(rt.registry());
  }
  Value call(const char* fn, std::vector<Value> args) {
    return rt.call(std::string_view(fn), args);
  }
  std::string text(const Value& v) { return xb::text(v, rt.settings()); }
  int raised(const char* fn, std::vector<Value> args) {
    try {
      call(fn, std::move(args));
    } catch (const ScriptError& e) {
      EXPECT_EQ(e.error.operation, fn);
      return e.error.gencode;
    }
    return 0;
  }
  Runtime rt;
};

TEST_F(ArraysTest, ReshapingKeepsLengthsAsXbaseDoes) {
  struct Row {
    const char* fn;
    std::vector<Value> rest;  // the arguments after the array {1, 2, 3}
    const char* expect;       // the array afterwards
  } rows[] = {
      {"ADEL", {N(2)}, "{1, 3, NIL}"},
      {"ADEL", {N(3)}, "{1, 2, NIL}"},
      {"ADEL", {N(4)}, "{1, 2, 3}"},
      {"ADEL", {N(0)}, "{1, 2, 3}"},
      {"AINS", {N(1)}, "{NIL, 1, 2}"},
      {"AINS", {N(3)}, "{1, 2, NIL}"},
      {"AINS", {N(9)}, "{1, 2, 3}"},
      {"ASIZE", {N(5)}, "{1, 2, 3, NIL, NIL}"},
      {"ASIZE", {N(1)}, "{1}"},
      {"ASIZE", {N(-1)}, "{}"},
      {"AADD", {Value("x")}, "{1, 2, 3, \"x\"}"},
      {"AFILL", {N(0)}, "{0, 0, 0}"},
      {"AFILL", {N(0), N(2)}, "{1, 0, 0}"},
      {"AFILL", {N(0), N(2), N(1)}, "{1, 0, 3}"},
      {"AFILL", {N(0), N(7)}, "{1, 2, 3}"},
      {"AFILL", {N(0), N(-5), N(1)}, "{0, 2, 3}"},
      {"ASORT", {N(1), N(2), B([](auto a) { return Value(a[0].n() > a[1].n()); })},
       "{2, 1, 3}"},
  };
  for (auto& r : rows) {
    Value arr = A({N(1), N(2), N(3)});
    std::vector<Value> args{arr};
    args.insert(args.end(), r.rest.begin(), r.rest.end());
    call(r.fn, args);
    EXPECT_EQ(text(arr), r.expect) << r.fn << " " << text(A(r.rest));
  }
}

TEST_F(ArraysTest, ArrayBuildsEveryDimension) {
  Value a = call("ARRAY", {N(2), N(3)});
  ASSERT_EQ(a.arr().size(), 2u);
  EXPECT_EQ(text(a), "{{NIL, NIL, NIL}, {NIL, NIL, NIL}}");
  EXPECT_NE(a.arr()[0].array_ptr(), a.arr()[1].array_ptr());  // rows are distinct arrays
  EXPECT_EQ(text(call("ARRAY", {N(0)})), "{}");
  EXPECT_EQ(raised("ARRAY", {N(-1)}), EG_BOUND);
  EXPECT_EQ(raised("ARRAY", {N(1e12)}), EG_BOUND);
  EXPECT_EQ(raised("ARRAY", {N(100000), N(100000)}), EG_BOUND);
  EXPECT_TRUE(call("ARRAY", {Value("3")}).is_nil());  // not a size: NIL, no error
  EXPECT_EQ(raised("ASIZE", {A({}), N(1e15)}), EG_BOUND);
}

TEST_F(ArraysTest, AscanComparesAsTheEqualsOperator) {
  Value arr = A({N(1), Value("ABC"), Value("AB"), Value("AB  "), Value(Date::from_ymd(2024, 1, 2)),
                 Value(true), Value()});
  struct Row {
    bool exact;
    std::vector<Value> rest;  // search value, start, count
    int expect;
  } rows[] = {
      {false, {Value("AB")}, 2},  // "ABC" = "AB" with EXACT off
      {true, {Value("AB")}, 3},
      {true, {Value("AB ")}, 3},  // trailing blanks do not count with EXACT on
      {false, {Value("AB ")}, 4},
      {false, {Value("")}, 2},
      {false, {Value("abc")}, 0},  // case matters
      {false, {N(1)}, 1},
      {false, {Value("1")}, 0},  // no match across types, and no error
      {false, {Value(Date::from_ymd(2024, 1, 2))}, 5},
      {false, {Value(true)}, 6},
      {false, {Value()}, 7},
      {false, {Value("AB"), N(3)}, 3},
      {false, {Value("AB"), N(3), N(0)}, 0},
      {false, {Value("AB"), N(4), N(1)}, 4},
      {false, {Value("AB"), N(99)}, 0},
      {false, {B([](auto a) { return Value(a[0].is_logical()); })}, 6},
      {false, {B([](auto a) { return Value(a[1].n() == 3); })}, 3},  // gets the position too
      {false, {B([](auto) { return N(1); })}, 0},                      // only .T. is a match
  };
  for (auto& r : rows) {
    rt.settings().exact = r.exact;
    std::vector<Value> args{arr};
    args.insert(args.end(), r.rest.begin(), r.rest.end());
    EXPECT_EQ(call("ASCAN", args).n(), r.expect) << text(A(r.rest)) << " exact " << r.exact;
  }
}

TEST_F(ArraysTest, AevalPassesElementAndPosition) {
  Value arr = A({Value("a"), Value("b"), Value("c"), Value("d")});
  std::string seen;
  Value block = B([&](auto a) {
    seen += a[0].str() + std::to_string(static_cast<int>(a[1].n()));
    return Value();
  });
  EXPECT_EQ(call("AEVAL", {arr, block}).array_ptr(), arr.array_ptr());
  EXPECT_EQ(seen, "a1b2c3d4");
  seen.clear();
  call("AEVAL", {arr, block, N(2), N(2)});
  EXPECT_EQ(seen, "b2c3");
  EXPECT_EQ(raised("AEVAL", {arr, Value("x")}), EG_ARG);
}

TEST_F(ArraysTest, AevalSurvivesABlockThatShrinksTheArray) {
  Value arr = A({N(1), N(2), N(3), N(4)});
  int calls = 0;
  call("AEVAL", {arr, B([&](auto) {
                   arr.arr().clear();
                   ++calls;
                   return Value();
                 })});
  EXPECT_EQ(calls, 1);
}

TEST_F(ArraysTest, AsortDefaultOrder) {
  struct Row {
    Value arr;
    const char* expect;
  } rows[] = {
      {A({N(3), N(-1), N(2.5, 1), N(0)}), "{-1, 0, 2.5, 3}"},
      {A({Value("b"), Value("B"), Value("a "), Value("a"), Value("")}),
       "{\"\", \"B\", \"a \", \"a\", \"b\"}"},
      {A({Value(true), Value(false)}), "{.F., .T.}"},
      {A({Value(Date::from_ymd(2024, 5, 1)), Value(Date::from_ymd(2023, 5, 1))}),
       "{01/05/2023, 01/05/2024}"},
      {A({Value("x"), N(2), Value(), N(1)}), "{NIL, 1, 2, \"x\"}"},
      {A({}), "{}"},
  };
  for (auto& r : rows) {
    call("ASORT", {r.arr});
    EXPECT_EQ(text(r.arr), r.expect);
  }
}

TEST_F(ArraysTest, AsortWithBlockIsStable) {
  // Sort {name, qty} pairs by qty only: equal quantities keep their order.
  Value arr = A({A({Value("a"), N(2)}), A({Value("b"), N(1)}), A({Value("c"), N(2)}),
                 A({Value("d"), N(1)}), A({Value("e"), N(0)})});
  call("ASORT", {arr, Value(), Value(), B([](auto a) {
                   return Value(a[0].arr()[1].n() < a[1].arr()[1].n());
                 })});
  std::string order;
  for (auto& e : arr.arr()) order += e.arr()[0].str();
  EXPECT_EQ(order, "ebdac");
}

TEST_F(ArraysTest, AsortSurvivesMisbehavingBlocks) {
  std::vector<Value> items;
  for (int i = 0; i < 50; ++i) items.push_back(N((i * 37) % 50));
  Value arr = A(items);
  call("ASORT", {arr, Value(), Value(), B([](auto) { return Value(true); })});
  double sum = 0;
  for (auto& e : arr.arr()) sum += e.n();
  EXPECT_EQ(arr.arr().size(), 50u);
  EXPECT_EQ(sum, 49 * 50 / 2);  // still a permutation
  call("ASORT", {arr, Value(), Value(), B([&](auto) {
                   arr.arr().resize(3);
                   return Value(false);
                 })});
  EXPECT_EQ(arr.arr().size(), 3u);
}

TEST_F(ArraysTest, AcloneIsDeepAndKeepsSharing) {
  Value inner = A({N(1)});
  Value orig = A({inner, inner, Value("s")});
  Value copy = call("ACLONE", {orig});
  copy.arr()[0].arr()[0] = N(9);
  EXPECT_EQ(text(orig), "{{1}, {1}, \"s\"}");
  EXPECT_EQ(text(copy), "{{9}, {9}, \"s\"}");  // both slots still share one sub-array

  Value cyclic = A({N(1)});
  cyclic.arr().push_back(cyclic);
  Value cc = call("ACLONE", {cyclic});
  EXPECT_NE(cc.array_ptr(), cyclic.array_ptr());
  EXPECT_EQ(cc.arr()[1].array_ptr(), cc.array_ptr());
  cyclic.arr().clear();  // break the cycles so nothing leaks
  cc.arr().clear();
}

TEST_F(ArraysTest, AcopyNeverGrowsTheTarget) {
  struct Row {
    std::vector<Value> rest;  // start, count, target position
    const char* expect;
  } rows[] = {
      {{}, "{1, 2, 3}"},
      {{N(2)}, "{2, 3, 4}"},
      {{N(2), N(1)}, "{2, 0, 0}"},
      {{N(1), N(1), N(3)}, "{0, 0, 1}"},
      {{N(1), N(3), N(3)}, "{0, 0, 1}"},
      {{N(1), N(3), N(5)}, "{0, 0, 0}"},
  };
  for (auto& r : rows) {
    Value src = A({N(1), N(2), N(3), N(4)});
    Value dst = A({N(0), N(0), N(0)});
    std::vector<Value> args{src, dst};
    args.insert(args.end(), r.rest.begin(), r.rest.end());
    EXPECT_EQ(call("ACOPY", args).array_ptr(), dst.array_ptr());
    EXPECT_EQ(text(dst), r.expect) << text(A(r.rest));
  }
}

TEST_F(ArraysTest, AtailAndArgumentErrors) {
  EXPECT_EQ(call("ATAIL", {A({N(1), N(2)})}).n(), 2);
  EXPECT_TRUE(call("ATAIL", {A({})}).is_nil());
  for (const char* fn : {"AADD", "ASIZE", "AEVAL", "AFILL"})
    EXPECT_EQ(raised(fn, {Value("not an array"), N(1)}), EG_ARG) << fn;
  // These answer a neutral value instead, as xBase runtimes do.
  for (const char* fn : {"ASORT", "ADEL", "AINS", "ACLONE", "ACOPY", "ATAIL"})
    EXPECT_TRUE(call(fn, {Value("not an array"), N(1)}).is_nil()) << fn;
  EXPECT_EQ(call("ASCAN", {Value("not an array"), N(1)}).n(), 0);
  EXPECT_EQ(raised("ASCAN", {A({}), N(1), Value("1")}), EG_ARG);
}

TEST_F(ArraysTest, HashesKeepOrderAndRaiseOnMissingKeys) {
  Value h = call("HB_HASH", {Value("b"), N(1), Value("a"), N(2), N(3), Value("three")});
  EXPECT_EQ(call("HB_HGET", {h, Value("a")}).n(), 2);
  EXPECT_EQ(call("HB_HGET", {h, N(3)}).str(), "three");
  EXPECT_EQ(raised("HB_HGET", {h, Value("A")}), EG_BOUND);
  EXPECT_EQ(call("HB_HGETDEF", {h, Value("A"), N(7)}).n(), 7);
  call("HB_HSET", {h, Value("c"), Value(true)});
  EXPECT_TRUE(call("HB_HHASKEY", {h, Value("c")}).logical());
  call("HB_HDEL", {h, Value("b")});
  EXPECT_FALSE(call("HB_HHASKEY", {h, Value("b")}).logical());
  EXPECT_EQ(text(call("HB_HKEYS", {h})), "{\"a\", 3, \"c\"}");
  EXPECT_EQ(text(call("HB_HVALUES", {h})), "{2, \"three\", .T.}");
  EXPECT_EQ(call("HB_HASH", {}).hash_ptr()->size(), 0u);

  EXPECT_EQ(raised("HB_HASH", {Value("odd")}), EG_ARG);
  EXPECT_EQ(raised("HB_HASH", {A({}), N(1)}), EG_ARG);
  EXPECT_EQ(raised("HB_HSET", {h, Value(), N(1)}), EG_ARG);
  EXPECT_EQ(raised("HB_HGET", {A({}), N(1)}), EG_ARG);
  EXPECT_EQ(raised("HB_HKEYS", {Value("h")}), EG_ARG);
}

TEST_F(ArraysTest, ThroughTheEvaluator) {
  struct Row {
    const char* text;
    const char* expect;
  } rows[] = {
      {"ATAIL(ASORT({3, 1, 2}))", "3"},
      {"ASORT({3, 1, 2},,, {|x, y| x > y})[1]", "3"},
      {"ASCAN({'ABC', 'AB'}, 'AB')", "1"},
      {"ASCAN({'ABC', 'AB'}, {|c| c == 'AB'})", "2"},
      {"(nSum := 0, AEVAL({1, 2, 3}, {|x| nSum += x}), nSum)", "6"},
      {"ARRAY(2, 2)[2][1]", "NIL"},
      {"ACLONE({{7}})[1][1]", "7"},
      {"HB_HGET(HB_HSET(HB_HASH('a', 1), 'b', 2), 'b')", "2"},
      // A large array (its storage asked for in huge pages) is all NIL.
      {"(a := ARRAY(300000), LEN(a) + ASCAN(a, {|x| x != NIL}) + IIF(ATAIL(a) == NIL, 1, 0))",
       "300001"},
      // AEVAL drops what its block gives, and the block's text slots keep
      // their buffers between calls: every call still builds its own text.
      {"(c := '', AEVAL(ARRAY(40), {|x, i| c += REPLICATE('x', i % 7) + STR(i, 2) + '|'}), "
       "LEN(c) + AT('xxxxx40|', c))",
       "473"},
      {"(b := {|x, i| 'a' + STR(i, 3) + REPLICATE('z', 20 - i)}, AEVAL(ARRAY(20), b), EVAL(b, NIL, 9))",
       "a  9zzzzzzzzzzz"},
      {"(n := 0, AEVAL(ARRAY(3), {|x, i| n += LEN(IIF(i == 2, REPLICATE('y', 300), 'q'))}), n)",
       "302"},
  };
  for (auto& r : rows) {
    std::string got = display(rt.eval(r.text), rt.settings());
    EXPECT_EQ(got.substr(std::min(got.find_first_not_of(' '), got.size())), r.expect) << r.text;
  }
}

}  // namespace
}  // namespace xb
