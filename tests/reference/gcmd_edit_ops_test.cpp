// The general-command editor's record operations on the virtual console:
// keys in, screen and table out.
#include <sys/wait.h>
#include <unistd.h>

#include "framework/data/journal_gate.h"
#include "framework/data/netlib.h"
#include "tests/reference/gcmd_edit_fixture.h"
#include "ui/window/messages.h"

namespace vd::test {
namespace {

using xb::Value;

bool has(const std::vector<std::string>& rows, const std::string& row) {
  return std::find(rows.begin(), rows.end(), row) != rows.end();
}

// Records: 1 X_CONT "M" open, 2 X_CONT "t" open, 3 RUND closed, 4 Y for
// every application open, 5 X_CONT "M" closed.
TEST_F(GcmdEditTest, OpenCommandsOfOneCodeMayNotShareAnApplication) {
  struct Case {
    const char* code;
    const char* apps;
    bool open;
    uint32_t self;
    bool clash;
  };
  const Case cases[] = {
      {"X_CONT", "Mt", true, 0, true},   // meets both
      {"X_CONT", "M", true, 1, false},   // itself
      {"X_CONT", "M", true, 5, true},    // the closed twin opened again
      {"X_CONT", "M", false, 0, false},  // a closed command never clashes
      {"X_CONT", "", true, 0, true},     // every application
      {"X_CONT", "Q", true, 0, false},
      {"RUND", "M", true, 0, false},     // the other is closed
      {"Y", "t", true, 0, true},         // the other is for every application
  };
  stand_on(1);
  for (const Case& c : cases) {
    GcmdRecord r = gcmd_blank();
    r.cod = c.code;
    r.aplic = c.apps;
    r.desch = c.open;
    EXPECT_EQ(gcmd_clash(r, c.self).empty(), !c.clash) << c.code << " " << c.apps << " " << c.self;
  }
  EXPECT_EQ(gcmd::table()->recno(), 1u) << "the check leaves the record where it was";
  close_tables();
}

TEST_F(GcmdEditTest, AddCreatesACommandAndRefusesAClash) {
  stand_on(1);
  keys("\"NOU\" Enter \"Comanda noua\" Enter \"M\" Enter \"Face ceva\" Enter Enter Enter Enter Enter");
  keys("\"a := 1\" Ctrl-W");
  EXPECT_TRUE(GCMD_ADD(1));
  then([&] {
    EXPECT_TRUE(shown("Exista comanda deschisa cu acelasi cod si pentru aceeasi aplicatie")) << screen_text();
    keys("Esc");
  });
  keys("\"X_CONT\" Enter Enter \"Mt\" Enter Enter Enter Enter Enter Enter Ctrl-W");
  EXPECT_FALSE(GCMD_ADD(1));
  then([&] {
    EXPECT_TRUE(shown("Cod eronat !")) << screen_text();
    keys("Esc Esc");
  });
  keys("\"A-B\" Enter");
  EXPECT_FALSE(GCMD_ADD(1));
  close_tables();
  const std::vector<std::string> rows = commands();
  EXPECT_TRUE(has(rows, "NOU|Comanda noua|M|D|a := 1|0"));
  EXPECT_EQ(rows.size(), 6u) << "the clashing append was deleted again";
}

// Header and script are one dialog: Tab goes from the header to the
// script, Shift Tab back (Tab in the script stays its tabulator), and
// Ctrl W saves both; a wrong header input met on the way back to the
// script keeps the dialog on it.
TEST_F(GcmdEditTest, HeaderAndScriptAreOneDialog) {
  stand_on(1);
  keys("Tab \"y := 2; \" Shift-Tab");
  then([&] {
    EXPECT_TRUE(shown("y := 2; x := 1")) << screen_text();
    keys("Ctrl-Y \"Nume nou\" Enter Ctrl-Y \"Q\" Tab");
  });
  then([&] {
    EXPECT_TRUE(shown("Aplicatie INEXISTENTA !")) << screen_text();
    keys("Ctrl-Y \"M\" Tab Ctrl-W");
  });
  EXPECT_TRUE(GCMD_EDIT(1));
  close_tables();
  EXPECT_TRUE(has(commands(), "X_CONT|Nume nou|M|D|y := 2; x := 1\r\n|4")) << ::testing::PrintToString(commands());
}

TEST_F(GcmdEditTest, EditSavesWithTheNextCounterUnlessAnotherStationChangedIt) {
  stand_on(1);
  keys("\"Contare lunara\" Enter Enter Enter Enter Enter Enter Enter Ctrl-W");
  EXPECT_TRUE(GCMD_EDIT(1));
  // Another station saves the command while this one edits it.
  then([&] {
    gate::Unjournaled other_station("the other station's save is made by hand");
    std::unique_ptr<dbf::Table> other;
    ASSERT_TRUE(dbf::Table::open(dir_.path() + "GCMD", {false, false}, &other).ok());
    ASSERT_TRUE(other->go_to(2).ok());
    ASSERT_TRUE(other->lock_record(2).ok());
    ASSERT_TRUE(other->put("NB_UPD", Value::num(7)).ok());
    ASSERT_TRUE(other->commit().ok());
    (void)other->close();
    keys("\"Alt nume\" Enter Enter Enter Enter Enter Enter Enter Ctrl-W");
  });
  then([&] {
    EXPECT_TRUE(shown("Modificari de alt utilizator. MODIFICARE ABANDONATA !")) << screen_text();
    keys("Esc");
  });
  ASSERT_TRUE(gcmd::table()->go_to(2).ok());
  EXPECT_FALSE(GCMD_EDIT(1));
  close_tables();
  const std::vector<std::string> rows = commands();
  EXPECT_TRUE(has(rows, "X_CONT|Contare lunara|M|D|x := 1\r\n|4"));
  EXPECT_TRUE(has(rows, "X_CONT|Contare rapoarte|t|D||7"));
}

// A general command is code every station runs: changing one asks the
// developer password on top of the program's own, once a run.  An
// ordinary user, who cannot answer, is refused and the command stays.
TEST_F(GcmdEditTest, OnlyTheDeveloperChangesACommand) {
  set_developer_password_source([] { return std::string("dezv1"); });
  struct Case {
    const char* name;
    std::string answer;  // the keys at the developer's question
    bool changed;
  };
  const Case cases[] = {
      {"Esc at the question", "Esc", false},
      {"the developer", "\"DEZV1\" Enter", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    set_developer_tools_state(DevToolsState::kClosed);
    stand_on(1);
    keys(c.answer);
    if (c.changed) keys("\"Contare lunara\" Enter Enter Enter Enter Enter Enter Enter Ctrl-W");
    // Esc at the question says so for a moment, dropping what was typed
    // ahead; the refusal's window then waits for its key.
    else when_shown("ACCES INTERZIS", "Enter");
    EXPECT_EQ(GCMD_EDIT(1), c.changed);
    close_tables();
    const std::vector<std::string> rows = commands();
    EXPECT_EQ(has(rows, "X_CONT|Contare lunara|M|D|x := 1\r\n|4"), c.changed) << testing::PrintToString(rows);
    EXPECT_EQ(developer_tools_state() == DevToolsState::kOpen, c.changed) << "the tools open with the password";
  }
  set_developer_password_source(nullptr);
}

// Closing needs no uniqueness check; opening a command whose code is open
// for the same application is refused until the other is closed.
TEST_F(GcmdEditTest, OpenCloseReversesTheFlag) {
  struct Step {
    uint32_t recno;
    bool saved;
    const char* message;
  };
  const Step steps[] = {
      {5, false, "Exista comanda deschisa cu acelasi cod si pentru aceeasi aplicatie"},
      {1, true, ""},
      {5, true, ""},
  };
  stand_on(1);
  for (const Step& s : steps) {
    ASSERT_TRUE(gcmd::table()->go_to(s.recno).ok());
    keys("Enter \"D\" Enter");
    if (*s.message)
      then([&] {
        EXPECT_TRUE(shown(s.message)) << screen_text();
        keys("Esc");
      });
    EXPECT_EQ(GCMD_EDIT(4), s.saved) << s.recno;
  }
  close_tables();
  const std::vector<std::string> rows = commands();
  EXPECT_TRUE(has(rows, "X_CONT|Contare marfa|M|N|x := 1\r\n|4"));
  EXPECT_TRUE(has(rows, "X_CONT|Contare veche|M|D||1"));
}

TEST_F(GcmdEditTest, DeleteAsksFirst) {
  stand_on(2);
  keys("Enter \"N\" Enter");
  EXPECT_FALSE(GCMD_DELETE());
  EXPECT_EQ(commands().size(), 5u);
  then([&] {
    EXPECT_TRUE(shown("STERGERE COMANDA")) << screen_text();
    EXPECT_TRUE(shown("Contare rapoarte")) << screen_text();
    keys("Enter \"D\" Enter");
  });
  EXPECT_TRUE(GCMD_DELETE());
  close_tables();
  EXPECT_FALSE(has(commands(), "X_CONT|Contare rapoarte|t|D||0"));
  EXPECT_EQ(commands().size(), 4u);
}

// Export a command, lose it, import it back as a new one: the same
// command.  An import into another code's edit is refused.
TEST_F(GcmdEditTest, ExportAndImportRoundTrip) {
  stand_on(1);
  then([&] {
    EXPECT_TRUE(shown("Export Comanda/Utilitar")) << screen_text();
    EXPECT_TRUE(shown("Fisier export   :")) << screen_text();
    keys("Enter");
  });
  EXPECT_TRUE(GCMD_EXP());
  const std::string file = tmp_ + "X_CONT.PRGH";
  EXPECT_EQ(read(file).substr(0, 14), "COD  =X_CONT\r\n");
  const std::vector<std::string> before = commands();
  keys("Enter \"D\" Enter");
  EXPECT_TRUE(GCMD_DELETE());
  ASSERT_TRUE(gcmd::table()->go_to(2).ok());
  keys("Ctrl-Y \"" + file + "\" Enter");
  keys("Enter");
  then([&] {
    EXPECT_TRUE(shown("Atentie, comanda existenta !")) << screen_text();
    keys("Space Enter Enter Enter Enter Enter Enter Enter Ctrl-W");
  });
  EXPECT_TRUE(GCMD_ADD(3));
  then([&] {
    EXPECT_TRUE(shown("Cod comanda diferit")) << screen_text();
    keys("Esc");
  });
  keys("Enter");  // the file proposed is the code's own export
  ASSERT_TRUE(gcmd::table()->go_to(3).ok());
  std::ofstream(tmp_ + "RUND.PRGH", std::ios::binary) << "COD  =Y\r\nCMD  =\r\n";
  EXPECT_FALSE(GCMD_EDIT(3));
  close_tables();
  std::vector<std::string> after = commands();
  EXPECT_TRUE(has(after, "X_CONT|Contare marfa|M|D|x := 1\r\n|0")) << "the counter starts again";
  EXPECT_EQ(after.size(), before.size());
  std::unique_ptr<dbf::Table> t;
  ASSERT_TRUE(dbf::Table::open(dir_.path() + "GCMD", {false, true}, &t).ok());
  ASSERT_TRUE(t->go_to(6).ok());
  Value expl;
  ASSERT_TRUE(t->get("EXPL1", &expl).ok());
  EXPECT_EQ(expl.str().substr(0, 17), "Explicatie X_CONT");
}

// An import for an add keeps only the letters of defined applications.
TEST_F(GcmdEditTest, AnImportedAddDropsUnknownApplications) {
  std::ofstream(tmp_ + "N.PRGH", std::ios::binary) << "COD  =NOU\r\nNUME =Nou\r\nAPLIC=MQt\r\nCMD  =\r\nz := 2";
  stand_on(1);
  keys("Ctrl-Y \"" + tmp_ + "N.PRGH\" Enter Enter Enter Enter Enter Enter Enter Enter Enter Ctrl-W");
  EXPECT_TRUE(GCMD_ADD(3));
  close_tables();
  EXPECT_TRUE(has(commands(), "NOU|Nou|Mt|D|z := 2|0"));
}

// Another station holds the event log: the add says so, and the table
// keeps no trace of it.
TEST_F(GcmdEditTest, AnAddRefusedByTheLogSaysSo) {
  int to_parent[2], to_child[2];
  ASSERT_EQ(pipe(to_parent), 0);
  ASSERT_EQ(pipe(to_child), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(to_child[1]);  // a parent that stops early ends this station too
    char c = H_LOGLOCK("", 0) ? 'L' : 'x';
    if (write(to_parent[1], &c, 1) != 1 || ::read(to_child[0], &c, 1) != 1) _exit(2);
    H_LOGUNLOCK();
    _exit(0);
  }
  close(to_child[0]);
  struct Release {
    int fd;
    pid_t pid;
    ~Release() {
      close(fd);
      int status = 0;
      waitpid(pid, &status, 0);
    }
  } release{to_child[1], pid};
  char c = 0;
  ASSERT_EQ(::read(to_parent[0], &c, 1), 1);
  ASSERT_EQ(c, 'L');
  stand_on(1);
  keys("\"NOU\" Enter Enter Enter Enter Enter Enter Enter Enter \"a\" Ctrl-W");
  when_shown("Jurnalul de evenimente este ocupat. ADAUGARE ABANDONATA !", "Esc");
  {
    QuietRetries quiet;
    EXPECT_FALSE(GCMD_ADD(1));
  }
  close_tables();
  EXPECT_EQ(commands().size(), 5u);
}

}  // namespace
}  // namespace vd::test

namespace vd::test {
namespace {

// Scripts reach the command file through the buffers.
TEST_F(GcmdEditTest, ScriptsExportAndImportTheBuffers) {
  gcmd::make_buffers("V");
  gcmd::set_buffers(gcmd_blank());
  const std::string crlf = "CHR(13) + CHR(10)";
  EXPECT_EQ(show(rt.eval("GCMD_IMPSTR('COD  =AB' + " + crlf + " + 'DESCH=N' + " + crlf + " + 'CMD  =' + " + crlf +
                         " + 'x := 1')")),
            ".T.");
  EXPECT_EQ(rt.eval("GCMD_COD + '|' + GCMD_DESCH + '|' + GCMD_CMD").str(), "AB    |N|x := 1");
  EXPECT_EQ(show(rt.eval("GCMD_IMPSTR('COD  =ZZ')")), ".F.") << "a header without its line end";
  EXPECT_EQ(rt.eval("GCMD_COD").str(), "AB    ") << "a refused file changes nothing";
  const Value text = rt.eval("GCMD_EXPSTR()");
  ASSERT_TRUE(text.is_string());
  EXPECT_EQ(text.str().substr(0, 16), "COD  =AB\r\nNUME =");
  EXPECT_EQ(text.str().substr(text.str().size() - 25), "\r\nDESCH=N\r\nCMD  =\r\nx := 1");
}

}  // namespace
}  // namespace vd::test
