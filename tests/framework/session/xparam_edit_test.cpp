// The parameter editor: the access test, the text in the text editors'
// memo window (here a stand-in that "edits" the text), the save question
// and the update protocol on the state record.
#include <stdlib.h>

#include <gtest/gtest.h>

#include "framework/data/netlib.h"
#include "framework/data/submemo.h"
#include "framework/session/xparam.h"
#include "platform/console/keys.h"
#include "tests/framework/program_fixture.h"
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
    write_params("[A]\r\nK = 1\r\n");
  }
  void TearDown() override {
    if (had_os_) setenv("H_OS", saved_os_.c_str(), 1);
    else unsetenv("H_OS");
    ProgramTest::TearDown();
  }

  void write_params(const std::string& text) {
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

  // H_NEWMEMO's stand-in (below) "edits" the text into edited and ends as
  // Ctrl W (true) or Esc (false).
  void memo_window(std::string edited, bool save) {
    fake() = FakeMemo{std::move(edited), save, "", "", ""};
    rt().registry().add("H_NEWMEMO", fake_newmemo);
  }
  struct FakeMemo {
    std::string edited;
    bool save = false;
    std::string shown, mode, title;
  };
  static FakeMemo& fake() {
    static FakeMemo f;
    return f;
  }
  static Value fake_newmemo(xb::Args& a) {
    fake().shown = a[8].arr()[0].str();
    fake().mode = a[9].arr()[0].str();
    fake().title = a.str(6, "");
    Value run = native_block([](xb::Runtime&, std::span<Value> w) {
      Window win = Window::from(w[0]);
      win.slot(W_ITEMS).arr()[0] = Value(fake().edited);
      return Value(fake().save);
    });
    return H_NEWWINDOW("O", 1, 0, 23, 79, a[6], {}, a[8], a[9], run).value();
  }

  std::string saved_os_;
  bool had_os_ = false;
};

TEST_F(ParamEditor, EditedTextSavedAfterTheQuestion) {
  memo_window("[A]\r\nK = 2\r\n", true);
  vb_->push_key('D');
  EXPECT_TRUE(OP_XPARAM("E", kParamSubmemo, "Parametri"));
  EXPECT_EQ(fake().shown, "[A]\r\nK = 1\r\n");
  EXPECT_EQ(fake().mode, "E");
  EXPECT_EQ(fake().title, "Parametri");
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
    memo_window("[A]\r\nK = 3\r\n", c.save);
    if (c.answer) vb_->push_key(c.answer);
    OP_XPARAM(c.op, kParamSubmemo, "Parametri");
    EXPECT_EQ(fake().mode, c.op);
    EXPECT_EQ(XPARAM_SGM(kParamSubmemo), "[A]\r\nK = 1\r\n");
  }
}

TEST_F(ParamEditor, EditingOnlyWhereTheSystemAllows) {
  memo_window("[A]\r\nK = 4\r\n", true);
  setenv("H_OS", "dos", 1);
  std::string seen;
  vb_->set_idle_hook([&](con::VirtualBackend& b) {
    for (int r = 0; r < 25; ++r) seen += b.shown_row(r);
    b.push_key(con::K_ESC);
  });
  EXPECT_FALSE(OP_XPARAM("E", kParamSubmemo, "Parametri"));
  EXPECT_NE(seen.find("Neimplementat sub dos"), std::string::npos);
  EXPECT_EQ(fake().mode, "") << "no memo window";
}

}  // namespace
}  // namespace vd
