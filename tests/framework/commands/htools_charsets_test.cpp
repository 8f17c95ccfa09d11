/*
 * Checks the Romanian character helpers through the script runtime and by direct call. H_CVCHAR
 * folds accented bytes into plain ASCII. H_CVLOC builds a search key for a locality name. H_CVHTML
 * turns special characters and code-page bytes into HTML decimal references. The checks cover
 * accepted inputs and the argument shapes that end the program, and each row is tagged with its id
 * so a failing row can be found.
 */
#include <gtest/gtest.h>

#include "framework/data/charsets.h"
#include "framework/commands/htools_texts.h"
#include "tests/framework/test_support.h"

namespace vd {
namespace {

using test::A;
using test::N;
using test::S;
using test::show;
using xb::Value;

// 852 bytes: a-breve C7, A-breve C6, a-circumflex 83, i-circumflex 8C,
// I-circumflex D7, s-cedilla AD, S-cedilla B8, t-cedilla EE, T-cedilla DD,
// e-acute 82, c-acute 86, box vertical B3, box horizontal C4, corner DA,
// shade B0.
TEST(Diacritics, RomanianLettersAndWholePages) {
  // Without a second argument only the Romanian letters and e-acute are folded; other-852-kept
  // shows that other 852 bytes pass through. A page name folds the upper bytes of that page, so
  // box lines become "|" and "-" and shade becomes a blank. A two-string table maps each character
  // of the first string to the one at the same place in the second. A character with no
  // counterpart is left alone, so "abc" to "X" turns only a into X.
  struct {
    const char* id;
    Value text, arg;
    const char* expected;
  } rows[] = {
      {"romanian", S("\xC7\xC6\x83\x8C\xD7\xAD\xB8\xEE\xDD"), Value(), "aAaiIsStT"},
      {"vowel", S("caf\x82"), Value(), "cafe"},
      {"other-852-kept", S("\x86\xB3"), Value(), "\x86\xB3"},
      {"page-852", S("\x86\xB3\xC4\xDA\xB0\x82"), S("852"), "c|-- e"},
      {"page-437", S("\x85\xB3\xCD\xA4"), S("437"), "a|-n"},
      {"page-1250", S("\xBA\xFE\x9A"), S("1250"), "sts"},
      {"ascii-kept", S("abc 123"), S("852"), "abc 123"},
      {"table", S("abcab"), A({S("ab"), S("xy")}), "xycxy"},
      {"table-short-to", S("abc"), A({S("abc"), S("X")}), "Xbc"},
  };
  test::ScriptEnv env;
  for (auto& r : rows) {
    std::vector<Value> args = {r.text};
    if (!r.arg.is_nil()) args.push_back(r.arg);
    EXPECT_EQ(show(env.call("H_CVCHAR", args)), show(S(r.expected))) << r.id;
  }
}

TEST(Diacritics, WrongTableEndsTheProgram) {
  // Among the rejected tables are an unknown page name, a page given as a number, and arrays that
  // are not two strings. Each ends the program with level 2.
  for (Value bad : {S("850"), N(852), A({S("a")}), A({S("a"), N(1)})}) {
    int level = 0;
    EXPECT_EQ(test::end_message([&] { H_CVCHAR("x", bad); }, &level), "tip parametru eronat in h_CvChar()")
        << show(bad);
    EXPECT_EQ(level, 2);
  }
}

TEST(Diacritics, EveryUpperHalfByteHasAPlainCharacter) {
  // Every byte from 128 to 255 must fold to printable ASCII (32 to 126) on each page, so no folded
  // text can hold a control or upper byte.
  for (auto page : {charset::Page::k852, charset::Page::k437, charset::Page::k1250})
    for (int b = 128; b < 256; ++b) {
      char c = charset::plain(page, static_cast<unsigned char>(b));
      EXPECT_TRUE(c >= 32 && c < 127) << b;
    }
}

// The result is the name, its key and the 1-based positions in the name of each key character. In
// "Sf. Gheorghe (CV)" the dot and blank at 3 and 4 are skipped, and everything from "(" on is
// dropped. A lone ")" is only skipped. The rows key an i the same as the circumflex letters, as A.
TEST(LocalityKeys, KeyAndPositions) {
  test::ScriptEnv env;
  struct {
    const char* name;
    const char* key;
    const char* positions;
  } rows[] = {
      {"C\x8Cmpina", "CAMPANA", "{1,2,3,4,5,6,7}"},
      {"C\x83mpina", "CAMPANA", "{1,2,3,4,5,6,7}"},
      {"Sf. Gheorghe (CV)", "SFGHEORGHE", "{1,2,5,6,7,8,9,10,11,12}"},
      {"T\x8Crgu-Jiu 2", "TARGUJAU2", "{1,2,3,4,5,7,8,9,11}"},
      {"(x", "", "{}"},
      {"a)b", "AB", "{1,3}"},
  };
  for (auto& r : rows) {
    Value k = env.call("H_CVLOC", {S(r.name)});
    EXPECT_EQ(show(k), "{" + show(S(r.name)) + "," + show(S(r.key)) + "," + r.positions + "}") << r.name;
  }
}

// By default the listed ASCII specials, the newline and byte 21 become references, and upper bytes
// are read as page 852. A false second argument turns off only the specials. An array of pairs
// replaces the default specials, so ">" stays. A pair table in third place handles upper bytes and
// leaves unlisted ones raw. A byte the page does not define is kept.
TEST(HtmlReferences, SpecialsAndCodePages) {
  struct {
    const char* id;
    std::vector<Value> args;
    const char* expected;
  } rows[] = {
      {"defaults", {S("a<b>&\"'^~\n\x15")}, "a&#60;b&#62;&#38;&#34;&#39;&#94;&#126;&#10;&#21;"},
      {"852", {S("\xC7\xB8")}, "&#259;&#350;"},
      {"437", {S("\x82\x9C"), Value(), S("437")}, "&#233;&#163;"},
      {"1250", {S("\x8A\xFE"), Value(), S("1250")}, "&#352;&#355;"},
      {"1250-undefined", {S("\x81"), Value(), S("1250")}, "\x81"},
      {"no-specials", {S("<\xC7"), Value(false)}, "<&#259;"},
      {"own-specials", {S("<a>"), A({A({S("<"), S("[")})})}, "[a>"},
      {"own-high", {S("\xC7\xC6<"), Value(), A({A({S("\xC7"), S("a")})})}, "a\xC6&#60;"},
  };
  test::ScriptEnv env;
  for (auto& r : rows) EXPECT_EQ(show(env.call("H_CVHTML", r.args)), show(S(r.expected))) << r.id;
}

TEST(HtmlReferences, WrongArgumentsEndTheProgram) {
  test::ScriptEnv env;
  std::vector<std::vector<Value>> bad = {
      {N(1)}, {S("x"), N(1)}, {S("x"), A({S("<")})}, {S("x"), Value(), S("850")}, {S("x"), Value(), N(852)}};
  for (auto& args : bad)
    EXPECT_EQ(test::end_message([&] { env.call("H_CVHTML", args); }), "tip parametru eronat in h_CvHtml()");
}

}  // namespace
}  // namespace vd
