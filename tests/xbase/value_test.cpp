#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/xbase/runtime.h"
#include "platform/xbase/value.h"

namespace xb {
namespace {

// Every pair of kinds through copy, move and both assignments: the target
// ends up equal to the source, and a copy shares arrays but not strings.
TEST(ValueTest, CopiesMovesAndAssignmentsAcrossKinds) {
  auto samples = [] {
    return std::vector<Value>{
        Value(), Value(true), Value::num(12.5, 8, 2), Value(Date::from_ymd(2026, 1, 1)),
        Value("short"), Value(std::string(100, 'x')), Value::array(3), Value::hash(),
        Value(std::make_shared<Value>(Value("cell"))),
    };
  };
  auto same = [](const Value& a, const Value& b) {
    if (a.type() != b.type()) return false;
    switch (a.type()) {
      case Type::Nil: return true;
      case Type::Logical: return a.logical() == b.logical();
      case Type::Number: return a.n() == b.n() && a.number().width == b.number().width;
      case Type::Date: return a.date() == b.date();
      case Type::String: return a.str() == b.str();
      case Type::Array: return a.array_ptr() == b.array_ptr();
      case Type::Hash: return a.hash_ptr() == b.hash_ptr();
      case Type::Ref: return a.ref() == b.ref();
      default: return false;
    }
  };
  std::vector<Value> from = samples();
  for (size_t i = 0; i < from.size(); ++i) {
    for (size_t j = 0; j < from.size(); ++j) {
      std::vector<Value> to = samples();
      Value copy_assigned = to[j];
      copy_assigned = from[i];
      EXPECT_TRUE(same(copy_assigned, from[i])) << i << " over " << j;
      Value source = from[i];
      Value move_assigned = to[j];
      move_assigned = std::move(source);
      EXPECT_TRUE(same(move_assigned, from[i])) << i << " over " << j;
    }
    Value copied(from[i]);
    Value moved(std::move(copied));
    EXPECT_TRUE(same(moved, from[i])) << i;
  }
  Value s("text");
  Value t = s;
  t.str() += "!";
  EXPECT_EQ(s.str(), "text");  // strings are values
  Value a = Value::array(1);
  Value b = a;
  b.arr()[0] = Value(true);
  EXPECT_TRUE(a.arr()[0].is_logical());  // arrays are shared
}

// Assigning a value from inside the one being overwritten, or a value to
// itself, keeps it intact; a wrong accessor throws instead of reading.
TEST(ValueTest, AssignmentFromInsideItselfAndWrongAccess) {
  const std::string long_text = "a text longer than any inline buffer a string keeps";
  Value v = Value::array(1);
  v.arr()[0] = Value(long_text);
  v = v.arr()[0];
  ASSERT_TRUE(v.is_string());
  EXPECT_EQ(v.str(), long_text);
  Value w = Value::array(1);
  w.arr()[0] = Value::array(2);
  w = std::move(w.arr()[0]);
  ASSERT_TRUE(w.is_array());
  EXPECT_EQ(w.arr().size(), 2u);
  Value& same = w;
  w = same;
  EXPECT_EQ(w.arr().size(), 2u);
  Value n = Value::num(1);
  EXPECT_THROW((void)n.str(), std::exception);
  EXPECT_THROW((void)Value("x").n(), std::exception);
  EXPECT_THROW((void)Value().arr(), std::exception);
}

TEST(DateTest, RoundTripsThroughYmdAndDtos) {
  struct Case {
    int y, m, d;
    const char* dtos;
    int dow;
  } cases[] = {
      {2000, 1, 1, "20000101", 7},  {1999, 12, 31, "19991231", 6},
      {2024, 2, 29, "20240229", 5}, {1950, 1, 1, "19500101", 1},
      {9999, 12, 31, "99991231", 6},
  };
  for (const auto& c : cases) {
    Date d = Date::from_ymd(c.y, c.m, c.d);
    ASSERT_FALSE(d.empty()) << c.dtos;
    EXPECT_EQ(d.dtos(), c.dtos);
    EXPECT_EQ(Date::from_dtos(c.dtos), d);
    EXPECT_EQ(d.dow(), c.dow) << c.dtos;
    int y, m, dd;
    d.to_ymd(y, m, dd);
    EXPECT_EQ(y * 10000 + m * 100 + dd, c.y * 10000 + c.m * 100 + c.d);
  }
}

// Every day from before year 0 to past 9999 follows the day before it, and
// each real date reads back to its own day number: the years 0..9999 take
// a faster conversion than the days around them.
TEST(DateTest, EveryDayFollowsTheDayBeforeAcrossTheYears) {
  const int32_t first = Date::from_ymd(1, 1, 1).jd - 800, last = Date::from_ymd(9999, 12, 31).jd + 800;
  int py, pm, pd;
  Date{first}.to_ymd(py, pm, pd);
  for (int32_t jd = first + 1; jd <= last; ++jd) {
    int y, m, d;
    Date{jd}.to_ymd(y, m, d);
    bool next_day = y == py && m == pm && d == pd + 1;
    bool next_month = y == py && m == pm + 1 && d == 1;
    bool next_year = y == py + 1 && m == 1 && d == 1 && pm == 12 && pd == 31;
    ASSERT_TRUE(next_day || next_month || next_year) << jd << ": " << y << "-" << m << "-" << d;
    if (y >= 1 && y <= 9999) {
      ASSERT_EQ(Date::from_ymd(y, m, d).jd, jd) << y << "-" << m << "-" << d;
    }
    py = y, pm = m, pd = d;
  }
  int y, m, d;
  Date{Date::from_ymd(1, 1, 1).jd - 366}.to_ymd(y, m, d);
  EXPECT_EQ(y * 10000 + m * 100 + d, 101);  // year 0 was a leap year
  EXPECT_EQ(Date{Date::from_ymd(1, 1, 1).jd - 1}.dtos(), "00001231");
}

TEST(DateTest, InvalidGivesEmpty) {
  EXPECT_TRUE(Date::from_ymd(2023, 2, 29).empty());
  EXPECT_TRUE(Date::from_ymd(2023, 13, 1).empty());
  EXPECT_TRUE(Date::from_dtos("2023AB01").empty());
  EXPECT_EQ(Date{}.dtos(), "        ");
}

TEST(HashTest, KeepsInsertionOrderAcrossDelete) {
  Hash h;
  h.set(Value("b"), Value::num(1));
  h.set(Value("a"), Value::num(2));
  h.set(Value::num(3), Value("three"));
  EXPECT_TRUE(h.del(Value("b")));
  ASSERT_EQ(h.size(), 2u);
  EXPECT_EQ(h.keys()[0].str(), "a");
  EXPECT_EQ(h.values()[1].str(), "three");
  EXPECT_FALSE(h.has(Value("A")));  // keys are case-sensitive
}

TEST(RuntimeVarsTest, PrivatesShadowPublicsAndEndWithTheirScope) {
  Runtime rt;
  rt.make_public("X");
  rt.assign("x", Value::num(1));
  {
    Runtime::PrivateScope scope(rt);
    rt.make_private("X", Value("inner"));
    EXPECT_EQ(rt.var("x")->str(), "inner");
    EXPECT_FALSE(rt.is_public("X"));
  }
  EXPECT_EQ(rt.var("X")->n(), 1);
  EXPECT_TRUE(rt.is_public("X"));
}

}  // namespace
}  // namespace xb
