/*
 * Checks the document-type functions that find a type's formulas in tdoc by key, compile them and
 * keep them in the cache array passed in: validation, posting into cexp1, and initialisation. The
 * fixture stores one descriptor with all three kinds under several keys, some marked in OK or
 * carrying a faulty text. Tests cover cache hits after deletion, unknown types, program-ending
 * failures, eviction order and H_GETCONTFLD.
 */
#include <gtest/gtest.h>

#include "documents/accounts/formula.h"
#include "tests/documents/accounts/formula_fixture.h"

namespace vd {
namespace {

using test::FormulaFixture;

const char* const kKey = "MR   NIR  A";

// Over the fixture's three lines the total is 2*10 + 3*1.5 + 1*4 = 28.5, logged as "total 28.50".
// A quantity of 0 or less refuses at that line.
const char* const kValidare =
    "// prices of the lines and the total\r\n"
    "#INCEPUT\r\n"
    "    #EXECUTA TOTAL := 0\r\n"
    "#RIND\r\n"
    "    #DACA CANT[LINIE] <= 0\r\n"
    "        #ABANDON\r\n"
    "    #EXECUTA TOTAL := TOTAL + CANT[LINIE] * PRET[LINIE]\r\n"
    "#SFIRSIT\r\n"
    "    # LOG += 'total ' + LTRIM(STR(TOTAL, 10, 2))\r\n";

const char* const kContare =
    "// Jurnal Tip doc Nr.doc Data\r\n"
    "#RIND\r\n"
    "    'MR';'NIR';'000001';;'Marfa';'371';'401';CANT[LINIE] * PRET[LINIE]\r\n"
    "    #DACA LINIE == 1\r\n"
    "        'MR';'NIR';'000001';;'TVA';'4426';'401';1.9\r\n";

const char* const kInitializare = "# LOG += 'init '\r\n";

class FormulaTypesTest : public FormulaFixture {
 protected:
  // BAD carries an X at OK position 2, which ends the program on validation. BAD2 carries one at
  // position 5, which ends it on posting. TXT's VALIDARE has a plain second line, which that kind
  // refuses.
  FormulaTypesTest() {
    std::string descr = descriptor("VALIDARE", kValidare);
    EXPECT_TRUE(H_PUTSUBMEMO(descr, "CONTARE", kContare));
    EXPECT_TRUE(H_PUTSUBMEMO(descr, "INITIALIZARE", kInitializare));
    open_tdoc({{kKey, std::string(10, ' '), descr},
               {"MR   BAD  A", " X        ", descr},
               {"MR   BAD2 A", "    X     ", descr},
               {"MR   TXT  A", std::string(10, ' '), descriptor("VALIDARE", "# a := 1\r\nLOG += 'x'")}});
    open_cexp1();
    (void)test::work_areas().select(1);
    rt.exec("CANT := {2, 3, 1}, PRET := {10, 1.5, 4}, CACHE := {}");
  }

  xb::Value cache() { return *rt.var("CACHE"); }

  std::string cache_keys() {
    std::string out;
    for (const xb::Value& pair : cache().arr()) out += pair.arr()[0].str() + "|";
    return out;
  }

  // The validation of a document of CANT's lines, as the document modules
  // call it; false when refused.
  bool validate(const std::string& key) {
    // A false from any section returns at once, so #SFIRSIT is not called after a refused line.
    if (!TDOC_VALPROCESS(key, "#INCEPUT", cache())) return false;
    for (int i = 1; i <= 3; ++i) {
      rt.assign("LINIE", xb::Value::num(i));
      if (!TDOC_VALPROCESS(key, "#RIND", cache())) return false;
    }
    return TDOC_VALPROCESS(key, "#SFIRSIT", cache());
  }
};

TEST_F(FormulaTypesTest, ValidationOfADocumentCompilesOnce) {
  EXPECT_TRUE(validate(kKey));
  EXPECT_EQ(var("LOG"), "total 28.50");
  EXPECT_EQ(cache_keys(), std::string(kKey) + "|");
  // Gone from the types, it still validates from the cache.
  delete_type(kKey);
  // With CANT[2] at 0, the second #RIND reaches #ABANDON. LOG stays empty because #SFIRSIT is not
  // reached. No missing-type message appears because the script comes from the cache.
  rt.exec("CANT[2] := 0, LOG := ''");
  EXPECT_FALSE(validate(kKey));  // refused on the second line
  EXPECT_EQ(var("LOG"), "");
  EXPECT_TRUE(batch_lines().empty());
  EXPECT_TRUE(TDOC_VALPROCESS(kKey, "#NIMIC", cache()));  // no such section
}

TEST_F(FormulaTypesTest, PostingAppendsToTheWorkTableAndKeepsTheArea) {
  int lines = 0;
  for (int i = 1; i <= 3; ++i) {
    rt.assign("LINIE", xb::Value::num(i));
    lines += TDOC_CNTPROCESS(kKey, "", cache());
  }
  EXPECT_EQ(lines, 4);
  EXPECT_EQ(test::work_areas().current(), 1);
  std::vector<std::string> got = cexp1_lines();
  ASSERT_EQ(got.size(), 4u);
  std::string ref = "TVA";
  ref.resize(40, ' ');
  // Record 2 is the TVA one. Its 73 columns cover NRJUR (5), CODDCM (5), NRDOC (6), an empty date,
  // REF padded to 40 and CONTDB (11), each followed by "|".
  EXPECT_EQ(got[1].substr(0, 73), "MR   |NIR  |000001||" + ref + "|4426       |");
  delete_type(kKey);  // the cache answers: the type is not looked up again
  EXPECT_EQ(TDOC_CNTPROCESS(kKey, "#SFIRSIT", cache()), 0);
  EXPECT_TRUE(batch_lines().empty());
  (void)test::work_areas().close(5);
  EXPECT_THROW(TDOC_CNTPROCESS(kKey, "#RIND", cache()), xb::ScriptError);  // no work table
  EXPECT_EQ(test::work_areas().current(), 1);
}

TEST_F(FormulaTypesTest, InitialisationAlwaysRunsItsOneSection) {
  EXPECT_TRUE(TDOC_INIEXISTS(kKey, "#INCEPUT", cache()));
  EXPECT_TRUE(TDOC_INIPROCESS(kKey, "#INCEPUT", cache()));
  EXPECT_TRUE(TDOC_INIPROCESS(kKey, "#SFIRSIT", cache()));
  EXPECT_EQ(var("LOG"), "init init ");
}

TEST_F(FormulaTypesTest, StatementListsThroughScripts) {
  rt.exec("LST := NIL");
  EXPECT_EQ(test::show(rt.eval("{TDOC_VALEXISTS('" + std::string(kKey) + "', '#SFIRSIT', CACHE, @LST), LST}")),
            "{.T.,{{\"#SFIRSIT\"},{\"#EXECUTA \",\"LOG += 'total ' + LTRIM(STR(TOTAL, 10, 2))\"},{\"END\"}}}");
  EXPECT_EQ(test::show(rt.eval("{TDOC_CNTEXISTS('" + std::string(kKey) + "', '#INCEPUT', CACHE, @LST), LST}")),
            "{.F.,{}}");
  EXPECT_EQ(test::show(rt.eval("TDOC_CNTEXISTS('" + std::string(kKey) + "', NIL, CACHE)")), ".T.");
  EXPECT_EQ(test::show(rt.eval("TDOC_VALPROCESS('" + std::string(kKey) + "', '#INCEPUT', CACHE)")), ".T.");
  EXPECT_EQ(cache_keys(), std::string(kKey) + "|" + kKey + "|");  // one cache per kind, shared here
  EXPECT_THROW(rt.eval("TDOC_VALPROCESS('x', '#RIND', 'no cache')"), xb::ScriptError);
}

TEST_F(FormulaTypesTest, UnknownTypeIsReportedAndDoesNothing) {
  const std::string key = "XX   NONE A";
  // An unknown key adds one batch line per call, four here. EXISTS answers .F., the process calls
  // answer .T. or 0, and nothing is cached.
  EXPECT_FALSE(TDOC_VALEXISTS(key, "#RIND", cache()));
  EXPECT_TRUE(TDOC_VALPROCESS(key, "#RIND", cache()));
  EXPECT_TRUE(TDOC_INIPROCESS(key, "#RIND", cache()));
  EXPECT_EQ(TDOC_CNTPROCESS(key, "#RIND", cache()), 0);
  ASSERT_EQ(batch_lines().size(), 4u);
  EXPECT_EQ(batch_lines()[0], "*** Tip document inexistent:XX   NONE A");
  EXPECT_EQ(cache().arr().size(), 0u);
}

TEST_F(FormulaTypesTest, FailedStatusOrFaultyScriptEndsTheProgram) {
  int level = 0;
  EXPECT_EQ(test::end_message([&] { validate("MR   BAD  A"); }, &level),
            "structura sau sintaxa incorecta. Document: MR   BAD  A");
  EXPECT_EQ(level, 1);
  // Position 2 belongs to VALIDARE only: the same type posts.
  EXPECT_EQ(test::end_message([&] { TDOC_CNTEXISTS("MR   BAD  A", "", cache()); }), "(no end)");
  EXPECT_EQ(test::end_message([&] { TDOC_CNTEXISTS("MR   BAD2 A", "", cache()); }),
            "structura sau sintaxa incorecta. Document: MR   BAD2 A");
  EXPECT_EQ(test::end_message([&] { validate("MR   TXT  A"); }, &level),
            "linie de expresii in formule de validare. Pag:  1, linia:  2");
  EXPECT_EQ(level, 1);
}

TEST_F(FormulaTypesTest, TheSeventhTypeEvictsTheLastTwo) {
  std::vector<std::string> keys;
  std::vector<FormulaFixture::Type> types;
  for (char c = '1'; c <= '7'; ++c) {
    keys.push_back(std::string("MR   T") + c + "   A");
    types.push_back({keys.back(), std::string(10, ' '), descriptor("CONTARE", "'MR';;;;;'371';'401';1")});
  }
  open_tdoc(types);
  std::string expected;
  for (int i = 0; i < 6; ++i) {
    EXPECT_TRUE(TDOC_CNTEXISTS(keys[i], "", cache()));
    expected += keys[i] + "|";
  }
  EXPECT_EQ(cache_keys(), expected);
  EXPECT_TRUE(TDOC_CNTEXISTS(keys[6], "", cache()));
  // The seventh key goes in front and keys 4 and 5, the last two, are dropped, leaving five
  // entries.
  EXPECT_EQ(cache_keys(), keys[6] + "|" + keys[0] + "|" + keys[1] + "|" + keys[2] + "|" + keys[3] + "|");
  // Gone from the types, the cached one still answers; the evicted one is
  // looked up again and found missing.
  delete_type(keys[0]);
  delete_type(keys[5]);
  // keys[0] is still cached, so it answers without a lookup or message. keys[5] was evicted, so it
  // is looked up, found deleted and reported.
  EXPECT_TRUE(TDOC_CNTEXISTS(keys[0], "", cache()));
  EXPECT_TRUE(batch_lines().empty());
  EXPECT_FALSE(TDOC_CNTEXISTS(keys[5], "", cache()));
  ASSERT_EQ(batch_lines().size(), 1u);
  EXPECT_EQ(batch_lines()[0], "*** Tip document inexistent:" + keys[5]);
}

TEST_F(FormulaTypesTest, PiecesOfAListOneByOne) {
  rt.exec("P := 1");
  EXPECT_EQ(test::show(rt.eval("{H_GETCONTFLD('a ;;B', @P, 'F'), P}")), "{\"a \",4}");
  rt.exec("P := 1, T := \" 1 + 2;;'x';\"");
  // In " 1 + 2;;'x';" the first piece evaluates to 3 with P at 8. The empty piece gives NIL with P
  // at 9, and "'x'" gives "x" with P at 13. At the end, 'F' gives NIL and P stays at 13.
  EXPECT_EQ(test::show(rt.eval("{H_GETCONTFLD(T, @P, 'E'), P}")), "{3,8}");
  EXPECT_EQ(test::show(rt.eval("{H_GETCONTFLD(T, @P, 'E'), P}")), "{NIL,9}");
  EXPECT_EQ(test::show(rt.eval("{H_GETCONTFLD(T, @P, 'E'), P}")), "{\"x\",13}");
  EXPECT_EQ(test::show(rt.eval("{H_GETCONTFLD(T, @P, 'F'), P}")), "{NIL,13}");
  EXPECT_EQ(test::show(rt.eval("H_GETCONTFLD('1 + 1')")), "2");  // no mode: evaluated
}

}  // namespace
}  // namespace vd
