// The global check: its report's head, its phases, its ending.
#include <filesystem>

#include "tests/vdremu/checks/checks_fixture.h"

namespace vdtest {
namespace {

using V = std::vector<std::string>;

TEST_F(ChecksTest, DemoDatabaseIsClean) {
  ASSERT_TRUE(run("VER_COER(.F.)", {}).logical()) << tail();
  EXPECT_EQ(errors(), V{});
  EXPECT_EQ(run("ERR_NRRW()", {}).n(), 0);
}

}  // namespace
}  // namespace vdtest
