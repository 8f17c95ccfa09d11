// VDREMI run unattended: a general command or an import/export code as
// the second argument, on a terminal nobody types at.  Nothing may wait
// (a wait ends the run with 125), success ends with 0 and every failure
// with a non-zero code and its message on the console.
#include "tests/vdremi/vdremi_fixture.h"

namespace vd::test {
namespace {

std::vector<std::string> opers(const std::vector<LogRow>& rows) {
  std::vector<std::string> out;
  for (const LogRow& r : rows) out.push_back(r.oper);
  return out;
}

TEST_F(VdremiTest, AGeneralCommandRunsUnattendedAndItsFailuresAreNotSuccess) {
  struct Case {
    const char* name;
    const char* arg;
    int code;
    std::string said;  // a line of the console output
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"exists", "EXPT", 0, "", {"<", ">"}},
      {"any case", "expt", 0, "", {"<", ">"}},
      {"missing", "NOSUCH", 1, "EROARE: NOSUCH - comanda generala inexistenta sau inchisa !", {"<", "!"}},
      {"abandoned by its script", "STOP", 1, "EROARE: Comanda generala STOP nu s-a terminat normal", {"<", "!"}},
      {"reports an error", "ERR", 1, "*** Pachet respins", {"<", "!"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    build();
    add_commands({{"EXPT", "Export", "MEMOWRIT('batch.txt', 'ok ' + M_IMPEXPC())"},
                  {"STOP", "Abandon", "ABANDON(NIL, 'A')"},
                  {"ERR", "Eroare", "H_MESERR('Pachet respins')\nMEMOWRIT('batch.txt', 'dupa eroare')"}});
    std::filesystem::remove(root_ + "/batch.txt");
    Outcome r = run("", c.arg);
    EXPECT_EQ(r.code, c.code) << r.out << r.err;
    if (!c.said.empty()) {
      EXPECT_NE(r.out.find("\n" + c.said), std::string::npos) << r.out;
    }
    if (c.code == 0) {
      EXPECT_EQ(file("batch.txt"), "ok EXPT");
    }
    EXPECT_EQ(r.out.find("Cataloage"), std::string::npos);
    EXPECT_EQ(opers(log_rows()), c.log);
  }
}

// Questions take their safe answer and are collected: the station warning
// and the recovery offer (declined, so the journal stays).
TEST_F(VdremiTest, AnUnattendedRunAnswersNoQuestion) {
  vdinit::Options o;
  o.pending_journal = true;
  build(o);
  add_commands({{"EXPT", "Export", "MEMOWRIT('batch.txt', 'ok')"}});
  Outcome r = run("", "EXPT", {{"STATION", nullptr}});
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("Identificatorul statiei de lucru nu este definit !"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Incident in ultima operatie de actualizare !"), std::string::npos) << r.out;
  // The lines reach the terminal in its own code page, the bullets too.
  EXPECT_NE(r.out.find("\u25A0 Refaceti baza de date"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find('\xFE'), std::string::npos) << r.out;
  EXPECT_TRUE(exists("data/JURNAL/JURMARFA.JUR"));
  EXPECT_EQ(file("batch.txt"), "ok");
}

// Every package kind's function is in the program: a code whose package
// command does not exist fails the run with the package's message, which
// the run's end repeats.
TEST_F(VdremiTest, APackageCodeWithoutItsCommandFails) {
  build();
  Outcome r = run("", "etran_2024");
  EXPECT_EQ(r.code, 1) << r.out << r.err;
  EXPECT_NE(r.out.find("\nEROARE: Operatia ETRAN_2024 nu s-a terminat normal ! "
                       "ETRAN_2024 - comanda generala inexistenta sau inchisa !\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("*** ETRAN_2024 - comanda generala inexistenta sau inchisa !"), std::string::npos) << r.out;
  std::vector<LogRow> rows = log_rows();
  ASSERT_EQ(opers(rows), (std::vector<std::string>{"<", "O", "O", "!"}));
  EXPECT_EQ(rows[1].text, "Export: ETRAN_2024");
  EXPECT_EQ(rows[1].phase, "<") << "the package did not complete";
}

// IMPEXP runs first and after every code, and decides the sequence; a code
// that names no package is only logged.
TEST_F(VdremiTest, TheImpexpCommandDecidesTheSequenceOfCodes) {
  struct Case {
    const char* name;
    const char* arg;
    std::vector<Command> commands;
    std::vector<std::string> texts;  // of the "O" entries
  };
  const Case cases[] = {
      {"without IMPEXP: one code", "IMPEXP_ZI", {}, {"Import: IMPEXP_ZI"}},
      {"IMPEXP sets two codes, then clears",
       "IMPEXP",
       {{"IMPEXP", "Pachete",
         "X_1 := IIF(X_1 == NIL, 1, X_1 + 1)\n"
         "M_IMPEXPC(IIF(X_1 == 1, 'IMPEXPA', IIF(X_1 == 2, 'IMPEXPB', '')))"}},
       {"Import: IMPEXPA", "Import: IMPEXPB"}},
      {"IMPEXP clears at once", "ENOMM", {{"IMPEXP", "Pachete", "M_IMPEXPC('')"}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    build();
    add_commands(c.commands);
    Outcome r = run("", c.arg);
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    std::vector<LogRow> rows = log_rows();
    std::vector<std::string> texts;
    for (const LogRow& row : rows)
      if (row.oper == "O") {
        texts.push_back(row.text);
        EXPECT_EQ(row.phase, ">") << row.text;
      }
    EXPECT_EQ(texts, c.texts);
    EXPECT_EQ(rows.front().oper, "<");
    EXPECT_EQ(rows.back().oper, ">");
  }
}

TEST_F(VdremiTest, AFailingImpexpCommandFailsTheRun) {
  build();
  add_commands({{"IMPEXP", "Pachete", "ABANDON(NIL, 'A')"}});
  Outcome r = run("", "IMPEXP");
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_NE(r.out.find("EROARE: Comanda generala IMPEXP nu s-a terminat normal !"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace vd::test
