// The help lists of the command and application tables: list windows that
// return the choice or type it into the form field that called them.
#include <gtest/gtest.h>

#include <tuple>

#include "framework/commands/gcmd.h"
#include "framework/commands/xsales.h"
#include "framework/data/journal_gate.h"
#include "platform/console/keys.h"
#include "tests/framework/program_fixture.h"
#include "ui/functions.h"
#include "ui/browse/helplists.h"
#include "ui/input/keys.h"
#include "ui/window/window.h"

namespace vd {
namespace {

class HelpLists : public test::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    register_ui_functions(rt().registry());
    test::DatabaseSpec s;
    s.commands = {{"AB1", "Prima", ""}, {"CD1", "A doua", ""}, {"CD2", "Inchisa", "", "", false}, {"EF1", "A treia", ""}};
    start(s);
    reset_windows();
  }
  void TearDown() override {
    rt().release("GETN_COD");
    reset_windows();
    ProgramTest::TearDown();
  }
  void keys(std::string_view script) {
    std::string error;
    ASSERT_TRUE(vb_->push_script(script, &error)) << error;
  }
  // Keys left in the type-ahead after the list closed.
  std::vector<int> typed() {
    std::vector<int> out;
    for (int k; (k = con::console().inkey(con::Wait::none())) != 0;) out.push_back(k);
    return out;
  }
  void field(const std::string& value) {
    rt().make_public("GETN_COD");
    rt().assign("GETN_COD", xb::Value(value));
    set_edited_variable("GETN_COD");
  }
};

TEST_F(HelpLists, CommandsListStartsAtTheFieldsLetterAndTypesTheChoice) {
  field("c");
  std::string shown;
  vb_->set_idle_hook([&](con::VirtualBackend&) {
    if (!shown.empty()) return;
    shown = screen();
    keys("Down, Enter");
  });
  EXPECT_TRUE(HLP_GCMD(0, 0, 0, "", {}, true));
  set_edited_variable("");
  EXPECT_NE(shown.find("Denumire"), std::string::npos);
  EXPECT_NE(shown.find("* CD2"), std::string::npos);  // closed commands are marked
  // CD1 was current at first; Down chose CD2
  EXPECT_EQ(typed(), (std::vector<int>{con::K_CTRL_Y, 'C', 'D', '2'}));
}

TEST_F(HelpLists, EscChoosesNothing) {
  field("");
  keys("Esc");
  EXPECT_FALSE(HLP_GCMD(0, 0, 0, "", {}, false));
  set_edited_variable("");
  EXPECT_TRUE(typed().empty());
}

TEST_F(HelpLists, WithoutAFieldTheChoiceOnlyReturnsTrue) {
  keys("End, Enter");
  EXPECT_TRUE(HLP_GCMD(0, 0, 0, "", {}, false));
  EXPECT_TRUE(typed().empty());
}

class AplHelpList : public HelpLists {
 protected:
  void SetUp() override {
    HelpLists::SetUp();
    EXPECT_TRUE(areas().close_all().ok());
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    std::unique_ptr<dbf::Table> t;
    test::db::check(dbf::Table::open(dir_ + "APL", {true, false}, &t));
    for (auto [code, exe, color] : {std::tuple{"M", "VDREMI.EXE", "CULORI1"}, std::tuple{"T", "TEST.EXE", "CULORI2"}}) {
      test::db::check(t->append_blank());
      test::db::check(t->put("CODE", xb::Value(code)));
      test::db::check(t->put("EXE_FILE", xb::Value(exe)));
      test::db::check(t->put("COLOR", xb::Value(color)));
    }
    test::db::check(t->close());
  }
};

TEST_F(AplHelpList, AChosenApplicationIsTypedIntoTheField) {
  std::string shown;
  vb_->set_idle_hook([&](con::VirtualBackend&) {
    if (!shown.empty()) return;
    shown = screen();
    keys("End, Enter");  // appended after the database's own application
  });
  EXPECT_TRUE(HLP_APL(0, 0, 0, true, false));
  EXPECT_NE(shown.find("TEST.EXE"), std::string::npos);
  EXPECT_EQ(shown.find("Fisier culori"), std::string::npos);
  EXPECT_EQ(typed(), (std::vector<int>{con::K_CTRL_Y, 'T', con::K_ENTER}));
}

TEST_F(AplHelpList, ColourFileModeShowsTheColourFilesAndTypesNothing) {
  std::string shown;
  vb_->set_idle_hook([&](con::VirtualBackend&) {
    if (!shown.empty()) return;
    shown = screen();
    keys("Enter");
  });
  EXPECT_TRUE(HLP_APL(0, 0, 0, true, true));
  EXPECT_NE(shown.find("Alegere fisier culori"), std::string::npos);
  EXPECT_NE(shown.find("CULORI2"), std::string::npos);
  EXPECT_TRUE(typed().empty());
  keys("Esc");
  EXPECT_FALSE(HLP_APL(0, 0, 0, true, false));
}

}  // namespace
}  // namespace vd
