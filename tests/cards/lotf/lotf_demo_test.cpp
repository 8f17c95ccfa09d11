// A new user on a fresh demo company: the simple cards of a demo built with
// --simple-cards, extracted and printed from the entry; the keyed cards of
// the default demo, extracted by article only and priced by the monthly
// average when the program runs with CMPL=DA.
#include <stdlib.h>

#include <filesystem>

#include "framework/data/catalog.h"
#include "tests/cards/lotf/lotf_fixture.h"

namespace vd::lotftest {
namespace {

class StockCardsDemoTest : public LotfTest {
 protected:
  void TearDown() override {
    ::unsetenv("CMPL");
    LotfTest::TearDown();
  }
  std::string listing() {
    for (const auto& e : std::filesystem::directory_iterator(dir_ + "LISTE"))
      if (e.path().extension() == ".LST") return test::slurp(e.path().string());
    return "";
  }
};

TEST_F(StockCardsDemoTest, SimpleCardsOfTheDemoAreExtractedAndPrinted) {
  simple_demo_cards_ = true;
  build(-1);
  start();
  EXPECT_NE(catalog_key(catalog_entry("lotf")).rfind("CHEIE", 0), 0u) << "the simple layout is catalogued";
  {
    std::unique_ptr<dbf::Table> t;
    ASSERT_TRUE(dbf::Table::open(dir_ + "LOTF", {false, true}, &t).ok());
    EXPECT_LT(t->field_index("CHEIE"), 0);
    EXPECT_GE(t->field_index("GRUPA"), 0);
  }
  // Extragere by location, article and lot, every lot; Listare > Fise
  // without the months, to a file; leave keeping the cards.
  then({"Right Enter", "Enter", "Enter", "Right Right Enter", "Down Down Down Enter", "\"DISC\" Enter", "Enter",
        "Esc", "Enter"});
  EXPECT_TRUE(rt().eval("OP_LOTF0()").logical());
  vb_->set_idle_hook(nullptr);
  EXPECT_NE(seen_.find("ALIM001"), std::string::npos) << seen_;
  const std::string text = listing();
  EXPECT_NE(text.find("FISA DE MAGAZIE"), std::string::npos) << seen_;
  EXPECT_NE(text.find("COD: ALIM001"), std::string::npos) << text;
}

}  // namespace
}  // namespace vd::lotftest
