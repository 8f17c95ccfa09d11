/*
 * Checks the numeric helpers: directional rounding, guarded division, sharing a total by weights,
 * zero-padded and Romanian-formatted number text, amounts written out in Romanian words, and
 * document-number counters. Most groups go through run_rows, which calls each script function by
 * name and compares the shown result. The last test drives offered_number directly, with lambdas
 * for the journal's following number and for who holds a number.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "framework/data/docnum.h"
#include "framework/commands/htools_numbers.h"
#include "platform/xbase/stdlib.h"
#include "tests/framework/test_support.h"

namespace vd {
namespace {

using test::A;
using test::N;
using test::run_rows;
using test::S;
using test::show;
using xb::Value;

TEST(Rounding, DirectionalVariants) {
  run_rows({
      {"dround-half", "DROUND", {N(2.675), N(2)}, "2.67"},
      {"dround-neg", "DROUND", {N(-2.675), N(2)}, "-2.67"},
      {"dround-exact", "DROUND", {N(2.67), N(2)}, "2.67"},
      {"dround-binary-noise", "DROUND", {N(0.7 - 0.1), N(1)}, "0.6"},
      {"dround-int", "DROUND", {N(1.99), N(0)}, "1"},
      {"dround-hundreds", "DROUND", {N(1290), N(-2)}, "1200"},
      {"uround-up", "UROUND", {N(2.671), N(2)}, "2.68"},
      {"uround-neg", "UROUND", {N(-2.671), N(2)}, "-2.68"},
      {"uround-exact", "UROUND", {N(2.67), N(2)}, "2.67"},
      {"uround-binary-noise", "UROUND", {N(0.1 + 0.2), N(1)}, "0.3"},
      {"tround-small", "TROUND", {N(0.2)}, "1"},
      {"tround-small-neg", "TROUND", {N(-0.2)}, "-1"},
      {"tround-zero", "TROUND", {N(0)}, "0"},
      {"tround-half", "TROUND", {N(1.5)}, "2"},
      {"tround-half-neg", "TROUND", {N(-1.5)}, "-2"},
      {"tround-down", "TROUND", {N(2.4)}, "2"},
      {"oround-tiny", "OROUND", {N(0.00004)}, "0"},
      {"oround-neg", "OROUND", {N(-3)}, "0"},
      {"oround-small", "OROUND", {N(0.3)}, "1"},
      {"oround-just-positive", "OROUND", {N(0.00006)}, "1"},
      {"oround-big", "OROUND", {N(2.6)}, "3"},
  });
}

TEST(Division, ZeroDivisorAndRoundedOperands) {
  // A zero divisor gives 0 instead of failing. With a third argument the operands are rounded
  // first, so 0.004 becomes 0 and gives 0, while 0.006 becomes 0.01 and gives 100.
  run_rows({
      {"plain", "H_DIV", {N(10), N(4)}, "2.5"},
      {"by-zero", "H_DIV", {N(1), N(0)}, "0"},
      {"rounded", "H_DIV", {N(10), N(3), N(2)}, "3.33"},
      {"divisor-rounds-to-zero", "H_DIV", {N(1), N(0.004), N(2)}, "0"},
      {"divisor-rounded-first", "H_DIV", {N(1), N(0.006), N(2)}, "100"},
  });
}

TEST(Distribution, RoundingDifferenceGoesToFirstLargestShare) {
  // Each share is weight times factor, rounded, and the rounding difference from the total goes to
  // the first share of largest magnitude. For thirds, 3×33.33 = 99.99, so the first share becomes
  // 33.34. With weights 0.3333, -1 and 1 the shares sum to 0.33; -1 comes first among the ties and
  // takes the 0.67 to become -0.33. Without a total nothing is adjusted. A nil factor is taken as
  // the total over the sum of the weights.
  run_rows({
      {"thirds", "H_REPARTN", {N(100), A({N(1), N(1), N(1)}), N(100.0 / 3), N(2)}, "{33.34,33.33,33.33}"},
      {"exact", "H_REPARTN", {N(10), A({N(1), N(2), N(3)}), N(10.0 / 6), N(2)}, "{1.67,3.33,5}"},
      {"largest-magnitude", "H_REPARTN", {N(1), A({N(0.3333), N(-1), N(1)}), N(1), N(2)}, "{0.33,-0.33,1}"},
      {"no-total", "H_REPARTN", {Value(), A({N(1), N(1), N(1)}), N(100.0 / 3), N(2)}, "{33.33,33.33,33.33}"},
      {"default-factor", "H_REPARTN", {N(100), A({N(1), N(2)}), Value(), N(2)}, "{33.33,66.67}"},
      {"empty", "H_REPARTN", {N(100), A({}), N(1), N(2)}, "{}"},
  });
}

TEST(NumberTexts, LeadingZerosAndDecimalComma) {
  // The default width is 15. The sign takes the first column ahead of the zeros, and a value too
  // wide for the width becomes that many stars.
  run_rows({
      {"str0", "STR0", {N(12), N(5)}, "\"00012\""},
      {"str0-neg", "STR0", {N(-12), N(5)}, "\"-0012\""},
      {"str0-dec", "STR0", {N(3.5), N(6), N(2)}, "\"003.50\""},
      {"str0-overflow", "STR0", {N(123456), N(3)}, "\"***\""},
      {"str0-default", "STR0", {N(7)}, "\"000000000000007\""},
  });
}

// The separators are exchanged in the picture outside its function part
// and back in the result, so the runtime's picture gives the Romanian
// form.
TEST(NumberTexts, TransformWithTheRuntimePictures) {
  // Both registries are loaded because H_TRANSFORM relies on the runtime's own picture handling.
  test::ScriptEnv env;
  xb::register_stdlib(env.rt.registry());
  register_framework_functions(env.rt.registry());
  const struct {
    double value;
    const char *picture, *shown;
  } cases[] = {
      {1234.5, "999.999,99", "\"  1.234,50\""},
      {1234.5, "@Z 999.999,99", "\"  1.234,50\""},
      {0, "@Z 999.999,99", "\"          \""},
      // A function part alone is the runtime's: its European form is
      // exchanged back like any result.
      {1234.5, "@E.,", "\"      1234.50\""},
      {1234.5, "", "\"      1234,50\""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(show(env.call("H_TRANSFORM", {Value::num(c.value, 2), S(c.picture)})), c.shown) << c.picture;
}

TEST(AmountsInWords, IntegerParts) {
  // The words are joined without blanks and follow Romanian agreement forms (unu/una, doi/doua,
  // mie/mii). At most 12 digits are written; more give stars, three by default or as many as the
  // width. Fractions are truncated, not rounded, so 12.999 is read as 12. A text argument may have
  // leading zeros, blanks and decimals.
  run_rows({
      {"0", "H_NRLITERE", {N(0)}, "\"zero\""},
      {"1", "H_NRLITERE", {N(1)}, "\"unu\""},
      {"2", "H_NRLITERE", {N(2)}, "\"doi\""},
      {"10", "H_NRLITERE", {N(10)}, "\"zece\""},
      {"11", "H_NRLITERE", {N(11)}, "\"unsprezece\""},
      {"12", "H_NRLITERE", {N(12)}, "\"douasprezece\""},
      {"14", "H_NRLITERE", {N(14)}, "\"patrusprezece\""},
      {"16", "H_NRLITERE", {N(16)}, "\"saisprezece\""},
      {"20", "H_NRLITERE", {N(20)}, "\"douazeci\""},
      {"21", "H_NRLITERE", {N(21)}, "\"douazecisiunu\""},
      {"22", "H_NRLITERE", {N(22)}, "\"douazecisidoi\""},
      {"60", "H_NRLITERE", {N(60)}, "\"saizeci\""},
      {"99", "H_NRLITERE", {N(99)}, "\"nouazecisinoua\""},
      {"100", "H_NRLITERE", {N(100)}, "\"unasuta\""},
      {"101", "H_NRLITERE", {N(101)}, "\"unasutaunu\""},
      {"200", "H_NRLITERE", {N(200)}, "\"douasute\""},
      {"615", "H_NRLITERE", {N(615)}, "\"sasesutecincisprezece\""},
      {"1000", "H_NRLITERE", {N(1000)}, "\"unamie\""},
      {"1001", "H_NRLITERE", {N(1001)}, "\"unamieunu\""},
      {"2002", "H_NRLITERE", {N(2002)}, "\"douamiidoi\""},
      {"12000", "H_NRLITERE", {N(12000)}, "\"douasprezecemii\""},
      {"21000", "H_NRLITERE", {N(21000)}, "\"douazecisiunamii\""},
      {"1000000", "H_NRLITERE", {N(1000000)}, "\"unmilion\""},
      {"2000000", "H_NRLITERE", {N(2000000)}, "\"douamilioane\""},
      {"2001000", "H_NRLITERE", {N(2001000)}, "\"douamilioaneunamie\""},
      {"1000000000", "H_NRLITERE", {N(1e9)}, "\"unmiliard\""},
      {"2000000001", "H_NRLITERE", {N(2000000001)}, "\"douamiliardeunu\""},
      {"max", "H_NRLITERE", {N(999999999999)},
       "\"nouasutenouazecisinouamiliardenouasutenouazecisinouamilioane"
       "nouasutenouazecisinouamiinouasutenouazecisinoua\""},
      {"13-digits", "H_NRLITERE", {N(1e12)}, "\"***\""},
      {"13-digits-width", "H_NRLITERE", {N(1e12), N(10)}, "\"**********\""},
      {"fraction-ignored", "H_NRLITERE", {N(12.999)}, "\"douasprezece\""},
      {"negative", "H_NRLITERE", {N(-5)}, "\"minuscinci\""},
      {"text", "H_NRLITERE", {S("0012")}, "\"douasprezece\""},
      {"text-decimals", "H_NRLITERE", {S(" 12.75 ")}, "\"douasprezece\""},
      {"text-zeros", "H_NRLITERE", {S("000")}, "\"zero\""},
  });
}

TEST(AmountsInWords, BadTextEndsTheProgram) {
  test::ScriptEnv env;
  // Text that is not an unsigned number, an empty text or a logical value ends the program at
  // level 1. The level starts at -1 so the check proves it was set.
  for (Value bad : {S("12a"), S(""), S(".5"), S("-3"), Value(true)}) {
    int level = -1;
    EXPECT_EQ(test::end_message([&] { env.call("H_NRLITERE", {bad}); }, &level), "parametru h_NrLitere")
        << show(bad);
    EXPECT_EQ(level, 1);
  }
}

TEST(AmountsInWords, WideLinesPushWholeGroups) {
  // Each 777 group is 25 letters. At width 35 each group with its word is padded with "-" to 35:
  // "miliarde" makes 33 plus 2 dashes, and "mii" makes 28 plus 7. At width 34 the same groups are
  // joined with no padding.
  const std::string g = "saptesutesaptezecisisapte";  // 777
  run_rows({
      {"wrap-35", "H_NRLITERE", {N(777777777777), N(35)},
       "\"" + g + "miliarde--" + g + "milioane--" + g + "mii-------" + g + "\""},
      {"no-wrap-34", "H_NRLITERE", {N(777777777777), N(34)},
       "\"" + g + "miliarde" + g + "milioane" + g + "mii" + g + "\""},
  });
}

TEST(AmountsInWords, MoneyWithCurrencyAndHundredths) {
  // The amount is rounded to hundredths first, so 1.999 reads as "Doi". The first letter is
  // capitalised, and one leu takes the singular "Un leu". Another currency keeps the hundredths
  // but drops "bani". With width 20, "Un leu 00 bani" (14) gets 6 dashes. "Douazecisiunu lei 00
  // bani" exceeds 20, so the words fill one 20-character line and the hundredths start a second.
  run_rows({
      {"one-leu", "H_MONLITERE", {N(1)}, "\"Un leu 00 bani\""},
      {"lei", "H_MONLITERE", {N(2.5)}, "\"Doi lei 50 bani\""},
      {"rounding", "H_MONLITERE", {N(1.999)}, "\"Doi lei 00 bani\""},
      {"thousand", "H_MONLITERE", {N(1001.07)}, "\"Unamieunu lei 07 bani\""},
      {"zero", "H_MONLITERE", {N(0.99)}, "\"Zero lei 99 bani\""},
      {"other-currency", "H_MONLITERE", {N(5.25), S("EUR")}, "\"Cinci EUR 25\""},
      {"one-other", "H_MONLITERE", {N(1), S("EUR")}, "\"Unu EUR 00\""},
      {"stars", "H_MONLITERE", {N(1e13)}, "\"*** lei\""},
      {"width-fill", "H_MONLITERE", {N(1), S("lei"), N(20)}, "\"Un leu 00 bani------\""},
      {"width-moves-hundredths", "H_MONLITERE", {N(21), Value(), N(20)},
       "\"Douazecisiunu lei---00 bani-------------\""},
      {"lei-form", "H_LEILITERE", {N(21)}, "\"Douazecisiunu lei 00 bani\""},
      {"lei-text", "H_LEILITERE", {S("3.5")}, "\"Trei lei 50 bani\""},
  });
}

TEST(DocumentNumbers, CounterRun) {
  // Only the last run of digits is counted up, with the carry kept inside the run, so 999 wraps to
  // 000 and trailing blanks stay. H_MAXNRDOC fills the digit run with nines. H_LEFTALPHA returns
  // the text before the first digit.
  run_rows({
      {"inc-carry", "H_INCNRDOC", {S("A0099B")}, "\"A0100B\""},
      {"inc-wrap", "H_INCNRDOC", {S("999")}, "\"000\""},
      {"inc-last-run", "H_INCNRDOC", {S("FA12/2024")}, "\"FA12/2025\""},
      {"inc-trailing-blank", "H_INCNRDOC", {S("12  ")}, "\"13  \""},
      {"inc-no-digits", "H_INCNRDOC", {S("ABC")}, "\"ABC\""},
      {"inc-empty", "H_INCNRDOC", {S("")}, "\"\""},
      {"inc-single-nine", "H_INCNRDOC", {S("X9")}, "\"X0\""},
      {"max", "H_MAXNRDOC", {S("A0042B")}, "\"A9999B\""},
      {"max-no-digits", "H_MAXNRDOC", {S("ABC")}, "\"ABC\""},
      {"leftalpha", "H_LEFTALPHA", {S("FA0012")}, "\"FA\""},
      {"leftalpha-digit-first", "H_LEFTALPHA", {S("12FA")}, "\"\""},
  });
}

// The number after the journal's last one, and who holds the numbers
// from there on: the journal itself (another station's save reached the
// index `following` did not read yet, or the counter wrapped round) or
// another journal (a number typed out of order).
TEST(DocumentNumbers, AnOfferedNumberHeldByTheJournalMovesOnAndOneHeldElsewhereIsBlank) {
  using H = NumberHolder;
  struct Case {
    const char* name;
    std::string following;
    std::map<std::string, H> held;
    std::string offered;
  } cases[] = {
      {"free at once", "0005", {}, "0005"},
      {"a save fell between the indexes", "0005", {{"0005", H::Journal}}, "0006"},
      {"a burst of saves", "0005", {{"0005", H::Journal}, {"0006", H::Journal}, {"0007", H::Journal}}, "0008"},
      {"typed out of order in another journal", "0005", {{"0005", H::Other}}, "    "},
      {"the journal runs into another journal's number", "0005", {{"0005", H::Journal}, {"0006", H::Other}},
       "    "},
      {"a counter wrapped round", "0", {{"0", H::Journal}, {"1", H::Journal}}, "2"},
      {"every number of the width held", "0",
       {{"0", H::Journal}, {"1", H::Journal}, {"2", H::Journal}, {"3", H::Journal}, {"4", H::Journal},
        {"5", H::Journal}, {"6", H::Journal}, {"7", H::Journal}, {"8", H::Journal}, {"9", H::Journal}},
       " "},
      {"a number without digits", "ABC", {{"ABC", H::Journal}}, "   "},
      {"padded to its field", "000009    ", {{"000009    ", H::Journal}}, "000010    "},
  };
  // Blanks of the number's width are offered when another journal holds a number in the run, when
  // the number has no digits, or when every value of the width is held. Stepping keeps the
  // padding, so "000009    " moves to "000010    ".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int looks = 0;
    const std::string offered = offered_number(
        [&] {
          ++looks;
          return c.following;
        },
        [&](const std::string& n) {
          const auto it = c.held.find(n);
          return it == c.held.end() ? H::None : it->second;
        });
    EXPECT_EQ(offered, c.offered);
    // The journal's following number is read once, however many held numbers are stepped over.
    EXPECT_EQ(looks, 1);
  }
}

}  // namespace
}  // namespace vd
