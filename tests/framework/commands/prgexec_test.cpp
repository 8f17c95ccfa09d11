/*
 * Checks the script interpreter from the text inward, then by running scripts. First come the line
 * splitting, keyword classification, statement reading and section lookup. Then scripts run in a
 * ScriptFixture whose LOG variable collects output, covering control flow, ABANDON codes, variable
 * lifetime, structural errors, reported positions, #DO files, the error handler, vetting, Esc and
 * nesting limits. Last come the syntax check, which runs nothing, and the ten-line message window.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "framework/commands/prgexec.h"
#include "tests/framework/commands/script_fixture.h"
#include "tests/framework/test_support.h"

namespace vd {
namespace {

using test::ScriptFixture;

// --- Reading the text ----------------------------------------------------------

TEST(ScriptText, LinesExpandTabsAndWrapLongOnes) {
  // A tab expands to blanks, CR LF is one line end, and an over-long line becomes a kLineWidth
  // part plus the rest. The rest keeps the byte offset of its source line: 7, after the 5 bytes of
  // a\tb\r\n and the 2 of the empty line.
  auto lines = script::split_lines("a\tb\r\n\r\n" + std::string(300, 'x'));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].text, "a   b");
  EXPECT_EQ(lines[1].text, "");
  EXPECT_EQ(lines[2].text.size(), script::kLineWidth);
  EXPECT_EQ(lines[3].text, std::string(300 - script::kLineWidth, 'x'));
  EXPECT_EQ(lines[3].offset, 7u);  // the wrapped part belongs to the same source line
}

// Keywords are tried in a fixed list, and the first prefix match wins. So #ELSEIF must precede
// #ELSE, and #DOC_RIND reads as #DO with argument C_RIND. Only upper case is recognised, and any
// unmatched line, #if included, is Exec with its whole text.
TEST(ScriptText, KeywordsInTheirFixedOrder) {
  struct Row {
    const char* text;
    script::Kind kind;
    const char* arg;
  } rows[] = {
      {"#ELSEIF x > 1", script::Kind::ElseIf, "x > 1"},
      {"#ELSE", script::Kind::Else, ""},
      {"#EXECUTA a := 1", script::Kind::Exec, "a := 1"},
      {"#IF(x)", script::Kind::If, "(x)"},
      {"#DOC_RIND", script::Kind::Do, "C_RIND"},  // prefixes win, as written
      {"#if x", script::Kind::Exec, "#if x"},     // upper case only
      {"#ENDDO", script::Kind::EndDo, ""},
      {"a := 1", script::Kind::Exec, "a := 1"},
  };
  for (const Row& r : rows) {
    std::string arg;
    EXPECT_EQ(script::classify(r.text, &arg), r.kind) << r.text;
    EXPECT_EQ(arg, r.arg) << r.text;
  }
}

TEST(ScriptText, PiecesSplitOutsideQuotesOnly) {
  EXPECT_EQ(script::split_pieces(" a := 1 ;; b := \"x;y\"; c := 'p;q' "),
            (std::vector<std::string>{"a := 1", "b := \"x;y\"", "c := 'p;q'"}));
  EXPECT_EQ(script::up_to_semicolon(" \"a;b\" == x ; rest"), "\"a;b\" == x");
}

// read_statement skips comment lines and joins a line ending in ; with the next, trimmed, giving a
// := 1 + 2 at line index 1. A comment line ends a pending continuation, so b := stands alone.
// Reading past the last statement gives nothing.
TEST(ScriptText, StatementsJoinContinuationsAndStopAtComments) {
  auto lines = script::split_lines("// note\n  a := 1 + ;\n 2\nb := ;\n// cut\nc");
  auto s1 = script::read_statement(lines, 0);
  ASSERT_TRUE(s1);
  EXPECT_EQ(s1->text, "a := 1 + 2");
  EXPECT_EQ(s1->line, 1u);
  auto s2 = script::read_statement(lines, s1->next);
  ASSERT_TRUE(s2);
  EXPECT_EQ(s2->text, "b :=");  // the comment ended what ";" was continuing
  auto s3 = script::read_statement(lines, s2->next);
  ASSERT_TRUE(s3);
  EXPECT_EQ(s3->text, "c");
  EXPECT_FALSE(script::read_statement(lines, s3->next));
}

// A section is found by its whole name without regard to case, and its text runs from the end of
// the header line to the next header. first gets the header's 0-based line, for example 4 for
// #PAC_RIND, which also answers DOC_RIND.
TEST(ScriptText, SectionsAndTheirAliases) {
  const std::string text =
      "x := 1\n#WHEN\nGCMD_OF10_WHEN := .T.\n#SFIRSIT_WHEN\n#PAC_RIND\na := 2\n#SFIRSIT_PAC_RIND\n"
      "#EXECUTE\nb := 3";
  int first = -1;
  EXPECT_EQ(script::section_text(text, "WHEN", &first), "\nGCMD_OF10_WHEN := .T.\n");
  EXPECT_EQ(first, 1);
  EXPECT_EQ(script::section_text(text, "DOC_RIND", &first), "\na := 2\n");
  EXPECT_EQ(first, 4);
  EXPECT_EQ(script::section_text(text, "execute", &first), "\nb := 3");
  EXPECT_EQ(first, 7);
  EXPECT_FALSE(script::section_text(text, "EXEC"));  // a whole name, not a prefix
  EXPECT_FALSE(script::section_text(text, "VALID"));
}

// --- Running -------------------------------------------------------------------

class PrgExecTest : public ScriptFixture {};

// Only the first true branch of an #IF chain runs, and later conditions are not even evaluated;
// the LOG side effect would show it. #EXIT and #LOOP act on the innermost #WHILE, so V1 * 10 + V2
// logs 12 and then 22. #RETURN ends only the script it is in, #SDO text included.
TEST_F(PrgExecTest, StatementsAndControlFlow) {
  struct Row {
    const char* name;
    const char* script;
    const char* log;
  } rows[] = {
      {"two expressions in order", "LOG += 'a'; LOG += 'b'", "ab"},
      {"continued line", "LOG += ;\n'c'", "c"},
      {"quoted semicolon", "LOG += \"x;y\"", "x;y"},
      {"= assigns in a line", "V1 = 5\nLOG += STR(V1, 1)", "5"},
      {"#EXECUTA", "#EXECUTA LOG += 'e'", "e"},
      {"second #ELSEIF", "#IF .F.\nLOG+='1'\n#ELSEIF .F.\nLOG+='2'\n#ELSEIF .T.\nLOG+='3'\n#ELSE\nLOG+='4'\n#ENDIF",
       "3"},
      {"#ELSE", "#IF .F.\nLOG+='1'\n#ELSE\nLOG+='2'\n#ENDIF", "2"},
      {"later #ELSEIF not evaluated",
       "#IF .T.\nLOG+='1'\n#ELSEIF (LOG := LOG + 'E') == 'x'\nLOG+='2'\n#ENDIF", "1"},
      {"#IF takes its condition up to ';'", "#IF .T.; junk (\nLOG+='y'\n#ENDIF", "y"},
      {"nested skipped #IF", "#IF .F.\n#IF .T.\nLOG+='1'\n#ENDIF\n#ENDIF\nLOG+='2'", "2"},
      {"#WHILE", "V1 := 0\n#WHILE V1 < 3\nV1++\nLOG += STR(V1, 1)\n#ENDDO", "123"},
      {"#EXIT inside #IF", "V1 := 0\n#WHILE .T.\nV1++\n#IF V1 == 2\n#EXIT\n#ENDIF\nLOG += STR(V1, 1)\n#ENDDO\nLOG += 'e'",
       "1e"},
      {"#LOOP", "V1 := 0\n#WHILE V1 < 4\nV1++\n#IF V1 == 2\n#LOOP\n#ENDIF\nLOG += STR(V1, 1)\n#ENDDO", "134"},
      {"#EXIT leaves the inner loop only",
       "V1 := 0\n#WHILE V1 < 2\nV1++\nV2 := 0\n#WHILE .T.\nV2++\n#IF V2 > 1\n#EXIT\n#ENDIF\n#ENDDO\nLOG += STR(V1 * 10 + V2, 2)\n#ENDDO",
       "1222"},
      {"#RETURN ends the script", "LOG += 'a'\n#RETURN\nLOG += 'b'", "a"},
      {"#SDO", "#SDO \"LOG += 'i'\"\nLOG += 'o'", "io"},
      {"#RETURN ends a called script",
       "#SDO \"LOG += 'i'\" + CHR(10) + '#RETURN' + CHR(10) + \"LOG += 'x'\"\nLOG += 'o'", "io"},
      {"#DECLARE and comments", "#DECLARE a, b\n// LOG += 'no'\nLOG += 'd'", "d"},
  };
  for (const Row& r : rows) {
    rt.assign("LOG", xb::Value(""));
    bool ok = false;
    EXPECT_EQ(run(r.script, &ok), "R") << r.name;
    EXPECT_TRUE(ok) << r.name;
    EXPECT_EQ(log(), r.log) << r.name;
  }
}

// ABANDON ends the whole run from inside nested blocks: LOG never gets b, and ok turns false. run
// returns the second argument, or R when it is omitted, even when the code is empty.
TEST_F(PrgExecTest, AbandonGivesItsCodeAndFalse) {
  struct Row {
    const char* call;
    const char* result;
  } rows[] = {{"ABANDON()", "R"}, {"ABANDON(NIL, 'A')", "A"}, {"ABANDON(NIL, 'C')", "C"}, {"ABANDON('', '')", ""}};
  for (const Row& r : rows) {
    rt.assign("LOG", xb::Value(""));
    bool ok = true;
    EXPECT_EQ(run(std::string("V1 := 0\n#WHILE .T.\nLOG += 'a'\n#IF .T.\n") + r.call +
                      "\n#ENDIF\n#ENDDO\nLOG += 'b'",
                  &ok),
              r.result)
        << r.call;
    EXPECT_FALSE(ok) << r.call;
    EXPECT_EQ(log(), "a") << r.call;
  }
}

// V0 to V9, PRG_EXEC_POBJ and new variables exist only during the run. Inside it, V5 is unset and
// PRG_EXEC_POBJ is an object, and afterwards none of them remain in the runtime.
TEST_F(PrgExecTest, ScriptVariablesLiveForTheRunOnly) {
  EXPECT_EQ(run("V0 := 'x'\nV9 := 1\nLOG := VALTYPE(PRG_EXEC_POBJ) + VALTYPE(V5)\nNEWVAR := 1"), "R");
  EXPECT_EQ(log(), "OU");
  EXPECT_EQ(rt.var("V0"), nullptr);
  EXPECT_EQ(rt.var("PRG_EXEC_POBJ"), nullptr);
  EXPECT_EQ(rt.var("NEWVAR"), nullptr);  // a private of the run
}

// Each fault ends the run at level 2 after the statements before it have run, so LOG is a. The
// message names the expected closer and either the script's end or the 1-based line and text. #DO
// takes its argument up to ;, and text run by #SDO counts its own lines.
TEST_F(PrgExecTest, StructuralFaultsEndAtLevelTwoAfterTheStatementsBefore) {
  struct Row {
    const char* script;
    const char* message;
  } rows[] = {
      {"LOG += 'a'\n#IF .T.\nx := 1", "model, trebuia sa urmeze #ENDIF sfarsit script"},
      {"LOG += 'a'\n#IF .F.\n#RETURN\n#ENDIF", "model, trebuia sa urmeze #ENDIF linia 3: #RETURN"},
      {"LOG += 'a'\n#WHILE .F.\n#RETURN\n#ENDDO", "model, trebuia sa urmeze #ENDDO linia 3: #RETURN"},
      {"LOG += 'a'\n#WHILE .F.\n#ENDIF", "model, trebuia sa urmeze #ENDDO linia 3: #ENDIF"},
      {"LOG += 'a'\n#ENDDO", "model, #ENDDO fara pereche, linia 2: #ENDDO"},
      {"LOG += 'a'\n#ELSE", "model, #ELSE fara pereche, linia 2: #ELSE"},
      {"LOG += 'a'\n#EXIT", "model, #EXIT fara pereche, linia 2: #EXIT"},
      {"LOG += 'a'\n#DO", "argument #DO: "},
      {"LOG += 'a'\n#DO a*b; rest", "argument #DO: a*b"},
      {"LOG += 'a'\n#SDO 5", "argument #SDO: 5"},
      {"LOG += 'a'\n#SDO '#ENDIF'", "model, trebuia sa urmeze #RETURN linia 1: #ENDIF"},
  };
  for (const Row& r : rows) {
    rt.assign("LOG", xb::Value(""));
    int level = 0;
    EXPECT_EQ(test::end_message([&] { run(r.script); }, &level), r.message) << r.script;
    EXPECT_EQ(level, 2) << r.script;
    EXPECT_EQ(log(), "a") << r.script;
  }
}

// The reported line is the place's start plus the line in the text, so 10 + 3 = 13.
TEST_F(PrgExecTest, LinesCountFromTheWholeScript) {
  ScriptPlace place{"CMD01 ", "EXECUTE", 10};
  EXPECT_EQ(test::end_message([&] { run("\nLOG += 'a'\n#ENDIF", nullptr, place); }),
            "model, #ENDIF fara pereche, linia 13: #ENDIF");
}

TEST_F(PrgExecTest, PlaceTextNamesCommandSectionSourceAndLine) {
  ScriptPlace place{"CMD01 ", "EXECUTE", 4};
  run("\nLOG := PRG_EXEC_POBJ_PLACE(PRG_EXEC_POBJ)", nullptr, place);
  EXPECT_EQ(log(), "Comanda generala: CMD01 Sectiunea: EXECUTE linia 6: LOG := PRG_EXEC_POBJ_PLACE(PRG_EXEC_POBJ)");
  run("#SDO 'LOG := PRG_EXEC_POBJ_PLACE(PRG_EXEC_POBJ)'", nullptr, place);
  EXPECT_EQ(log(),
            "Comanda generala: CMD01 Sectiunea: EXECUTE Comanda memorata in sir de caractere "
            "linia 1: LOG := PRG_EXEC_POBJ_PLACE(PRG_EXEC_POBJ)");
  run("LOG := PRG_EXEC_POBJ_LINIA(PRG_EXEC_POBJ) + '|' + STR(PRG_EXEC_POBJ:STATEMENTLINE, 1) + "
      "PRG_EXEC_POBJ:SECTION");
  EXPECT_EQ(log(), "linia 1: LOG := PRG_EXEC_POBJ_LINIA(PRG_EXEC_POBJ) + '|' + "
                   "STR(PRG_EXEC_POBJ:STATEMENTLINE, 1) + PRG_EXEC_POBJ:SECTION|1");
}

TEST_F(PrgExecTest, DoRunsAFileUnderHomePath) {
  auto dir = std::filesystem::temp_directory_path() / ("prgexec_do_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "SUB.TXT") << "LOG += 's'\nLOG += PRG_EXEC_POBJ_PLACE(PRG_EXEC_POBJ)\n#RETURN\nLOG += 'x'";
  rt.make_private("HOMEPATH", xb::Value(dir.string()));
  run("#DO sub\nLOG += '|o'");
  EXPECT_EQ(log(), "sFisier comanda: " + (dir / "SUB.TXT").string() +
                       " linia 2: LOG += PRG_EXEC_POBJ_PLACE(PRG_EXEC_POBJ)|o");
  std::filesystem::remove_all(dir);
}

// The tried path is HOMEPATH plus the name as written plus .TXT. It arrives as a ScriptError, not
// as an ending message.
TEST_F(PrgExecTest, MissingDoFileIsAnOpenErrorForTheHandler) {
  rt.make_private("HOMEPATH", xb::Value("/nonexistent-folder"));
  try {
    run("#DO missing");
    FAIL() << "no error";
  } catch (const xb::ScriptError& e) {
    EXPECT_EQ(e.error.gencode, xb::EG_OPEN);
    EXPECT_EQ(e.error.filename, "/nonexistent-folder/missing.TXT");
    EXPECT_EQ(e.error.oscode, ENOENT);
  }
}

// A non-logical condition reaches the error block with the keyword as operation. When the block
// answers true, the run goes on as if the condition held: y is logged and #EXIT is reached.
TEST_F(PrgExecTest, ConditionThatIsNotLogicalGoesToTheHandler) {
  rt.error_block() = rt.eval("{|e| LOG += e:operation, .T.}");
  run("#IF 5\nLOG += 'y'\n#ENDIF\n#WHILE 'a'\n#EXIT\n#ENDDO");
  EXPECT_EQ(log(), "#IFy#WHILE");
}

TEST_F(PrgExecTest, RunTimeErrorsReachTheHandlerWithThePosition) {
  rt.error_block() = rt.eval("{|e| LOG := PRG_EXEC_POBJ_PLACE(PRG_EXEC_POBJ), BREAK(NIL)}");
  rt.sequence([&] { run("x := 1\ny := UNDEFINED_VAR + 1", nullptr, {"C1", "INIT", 0}); }, nullptr);
  EXPECT_EQ(log(), "Comanda generala: C1 Sectiunea: INIT linia 2: y := UNDEFINED_VAR + 1");
}

// GCMD_VOPT receives the script text before anything runs. A non-empty answer ends the run at
// level 1 with that text as the message, while an empty answer lets the script run.
TEST_F(PrgExecTest, VetBlockRefusesAScriptBeforeItRuns) {
  rt.make_private("GCMD_VOPT", rt.eval("{|t| IIF('FORBIDDEN' $ t, 'Script refuzat', '')}"));
  EXPECT_EQ(run("LOG += 'a'"), "R");
  int level = 0;
  EXPECT_EQ(test::end_message([&] { run("LOG += 'b' // FORBIDDEN"); }, &level), "Script refuzat");
  EXPECT_EQ(level, 1);
  EXPECT_EQ(log(), "a");
}

// While Esc is not allowed, a pending Esc does not cancel and stays queued, so the next run
// cancels with C before logging b. A different key neither cancels nor is taken from the script.
TEST_F(PrgExecTest, EscCancelsOnlyWhenAllowed) {
  con::VirtualBackend& keys = virtual_console();
  keys.push_key(27);
  EXPECT_EQ(run("LOG += 'a'"), "R");  // not allowed: the key stays
  set_script_escape_allowed(true);
  bool ok = true;
  EXPECT_EQ(run("LOG += 'b'"), "C");
  EXPECT_EQ(log(), "a");
  keys.push_key('x');
  EXPECT_EQ(run("LOG += 'c'", &ok), "R");  // other keys are left for the script
  EXPECT_TRUE(ok);
  EXPECT_EQ(log(), "ac");
}

// Only the start of each message is compared. The second case nests without end because SELF holds
// text that runs SELF again.
TEST_F(PrgExecTest, RunawayNestingEndsInsteadOfCrashing) {
  std::string deep;
  for (int i = 0; i < 300; ++i) deep += "#IF .T.\n";
  EXPECT_EQ(test::end_message([&] { run(deep); }).rfind("model, prea multe #IF/#WHILE imbricate", 0), 0u);
  rt.make_private("SELF", xb::Value("#SDO SELF"));
  EXPECT_EQ(test::end_message([&] { run("#SDO SELF"); }).rfind("model, prea multe #DO/#SDO imbricate", 0), 0u);
}

TEST_F(PrgExecTest, HMbEvaluatesText) {
  EXPECT_EQ(test::show(H_MB("1 + 2")), "3");
  EXPECT_EQ(test::show(rt.eval("H_MB('\"a\" + \"b\"')")), "\"ab\"");
}

// --- Syntax check --------------------------------------------------------------

TEST_F(PrgExecTest, SyntaxCheckFindsTheFirstProblemWithoutRunning) {
  // script_syntax_problem returns the first problem, or empty text, without running anything, so
  // LOG stays empty. Expression errors give the line and the piece within it, 2 for the second
  // statement after ;. TDOC_VFPSINTAX shows the error on row 24 and waits for a key, which the
  // idle hook captures and answers with Enter.
  struct Row {
    const char* script;
    const char* problem;
  } rows[] = {
      {"LOG += 'a'\n#IF .T.\nLOG += 'b'\n#ENDIF", ""},
      {"LOG += 'a'\nx := (1 +", "de sintaxa. Linia:   2, expresia:   1"},
      {"a := 1; b := (", "de sintaxa. Linia:   1, expresia:   2"},
      {"#IF .F.\n#ELSEIF 1 +\n#ENDIF", "de sintaxa. Linia:   2, expresia:   1"},
      {"#WHILE .T.\nLOG += 'a'", "model, trebuia sa urmeze #ENDDO sfarsit script"},
      {"#IF .T.\n#ENDDO", "model, trebuia sa urmeze #ENDIF linia 2: #ENDDO"},
  };
  for (const Row& r : rows) EXPECT_EQ(script_syntax_problem(r.script), r.problem) << r.script;
  EXPECT_EQ(log(), "");
  con::VirtualBackend& keys = virtual_console();
  EXPECT_TRUE(TDOC_VFPSINTAX("LOG += 'a'"));
  std::string shown;
  keys.set_idle_hook([&](con::VirtualBackend& b) {
    shown = con::console().screen().row_text(24);
    b.push_key(13);
  });
  EXPECT_FALSE(TDOC_VFPSINTAX("x := ("));
  EXPECT_NE(shown.find("EROARE: de sintaxa. Linia:   1, expresia:   1"), std::string::npos) << shown;
}

// --- Message window ------------------------------------------------------------

TEST_F(PrgExecTest, MessageWindowScrollsItsTenLines) {
  // NEWMSG opens with Asteptati ! on the first line, and only the last ten lines are kept, each
  // padded to 60. So twelve PUTMSG calls leave mesaj 3 to mesaj 12. ENDMSG closes the window,
  // leaving row 12 blank.
  virtual_console();
  INITMSG("Export");
  NEWMSG();
  EXPECT_EQ(message_window().lines[0], "Asteptati !");
  for (int i = 1; i <= 12; ++i) PUTMSG("mesaj " + std::to_string(i));
  const auto& lines = message_window().lines;
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(script::trim(lines.front()), "mesaj 3");
  EXPECT_EQ(script::trim(lines.back()), "mesaj 12");
  EXPECT_EQ(lines.back().size(), 60u);
  std::string screen;
  for (int r = 0; r < 25; ++r) screen += con::console().screen().row_text(r) + "\n";
  EXPECT_NE(screen.find(" Export "), std::string::npos);
  EXPECT_NE(screen.find("mesaj 12"), std::string::npos);
  ENDMSG();
  EXPECT_FALSE(message_window().open);
  EXPECT_EQ(con::console().screen().row_text(12), std::string(80, ' '));
}

// PUTMSG without an open window, or a second NEWMSG, abandons the script with an empty code before
// later statements run; the window opened by the first NEWMSG stays open. ABANDON closes the
// window unless its third argument is .F.
TEST_F(PrgExecTest, MessageWindowMisuseAbandonsTheScript) {
  virtual_console();
  EXPECT_EQ(run("PUTMSG('x')\nLOG += 'no'"), "");
  EXPECT_EQ(run("NEWMSG()\nNEWMSG()\nLOG += 'no'"), "");
  EXPECT_EQ(log(), "");
  EXPECT_TRUE(message_window().open);
  run("ABANDON(NIL, 'A', .F.)");
  EXPECT_TRUE(message_window().open);  // .F. keeps it
  run("ABANDON(NIL, 'A')");
  EXPECT_FALSE(message_window().open);
}

}  // namespace
}  // namespace vd
