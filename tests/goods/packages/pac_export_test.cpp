// Export runs: the order of the sections, the end of package and of
// document, the rows skipped, the journal filter, the stops and the event
// log.
#include <filesystem>

#include "framework/data/catalog.h"
#include "tests/goods/packages/pac_fixture.h"

namespace vd::pactest {
namespace {

using Sections = std::vector<std::pair<std::string, std::string>>;

// Each section first notes its name in X_1, then runs its body.
std::string script(const Sections& sections) {
  std::string out;
  // Each section is framed by "#name" and "#SFIRSIT_name" with CRLF line ends, and its first line
  // appends the name and a space to X_1 before the body runs. For example, {"DOC_RIND", kRow} on
  // article A1 adds "DOC_RIND A1 " to the trace.
  for (const auto& [name, body] : sections)
    out += "#" + name + "\r\nX_1 := X_1 + \"" + name + " \"\r\n" + body + "\r\n#SFIRSIT_" + name + "\r\n";
  return out;
}

// Goes to the first row, marks rows for export and sets the end of package PAC_SFR from EOF(), so
// an empty table ends the package before any row.
const char* kTop = "DBGOTOP(); PAC_WRITEFLD(\"DOC_EXPORT\", .T.); PAC_WRITEFLD(\"PAC_SFR\", EOF())";
// Each row's trace entry is its code with the padding trimmed, followed by a space.
const char* kRow = "X_1 := X_1 + ALLTRIM(COD) + \" \"";
// Moves one row and sets PAC_SFR again from EOF(). After the third article EOF() turns true and
// the run goes on to the closing.
const char* kNext = "DBSKIP(1); PAC_WRITEFLD(\"PAC_SFR\", EOF())";

class PacExportTest : public PacTest {
 protected:
  // The three articles are added in this order, and every expected trace below lists them as A1,
  // A2, A3.
  void SetUp() override {
    PacTest::SetUp();
    add_articles({{{"COD", Value("A1")}, {"UM", Value("BUC")}},
                  {{"COD", Value("A2")}, {"UM", Value("BUC")}},
                  {{"COD", Value("A3")}, {"UM", Value("KG")}}});
  }
};

TEST_F(PacExportTest, SectionsRunInTheirOrderUntilTheEndOfThePackage) {
  struct Case {
    const char* name;
    Sections sections;
    std::string trace;
  };
  // The trace when every section is present: one document holds all three rows, with a DOC_URM
  // after each.
  const std::string all_rows =
      "PAC_DECL PAC_INCEPUT DOC_INCEPUT DOC_RIND A1 DOC_URM DOC_RIND A2 DOC_URM DOC_RIND A3 DOC_URM DOC_SFIRSIT "
      "PAC_SFIRSIT ";
  // Each case's sections and the trace X_1 must hold after the export. The last two cases differ
  // only in whether DOC_INCEPUT clears DOC_SFR itself, yet they expect the same trace.
  const Case cases[] = {
      {"one document of every row",
       {{"PAC_DECL", ""}, {"PAC_INCEPUT", kTop}, {"DOC_INCEPUT", ""}, {"DOC_RIND", kRow}, {"DOC_URM", kNext},
        {"DOC_SFIRSIT", ""}, {"PAC_SFIRSIT", ""}},
       all_rows},
      {"sections in any order in the script",
       {{"PAC_SFIRSIT", ""}, {"DOC_URM", kNext}, {"DOC_SFIRSIT", ""}, {"DOC_RIND", kRow}, {"DOC_INCEPUT", ""},
        {"PAC_INCEPUT", kTop}, {"PAC_DECL", ""}},
       all_rows},
      {"PAC_INCEPUT leaves the end of package set: only the closing runs",
       {{"PAC_DECL", ""}, {"PAC_INCEPUT", ""}, {"DOC_INCEPUT", ""}, {"DOC_RIND", kRow}, {"DOC_URM", kNext},
        {"PAC_SFIRSIT", ""}},
       "PAC_DECL PAC_INCEPUT PAC_SFIRSIT "},
      {"rows not to export are only passed",
       {{"PAC_INCEPUT", std::string(kTop) + "; PAC_WRITEFLD(\"DOC_EXPORT\", .F.)"}, {"DOC_RIND", kRow},
        {"DOC_URM", kNext}},
       "PAC_INCEPUT DOC_URM DOC_URM DOC_URM "},
      {"the rows' sections under their package names",
       {{"PAC_INCEPUT", kTop}, {"PAC_RIND", kRow}, {"PAC_URM", kNext}},
       "PAC_INCEPUT PAC_RIND A1 PAC_URM PAC_RIND A2 PAC_URM PAC_RIND A3 PAC_URM "},
      {"a document per row",
       {{"PAC_INCEPUT", kTop},
        {"DOC_INCEPUT", "PAC_WRITEFLD(\"DOC_SFR\", .F.)"},
        {"DOC_RIND", kRow},
        {"DOC_URM", std::string(kNext) + "; PAC_WRITEFLD(\"DOC_SFR\", .T.)"},
        {"DOC_SFIRSIT", ""}},
       "PAC_INCEPUT DOC_INCEPUT DOC_RIND A1 DOC_URM DOC_SFIRSIT DOC_INCEPUT DOC_RIND A2 DOC_URM DOC_SFIRSIT "
       "DOC_INCEPUT DOC_RIND A3 DOC_URM DOC_SFIRSIT "},
      {"a document's end does not end the next one: the run clears DOC_SFR",
       {{"PAC_INCEPUT", kTop},
        {"DOC_INCEPUT", ""},
        {"DOC_RIND", kRow},
        {"DOC_URM", std::string(kNext) + "; PAC_WRITEFLD(\"DOC_SFR\", .T.)"},
        {"DOC_SFIRSIT", ""}},
       "PAC_INCEPUT DOC_INCEPUT DOC_RIND A1 DOC_URM DOC_SFIRSIT DOC_INCEPUT DOC_RIND A2 DOC_URM DOC_SFIRSIT "
       "DOC_INCEPUT DOC_RIND A3 DOC_URM DOC_SFIRSIT "},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own command code (ENOMM0, ENOMM1, ...), so it loads its own script and
    // not an earlier case's.
    const std::string code = "ENOMM" + std::to_string(n++);
    add_command(code, script(c.sections));
    // X_1 is cleared so the trace holds only this case's run.
    reftest::rt().assign("X_1", Value(""));
    EXPECT_TRUE(pac::NOMM_EXPORT(code));
    EXPECT_EQ(trace(), c.trace);
  }
  // No case may print a batch message.
  EXPECT_TRUE(messages().empty());
}

// A journal given: a document of another journal gets its opening, one
// move and its closing, and no row.  A script passes the journal code as
// stored, padded to its field (X_JUR): it names the same journal.
TEST_F(PacExportTest, WithAJournalOnlyItsDocumentsAreWritten) {
  // Traces NR in place of COD. DOC_URM sets DOC_SFR after each move, so every docs row becomes a
  // document of its own.
  add_command("EDOCS", script({{"PAC_INCEPUT", "DBGOTOP(); PAC_WRITEFLD(\"DOC_EXPORT\", .T.); PAC_WRITEFLD(\"PAC_SFR\", EOF())"},
                               {"DOC_INCEPUT", "PAC_WRITEFLD(\"DOC_SFR\", .F.)"},
                               {"DOC_RIND", "X_1 := X_1 + ALLTRIM(NR) + \" \""},
                               {"DOC_URM", "DBSKIP(1); PAC_WRITEFLD(\"DOC_SFR\", .T.); PAC_WRITEFLD(\"PAC_SFR\", EOF())"},
                               {"DOC_SFIRSIT", ""}}));
  // The bare code and the padded one must select the same journal and give the same trace and log
  // text.
  for (const char* journal : {"J1", "J1   "}) {
    SCOPED_TRACE(std::string("journal \"") + journal + "\"");
    reftest::rt().assign("X_1", Value(""));
    const Value save = Value::array();
    // H_USEALIAS and H_CLOSEALIAS, sharing save, bracket the call so that it runs with the docs
    // table selected.
    ASSERT_TRUE(H_USEALIAS("docs", save));
    // The selected area is noted to check that PAC_EXPORT gives it back.
    const int area = reftest::areas().current();
    Value args[] = {Value("EDOCS"), Value(journal)};
    // Called through the runtime by its registered name, with the command code and the journal
    // code.
    EXPECT_TRUE(reftest::rt().call("PAC_EXPORT", std::span<Value>(args, 2)).logical());
    EXPECT_EQ(reftest::areas().current(), area) << "the caller's table stays selected";
    H_CLOSEALIAS({}, save);
    // Document 2 belongs to J2: it gets its opening, its move and its closing, but no DOC_RIND, so
    // its number never shows.
    EXPECT_EQ(trace(),
              "PAC_INCEPUT DOC_INCEPUT DOC_RIND 1 DOC_URM DOC_SFIRSIT DOC_INCEPUT DOC_URM DOC_SFIRSIT "
              "DOC_INCEPUT DOC_RIND 3 DOC_URM DOC_SFIRSIT ");
    const auto rows = log_rows();
    ASSERT_FALSE(rows.empty());
    // With either spelling of the journal, the last log row names it as "J1".
    EXPECT_EQ(rows.back(), (std::vector<std::string>{"O", ">", "Export: EDOCS/J1"}));
  }
}

// A stop of any kind abandons the export: PAC_SFIRSIT still runs (unless
// the stop came from it) and sees the state "R"; the log entry stays open.
TEST_F(PacExportTest, AStoppedExportClosesAndLeavesItsLogEntryOpen) {
  struct Case {
    const char* name;
    const char* where;  // the section that stops
    const char* code;   // its stop code
    std::string trace;
  };
  // PAC_SFIRSIT's body rewrites its own "PAC_SFIRSIT " mark as "PAC_SFIRSIT:" plus PAC_STARE, so
  // the trace shows the state the closing saw.
  const std::string closing = "PAC_SFIRSIT:R ";
  const Case cases[] = {
      {"abandoned in a row", "DOC_RIND", "A", "PAC_INCEPUT DOC_RIND A1 " + closing},
      {"stopped with R in a row", "DOC_RIND", "R", "PAC_INCEPUT DOC_RIND A1 " + closing},
      {"interrupted in the opening", "PAC_INCEPUT", "C", "PAC_INCEPUT " + closing},
      {"abandoned in the closing", "PAC_SFIRSIT", "A",
       "PAC_INCEPUT DOC_RIND A1 DOC_RIND A2 DOC_RIND A3 PAC_SFIRSIT:C "},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Sets the error text "Oprit", which is expected back as "*** Oprit", then abandons with the
    // case's code.
    const std::string stop = std::string("PAC_WRITEFLD(\"PAC_ERRMSG\", \"Oprit\"); ABANDON(NIL, \"") + c.code + "\")";
    Sections s = {{"PAC_INCEPUT", kTop}, {"DOC_RIND", kRow}, {"DOC_URM", kNext},
                  {"PAC_SFIRSIT", "X_1 := STRTRAN(X_1, \"PAC_SFIRSIT \", \"PAC_SFIRSIT:\" + PAC_READFLD(\"PAC_STARE\") + \" \")"}};
    // The stop goes after the section's own body, so DOC_RIND has traced A1 before it stops. In
    // PAC_SFIRSIT the mark has already been rewritten with state C when the stop runs.
    for (auto& [name, body] : s)
      if (name == c.where) body += "\r\n" + stop;
    const std::string code = "ENOMS" + std::to_string(n++);
    add_command(code, script(s));
    reftest::rt().assign("X_1", Value(""));
    // Messages pile up across cases, so only those that come after this count are compared.
    const size_t said = messages().size();
    EXPECT_FALSE(pac::NOMM_EXPORT(code));
    std::string t = trace();
    // Every DOC_URM entry is removed, so the expected traces list only the sections that show
    // where the stop fell.
    for (const char* quiet : {"DOC_URM "}) {
      for (size_t at; (at = t.find(quiet)) != std::string::npos;) t.erase(at, std::string(quiet).size());
    }
    EXPECT_EQ(t, c.trace);
    EXPECT_EQ(messages_since(said), std::vector<std::string>{"*** Oprit"});
    const auto rows = log_rows();
    ASSERT_FALSE(rows.empty());
    // Every stopped run ends the log with phase "<" and the bare command code.
    EXPECT_EQ(rows.back(), (std::vector<std::string>{"O", "<", "Export: " + code}));
  }
}

TEST_F(PacExportTest, ACommandThatCannotBeLoadedExportsNothing) {
  // No command ENOMMX was ever added, so loading it fails. The run still prints the message and
  // writes a log row.
  EXPECT_FALSE(pac::NOMM_EXPORT("ENOMMX"));
  EXPECT_EQ(messages(), std::vector<std::string>{"*** ENOMMX - comanda generala inexistenta sau inchisa !"});
  EXPECT_EQ(log_rows().back(), (std::vector<std::string>{"O", "<", "Export: ENOMMX"}));
}

}  // namespace
}  // namespace vd::pactest

namespace vd::pactest {
namespace {

// The stock-card work table's export: its rows from the first (this
// database's own table replaces the demo's).
TEST_F(PacExportTest, TheStockCardsExportTheirWorkTable) {
  // The script has only the opening and the row sections, so the trace shows one DOC_RIND and one
  // DOC_URM per card.
  add_command("ELOTF1", script({{"PAC_INCEPUT", kTop}, {"DOC_RIND", kRow}, {"DOC_URM", kNext}}));
  // A one-field table, COD of 15 characters, created in the USER subfolder with two cards, F1 and
  // F2.
  static const schema::TableLayout lotf{"lotf", "LOTF", "Fise de magazie", {{"COD", 'C', 15, 0}}, {}, ""};
  std::filesystem::create_directories(dir_ + "USER");
  ASSERT_TRUE(schema::create_table(lotf, dir_ + "USER/").ok());
  ASSERT_TRUE(reftest::append(dir_ + "USER/", lotf, {{{"COD", Value("F1")}}, {{"COD", Value("F2")}}}).ok());
  // Points the alias lotf at USER/LOTF, which is the table LOTF_EXPORT is expected to walk.
  H_NEWALIAS("lotf", "USER", "LOTF", std::string("Fise de magazie"), std::vector<std::string>{}, std::string(""));
  reftest::rt().assign("X_1", Value(""));
  // On failure the batch messages are printed with the assertion.
  EXPECT_TRUE(pac::LOTF_EXPORT("ELOTF1")) << ::testing::PrintToString(messages());
  EXPECT_EQ(trace(), "PAC_INCEPUT DOC_RIND F1 DOC_URM DOC_RIND F2 DOC_URM ");
}

// The cards' exports, reached by their registered names: the work table
// from the first row, with the journals limited to this application's
// invoice (customers) or receipt (suppliers) journals.
TEST_F(PacExportTest, TheCardsExportTheirWorkTableWithTheirJournals) {
  ASSERT_TRUE(reftest::rt().eval("X_MAPW('C', 'vPLAX', {'cont'}, 'd')").logical());
  std::filesystem::create_directories(dir_ + "USER");
  struct Case {
    const char* alias;
    const char* file;
    const char* call;
    const char* trace;
  } cases[] = {{"facf", "FACF", "FACF_EXPORT('EFACF1')", "PAC_INCEPUT MVF DOC_RIND C1 DOC_URM "},
               {"furf", "FURF", "FURF_EXPORT('EFURF1')", "PAC_INCEPUT MR DOC_RIND C1 DOC_URM "}};
  for (const Case& c : cases) {
    const schema::TableLayout cards{c.alias, c.file, "Fise", {{"COD", 'C', 15, 0}}, {}, ""};
    ASSERT_TRUE(schema::create_table(cards, dir_ + "USER/").ok());
    ASSERT_TRUE(reftest::append(dir_ + "USER/", cards, {{{"COD", Value("C1")}}}).ok());
    H_NEWALIAS(c.alias, "USER", c.file, std::string("Fise"), std::vector<std::string>{}, std::string(""));
    // The command code, EFACF1 or EFURF1, is built from the file name so that it matches the code
    // given in c.call.
    add_command(std::string("E") + c.file + "1",
                script({{"PAC_INCEPUT", std::string(kTop) + "; X_1 := X_1 + TRIM(tjur->NRJUR) + \" \""},
                        {"DOC_RIND", kRow},
                        {"DOC_URM", kNext}}));
    reftest::rt().assign("X_1", Value(""));
    // The export is called by its registered name through the evaluator, not through pac::.
    EXPECT_TRUE(reftest::rt().eval(c.call).logical()) << c.call << ::testing::PrintToString(messages());
    EXPECT_EQ(trace(), c.trace) << c.call;
  }
}

}  // namespace
}  // namespace vd::pactest
