#include <gtest/gtest.h>

#include <random>

#include "framework/data/submemo.h"
#include "tests/framework/test_support.h"

namespace vd {
namespace {

using test::S;
using test::show;
using xb::Value;

std::string line(std::string name, int start) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%5d", start);
  name.resize(8, ' ');
  return name + buf + "    0\r\n";
}

TEST(Submemo, WritesTheExactLayout) {
  std::string memo;
  ASSERT_TRUE(H_PUTSUBMEMO(memo, "A", "abc"));
  EXPECT_EQ(memo, "HSUBMEMO\r\n" + line("A", 31) + "abc");
  ASSERT_TRUE(H_PUTSUBMEMO(memo, "PARAM", "xy"));
  EXPECT_EQ(memo, "HSUBMEMO\r\n" + line("A", 51) + line("PARAM", 54) + "abcxy");
  EXPECT_EQ(H_GETSUBMEMO(memo, "A"), "abc");
  EXPECT_EQ(H_GETSUBMEMO(memo, "PARAM"), "xy");
  EXPECT_EQ(H_GETSUBMEMO(memo, "B"), "");
  EXPECT_EQ(H_GETSUBMEMO("", "A"), "");
}

TEST(Submemo, ReplacingAndRemovingMoveTheStarts) {
  std::string memo;
  H_PUTSUBMEMO(memo, "A", "abc");
  H_PUTSUBMEMO(memo, "B", "xy");
  H_PUTSUBMEMO(memo, "C", "z");
  ASSERT_TRUE(H_PUTSUBMEMO(memo, "A", "abcdef"));
  EXPECT_EQ(memo, "HSUBMEMO\r\n" + line("A", 71) + line("B", 77) + line("C", 79) + "abcdefxyz");
  ASSERT_TRUE(H_PUTSUBMEMO(memo, "B", ""));
  EXPECT_EQ(memo, "HSUBMEMO\r\n" + line("A", 51) + line("C", 57) + "abcdefz");
  std::string before = memo;
  EXPECT_TRUE(H_PUTSUBMEMO(memo, "MISSING", ""));
  EXPECT_EQ(memo, before);
  H_PUTSUBMEMO(memo, "A", "");
  H_PUTSUBMEMO(memo, "C", "");
  EXPECT_EQ(memo, "");
}

TEST(Submemo, NamesArePaddedOrCutAndCaseSensitive) {
  std::string memo;
  H_PUTSUBMEMO(memo, "VALIDARE_LUNG", "v");
  EXPECT_EQ(H_GETSUBMEMO(memo, "VALIDARE"), "v");
  EXPECT_EQ(H_GETSUBMEMO(memo, "VALIDARE   "), "v");
  EXPECT_EQ(H_GETSUBMEMO(memo, "validare"), "");
}

TEST(Submemo, TextsRoundTripByteExact) {
  std::string binary;
  for (int c = 0; c < 256; ++c) binary += static_cast<char>(c);
  std::vector<std::pair<std::string, std::string>> parts = {
      {"BIN", binary}, {"LINES", "a\r\nb\n\rc\x1A"}, {"HSUBMEMO", "HSUBMEMO\r\n"}, {"X", " "}};
  std::string memo;
  for (auto& [name, text] : parts) ASSERT_TRUE(H_PUTSUBMEMO(memo, name, text));
  for (auto& [name, text] : parts) EXPECT_EQ(H_GETSUBMEMO(memo, name), text) << name;
  std::string copy = memo;  // rewriting a part with itself changes nothing
  ASSERT_TRUE(H_PUTSUBMEMO(copy, "LINES", "a\r\nb\n\rc\x1A"));
  EXPECT_EQ(copy, memo);
}

TEST(Submemo, OldSinglePartForm) {
  std::string old = "PgDescr:Facturi interne\r\n";
  old.resize(40, ' ');
  EXPECT_EQ(H_GETSUBMEMO(old, "PgDescr:"), "Facturi interne");
  EXPECT_EQ(H_GETSUBMEMO(old, "MACHETA"), "");
  ASSERT_TRUE(H_PUTSUBMEMO(old, "MACHETA", "m"));
  EXPECT_EQ(old, "HSUBMEMO\r\n" + line("PgDescr:", 51) + line("MACHETA", 66) + "Facturi internem");
  std::string not_old = "PgDescr:short";
  EXPECT_EQ(test::end_message([&] { H_GETSUBMEMO(not_old, "PgDescr:"); }), "Submemo distrus");
}

TEST(Submemo, SizeLimit) {
  std::string memo;
  std::string big(kSubmemoMax - 30, 'x');
  ASSERT_TRUE(H_PUTSUBMEMO(memo, "A", big));
  EXPECT_EQ(memo.size(), kSubmemoMax);
  std::string before = memo;
  EXPECT_FALSE(H_PUTSUBMEMO(memo, "A", big + "y"));
  EXPECT_FALSE(H_PUTSUBMEMO(memo, "B", "y"));
  EXPECT_EQ(memo, before);
  memo.clear();  // the second part's start would not fit in five digits
  ASSERT_TRUE(H_PUTSUBMEMO(memo, "A", std::string(kSubmemoMax - 50, 'x')));
  EXPECT_FALSE(H_PUTSUBMEMO(memo, "B", "y"));
}

TEST(Submemo, DamagedMemosEndTheProgram) {
  std::string good;
  H_PUTSUBMEMO(good, "A", "abc");
  H_PUTSUBMEMO(good, "B", "de");
  auto damaged = [&](size_t at, std::string_view with) {
    std::string m = good;
    m.replace(at, with.size(), with);
    return m;
  };
  std::vector<std::string> bad = {
      "XSUBMEMO\r\n",                // not a sub-memo
      "HSUBMEMO\r\nA      ",        // truncated index
      damaged(18, "   3x"),         // start not a number
      damaged(18, "   71"),         // first start beyond the index
      damaged(38, "   99"),         // start past the end
      damaged(38, "   50"),         // start inside the index
      damaged(28, "\n\r"),          // index line without CR LF
      damaged(43, "    1"),         // check field of B
      good.substr(0, 52),           // text cut before B's start
  };
  for (const std::string& m : bad)
    EXPECT_EQ(test::end_message([&] { H_GETSUBMEMO(m, "B"); }), "Submemo distrus") << show(S(m));
  std::string checked = damaged(43, "    1");
  EXPECT_EQ(H_GETSUBMEMO(checked, "A"), "abc");  // only the part read is checked
  ASSERT_TRUE(H_PUTSUBMEMO(checked, "A", "z"));   // and a rewrite keeps the field
  EXPECT_EQ(checked.substr(43, 5), "    1");
}

TEST(Submemo, RandomDamageNeverCrashes) {
  std::string good;
  H_PUTSUBMEMO(good, "A", "abc");
  H_PUTSUBMEMO(good, "BB", "defgh");
  std::mt19937 rng(7);
  for (int i = 0; i < 3000; ++i) {
    std::string m = good;
    for (int k = 0; k < 1 + i % 3; ++k) m[rng() % m.size()] = "0123456789 \r\nAx"[rng() % 15];
    if (i % 5 == 0) m.resize(rng() % m.size());
    std::string part = i % 2 ? "A" : "BB";
    test::end_message([&] { (void)H_GETSUBMEMO(m, part); });
    test::end_message([&] { H_PUTSUBMEMO(m, part, "new"); });
  }
}

TEST(Submemo, ScriptFunctions) {
  test::ScriptEnv env;
  xb::Ref memo;
  Value cell = env.ref(memo, Value());
  EXPECT_EQ(show(env.call("H_PUTSUBMEMO", {cell, S("PARAM"), S("[CALENDAR]")})), ".T.");
  EXPECT_EQ(show(env.call("H_GETSUBMEMO", {*memo, S("PARAM")})), "\"[CALENDAR]\"");
  EXPECT_EQ(show(env.call("H_GETSUBMEMO", {Value(), S("PARAM")})), "\"\"");
  EXPECT_EQ(show(env.call("H_PUTSUBMEMO", {cell, S("PARAM")})), ".T.");
  EXPECT_EQ(show(*memo), "\"\"");
}

}  // namespace
}  // namespace vd
