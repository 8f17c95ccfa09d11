// The services a Linux station answers itself: OLE automation refused with
// the message, the console font's shape, and web addresses handed to the
// site's "RUND" command.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "framework/commands/xtools.h"
#include "framework/session/prompts.h"
#include "tests/framework/program_fixture.h"

namespace vd {
namespace {

using xb::Value;

class ProgsMisc : public test::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    test::DatabaseSpec spec;
    // The RUND script joins its first two arguments with '|' into X_SEEN, which shows what the
    // site command was given.
    spec.commands.push_back({"RUND", "Deschide", "X_SEEN := X_1[1] + '|' + X_1[2]"});
    start(spec);
    Prompts p;
    // Every message is recorded as level:text and answered with a blank.
    p.message = [this](int level, const std::string& text, std::optional<double>) {
      shown_ += std::to_string(level) + ":" + text + "\n";
      return std::string(" ");
    };
    install_prompts(p);
    rt().make_public("X_SEEN");
    rt().assign("X_SEEN", Value(""));
  }
  void TearDown() override {
    // Prompts are removed before the base teardown closes the console.
    reset_prompts();
    ProgramTest::TearDown();
  }
  std::string shown_;
};

TEST_F(ProgsMisc, WindowsOnlyServicesSayWhereTheyWork) {
  const std::string msg = "2:Pentru aceasta operatie utilizati versiunea Windows a programului !\n";
  rt().make_public("X_OBJ");
  rt().assign("X_OBJ", Value("ramas"));
  // Each refused service must show the level-2 message exactly once and return false.
  for (const char* call : {"H_CREATEOBJECT('Excel.Application', @X_OBJ)", "H_OLEEXEC('o:Visible := .T.')",
                           "H_OLEEXEC('o:Quit()', 'try')"}) {
    shown_.clear();
    EXPECT_FALSE(rt().eval(call).logical()) << call;
    EXPECT_EQ(shown_, msg) << call;
  }
  // X_OBJ held a text before the call; the refused creation leaves it NIL.
  EXPECT_TRUE(rt().eval("X_OBJ").is_nil()) << "no object is handed back";
  Value font = rt().eval("GETCONSOLEFONT()");
  ASSERT_TRUE(font.is_array());
  ASSERT_EQ(font.arr().size(), 5u);
  EXPECT_TRUE(font.arr()[1].is_array());
  EXPECT_EQ(font.arr()[4].str(), "");
  EXPECT_FALSE(rt().eval("SETCONSOLEFONT(GETCONSOLEFONT())").logical());
}

TEST_F(ProgsMisc, WebAddressGoesToTheSiteCommandWithTheBrowser) {
  // H_EXEHTM is saved so it can be restored or unset after the cases.
  const char* old = std::getenv("H_EXEHTM");
  std::string saved = old ? old : "";
  struct Case {
    const char* browser;
    std::string seen;
  } cases[] = {{nullptr, "iexplore|www.exemplu.ro"}, {"firefox", "firefox|www.exemplu.ro"}};
  for (const Case& c : cases) {
    if (c.browser) setenv("H_EXEHTM", c.browser, 1);
    else unsetenv("H_EXEHTM");
    rt().assign("X_SEEN", Value(""));
    rt().eval("X_WWWRUND('www.exemplu.ro')");
    EXPECT_EQ(rt().eval("X_SEEN").str(), c.seen);
  }
  if (old) setenv("H_EXEHTM", saved.c_str(), 1);
  else unsetenv("H_EXEHTM");
}

}  // namespace
}  // namespace vd
