/*
 * General commands stored in the GCMD table are run through a program database that each test
 * builds from a DatabaseSpec with start(). Command scripts append to the public LOG, so each test
 * reads back which scripts and sections ran and in what order. The tests cover listing by prefix
 * with WHEN sections, execution by code and section, nesting, the confirmation prompt, the Esc
 * switch and the index lookup. They also cover the start, init and end hooks and the error lines
 * they report. Several tests set ApelBat so a refusal returns its message instead of waiting for a
 * key.
 */
#include <gtest/gtest.h>

#include <functional>

#include "framework/commands/gcmd.h"
#include "framework/commands/gcmd_hooks.h"
#include "framework/data/journal_gate.h"
#include "framework/session/herror.h"
#include "framework/commands/prgexec.h"
#include "platform/console/keys.h"
#include "platform/xbase/errorobj.h"
#include "tests/framework/program_fixture.h"
#include "tests/framework/test_support.h"

namespace vd {
namespace {

using test::CommandRow;
using test::DatabaseSpec;

// Commands append to the program-wide LOG so the tests see what ran.
class GcmdTest : public test::ProgramTest {
 protected:
  // LOG starts empty in every test; TearDown releases it before the base teardown.
  void SetUp() override {
    ProgramTest::SetUp();
    rt().make_public("LOG");
    rt().assign("LOG", xb::Value(""));
  }
  void TearDown() override {
    rt().release("LOG");
    ProgramTest::TearDown();
  }
  std::string log() { return rt().var("LOG")->str(); }
  void clear_log() { rt().assign("LOG", xb::Value("")); }
};

DatabaseSpec listing_spec() {
  DatabaseSpec s;
  // 1_C is closed and never listed. 1_D is listed only once H_APPLCODE is "t", while 1_E, which
  // names both t and M, appears in both lists.
  s.commands = {
      {"1_B", "Start B", "LOG += 'B'"},
      {"1_A", "Start A", "LOG += 'A'"},
      {"1_C", "Inchisa", "LOG += 'C'", "", false},
      {"1_D", "Alta aplicatie", "LOG += 'D'", "t"},
      {"1_E", "Aplicatii M si t", "LOG += 'E'", "tM"},
      {"2_X", "Alt prefix", "LOG += 'X'"},
      {"1_W1", "Cu WHEN adevarat", "#WHEN\nLOG += 'w1'\n#SFIRSIT_WHEN\n#EXECUTE\nLOG += 'x1'"},
      {"1_W2", "Cu WHEN fals", "#WHEN\nGCMD_OF10_WHEN := .F.\n#SFIRSIT_WHEN\n#EXECUTE\nLOG += 'x2'"},
      {"1_W3", "WHEN fara EXECUTE", "#WHEN\nLOG += 'w3'"},
  };
  return s;
}

// Codes are trimmed because they come back padded, as in "9_FIN ".
std::string codes(const std::vector<GcmdListItem>& list) {
  std::string out;
  for (const auto& i : list) out += script::trim(i.code) + ":" + i.mark + " ";
  return out;
}

TEST_F(GcmdTest, ListShowsVisibleCommandsOfThePrefixSortedByCode) {
  start(listing_spec());
  // The list is sorted by code, so 1_A comes before 1_B. A WHEN that stays true gives mark w;
  // 1_W2's WHEN sets the flag to .F. and hides it, and 1_W3 is not listed. 2_X does not match the
  // prefix.
  EXPECT_EQ(codes(GCMD_LIST("1_")), "1_A:e 1_B:e 1_E:e 1_W1:w ");
  EXPECT_EQ(log(), "w1");  // WHEN sections ran (W3 has no EXECUTE: not even run)
  rt().assign("H_APPLCODE", xb::Value("t"));
  EXPECT_EQ(codes(GCMD_LIST("1_")), "1_A:e 1_B:e 1_D:e 1_E:e 1_W1:w ");
  // The same list as scripts and the help menu ask for it by name: rows
  // {code, name, explanations, mark}.
  const xb::Value rows = rt().eval("GCMD_LIST('1_')");
  ASSERT_TRUE(rows.is_array());
  std::string by_name;
  // Each row is an array whose first element is the code and whose fourth is the mark.
  for (const xb::Value& r : rows.arr()) by_name += script::trim(r.arr()[0].str()) + ":" + r.arr()[3].str() + " ";
  EXPECT_EQ(by_name, "1_A:e 1_B:e 1_D:e 1_E:e 1_W1:w ");
  EXPECT_EQ(script::trim(rows.arr()[0].arr()[1].str()), "Start A");
}

TEST_F(GcmdTest, WhenThatIsNotLogicalEndsTheProgram) {
  DatabaseSpec s;
  // The WHEN assigns 1, not a logical value.
  s.commands = {{"M_1", "Gresit", "#WHEN\nGCMD_OF10_WHEN := 1\n#SFIRSIT_WHEN\n#EXECUTE\nx := 1"}};
  start(s);
  int level = 0;
  // end_message catches the program's end and reports its level: 2 here, against 1 for an unknown
  // command.
  EXPECT_EQ(test::end_message([] { GCMD_LIST("M_"); }, &level),
            "Variabila gcmd_OF10_when setata in sectiunea WHEN nu este de tip logic!");
  EXPECT_EQ(level, 2);
}

TEST_F(GcmdTest, WithoutTheTableTheDefaultIsListedAndBeginTakesTheGivenScript) {
  DatabaseSpec s;
  // The database is built without the GCMD table.
  s.with_gcmd = false;
  start(s);
  rt().assign("ApelBat", xb::Value(true));
  // The extra arguments give a default command, which is listed upper-cased and padded. It is
  // still filtered by prefix, so "1_" lists nothing.
  auto list = GCMD_LIST("9_", "9_fin", "Final");
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].code, "9_FIN ");
  EXPECT_TRUE(GCMD_LIST("1_", "9_FIN").empty());
  // A script given to GCMD_BEGIN is run in place of a table record.
  ASSERT_TRUE(GCMD_BEGIN("X", "Dat", {}, "LOG += 'given'"));
  std::string result;
  EXPECT_TRUE(GCMD_RUN("", result));
  GCMD_END();
  EXPECT_EQ(log(), "given");
  // Without the table, a batch run of X still reports the code as unknown or closed.
  EXPECT_EQ(run_batch_command("X"), "X - comanda generala inexistenta sau inchisa !");
}

TEST_F(GcmdTest, ExecRunsSectionsAndRefusesUnknownOrClosedCodes) {
  DatabaseSpec s;
  s.commands = {{"PAC", "Pachet", "#PAC_RIND\nLOG += 'rind'\n#SFIRSIT_PAC_RIND\n#DOC_URM\nLOG += 'urm'"},
                {"ALL", "Fara sectiuni", "LOG += 'all'"},
                {"SHUT", "Inchisa", "LOG += 'no'", "", false}};
  start(s);
  rt().assign("ApelBat", xb::Value(true));  // the refusal message is not waited for
  std::string result = "?";
  // Codes match without regard to case. DOC_RIND runs the PAC_RIND section and sets result to "R",
  // and PAC_URM runs the DOC_URM section, as the log "rindurm" shows.
  EXPECT_TRUE(GCMD_EXEC("pac", "DOC_RIND", result));
  EXPECT_EQ(result, "R");
  EXPECT_TRUE(GCMD_EXEC("PAC", "PAC_URM", result));
  EXPECT_EQ(log(), "rindurm");
  clear_log();
  EXPECT_TRUE(GCMD_EXEC("ALL", "", result));  // the whole script
  EXPECT_EQ(log(), "all");
  // A closed or unknown code returns false and leaves result empty.
  EXPECT_FALSE(GCMD_EXEC("SHUT", "", result));
  EXPECT_FALSE(GCMD_EXEC("NONE", "", result));
  EXPECT_EQ(result, "");
  EXPECT_EQ(GCMD_DESCR().code, "");  // nothing left current
}

// A web address goes to RUND as {browser, address}; the browser is the
// station's H_EXEHTM, else the default one.
TEST_F(GcmdTest, WebAddressesAreOpenedThroughRund) {
  DatabaseSpec s;
  s.commands = {{"RUND", "Deschidere fisier", "LOG += X_1[1] + ' ' + X_1[2]"}};
  start(s);
  // With H_EXEHTM empty the browser is "iexplore"; otherwise the variable's value is used.
  for (const char* exe : {"", "lynx"}) {
    SCOPED_TRACE(exe);
    setenv("H_EXEHTM", exe, 1);
    clear_log();
    EXPECT_TRUE(rt().eval("X_WWWRUND('www.example.ro')").logical());
    EXPECT_EQ(log(), std::string(*exe ? exe : "iexplore") + " www.example.ro");
  }
  unsetenv("H_EXEHTM");
  EXPECT_EQ(rt().var("X_1"), nullptr);  // the address was private to the call
}

TEST_F(GcmdTest, CommandsNestAndTheInnerEndRestoresTheOuter) {
  DatabaseSpec s;
  // OUT runs IN's section S with V1 by reference. GCMD_DESCR()[1] is the code padded to six
  // places, e.g. "OUT   ".
  s.commands = {{"OUT", "Exterior", "LOG += GCMD_DESCR()[1]\nGCMD_EXEC('IN', 'S', @V1)\nLOG += V1 + GCMD_DESCR()[1]"},
                {"IN", "Interior", "#S\nLOG += GCMD_DESCR()[1] + PRG_EXEC_POBJ_PLACE(PRG_EXEC_POBJ)"}};
  start(s);
  std::string result;
  EXPECT_TRUE(GCMD_EXEC("OUT", "", result));
  // The log is OUT's code, then IN's code with its place text, then V1 = "R", then OUT's code
  // again. This shows the inner end restored the outer command.
  EXPECT_EQ(log(), "OUT   IN    Comanda generala: IN Sectiunea: S linia 2: LOG += GCMD_DESCR()[1] + "
                   "PRG_EXEC_POBJ_PLACE(PRG_EXEC_POBJ)ROUT   ");
}

TEST_F(GcmdTest, SectionsOfTheCurrentCommand) {
  DatabaseSpec s;
  s.commands = {{"SEC", "Sectiuni", "x := 1\n#VALID\n\n#SFIRSIT_VALID\n#HELP\nh := 1\n#SFIRSIT_HELP"}};
  start(s);
  ASSERT_TRUE(GCMD_BEGIN("SEC"));
  // An empty name stands for the whole script. The blank VALID section counts as absent, and so
  // does the missing WHEN.
  EXPECT_TRUE(GCMD_EXSECT(""));
  EXPECT_TRUE(GCMD_EXSECT("HELP"));
  EXPECT_FALSE(GCMD_EXSECT("VALID"));  // blank
  EXPECT_FALSE(GCMD_EXSECT("WHEN"));
  int first = -1;
  // The section text keeps its leading and trailing line breaks, and first receives 4.
  EXPECT_EQ(GCMD_GETSECTION("HELP", &first), "\nh := 1\n");
  EXPECT_EQ(first, 4);
  EXPECT_EQ(GCMD_GETSECTION("NONE", &first), "");
  GCMD_END();
  // GETCMD returns the whole stored script, with the code matched without regard to case.
  EXPECT_EQ(GCMD_GETCMD("sec"), s.commands[0].script);
  int level = 0;
  EXPECT_EQ(test::end_message([] { GCMD_GETCMD("NONE"); }, &level),
            "NONE - comanda generala inexistenta sau inchisa !");
  EXPECT_EQ(level, 1);
}

TEST_F(GcmdTest, ConfirmationAsksExecutatiAndRunsOnlyOnDa) {
  DatabaseSpec s;
  // Only ASK has an explanation; BARE has none, so it is never asked about.
  s.commands = {{"ASK", "Intrebare", "LOG += 'ran'", "", true, {"Explicatie", "", "", ""}},
                {"BARE", "Fara explicatii", "LOG += 'bare'"}};
  start(s);
  std::string seen, result;
  // The hook saves the screen, then LEFT moves off the default button and ENTER confirms, so the
  // script runs.
  vb_->set_idle_hook([&](con::VirtualBackend& b) {
    seen = screen();
    b.push_key(con::K_LEFT);
    b.push_key(con::K_ENTER);
  });
  ASSERT_TRUE(GCMD_BEGIN("ASK", "", {}, "", xb::Value(true)));
  EXPECT_TRUE(GCMD_RUN("", result));
  GCMD_END();
  EXPECT_NE(seen.find("Executati ?"), std::string::npos);
  EXPECT_EQ(log(), "ran");
  vb_->set_idle_hook([](con::VirtualBackend& b) { b.push_key(con::K_ENTER); });  // the default " Nu "
  // A plain ENTER keeps the default button: GCMD_RUN returns false and LOG is unchanged.
  ASSERT_TRUE(GCMD_BEGIN("ASK", "", {}, "", xb::Value("D")));
  EXPECT_FALSE(GCMD_RUN("", result));
  GCMD_END();
  seen.clear();
  ASSERT_TRUE(GCMD_BEGIN("BARE", "", {}, "", xb::Value("E")));  // no explanations: no question
  EXPECT_TRUE(GCMD_RUN("", result));
  GCMD_END();
  EXPECT_EQ(log(), "ranbare");
}

TEST_F(GcmdTest, BeginSwitchesEscOffAndEndPutsItBack) {
  DatabaseSpec s;
  s.commands = {{"E1", "Esc", "LOG += IIF(GCMD_ESC(.T.), 'on', 'off')"}};
  start(s);
  // Esc is on before BEGIN. BEGIN turns it off, so the script's GCMD_ESC(.T.) returns off and
  // turns it on, and after END the call still finds it on.
  GCMD_ESC(true);
  ASSERT_TRUE(GCMD_BEGIN("E1"));
  EXPECT_FALSE(GCMD_ESC());
  std::string result;
  GCMD_RUN("", result);
  EXPECT_TRUE(GCMD_ESC());  // the script switched it on
  GCMD_END();
  EXPECT_TRUE(GCMD_ESC(false));
  EXPECT_EQ(log(), "off");
}

TEST_F(GcmdTest, VfGcmdFindsAnyStateThroughTheIndex) {
  DatabaseSpec s;
  s.commands = {{"AA", "Prima", ""}, {"BB", "Inchisa", "", "", false}};
  start(s);
  std::string name;
  uint32_t recno = 0;
  // The closed command BB is found without regard to case, at record 2. nullptr skips an output
  // that is not wanted.
  EXPECT_TRUE(VF_GCMD("bb", &name, nullptr, &recno));
  EXPECT_EQ(script::trim(name), "Inchisa");
  EXPECT_EQ(recno, 2u);
  EXPECT_FALSE(VF_GCMD("CC"));
  // Pick rows include closed commands, marked "*", with the code padded.
  auto rows = gcmd_pick_rows("");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].mark + rows[1].code, "*BB    ");
}

// A command whose record now holds another code than its index says is a
// stale index: the lookup stops the program naming the catalogue's table.
TEST_F(GcmdTest, TheCommandLookupStopsOnAStaleIndex) {
  DatabaseSpec s;
  s.commands = {{"AA", "Prima", ""}, {"RUND", "Rulare", ""}};
  start(s);
  {
    // Record 2's code is rewritten directly in the table while its index is left as it was.
    vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
    std::unique_ptr<dbf::Table> raw;
    ASSERT_TRUE(dbf::Table::open(dir_ + "GCMD", {true, false}, &raw).ok());
    ASSERT_TRUE(raw->go_to(2).ok());
    ASSERT_TRUE(raw->put("COD", xb::Value("ZZRUND")).ok());
    ASSERT_TRUE(raw->close().ok());
  }
  int level = -1;
  // Looking up RUND through the index reaches record 2, which now holds ZZRUND, and the program
  // ends at level 1.
  EXPECT_EQ(test::end_message([] { (void)VF_GCMD("RUND"); }, &level),
            "Indecsii fisierului Comenzi generale distrusi !");
  EXPECT_EQ(level, 1);
}

// --- Hooks ---------------------------------------------------------------------------------

TEST_F(GcmdTest, StartCommandsDeclareThenInitialise) {
  DatabaseSpec s;
  // Start commands are the 1_ ones, run by code so 1_A goes first. Their declarations join lines
  // ending in ";", skip comment lines and drop statements that fail. In 1_A, BAD stays undefined
  // and SYNTAX is skipped, but A_TWO is still set.
  s.commands = {
      {"1_B", "Doi", "#DECLARATII\nB_VAR := 'b'\n#SFIRSIT_DECLARATII\n#INITIALIZARI\nLOG += 'init_b'"},
      {"1_A", "Unu",
       "#DECLARATII\n// comentariu\nA_VAR := ;\n// intre\n'a'\nBAD := UNDEFINED_X + 1\nSYNTAX := (\n\nA_TWO := 2\n"
       "#SFIRSIT_DECLARATII\n#INITIALIZARI\nLOG += A_VAR + STR(A_TWO, 1) + TYPE('BAD') + '|'"},
      {"INIT", "Init", "#DECLARATII\nI_VAR := 'i'\n#SFIRSIT_DECLARATII\n#INITIALIZARI\nLOG += I_VAR"},
      {"9_Z", "Sfarsit", "LOG += '|end'"},
  };
  start(s);
  // The scope receives the declarations, so they outlive each command.
  xb::Runtime::PrivateScope scope(rt());
  run_start_commands();
  // "a2U|" is A_VAR, A_TWO and TYPE('BAD') = "U", followed by 1_B's init.
  EXPECT_EQ(log(), "a2U|init_b");
  ASSERT_NE(rt().var("A_VAR"), nullptr);  // declared in the caller's scope: they outlive the command
  EXPECT_EQ(rt().var("B_VAR")->str(), "b");
  // run_init_command runs the INIT command, which adds "i".
  EXPECT_TRUE(run_init_command());
  // End commands are the 9_ ones, which add "|end".
  run_end_commands();
  EXPECT_EQ(log(), "a2U|init_bi|end");
}

TEST_F(GcmdTest, MissingHooksAreSilent) {
  start();
  run_start_commands();
  EXPECT_FALSE(run_init_command());
  run_end_commands();
  EXPECT_EQ(log(), "");
  EXPECT_EQ(screen().find("inexistenta"), std::string::npos);
}

TEST_F(GcmdTest, DeclarationStatementsFollowTheirOwnLineRules) {
  // A trailing ";" joins the next line that is not a comment, and a comment line does not end the
  // statement. A blank line ends "b :=", and the final ";" is dropped.
  EXPECT_EQ(declaration_statements("a := 1 +;\n// skipped, not ending\n 2\n\nb := ;\n\nc := 3;"),
            (std::vector<std::string>{"a := 1 +2", "b :=", "c := 3"}));
}

TEST_F(GcmdTest, BatchCommandSucceedsOrSaysWhyNot) {
  DatabaseSpec s;
  s.commands = {{"OK", "Bun", "LOG += 'ok'"}, {"STOP", "Abandon", "ABANDON(NIL, 'A')"}};
  start(s);
  rt().assign("ApelBat", xb::Value(true));
  EXPECT_EQ(run_batch_command("ok"), std::nullopt);
  EXPECT_EQ(log(), "ok");
  EXPECT_EQ(run_batch_command("STOP"), "Comanda generala STOP nu s-a terminat normal (rezultat \"A\") !");
  EXPECT_EQ(run_batch_command("NONE"), "NONE - comanda generala inexistenta sau inchisa !");
}

// A handler that keeps the end's lines and leaves to the recovery point.
struct CaptureLines : xb::Block {
  std::vector<std::string>* out;
  explicit CaptureLines(std::vector<std::string>* o) : out(o) {}
  // The error object is turned into lines and saved. BreakSignal then leaves for the recovery
  // point that rt().sequence sets up.
  xb::Value call(xb::Runtime& rt, std::span<xb::Value> args) override {
    xb::Error e;
    xb::error_from_object(args[0], e);
    *out = error_lines(rt, error_message(e));
    throw xb::BreakSignal{xb::Value()};
  }
};

TEST_F(GcmdTest, ErrorsAtTheHooksNameCommandSectionAndLine) {
  DatabaseSpec s;
  s.commands = {{"1_ERR", "Eronata", "#DECLARATII\n#SFIRSIT_DECLARATII\n#INITIALIZARI\nx := 1\ny := NEDEFINIT + 1\n"},
                {"INIT", "Sintaxa", "#INITIALIZARI\nx := (\n"},
                {"9_ERR", "La sfarsit", "x := 1\n\nx := 2 +* 3"}};
  start(s);
  std::vector<std::string> lines;
  // Installing the handler as the error block routes each hook error through CaptureLines.
  rt().error_block() = xb::Value(xb::BlockPtr(std::make_shared<CaptureLines>(&lines)));
  struct Row {
    std::function<void()> hook;
    const char* error;
    const char* place;
  } rows[] = {
      {run_start_commands, "NEDEFINIT", "Comanda generala: 1_ERR Sectiunea: INITIALIZARI linia 5: y := NEDEFINIT + 1"},
      {[] { run_init_command(); }, "Syntax error", "Comanda generala: INIT Sectiunea: INITIALIZARI linia 2: x := ("},
      {run_end_commands, "Syntax error", "Comanda generala: 9_ERR linia 3: x := 2 +* 3"},
  };
  for (const Row& r : rows) {
    lines.clear();
    // sequence provides the recovery point that the handler's BreakSignal unwinds to.
    rt().sequence([&] { r.hook(); }, nullptr);
    std::string all;
    for (const auto& l : lines) all += l + " ";
    // The first line is always the general-command header; the error text and its place follow.
    EXPECT_EQ(lines.empty() ? "" : lines[0], "Eroare rulare comanda generala") << r.place;
    EXPECT_NE(all.find(r.error), std::string::npos) << all;
    EXPECT_NE(all.find(r.place), std::string::npos) << all;
    EXPECT_EQ(GCMD_DESCR().code, "");  // the recovery left no command current
  }
}

}  // namespace
}  // namespace vd
