/*
 * Table-driven checks of the text helpers that scripts call: fixed-width padding and wrapping,
 * blank handling, splitting, phrase and identifier search, markup detection, alias wrapping for
 * H_TYPE, line-end conversion, reversible password encoding and a few small services. Each row
 * gives a function name, its arguments and the expected shown result. ScriptEnv calls are used
 * where a function writes reference arguments or needs a work area.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "framework/commands/htools_texts.h"
#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "tests/framework/test_support.h"

namespace vd {
namespace {

using test::A;
using test::N;
using test::run_rows;
using test::S;
using test::show;
using xb::Value;

// Text longer than the width is cut to its first characters by every pad. A negative width gives
// empty text, and a number in place of text gives blanks. When the space is odd, the extra fill
// goes right: ab at width 5 gets one star before and two after. H_PADM fills between its two
// texts, so Total and 12 at width 10 get 10 - 7 = 3 blanks, and at width 6 the joined Total12 is
// cut to Total1.
TEST(Padding, NeverOverflowsTheWidth) {
  run_rows({
      {"padc", "H_PADC", {S("ab"), N(6)}, "\"  ab  \""},
      {"padc-odd", "H_PADC", {S("ab"), N(5), S("*")}, "\"*ab**\""},
      {"padl", "H_PADL", {S("ab"), N(4), S("0")}, "\"00ab\""},
      {"padr", "H_PADR", {S("ab"), N(4)}, "\"ab  \""},
      {"padc-cut", "H_PADC", {S("abcdef"), N(3)}, "\"abc\""},
      {"padl-cut", "H_PADL", {S("abcdef"), N(3)}, "\"abc\""},
      {"padr-cut", "H_PADR", {S("abcdef"), N(3)}, "\"abc\""},
      {"padr-negative", "H_PADR", {S("abc"), N(-2)}, "\"\""},
      {"padr-number", "H_PADR", {N(12), N(3)}, "\"   \""},
      {"padm", "H_PADM", {S("Total"), S("12"), N(10)}, "\"Total   12\""},
      {"padm-exact", "H_PADM", {S("Total"), S("12"), N(7)}, "\"Total12\""},
      {"padm-cut", "H_PADM", {S("Total"), S("12"), N(6)}, "\"Total1\""},
  });
}

// Array pieces are trimmed and joined with blanks. When the joined text exceeds the width, it is
// broken at the break characters into lines of exactly the width, each padded. So Strada Mare
// nr.12 at width 12 gives two lines, 24 characters in all. An unbreakable 10-letter piece at width
// 4 stays whole and is padded to 12.
TEST(Padding, ArraysAreJoinedAndWrapped) {
  run_rows({
      {"join", "H_PADR", {A({S(" Str. "), S("Mare"), S(" 12 ")}), N(20)}, "\"Str. Mare 12        \""},
      {"wrap-blank", "H_PADR", {A({S("Strada"), S("Mare"), S("nr.12")}), N(12)},
       "\"Strada Mare nr.12       \""},
      {"wrap-comma", "H_PADR", {A({S("Bucuresti"), S("Sector 1")}), N(11), S(",")},
       "\"Bucuresti, Sector 1   \""},
      {"hard-cut", "H_PADR", {A({S("ABCDEFGHIJ")}), N(4)}, "\"ABCDEFGHIJ  \""},
      {"own-breaks", "H_PADR", {A({S("a/b/c")}), N(3), S(" "), S("/")}, "\"a/ b/c\""},
      {"empty", "H_PADR", {A({}), N(3)}, "\"   \""},
  });
}

// Splitting by a list separator keeps empty middle pieces but drops one trailing empty piece. With
// element separators only, each separator must appear once and in the given order, else NIL, and
// repeated characters such as .. are used in turn. With both kinds, one failing pair makes the
// whole result NIL.
TEST(Words, BlanksCaseAndSplitting) {
  run_rows({
      {"trimdb", "H_TRIMDBSPACE", {S("  a   b c  ")}, "\" a b c \""},
      {"ucars", "H_UCARS", {S("Str. MARE Nr")}, "\"str.marenr\""},
      {"ucars-852", "H_UCARS", {S("\xC6\xB6\xD7\xB8\xDD")}, "\"\xC7\x83\x8C\xAD\xEE\""},
      {"list", "H_SPLITSTR", {S("a,b,,c"), S(",")}, "{\"a\",\"b\",\"\",\"c\"}"},
      {"list-trailing", "H_SPLITSTR", {S("a,b,"), S(",")}, "{\"a\",\"b\"}"},
      {"list-only-sep", "H_SPLITSTR", {S(","), S(",")}, "{\"\"}"},
      {"elem", "H_SPLITSTR", {S("k=v:t"), Value(), S("=:")}, "{\"k\",\"v\",\"t\"}"},
      {"elem-order", "H_SPLITSTR", {S("k:v=t"), Value(), S("=:")}, "NIL"},
      {"elem-twice", "H_SPLITSTR", {S("k=v=t"), Value(), S("=")}, "NIL"},
      {"elem-missing", "H_SPLITSTR", {S("kv"), Value(), S("=")}, "NIL"},
      {"elem-repeated-sep", "H_SPLITSTR", {S("a.b.c"), Value(), S("..")}, "{\"a\",\"b\",\"c\"}"},
      {"both", "H_SPLITSTR", {S("a=1;b=2"), S(";"), S("=")}, "{{\"a\",\"1\"},{\"b\",\"2\"}}"},
      {"both-fails", "H_SPLITSTR", {S("a=1;b2"), S(";"), S("=")}, "NIL"},
      {"empty-text", "H_SPLITSTR", {S(""), S(",")}, "{}"},
      {"long-sep", "H_SPLITSTR", {S("a,b"), S(",,")}, "NIL"},
      {"empty-elem-seps", "H_SPLITSTR", {S("a,b"), S(","), S("")}, "NIL"},
      {"sep-in-elem-seps", "H_SPLITSTR", {S("a,b"), S(","), S("=,")}, "NIL"},
      {"no-seps", "H_SPLITSTR", {S("a,b")}, "NIL"},
      {"text-not-string", "H_SPLITSTR", {N(1), S(",")}, "NIL"},
  });
}

// Words match across any run of blanks, or across none. TOTAL DE PLATA starts at column 4 and
// spans 5 + 3 + 2 + 1 + 5 = 16 characters. A miss or an empty search gives 0 and 0.
TEST(Words, SearchAndAtoms) {
  test::ScriptEnv env;
  struct {
    Value words;
    const char* text;
    int pos, len;
  } cases[] = {
      {S("TOTAL DE PLATA"), "xx TOTAL   DE PLATA:", 4, 16},
      {S("TOTAL DE"), "TOTAL X TOTAL DE", 9, 8},
      {S("A B"), "AB", 1, 2},
      {A({S("de"), S("plata")}), "de  plata", 1, 9},
      {S("lipsa"), "nimic", 0, 0},
      {S(""), "nimic", 0, 0},
  };
  for (auto& c : cases) {
    xb::Ref pos, len;
    // pos appears twice in the expected text because the returned value and the pos reference
    // carry the same start.
    Value r = env.call("H_ATB", {c.words, S(c.text), env.ref(pos), env.ref(len)});
    EXPECT_EQ(show(r) + show(*pos) + show(*len),
              std::to_string(c.pos) + std::to_string(c.pos) + std::to_string(c.len)) << c.text;
  }
  // Reading from column 6 of x := _ab1+2 returns 10, the column after _ab1. A digit, or a start
  // past the end, returns the start itself with an empty name.
  struct {
    const char* text;
    int from;
    int next;
    const char* name;
  } atoms[] = {{"x := _ab1+2", 6, 10, "\"_ab1\""}, {"x := 12", 6, 6, "\"\""},
               {"abc", 1, 4, "\"abc\""},           {"abc", 9, 9, "\"\""}};
  for (auto& a : atoms) {
    xb::Ref name;
    Value r = env.call("H_GETATOM", {S(a.text), N(a.from), env.ref(name)});
    EXPECT_EQ(show(r) + show(*name), std::to_string(a.next) + a.name) << a.text;
  }
}

TEST(Words, MarkupDetection) {
  run_rows({
      {"html", "H_ISHTMXML", {S("<HTML><body>x</body></html>")}, ".T."},
      {"blanks", "H_ISHTMXML", {S("< b >x< / B >")}, ".T."},
      {"no-close", "H_ISHTMXML", {S("a <b> c")}, ".F."},
      {"less-than", "H_ISHTMXML", {S("1 < 2 and 3 > 2")}, ".F."},
      {"close-before-open", "H_ISHTMXML", {S("</b><b>")}, ".F."},
      {"not-text", "H_ISHTMXML", {N(1)}, ".F."},
  });
}

// Aliases like 01 and x2 get parentheses, while FIELD, M and already bracketed aliases do not, and
// quoted text is left alone. Once the table is open in area 1, the wrapped (01) reaches it.
TEST(Words, TypeWrapsAliasesBeforeArrows) {
  EXPECT_EQ(alias_wrapped("01->CODE + x2->NAME"), "(01)->CODE + (x2)->NAME");
  EXPECT_EQ(alias_wrapped("FIELD->A + M->B + (a)->C"), "FIELD->A + M->B + (a)->C");
  EXPECT_EQ(alias_wrapped("\"01->X\" + 'a->b'"), "\"01->X\" + 'a->b'");
  EXPECT_EQ(alias_wrapped("x - > y"), "x - > y");
  // The field of the table in area 1 is found through the wrapped alias.
  test::ScriptEnv env;
  const std::string path =
      (std::filesystem::temp_directory_path() / ("VDTYPE" + std::to_string(getpid()) + ".DBF")).string();
  ASSERT_TRUE(dbf::Table::create(path, {{"CODE", 'C', 5, 0}}).ok());
  dbf::WorkAreas& areas = dbf::WorkAreas::of(env.rt);
  ASSERT_TRUE(areas.use(1, path, "t01", dbf::TableMode{true, false}).ok());
  EXPECT_EQ(show(env.call("H_TYPE", {S("01->CODE")})), "\"C\"");
  EXPECT_EQ(show(env.call("H_TYPE", {S("01->NONE")})), "\"U\"");
  (void)areas.close_all();
  std::filesystem::remove(path);
}

// W adds a CR before each bare LF, except one after the byte \x8D, and its letter is read without
// case. L only turns CR LF into LF and leaves a lone CR.
TEST(LineEnds, ConvertBothWays) {
  run_rows({
      {"to-windows", "H_EOLCONV", {S("W"), S("a\nb\r\nc\x8D\nd\n")}, "\"a\r\nb\r\nc\x8D\nd\r\n\""},
      {"first-char", "H_EOLCONV", {S("w"), S("\nx")}, "\"\r\nx\""},
      {"to-linux", "H_EOLCONV", {S("L"), S("a\r\nb\rc\n")}, "\"a\nb\rc\n\""},
      {"other", "H_EOLCONV", {S("X"), S("a\r\nb\n")}, "\"a\r\nb\n\""},
  });
}

// All 256 encoded bytes must decode back. Positions 32 to 126 must hold printable codes that, once
// sorted, equal that same range, so no two printable bytes share a code.
TEST(Passwords, EncodingIsAReversiblePrintableSubstitution) {
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  std::string enc = H_ENCODE(all);
  EXPECT_EQ(H_DECODE(enc), all);
  for (int c = 32; c < 127; ++c) {
    unsigned char e = static_cast<unsigned char>(enc[static_cast<size_t>(c)]);
    EXPECT_TRUE(e >= 32 && e < 127) << c;
  }
  std::string printable = enc.substr(32, 95);
  std::sort(printable.begin(), printable.end());
  EXPECT_EQ(printable, all.substr(32, 95));  // a permutation: nothing collides
  EXPECT_NE(H_ENCODE("parola"), "parola");
  test::ScriptEnv env;
  EXPECT_EQ(show(env.call("H_DECODE", {env.call("H_ENCODE", {S("Secret 1!")})})), "\"Secret 1!\"");
}

// Counter shares n between both blocks: the action increments it and the condition answers n < 3,
// so the loop runs three times and stops.
TEST(SmallServices, LoopIdleAndBuild) {
  struct Counter : xb::Block {
    int* n;
    bool cond;
    Counter(int* n, bool cond) : n(n), cond(cond) {}
    Value call(xb::Runtime&, std::span<Value>) override {
      if (cond) return Value(*n < 3);
      ++*n;
      return Value();
    }
  };
  int n = 0;
  test::ScriptEnv env;
  Value action(xb::BlockPtr(std::make_shared<Counter>(&n, false)));
  Value condition(xb::BlockPtr(std::make_shared<Counter>(&n, true)));
  EXPECT_EQ(show(env.call("H_LOOPBLOCK", {action, condition})), "NIL");
  EXPECT_EQ(n, 3);
  EXPECT_EQ(show(env.call("H_IDLE")), ".F.");
  std::string build = env.call("H_BUILD").str();
  EXPECT_EQ(build.substr(0, 7), "Linux (");
  EXPECT_EQ(build.back(), ')');
}

}  // namespace
}  // namespace vd
