/*
 * Checks how two export formula lists pack into one string and read back. Each formula sits in
 * braces, and a ';' opens the second list. CMPE_GETOPER returns list 1 or 2 as kExportPositions
 * entries. pack_export_formulas gives nullopt when the result exceeds the width it is given. A
 * part that is not braced makes CMPE_GETOPER throw ProgramEnd.
 */
#include <gtest/gtest.h>

#include "framework/session/hend.h"
#include "userfiles/formulas/cmpf_pack.h"

namespace vd::sal {
namespace {

// Pads an expected list with empty strings, or cuts it, to kExportPositions entries, the length
// CMPE_GETOPER returns.
std::vector<std::string> first(std::vector<std::string> v) {
  v.resize(kExportPositions);
  return v;
}

TEST(CmpfPackTest, ListsReadBackAsTheyWerePacked) {
  struct Case {
    const char* packed;
    std::vector<std::string> one, two;
  } cases[] = {
      {"{A}{B}", {"A", "B"}, {}},
      {";{X}{Y}", {}, {"X", "Y"}},
      {"{A}{}{C};{G}", {"A", "", "C"}, {"G"}},
      // Array literals and strings holding braces or ";" stay inside their formula.
      {"{AADD(a,{1,2})}{\"}{;\"}", {"AADD(a,{1,2})", "\"}{;\""}, {}},
      {"", {}, {}},
  };
  // Both lists are read from every string, so the empty string must give kExportPositions empty
  // entries for each.
  for (const Case& c : cases) {
    EXPECT_EQ(CMPE_GETOPER(c.packed, 1), first(c.one)) << c.packed;
    EXPECT_EQ(CMPE_GETOPER(c.packed, 2), first(c.two)) << c.packed;
  }
}

TEST(CmpfPackTest, PackingDropsTrailingEmptiesAndRefusesWhatDoesNotFit) {
  // Only the trailing empties are dropped; the empty one between A and C stays as {}.
  EXPECT_EQ(pack_export_formulas({"A", "", "C", "", ""}, {}, 254), "{A}{}{C}");
  EXPECT_EQ(pack_export_formulas({}, {"X", "Y"}, 254), ";{X}{Y}");
  // The blanks around each formula are trimmed before bracing.
  EXPECT_EQ(pack_export_formulas({"A "}, {" B"}, 254), "{A};{B}");
  // Ten characters in braces take 12, over the width of 11, so nothing is packed.
  EXPECT_EQ(pack_export_formulas({std::string(10, 'x')}, {}, 11), std::nullopt);
}

TEST(CmpfPackTest, APartThatIsNotBracedEndsTheProgram) {
  // Text after a brace, a lone unbraced part, an unclosed brace and text after the second list
  // each end the program.
  for (const char* packed : {"{A}B", "A", "{A", ";{B}x"}) {
    try {
      (void)CMPE_GETOPER(packed, packed[0] == ';' ? 2 : 1);
      ADD_FAILURE() << packed << " was read";
    } catch (const ProgramEnd& e) {
      EXPECT_EQ(e.message, "de structura in formula de export !") << packed;
    }
  }
}

}  // namespace
}  // namespace vd::sal
