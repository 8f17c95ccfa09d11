/*
 * Checks the access gate X_ACCESTEST and the developer tools behind Ctrl F5 by running the program
 * fixture with scripted password answers. AccessTest replaces the password prompt with a lambda
 * that records each question as label/width and hands back the next scripted answer. Its idle hook
 * copies the screen into shown_ and presses Esc, so every refusal window closes by itself. asked()
 * and refused_on_screen() read and then clear that recorded state, so each check sees only what
 * happened since the previous one. DeveloperToolsTest adds a scripted password setting and menu
 * choice on top of the same hooks.
 */
#include <gtest/gtest.h>

#include <deque>

#include "framework/session/access.h"
#include "framework/data/catalog.h"
#include "framework/data/netlib.h"
#include "platform/console/keys.h"
#include "tests/framework/program_fixture.h"

namespace vd {
namespace {

using test::CommandRow;
using test::DatabaseSpec;

// Passwords are typed by a script of answers (nullopt = Esc); refusal
// windows are read off the screen and closed.
class AccessTest : public test::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    // Once the script of answers runs out the prompt returns nullopt, so an unscripted question
    // acts like Esc instead of blocking the test.
    set_password_prompt([this](const std::string& label, int width) -> std::optional<std::string> {
      asked_.push_back(label + "/" + std::to_string(width));
      if (answers_.empty()) return std::nullopt;
      auto a = answers_.front();
      answers_.pop_front();
      return a;
    });
    // At every wait for a key the whole screen is appended to shown_ and Esc is pushed, which
    // closes the window and lets the code under test go on.
    vb_->set_idle_hook([this](con::VirtualBackend& b) {
      shown_ += screen();
      b.push_key(con::K_ESC);
    });
  }

  void use(const char* alias) { ASSERT_TRUE(H_USEALIAS(alias)); }

  // Joins the recorded questions as "label/width;" entries and clears them, so a second call with
  // no new questions returns an empty string; one ordinary prompt gives "Introduceti parola:/10;".
  std::string asked() {
    std::string out;
    for (const auto& a : asked_) out += a + ";";
    asked_.clear();
    return out;
  }
  // True only when the refusal title and the table and operation texts, each padded with spaces,
  // all appear in the captured screens; shown_ is cleared either way, so the next check starts
  // empty.
  bool refused_on_screen(const std::string& table, const std::string& op) {
    bool seen = shown_.find("ACCES INTERZIS") != std::string::npos &&
                shown_.find(" Fisierul: " + table + " ") != std::string::npos &&
                shown_.find(" Operatia: " + op + " ") != std::string::npos;
    shown_.clear();
    return seen;
  }

  // Consumed front first; nullopt stands for Esc.
  std::deque<std::optional<std::string>> answers_;
  std::vector<std::string> asked_;
  std::string shown_;
};

TEST_F(AccessTest, WithoutPasswordsEveryOperationPasses) {
  start();
  use("art");
  // The empty operation is checked along with the letters, and with no passwords set none of them
  // asks a question.
  for (const char* op : {"", "V", "E", "A", "D", "P", "O", "U"}) EXPECT_TRUE(X_ACCESTEST(op)) << op;
  EXPECT_EQ(asked(), "");
}

TEST_F(AccessTest, OrdinaryPasswordIsAskedOnceAndRemembered) {
  DatabaseSpec s;
  s.pw1 = "secret";
  start(s);
  use("art");
  // The upper-case answer is expected to match the stored lower-case "secret".
  answers_ = {std::string("SECRET")};
  EXPECT_TRUE(X_ACCESTEST("V"));
  EXPECT_EQ(asked(), "Introduceti parola:/10;");
  // Once the ordinary password has been accepted, the other operations pass without asking again.
  for (const char* op : {"E", "A", "D", "P", "O"}) EXPECT_TRUE(X_ACCESTEST(op)) << op;
  EXPECT_EQ(asked(), "");
  EXPECT_TRUE(X_ACCESTEST("U"));  // the special password is empty: no question
  EXPECT_EQ(asked(), "");
}

TEST_F(AccessTest, SpecialPasswordGuardsTheSensitiveOperations) {
  DatabaseSpec s;
  s.pw2 = "SPEC";
  start(s);
  use("tdoc");
  // With the details "MODEL" and "format A4", editing document types falls under the ordinary
  // password, which is empty here, so nothing is asked.
  EXPECT_TRUE(X_ACCESTEST("E", "MODEL"));  // layouts of document types take the ordinary one (empty)
  EXPECT_TRUE(X_ACCESTEST("E", "format A4"));
  EXPECT_EQ(asked(), "");
  answers_ = {std::string("SPEC")};
  EXPECT_TRUE(X_ACCESTEST("E"));
  EXPECT_EQ(asked(), " Parola speciala : /10;");
  // D on tdoc is not special and the ordinary password is empty, so it passes without a question.
  EXPECT_TRUE(X_ACCESTEST("D"));
  EXPECT_EQ(asked(), "");
}

TEST_F(AccessTest, EmptySpecialPasswordLetsDocumentTypesBeEdited) {
  DatabaseSpec s;
  s.pw1 = "ORD";
  start(s);
  use("tdoc");
  // E on tdoc is special, and the empty special password lets it through without asking even
  // though an ordinary password is set.
  EXPECT_TRUE(X_ACCESTEST("E"));
  EXPECT_EQ(asked(), "");
}

TEST_F(AccessTest, SpecialOperationsByTableAndDetail) {
  struct Row {
    const char* alias;
    const char* op;
    const char* detail;
    bool special;
  } rows[] = {
      {"art", "U", "", true},        {"art", "E", "", false},       {"tdoc", "E", "", true},
      {"tdoc", "E", "MODEL", false}, {"tdoc", "E", "formatX", false}, {"tdoc", "V", "", false},
      {"tdoc", "P", "", true},       {"tjur", "P", "", true},       {"tjur", "V", "", false},
      {"icm", "D", "", true},        {"icm", "P", "", false},       {"lotm", "O", "", true},
      {"lotm", "E", "", false},      {"stat", "E", "S_PARAM", true}, {"stat", "E", "", false},
      {"x2", "", "", true},          {"x2", "O", "", true},         {"x2", "V", "", false},
  };
  // Each row pairs an alias, an operation and a detail with the expected choice of the special
  // password; on x2 the empty operation and O are special while V is not.
  for (const Row& r : rows)
    EXPECT_EQ(special_operation(r.alias, r.op, r.detail), r.special) << r.alias << " " << r.op << " " << r.detail;
}

TEST_F(AccessTest, ThreeWrongEntriesRefuseForTheWholeRun) {
  DatabaseSpec s;
  s.pw1 = "OK";
  start(s);
  use("art");
  // The fourth answer is correct but never read, because three wrong entries end the questioning.
  answers_ = {std::string("A"), std::string("B"), std::string("C"), std::string("OK")};
  EXPECT_FALSE(X_ACCESTEST("E"));
  EXPECT_EQ(asked(), "Introduceti parola:/10;Introduceti parola:/10;Introduceti parola:/10;");
  EXPECT_TRUE(refused_on_screen("Articole", "Modificare"));
  // After the refusal every later test fails for the rest of the run with no question, and it
  // still shows the refusal window.
  EXPECT_FALSE(X_ACCESTEST("V"));  // not asked again
  EXPECT_EQ(asked(), "");
  EXPECT_TRUE(refused_on_screen("Articole", "Vizualizare"));
}

TEST_F(AccessTest, EscAtTheQuestionRefusesSilentlyThenEveryLaterTest) {
  DatabaseSpec s;
  s.pw1 = "OK";
  start(s);
  // No table is open here, so the later refusal window names "Toate" where the table would be.
  answers_ = {std::nullopt};
  EXPECT_FALSE(X_ACCESTEST("V"));
  // Esc refuses without leaving a window to wait on, so the idle hook never ran.
  EXPECT_EQ(shown_, "");  // nothing waited on the screen
  answers_ = {std::string("OK")};
  // Even the right password is refused after the Esc; it is asked once more, and this time a
  // refusal window appears.
  EXPECT_FALSE(X_ACCESTEST("V"));
  EXPECT_EQ(asked(), "Introduceti parola:/10;");
  EXPECT_TRUE(refused_on_screen("Toate", "Vizualizare"));
}

TEST_F(AccessTest, ConsultationModeAndReadOnlyTablesRefuseChanges) {
  start();
  use("art");
  // In mode R, V, P, U and the empty operation pass, while E, A, D and O are each refused with a
  // window that names the operation.
  H_SETACCESMODE("R");
  for (const char* op : {"V", "P", "U", ""}) EXPECT_TRUE(X_ACCESTEST(op)) << op;
  for (const char* op : {"E", "A", "D", "O"}) {
    EXPECT_FALSE(X_ACCESTEST(op)) << op;
    EXPECT_TRUE(refused_on_screen("Articole", operation_name(op))) << op;
  }
  H_SETACCESMODE("W");
  // Back in mode W, a read-only mode on the art catalog entry still refuses additions; that mode
  // belongs to this entry only, so tdoc allows them.
  set_catalog_access_mode(catalog_entry("art"), "R");
  EXPECT_TRUE(X_ACCESTEST("V"));
  EXPECT_FALSE(X_ACCESTEST("A"));
  EXPECT_TRUE(refused_on_screen("Articole", "Adaugare"));
  use("tdoc");  // another table: its own mode
  EXPECT_TRUE(X_ACCESTEST("A"));
}

TEST_F(AccessTest, AcctstCommandSeesTheOperationAndMayRefuseEvenViews) {
  DatabaseSpec s;
  // The command sets X_ACCESTESTSUPL to false when X_OPER contains V or D, and the gate follows
  // that result even for views.
  s.commands = {{"ACCTST", "Acces", "X_ACCESTESTSUPL := !(X_OPER $ 'VD')"}};
  start(s);
  use("art");
  // X_OPER is made public so the command's script can read it; it is released at the end of the
  // test.
  rt().make_public("X_OPER");
  for (auto [op, allowed] : {std::pair{"V", false}, {"D", false}, {"E", true}}) {
    rt().assign("X_OPER", xb::Value(op));
    EXPECT_EQ(X_ACCESTEST(op), allowed) << op;
  }
  // shown_ holds both refusal windows; this check looks for the one for D.
  EXPECT_TRUE(refused_on_screen("Articole", "Stergere"));
  EXPECT_EQ(rt().var("X_ACCESTESTSUPL"), nullptr);  // lives for the test only
  rt().release("X_OPER");
}

TEST_F(AccessTest, UnreadableApplicationRecordRefusesEverythingSilently) {
  start();
  rt().assign("H_APPLCODE", xb::Value("X"));  // an application without a record
  // Both a named operation and the empty one are refused, with no question and no window.
  EXPECT_FALSE(X_ACCESTEST("V"));
  EXPECT_FALSE(X_ACCESTEST(""));
  EXPECT_EQ(asked(), "");
  EXPECT_EQ(shown_, "");
}

TEST_F(AccessTest, BatchRunsAreNeverAsked) {
  DatabaseSpec s;
  s.pw1 = "OK";
  start(s);
  set_password_prompt(nullptr);  // the real question
  // With ApelBat true the gate refuses instead of asking, so the real console prompt never waits.
  rt().assign("ApelBat", xb::Value(true));
  EXPECT_FALSE(X_ACCESTEST("V"));
}

TEST_F(AccessTest, ConsolePromptHidesWhatIsTyped) {
  start();
  set_password_prompt(nullptr);
  std::string seen;
  // Captures the screen at the prompt's wait, then presses Enter to finish the entry.
  vb_->set_idle_hook([&](con::VirtualBackend& b) {
    seen = screen();
    b.push_key(con::K_ENTER);
  });
  // a, b, x, backspace, c leaves three characters typed; the result comes back as "ABC", and the
  // prompt shows "***" padded with 7 spaces to the width of 10.
  for (int k : {int('a'), int('b'), int('x'), con::K_BS, int('c')}) vb_->push_key(k);
  EXPECT_EQ(ask_password("Introduceti parola:", 10), "ABC");
  EXPECT_NE(seen.find("Introduceti parola: ***       "), std::string::npos) << seen;
  EXPECT_EQ(seen.find("ABC"), std::string::npos);
  // Esc as the first key makes the prompt return nullopt.
  vb_->push_key(con::K_ESC);
  EXPECT_EQ(ask_password("x", 10), std::nullopt);
}

TEST_F(AccessTest, PurgeKeepsCataloguedAliases) {
  start();
  // Only aliases found in the catalog are kept, in their given order, so "nope" is dropped.
  EXPECT_EQ(H_PURGEALIAS({"art", "nope", "GCMD"}), (std::vector<std::string>{"art", "GCMD"}));
}

// --- Developer tools ---------------------------------------------------------------------

class DeveloperToolsTest : public AccessTest {
 protected:
  void SetUp() override {
    AccessTest::SetUp();
    // The password source returns setting_, and the menu records each item list and returns
    // choice_, so tests script both.
    set_developer_password_source([this] { return setting_; });
    set_developer_menu([this](const std::string&, const std::vector<std::string>& items) {
      menus_.push_back(items);
      return choice_;
    });
  }
  void TearDown() override {
    // The hooks capture this fixture, so they are cleared before the base teardown.
    set_developer_password_source(nullptr);
    set_developer_menu(nullptr);
    set_command_editor(nullptr, nullptr);
    AccessTest::TearDown();
  }
  bool ctrl_f5(bool started_with_dollar = false) {
    // mode_ is passed in so that a menu choice can change it, as the troubleshooting test checks.
    return X_DEZVOPT(true, false, started_with_dollar ? "$" : "", mode_, started_with_dollar);
  }
  std::string setting_ = "DEV";
  int choice_ = 0;
  std::string mode_;
  std::vector<std::vector<std::string>> menus_;
};

TEST_F(DeveloperToolsTest, DollarStartStillAsksForThePassword) {
  start();
  answers_ = {std::nullopt};
  ctrl_f5(true);
  EXPECT_EQ(asked(), " Parola dezvoltator: /8;");
  // Esc leaves the tools closed rather than locked.
  EXPECT_EQ(developer_tools_state(), DevToolsState::kClosed);  // Esc: asked again next time
  // The lower-case "dev" is expected to match the setting "DEV".
  answers_ = {std::string("dev")};
  ctrl_f5(true);
  EXPECT_EQ(developer_tools_state(), DevToolsState::kOpen);
  ASSERT_EQ(menus_.size(), 1u);
  EXPECT_EQ(menus_[0], (std::vector<std::string>{"Seteaza $", "Actualizare Comenzi/utilitare"}));
  ctrl_f5();
  EXPECT_EQ(asked(), " Parola dezvoltator: /8;");  // open: no more questions
}

TEST_F(DeveloperToolsTest, EmptySettingKeepsTheToolsClosed) {
  start();
  setting_ = "";
  answers_ = {std::string("")};
  // An empty setting keeps the tools closed without asking, even though an empty answer is
  // scripted.
  ctrl_f5(true);
  EXPECT_EQ(asked(), "");
  EXPECT_EQ(developer_tools_state(), DevToolsState::kClosed);
  EXPECT_TRUE(menus_.empty());
}

TEST_F(DeveloperToolsTest, MoreThanThreeFailuresLockTheToolsForTheRun) {
  start();
  answers_ = {std::string("a"), std::string("b"), std::string("c")};
  // Three wrong answers still leave the tools closed.
  ctrl_f5();
  EXPECT_EQ(developer_tools_state(), DevToolsState::kClosed);
  answers_ = {std::string("d"), std::string("DEV")};
  // The fourth wrong answer locks the tools, so the right password after it is never read.
  ctrl_f5();
  EXPECT_EQ(developer_tools_state(), DevToolsState::kLocked);
  // Four prompts of 24 characters each: 96.
  EXPECT_EQ(asked().size(), std::string(" Parola dezvoltator: /8;").size() * 4);
  ctrl_f5();
  EXPECT_EQ(asked(), "");
  EXPECT_TRUE(menus_.empty());
}

TEST_F(DeveloperToolsTest, MenuSwitchesTroubleshootingAndRunsTheEditor) {
  start();
  int edited = 0, outside = 0;
  // The inner editor expects state kEditor and presses Ctrl F5 again, which should call the
  // outside editor once.
  set_command_editor([&] {
    ++edited;
    EXPECT_EQ(developer_tools_state(), DevToolsState::kEditor);
    ctrl_f5();  // inside the editor Ctrl F5 chooses the outside editor
  }, [&] { ++outside; });
  answers_ = {std::string("DEV")};
  // Choice 1 is "Seteaza $": it sets mode_ to "$" and makes default and stat access exclusive.
  choice_ = 1;
  ctrl_f5();
  EXPECT_EQ(mode_, "$");
  EXPECT_TRUE(areas().default_exclusive);
  auto* stat = areas().table(catalog_entry("stat"));
  ASSERT_NE(stat, nullptr);
  EXPECT_TRUE(stat->exclusive());  // held alone: no other station starts meanwhile
  // The second call offers "Anuleaza $" first, and choosing it again undoes both.
  ctrl_f5();
  EXPECT_EQ(menus_.back().front(), "Anuleaza $");
  EXPECT_EQ(mode_, "");
  EXPECT_FALSE(areas().table(catalog_entry("stat"))->exclusive());
  // Choice 2 runs the editor; afterwards the state returns to kOpen.
  choice_ = 2;
  ctrl_f5();
  EXPECT_EQ(edited, 1);
  EXPECT_EQ(outside, 1);
  EXPECT_EQ(developer_tools_state(), DevToolsState::kOpen);
}

TEST_F(DeveloperToolsTest, MenuOutsideTheMainMenuOrInConsultationHasOnlyTheEditor) {
  start();
  // In each of these three cases only the editor entry is offered.
  EXPECT_EQ(developer_menu_items(false, false, ""), std::vector<std::string>{"Actualizare Comenzi/utilitare"});
  EXPECT_EQ(developer_menu_items(true, true, ""), std::vector<std::string>{"Actualizare Comenzi/utilitare"});
  H_SETACCESMODE("R");
  EXPECT_EQ(developer_menu_items(true, false, ""), std::vector<std::string>{"Actualizare Comenzi/utilitare"});
}

TEST_F(DeveloperToolsTest, PasswordSettingComesFromTheParameters) {
  start();
  // With the source hook removed the setting comes from the parameters, and this database gives an
  // empty password.
  set_developer_password_source(nullptr);
  EXPECT_EQ(developer_password(), "");  // no state record, no parameters
}

}  // namespace
}  // namespace vd
