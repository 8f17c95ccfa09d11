#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/xbase/cp852.h"
#include "platform/xbase/format.h"
#include "platform/xbase/runtime.h"
#include "platform/xbase/stdlib.h"

namespace xb {
namespace {

using namespace std::string_literals;  // "a\0b"s keeps the NUL

Value N(double v, int dec = 0) { return Value::num(v, dec); }
const Value kNil;

// A row: the function, its arguments, and either the expected value or the
// generic code of the error it must raise.
struct Row {
  const char* fn;
  std::vector<Value> args;
  Value expect;
  int error = 0;
};

Row Err(const char* fn, std::vector<Value> args, int gencode = EG_ARG) {
  return Row{fn, std::move(args), Value(), gencode};
}

class StringsTest : public ::testing::Test {
 protected:
  StringsTest() {
    if (!rt.registry().find("SUBSTR")) register_stdlib(rt.registry());
  }

  Value call(const char* fn, std::vector<Value> args) { return rt.call(std::string_view(fn), args); }

  // Results compare by type and by what "?" shows, which for numbers also
  // checks the width and decimals STR() and the display will use.
  void check(const std::vector<Row>& rows) {
    for (const auto& r : rows) {
      SCOPED_TRACE(std::string(r.fn) + " row " + std::to_string(&r - rows.data()));
      if (r.error) {
        expect_error(r);
        continue;
      }
      Value got = call(r.fn, r.args);
      ASSERT_EQ(got.type_letter(), r.expect.type_letter());
      EXPECT_EQ(display(got, rt.settings()), display(r.expect, rt.settings()));
      if (got.is_number()) {
        EXPECT_DOUBLE_EQ(got.n(), r.expect.n());
      }
    }
  }

  void expect_error(const Row& r) {
    try {
      Value got = call(r.fn, r.args);
      ADD_FAILURE() << "no error, got " << display(got, rt.settings());
    } catch (const ScriptError& e) {
      EXPECT_EQ(e.error.gencode, r.error);
      EXPECT_EQ(e.error.subsystem, "BASE");
      EXPECT_EQ(e.error.operation, r.fn);
      EXPECT_EQ(e.error.args.size(), r.args.size());
    }
  }

  Runtime rt;
};

TEST_F(StringsTest, Cutting) {
  check({
      {"SUBSTR", {"abcdef", N(2)}, "bcdef"},
      {"SUBSTR", {"abcdef", N(0), N(1)}, "a"},
      {"SUBSTR", {"abcdef", N(2), N(7)}, "bcdef"},
      {"SUBSTR", {"abcdef", N(2), N(0)}, ""},
      {"SUBSTR", {"abcdef", N(2), N(-1)}, ""},
      {"SUBSTR", {"abcdef", N(-2)}, "ef"},
      {"SUBSTR", {"abcdef", N(-2), N(1)}, "e"},
      {"SUBSTR", {"abcdef", N(-10), N(1)}, "a"},
      {"SUBSTR", {"abcdef", N(10)}, ""},
      {"SUBSTR", {"abcdef", N(2), kNil}, "bcdef"},
      {"SUBSTR", {"abcdef", N(2.9), N(1.9)}, "b"},
      {"SUBSTR", {"abcdef", N(1e30)}, ""},
      {"SUBSTR", {"abcdef", N(2), N(1e30)}, "bcdef"},
      {"SUBSTR", {"ab\0def"s, N(2), N(3)}, "b\0d"s},
      Err("SUBSTR", {N(100), N(0), N(-1)}),
      Err("SUBSTR", {"abcdef", "a"}),
      Err("SUBSTR", {"abcdef", N(1), "a"}),
      Err("SUBSTR", {"abcdef"}),
      {"LEFT", {"abcdef", N(2)}, "ab"},
      {"LEFT", {"abcdef", N(10)}, "abcdef"},
      {"LEFT", {"abcdef", N(-2)}, ""},
      {"LEFT", {"ab\0def"s, N(5)}, "ab\0de"s},
      Err("LEFT", {N(100), N(1)}),
      Err("LEFT", {"abcdef", "A"}),
      {"RIGHT", {"abcdef", N(2)}, "ef"},
      {"RIGHT", {"abcdef", N(10)}, "abcdef"},
      {"RIGHT", {"abcdef", N(0)}, ""},
      {"RIGHT", {N(100), N(-10)}, ""},  // no error for RIGHT
  });
}

TEST_F(StringsTest, TrimmingTakesLineEndsOnlyFromTheFront) {
  check({
      {"ALLTRIM", {"   UA  "}, "UA"},
      {"ALLTRIM", {" \t U\t"}, "U\t"},
      {"ALLTRIM", {"\r\nU\r\n"}, "U\r\n"},
      {"ALLTRIM", {" \0 UA "s}, "\0 UA"s},
      {"ALLTRIM", {"    "}, ""},
      {"ALLTRIM", {""}, ""},
      {"TRIM", {"   UA  "}, "   UA"},
      {"TRIM", {"A\n"}, "A\n"},
      {"RTRIM", {"UA   "}, "UA"},
      {"LTRIM", {" \t UA  "}, "UA  "},
      {"LTRIM", {"\r\nU"}, "U"},
      Err("ALLTRIM", {kNil}),
      Err("TRIM", {N(100)}),
      Err("RTRIM", {kNil}),
      Err("LTRIM", {N(100)}),
  });
}

TEST_F(StringsTest, CaseFollowsCodePage852) {
  // a-breve, a-circumflex, i-circumflex, s-cedilla, t-cedilla and their capitals.
  const std::string lower = "\xC7\x83\x8C\xAD\xEE", upper = "\xC6\xB6\xD7\xB8\xDD";
  check({
      {"UPPER", {"aAzZ{1"}, "AAZZ{1"},
      {"UPPER", {"mere" + lower}, "MERE" + upper},
      {"LOWER", {"MERE" + upper}, "mere" + lower},
      {"UPPER", {"Aaz\0zA"s}, "AAZ\0ZA"s},
      {"UPPER", {"\xE1\xC5\xFE"}, "\xE1\xC5\xFE"},  // sharp s, box, square stay
      {"LOWER", {"\xC5\xCF"}, "\xC5\xCF"},
      Err("UPPER", {N(100)}),
      Err("LOWER", {kNil}),
      {"ISUPPER", {"\xC6"}, true},
      {"ISUPPER", {"\xC7"}, false},
      {"ISLOWER", {"\xEE"}, true},
      {"ISLOWER", {"\xE1"}, true},
      {"ISALPHA", {"\xD7x"}, true},
      {"ISALPHA", {"\xC5"}, false},
      {"ISALPHA", {"1A"}, false},
      {"ISALPHA", {""}, false},
      {"ISUPPER", {"6"}, false},
      {"ISLOWER", {"z"}, true},
      {"ISDIGIT", {"1A"}, true},
      {"ISDIGIT", {"A1"}, false},
      {"ISDIGIT", {""}, false},
      {"ISDIGIT", {N(100)}, false},  // not text: .F., no error
      {"ISALPHA", {kNil}, false},
  });
}

// A wrong entry in the pair table shows as a letter that does not come back
// from a round trip, or a non-letter that changes case.
TEST(Cp852Test, CaseMappingIsAConsistentPairing) {
  int uppers = 0, lowers = 0;
  for (int i = 0; i < 256; ++i) {
    auto c = static_cast<unsigned char>(i);
    SCOPED_TRACE(i);
    EXPECT_EQ(cp852::is_alpha(c), cp852::is_upper(c) || cp852::is_lower(c));
    EXPECT_FALSE(cp852::is_upper(c) && cp852::is_lower(c));
    if (cp852::is_upper(c)) {
      ++uppers;
      EXPECT_TRUE(cp852::is_lower(cp852::to_lower(c)));
      EXPECT_EQ(cp852::to_upper(cp852::to_lower(c)), c);
    } else if (cp852::is_lower(c) && c != 0xE1) {
      ++lowers;
      EXPECT_TRUE(cp852::is_upper(cp852::to_upper(c)));
      EXPECT_EQ(cp852::to_lower(cp852::to_upper(c)), c);
    } else {
      EXPECT_EQ(cp852::to_upper(c), c);
      EXPECT_EQ(cp852::to_lower(c), c);
    }
  }
  EXPECT_EQ(uppers, 26 + 40);
  EXPECT_EQ(lowers, 26 + 40);
}

TEST_F(StringsTest, Padding) {
  check({
      {"PADR", {"abcdef", N(10)}, "abcdef    "},
      {"PADR", {"abcdef", N(5)}, "abcde"},
      {"PADR", {"abcdef", N(10), "12"}, "abcdef1111"},
      {"PADR", {"abcdef", N(8), ""}, "abcdef\0\0"s},
      {"PADR", {"abcdef", N(0)}, ""},
      {"PADR", {"abcdef", N(-5)}, ""},
      {"PADR", {N(10.2, 1), N(5)}, "10.2 "},
      {"PADR", {N(-100000), N(8), "-"}, "-100000-"},
      {"PADR", {Date::from_ymd(1984, 3, 25), N(12)}, "25/03/1984  "},
      {"PADL", {"abcdef", N(10)}, "    abcdef"},
      {"PADL", {"abcdef", N(5)}, "abcde"},
      {"PADL", {N(7), N(3), "0"}, "007"},
      {"PADL", {N(-100000), N(8), "-"}, "--100000"},
      {"PADC", {"abcdef", N(10)}, "  abcdef  "},
      {"PADC", {N(10), N(5)}, " 10  "},
      {"PADC", {"abcdef", N(2)}, "ab"},
      // Nothing to pad, or no width: "" without an error.
      {"PADR", {kNil, N(5)}, ""},
      {"PADR", {true, N(5)}, ""},
      {"PADL", {"abcdef", "A"}, ""},
      {"PADC", {"abcdef", N(5), N(1)}, "abcde"},  // a fill that is not text: blanks
      Err("PADR", {"x", N(1e12)}, EG_STROVERFLOW),
      {"SPACE", {N(3)}, "   "},
      {"SPACE", {N(3.7)}, "   "},
      {"SPACE", {N(0)}, ""},
      {"SPACE", {N(-10)}, ""},
      Err("SPACE", {"A"}),
      Err("SPACE", {N(1e12)}, EG_STROVERFLOW),
      {"REPLICATE", {"HE", N(3)}, "HEHEHE"},
      {"REPLICATE", {"HE", N(3.7)}, "HEHEHE"},
      {"REPLICATE", {"HE", N(-3)}, ""},
      {"REPLICATE", {"", N(10)}, ""},
      {"REPLICATE", {"H\0"s, N(2)}, "H\0H\0"s},
      Err("REPLICATE", {N(200), N(0)}),
      Err("REPLICATE", {"A", "B"}),
      Err("REPLICATE", {"XXX", N(2e9)}, EG_STROVERFLOW),
  });
}

TEST_F(StringsTest, NumbersAsText) {
  check({
      {"STR", {N(10)}, "        10"},
      {"STR", {N(10.5, 2)}, "        10.50"},
      {"STR", {N(-10)}, "       -10"},
      {"STR", {N(10.5, 1), N(5)}, "   11"},
      {"STR", {N(-10.5, 1), N(5)}, "  -11"},
      {"STR", {N(-10.5, 1), N(5), N(1)}, "-10.5"},
      {"STR", {N(2.675, 3), N(6), N(2)}, "  2.68"},
      {"STR", {N(-2.675, 3), N(6), N(2)}, " -2.68"},
      {"STR", {N(100000), N(5)}, "*****"},
      {"STR", {N(-100000), N(6)}, "******"},
      {"STR", {N(-100000), N(8), N(1)}, "********"},
      {"STR", {N(10), N(-5)}, "        10"},
      {"STR", {N(10), N(5), N(-1)}, "   10"},
      {"STR", {N(-0.001, 3), N(5), N(2)}, " 0.00"},
      // The halves as people read them, the sign, odd decimals, overflow
      // and the bounds of the shape a report column gives.
      {"STR", {N(0.125, 3), N(6), N(2)}, "  0.13"},
      {"STR", {N(0.135, 3), N(6), N(2)}, "  0.14"},
      {"STR", {N(1.005, 3), N(6), N(2)}, "  1.01"},
      {"STR", {N(-0.125, 3), N(6), N(2)}, " -0.13"},
      {"STR", {N(-0.5, 1), N(2), N(0)}, "-1"},
      {"STR", {N(-0.0, 1), N(6), N(2)}, "  0.00"},
      {"STR", {N(-0.004, 3), N(6), N(2)}, "  0.00"},
      {"STR", {N(1234.5678, 4), N(10), N(3)}, "  1234.568"},
      {"STR", {N(-1234.56785, 5), N(12), N(4)}, "  -1234.5679"},
      {"STR", {N(12345.675, 3), N(8), N(2)}, "12345.68"},
      {"STR", {N(99.995, 3), N(5), N(2)}, "*****"},
      {"STR", {N(-12345.5, 1), N(8), N(2)}, "********"},
      {"STR", {N(1e15), N(20), N(2)}, " 1000000000000000.00"},
      {"STR", {N(1e300), N(20), N(2)}, "********************"},
      {"STR", {N(-99999999999999.5, 1), N(20), N(1)}, "   -99999999999999.5"},
      {"STR", {N(99999999999999.5, 1), N(20), N(0)}, "     100000000000000"},
      {"STR", {N(-99999999999999.5, 1), N(20), N(0)}, "    -100000000000000"},
      {"STR", {N(199999999999999.5, 1), N(20), N(0)}, "     200000000000000"},
      {"STR", {N(22.5, 1), N(5)}, "   23"},
      {"STR", {N(-0.25, 2), N(5), N(1)}, " -0.3"},
      {"STR", {N(1.0 / 3), N(21), N(15)}, "    0.333333333333333"},
      {"STR", {N(7.9999, 4), N(4.9), N(2.9)}, "8.00"},
      {"STR", {N(2.675, 3), N(64), N(15)}, std::string(47, ' ') + "2.675000000000000"},
      {"STR", {N(3), N(65), N(2)}, std::string(61, ' ') + "3.00"},
      Err("STR", {kNil}),
      Err("STR", {"A", N(10), N(2)}),
      Err("STR", {N(100), N(10), "A"}),
      Err("STR", {N(100), N(10), kNil}),
      Err("STR", {N(1), N(1e12)}, EG_STROVERFLOW),
      {"STRZERO", {N(10)}, "0000000010"},
      {"STRZERO", {N(-10)}, "-000000010"},
      {"STRZERO", {N(10.5, 2)}, "0000000010.50"},
      {"STRZERO", {N(10.5, 1), N(5)}, "00011"},
      {"STRZERO", {N(-10.5, 1), N(5)}, "-0011"},
      {"STRZERO", {N(10), N(5), N(1)}, "010.0"},
      {"STRZERO", {N(100000), N(5)}, "*****"},
      {"STRZERO", {N(-100000), N(8), N(1)}, "********"},
      Err("STRZERO", {kNil}),
  });
}

// VAL keeps the text's width and its count of characters after the first
// point, as STR() of the result shows.
TEST_F(StringsTest, Val) {
  check({
      {"VAL", {"12.50"}, Value::num(12.5, 5, 2)},
      {"VAL", {"  -12"}, Value::num(-12, 5, 0)},
      {"VAL", {"  +12"}, Value::num(12, 5, 0)},
      {"VAL", {" 13.1.9"}, Value::num(13.1, 7, 3)},
      {"VAL", {" 12 .0"}, Value::num(12, 6, 1)},
      {"VAL", {"1.."}, Value::num(1, 3, 1)},
      {"VAL", {"-.1"}, Value::num(-0.1, 4, 1)},
      {"VAL", {"\t12"}, Value::num(12, 3, 0)},
      {"VAL", {"1HELLO."}, Value::num(1, 7, 0)},
      {"VAL", {"12,50"}, Value::num(12, 5, 0)},
      {"VAL", {"1E2"}, Value::num(1, 3, 0)},
      {"VAL", {"-  12"}, Value::num(0, 5, 0)},
      {"VAL", {" --12"}, Value::num(0, 5, 0)},
      {"VAL", {"+++12"}, Value::num(0, 5, 0)},
      {"VAL", {"-INF"}, Value::num(0, 4, 0)},
      {"VAL", {"-.0"}, Value::num(0, 3, 1)},
      {"VAL", {""}, Value::num(0)},
      Err("VAL", {kNil}),
      Err("VAL", {N(10)}),
  });
}

TEST_F(StringsTest, Lengths) {
  Value h = Value::hash();
  h.hash_ptr()->set("k", N(1));
  check({
      {"LEN", {"abc"}, N(3)},
      {"LEN", {""}, N(0)},
      {"LEN", {"a\0b"s}, N(3)},
      {"LEN", {Value::array(2)}, N(2)},
      {"LEN", {h}, N(1)},
      Err("LEN", {N(5)}),
      Err("LEN", {kNil}),
  });
}

TEST_F(StringsTest, SearchingAndReplacing) {
  check({
      {"AT", {"AB", "AAB"}, N(2)},
      {"AT", {"", "ABCDEF"}, N(0)},
      {"AT", {"ABCDEFG", "ABCDEF"}, N(0)},
      {"AT", {"b", "abcabc", N(3)}, N(5)},
      {"AT", {"b", "abcabc", N(-3)}, N(5)},
      {"AT", {"c", "abcabc", N(1), N(2)}, N(0)},
      {"AT", {"c", "abcabc", N(4), N(-2)}, N(0)},
      {"AT", {"c", "abcabc", N(4), N(-1)}, N(6)},
      Err("AT", {N(90), N(100)}),  // not text: an argument error
      Err("AT", {"", N(100)}),
      {"RAT", {"AB", "ABAB"}, N(3)},
      {"RAT", {"A", "ABCADEFA"}, N(8)},
      {"RAT", {"", "ABC"}, N(0)},
      {"RAT", {"X", "ABC"}, N(0)},
      {"RAT", {N(90), N(100)}, N(0)},
      {"STRTRAN", {"AA", "A"}, ""},
      {"STRTRAN", {"AA", "A", "1"}, "11"},
      {"STRTRAN", {"aaa", "a", "bb"}, "bbbbbb"},
      {"STRTRAN", {"abcabcabc", "b", "X", N(2)}, "abcaXcaXc"},
      {"STRTRAN", {"abcabcabc", "b", "X", N(2), N(1)}, "abcaXcabc"},
      {"STRTRAN", {"abcabcabc", "b", "X", kNil, N(2)}, "aXcaXcabc"},
      {"STRTRAN", {"abcabc", "b", "X", N(1), N(0)}, "abcabc"},
      {"STRTRAN", {"abc", "", "X"}, "abc"},
      Err("STRTRAN", {"AA", N(1)}),
      {"STRTRAN", {"AA", "A", "1", "2"}, "11"},  // a first that is not a number: left out
      Err("STRTRAN", {kNil}),
      {"STUFF", {"ABCDEF", N(2), N(3), "xyz"}, "AxyzEF"},
      {"STUFF", {"ABCDEF", N(2), N(3), ""}, "AEF"},
      {"STUFF", {"ABCDEF", N(0), N(0), "xyz"}, "xyzABCDEF"},
      {"STUFF", {"ABCDEF", N(2), N(-2), "xyz"}, "Axyz"},
      {"STUFF", {"ABCDEF", N(2), N(30), "xyz"}, "Axyz"},
      {"STUFF", {"ABCDEF", N(30), N(0), "xyz"}, "ABCDEFxyz"},
      {"STUFF", {"ABCDEF", N(-2), N(5), "xyz"}, "ABCDEFxyz"},
      {"STUFF", {"ABCDEF", N(0), N(-5), kNil}, ""},
      {"STUFF", {"ABC\0EF"s, N(2), N(3), "x\0z"s}, "Ax\0zEF"s},
      {"STUFF", {N(100)}, ""},  // not text: "", no error
  });
}

TEST_F(StringsTest, Bytes) {
  Date d2000 = Date::from_ymd(2000, 1, 1);
  check({
      {"CHR", {N(65)}, "A"},
      {"CHR", {N(66.6, 1)}, "B"},
      {"CHR", {N(256)}, "\0"s},
      {"CHR", {N(1025)}, "\x01"},
      {"CHR", {N(-65)}, "\xBF"},
      Err("CHR", {"A"}),
      Err("CHR", {kNil}),
      {"ASC", {"HELLO"}, N(72)},
      {"ASC", {""}, N(0)},
      {"ASC", {"\xC6"}, N(198)},
      Err("ASC", {N(100)}),
      {"DESCEND", {"AB"}, "\xBF\xBE"},
      {"DESCEND", {"\0"s}, "\0"s},
      {"DESCEND", {N(5.25, 2)}, N(-5.25, 2)},
      {"DESCEND", {true}, false},
      {"DESCEND", {d2000}, N(5231808 - 2451545)},
      {"DESCEND", {Date{}}, N(5231808)},
      {"DESCEND", {kNil}, kNil},  // nothing to turn round: NIL, no error
      {"DESCEND", {Value::array(1)}, kNil},
  });
}

// DESCEND exists for index keys: its results must sort the other way round.
TEST_F(StringsTest, DescendReversesTheOrderOfKeys) {
  const char* keys[] = {"", "A", "AB", "ABC", "B", "Z", "\xC6", "\xFF"};
  for (size_t i = 0; i + 1 < std::size(keys); ++i) {
    std::string a = call("DESCEND", {keys[i] + std::string("\x01")}).str();
    std::string b = call("DESCEND", {keys[i + 1] + std::string("\x01")}).str();
    EXPECT_GT(a, b) << keys[i] << " vs " << keys[i + 1];
  }
  Value earlier = call("DESCEND", {Date::from_ymd(1999, 12, 31)});
  Value later = call("DESCEND", {Date::from_ymd(2000, 1, 1)});
  EXPECT_GT(earlier.n(), later.n());
}

// The argument error names the function and carries the arguments, so that
// an error handler can report it or substitute a value.
TEST_F(StringsTest, ArgumentErrorReachesTheHandlerWithItsArguments) {
  try {
    call("SUBSTR", {N(100), "x"});
    FAIL() << "no error";
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.error.description, "Argument error");
    EXPECT_EQ(e.error.operation, "SUBSTR");
    ASSERT_EQ(e.error.args.size(), 2u);
    EXPECT_EQ(e.error.args[1].str(), "x");
    EXPECT_TRUE(e.error.can_substitute);
  }
}

TEST_F(StringsTest, StrFollowsSetFixed) {
  rt.settings().fixed = true;
  rt.settings().decimals = 3;
  EXPECT_EQ(call("STR", {N(10)}).str(), "        10.000");
  EXPECT_EQ(call("STR", {N(10), N(5)}).str(), "   10");
}

}  // namespace
}  // namespace xb
