// The catalogue's listings in the second program's simplified mode: the
// fixed listings only, no user lists and no spreadsheet export.
#include <gtest/gtest.h>

#include "tests/goods/catalog/catalog_fixture.h"
#include "tests/vdremo/simplified/second_program.h"

namespace vd::cattest {
namespace {

class NommSimplifiedTest : public CatalogTest {
 protected:
  void SetUp() override {
    CatalogTest::SetUp();
    start(80);
  }
  void TearDown() override {
    vdremo::reset_switches();
    CatalogTest::TearDown();
  }

  // The screens of the browse with the "Listare sel." pull-down open.
  std::string listing_pulldown() {
    std::string seen;
    int idles = 0;
    auto pending = std::make_shared<std::vector<std::string>>(
        std::vector<std::string>{"Right Right Right Right Right Right Enter"});
    vb_->set_idle_hook([&, pending](con::VirtualBackend& vb) {
      seen += screen();
      std::string next = pending->empty() ? "Esc" : pending->front();
      if (!pending->empty()) pending->erase(pending->begin());
      if (++idles < 30) vb.push_script(next);
    });
    (void)rt().eval("OP_NOMM()");
    vb_->set_idle_hook(nullptr);
    return seen;
  }
};

TEST_F(NommSimplifiedTest, TheSimplifiedModeKeepsToTheFixedListings) {
  for (bool on : {false, true}) {
    SCOPED_TRACE(on ? "simplified" : "full");
    ASSERT_NO_FATAL_FAILURE(test::second_program_in(rt().registry(), on));
    const std::string seen = listing_pulldown();
    EXPECT_NE(seen.find("Catalog pret-valuta"), std::string::npos) << seen;
    EXPECT_EQ(seen.find("Liste utilizator") != std::string::npos, !on) << seen;
    EXPECT_EQ(seen.find("Export in Excel") != std::string::npos, !on) << seen;
  }
}

}  // namespace
}  // namespace vd::cattest
