// The buffer's browse on the virtual console: each view's title, columns
// and the lines its hidden filter lets through.
#include <gtest/gtest.h>

#include "tests/documents/cexp_fixture.h"

namespace vd::reftest {
namespace {

class CexpBrowse : public CexpUiTest {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(open_cexp()); }
};

TEST_F(CexpBrowse, Dump) {
  run("", "", {"Enter Down Down Down Down Down Down Enter"});
  std::cout << seen_.substr(0, 2100) << std::endl;
}

}  // namespace
}  // namespace vd::reftest
