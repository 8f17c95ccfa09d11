// The parameter editor: the access test, the text in the text editors'
// memo window (here a stand-in that "edits" the text), the save question
// and the update protocol on the state record.
#include <stdlib.h>

#include <gtest/gtest.h>

#include "framework/data/journal_gate.h"
#include "framework/data/netlib.h"
#include "framework/data/submemo.h"
#include "framework/session/access.h"
#include "framework/session/xparam.h"
#include "output/view/editor.h"
#include "platform/console/keys.h"
#include "tests/framework/program_fixture.h"
#include "tests/support/refusing_gate.h"
#include "ui/form/block.h"
#include "ui/window/window.h"

namespace vd {
namespace {

using xb::Value;

class ParamEditor : public test::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    const char* os = std::getenv("H_OS");
    saved_os_ = os ? os : "";
    had_os_ = os != nullptr;
    setenv("H_OS", "linux_wp", 1);
    start();
    // A saved text is a journaled update.
    catalog_append({"jrn", dir_, dir_ + "JURMARFA", "Jurnal tranzactii", std::vector<std::string>(kIndexSlots), "",
                    "W", {}});
    // The text window is the program's own memo editor.
    register_editor_functions(rt().registry());
    write_params("[A]\r\nK = 1\r\n");
    // The developer gave the password (Ctrl F5) earlier in the run; the
    // guard's own test closes the tools again.
    set_developer_tools_state(DevToolsState::kOpen);
  }
  void TearDown() override {
    if (had_os_) setenv("H_OS", saved_os_.c_str(), 1);
    else unsetenv("H_OS");
    vb_->set_idle_hook(nullptr);
    ProgramTest::TearDown();
  }

  void write_params(const std::string& text) {
    const gate::Unjournaled seeding("the case lays the parameters out before the editor runs");
    ASSERT_TRUE(H_USEALIAS("stat"));
    dbf::Table* t = areas().table(areas().current());
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->go_top().ok());
    if (t->eof()) ASSERT_TRUE(H_ADDREC(0));
    else ASSERT_TRUE(H_RECLOCK(0));
    std::string memo;
    ASSERT_TRUE(H_PUTSUBMEMO(memo, kParamSubmemo, text));
    ASSERT_TRUE(t->put("DESCR", Value(memo)).ok());
    ASSERT_TRUE(t->put("NB_UPD", Value::num(5)).ok());
    H_UNLOCK();
    H_CLOSEALIAS("stat");
  }

  // The keys typed in the parameters' text window at its first wait, then
  // the answer to the question (if any), then Esc; the screens of the
  // waits are kept.
  void memo_keys(std::string keys, int answer = 0) {
    screens_.clear();
    vb_->set_idle_hook([this, keys, answer](con::VirtualBackend& b) {
      const size_t n = screens_.size();
      screens_.emplace_back();
      for (int r = 0; r < 25; ++r) screens_.back() += b.shown_row(r) + "\n";
      if (n == 0) b.push_script(keys);
      else if (n == 1 && answer) b.push_key(answer);
      else b.push_key(con::K_ESC);
    });
  }
  // At each wait the next step's keys (Esc once they run out); the
  // screens of the waits are kept.
  void steps(std::vector<std::string> keys) {
    screens_.clear();
    vb_->set_idle_hook([this, keys](con::VirtualBackend& b) {
      const size_t n = screens_.size();
      screens_.emplace_back();
      for (int r = 0; r < 25; ++r) screens_.back() += b.shown_row(r) + "\n";
      if (n < keys.size()) b.push_script(keys[n]);
      else b.push_key(con::K_ESC);
    });
  }
  std::string first_screen() const { return screens_.empty() ? std::string() : screens_[0]; }
  std::vector<std::string> screens_;
  std::string saved_os_;
  bool had_os_ = false;
};

TEST_F(ParamEditor, EditedTextSavedAfterTheQuestion) {
  memo_keys("Down End BackSpace \"2\" Ctrl-W", 'D');
  {
    const vdtest::RefusingGate gate;
    EXPECT_TRUE(OP_XPARAM("E", kParamSubmemo, "Parametri"));
  }
  EXPECT_NE(first_screen().find("Parametri"), std::string::npos) << first_screen();
  EXPECT_NE(first_screen().find("K = 1"), std::string::npos) << first_screen();
  EXPECT_EQ(XPARAM_SGM(kParamSubmemo), "[A]\r\nK = 2\r\n");
}

TEST_F(ParamEditor, NothingSavedOnNoOrEscOrView) {
  struct Case {
    const char* name;
    const char* op;
    bool save;
    int answer;
  };
  const Case cases[] = {
      {"answer N", "E", true, 'N'},
      {"editor left with Esc", "E", false, 0},
      {"view only", "V", true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    memo_keys(std::string("Down End BackSpace \"3\" ") + (c.save ? "Ctrl-W" : "Esc"), c.answer);
    OP_XPARAM(c.op, kParamSubmemo, "Parametri");
    EXPECT_NE(first_screen().find("K = 1"), std::string::npos) << first_screen();
    EXPECT_EQ(XPARAM_SGM(kParamSubmemo), "[A]\r\nK = 1\r\n");
  }
}

// The parameters are stored code: their values are evaluated on every
// station, and they hold the developer password itself.  Whoever cannot
// give that password (the special one is empty here) is refused before
// the text window; a database that sets none keeps them closed.
TEST_F(ParamEditor, OnlyTheDeveloperSavesTheParameters) {
  struct Case {
    const char* name;
    const char* setting;               // the developer password of the parameters
    std::vector<std::string> keys;     // at the question, then further waits
    std::vector<const char*> screens;  // what each wait shows
    bool saved;
  };
  const Case cases[] = {
      {"Esc at the question",
       "TAINA",
       {"Esc", "Enter", "Enter"},
       {" Parola dezvoltator: ", "ESC apasat", "ACCES INTERZIS"},
       false},
      {"no developer password set",
       "",
       {"Enter", "Enter"},
       {"Instrumentele de dezvoltare nu sunt configurate !", "ACCES INTERZIS"},
       false},
      {"the developer's password",
       "TAINA",
       {"\"taina\" Enter", "Down End BackSpace \"2\" Ctrl-W", "\"D\""},
       {" Parola dezvoltator: ", "K = 1", "Salvati ?"},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dev = *c.setting ? std::string("[DEZVOLTARE]\r\nPAROLA = \"") + c.setting + "\"\r\n" : "";
    write_params("[A]\r\nK = 1\r\n" + dev);
    reset_developer_tools();
    steps(c.keys);
    {
      const vdtest::RefusingGate gate;
      EXPECT_EQ(OP_XPARAM("E", kParamSubmemo, "Parametri"), c.saved);
    }
    ASSERT_GE(screens_.size(), c.screens.size());
    for (size_t i = 0; i < c.screens.size(); ++i)
      EXPECT_NE(screens_[i].find(c.screens[i]), std::string::npos) << screens_[i];
    if (!c.saved) {
      for (const std::string& shown : screens_) EXPECT_EQ(shown.find("K = 1"), std::string::npos) << "no text window";
    }
    EXPECT_EQ(XPARAM_SGM(kParamSubmemo), std::string(c.saved ? "[A]\r\nK = 2\r\n" : "[A]\r\nK = 1\r\n") + dev);
  }
}

TEST_F(ParamEditor, EditingOnlyWhereTheSystemAllows) {
  setenv("H_OS", "dos", 1);
  std::string seen;
  vb_->set_idle_hook([&](con::VirtualBackend& b) {
    for (int r = 0; r < 25; ++r) seen += b.shown_row(r);
    b.push_key(con::K_ESC);
  });
  EXPECT_FALSE(OP_XPARAM("E", kParamSubmemo, "Parametri"));
  EXPECT_NE(seen.find("Neimplementat sub dos"), std::string::npos);
  EXPECT_EQ(seen.find("K = 1"), std::string::npos) << "no memo window";
}

}  // namespace
}  // namespace vd
