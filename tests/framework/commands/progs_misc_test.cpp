// The services a Linux station answers itself: OLE automation refused with
// the message, and the console font's shape.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "framework/commands/xtools_outside.h"
#include "framework/session/prompts.h"
#include "tests/framework/program_fixture.h"

namespace vd {
namespace {

using xb::Value;

// Replaces the installed prompts with one that records every message as "level:text" on its own
// line in shown_, so a test can compare exactly what was shown. TearDown calls reset_prompts and
// then reinstalls the saved set.
class ProgsMisc : public test::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    start();
    saved_ = installed_prompts();
    Prompts p;
    p.message = [this](int level, const std::string& text, std::optional<double>) {
      shown_ += std::to_string(level) + ":" + text + "\n";
      return std::string(" ");
    };
    install_prompts(p);
  }
  void TearDown() override {
    reset_prompts();
    install_prompts(saved_);
    ProgramTest::TearDown();
  }
  Prompts saved_;
  std::string shown_;
};

TEST_F(ProgsMisc, WindowsOnlyServicesSayWhereTheyWork) {
  const std::string msg = "2:Pentru aceasta operatie utilizati versiunea Windows a programului !\n";
  rt().make_public("X_OBJ");
  rt().assign("X_OBJ", Value("ramas"));
  // shown_ is cleared before each call, so each call must return false and show exactly one
  // level-2 message; a second message from the same call would fail the comparison.
  for (const char* call : {"H_CREATEOBJECT('Excel.Application', @X_OBJ)", "H_OLEEXEC('o:Visible := .T.')",
                           "H_OLEEXEC('o:Quit()', 'try')"}) {
    shown_.clear();
    EXPECT_FALSE(rt().eval(call).logical()) << call;
    EXPECT_EQ(shown_, msg) << call;
  }
  // X_OBJ held a string before the calls, so nil afterwards shows that the create call overwrote
  // the by-reference argument.
  EXPECT_TRUE(rt().eval("X_OBJ").is_nil()) << "no object is handed back";
  Value font = rt().eval("GETCONSOLEFONT()");
  ASSERT_TRUE(font.is_array());
  ASSERT_EQ(font.arr().size(), 5u);
  EXPECT_TRUE(font.arr()[1].is_array());
  EXPECT_EQ(font.arr()[4].str(), "");
  EXPECT_FALSE(rt().eval("SETCONSOLEFONT(GETCONSOLEFONT())").logical());
}

}  // namespace
}  // namespace vd
