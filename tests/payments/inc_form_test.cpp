#include "tests/payments/inc_form_fixture.h"

namespace vd::incformtest {
namespace {

TEST_F(IncFormTest, Explore) {
  ASSERT_TRUE(stand_on("INCN ", "2"));
  run("INC_ADD()", {"Down", "Down", "Enter", "Enter Enter Enter Enter Enter \"900001\" Enter", "Enter Enter Enter Enter Enter \"1500\" Enter", "Enter", "Ctrl-W", "Enter", "Ctrl-W", "Enter", "Ctrl-W", "Enter"});
  std::cout << seen_.substr(0) << messages_ << idles_;
  for (auto& d : stored("INCN ")) std::cout << d.nr << "|" << d.invoice << "|" << d.lei << "\n";
}

}  // namespace
}  // namespace vd::incformtest
