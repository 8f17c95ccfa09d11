// The demo's update package run on the demo through its dialogs, and the
// utility it adds.
#include <stdlib.h>

#include "platform/console/keys.h"
#include "tests/vdremu/checks/checks_fixture.h"

namespace vdtest {
namespace {

class DemoUpdate : public ChecksTest {
 protected:
  void SetUp() override {
    ChecksTest::SetUp();
    ::setenv("H_UPD_LINK", (dir_ + "UPDATE").c_str(), 1);
    // The utility program of the demo's version names the package.
    vd::reftest::rt().assign("H_APPLIDNT", Value::array({Value("Quelb Soft"), Value("vDREMA"), Value("V 8.E0.4"),
                                                         Value("1995-2025")}));
  }
  void TearDown() override {
    ::unsetenv("H_UPD_LINK");
    ChecksTest::TearDown();
  }
};

// "Versiunea bazei de date" leaves its answer on the screen until a key:
// still there five seconds on, gone after the key.
TEST_F(DemoUpdate, TheVersionUtilityWaitsForAKey) {
  // The alternative source, " DA ", then the log's viewer and the end.
  run("X_UPDATE()", {"Right Enter", "Left Enter", "Esc", "Esc"});
  ASSERT_TRUE(saw("S-a adaugat utilitarul UUVERS")) << tail();
  std::vector<std::string> bottoms;
  // The first look at the wait lets five seconds pass, the look after
  // them presses Enter.
  vb_->set_idle_hook([&bottoms](con::VirtualBackend& v) {
    bottoms.push_back(con::console().screen().row_text(24));
    v.push_wait(5000);
  });
  vb_->set_exhausted_handler([&bottoms](con::VirtualBackend& v) {
    bottoms.push_back(con::console().screen().row_text(24));
    v.push_key(con::K_ENTER);
  });
  vd::reftest::rt().eval("GCMD_EXEC(\"UUVERS\")");
  vb_->set_idle_hook(nullptr);
  vb_->set_exhausted_handler(nullptr);
  ASSERT_EQ(bottoms.size(), 2u) << "a wait for a key";
  for (const std::string& b : bottoms) EXPECT_NE(b.find("Baza de date este la versiunea V 8.E0.5 ..."), std::string::npos) << b;
  EXPECT_EQ(screen().find("Baza de date este la versiunea"), std::string::npos) << screen();
}

}  // namespace
}  // namespace vdtest
