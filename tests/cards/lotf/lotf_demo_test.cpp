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

// The monthly average needs cards by article only, extracted without
// criteria; the demo marks every card for it.  Once the demo's first
// invoice is validated, its line of ALIM001 takes the card's average
// ((250.00 + 224.00) / 180 received) and counts an update.
TEST_F(StockCardsDemoTest, KeyedCardsOfTheDemoRunTheMonthlyAverage) {
  build(-1);
  {
    std::unique_ptr<dbf::Table> fac;
    ASSERT_TRUE(dbf::Table::open(dir_ + "FAC", {true, false}, &fac).ok());
    ASSERT_TRUE(fac->go_top().ok());
    ASSERT_TRUE(fac->put("STARE", Value("V  ")).ok());
    ASSERT_TRUE(fac->close().ok());
  }
  start();
  ::setenv("CMPL", "DA", 1);
  // Extragere > Luna curenta, no criteria, flags N N N and blank, Corect;
  // Calcul iesiri > C.M.P. lunar, Da; leave keeping the cards.
  then({"Right Enter", "Enter", "Enter Enter Enter N N N Enter", "Enter", "Right Right Enter Enter", "Left Enter",
        "Esc", "Enter"});
  EXPECT_TRUE(rt().eval("OP_LOTF1()").logical());
  vb_->set_idle_hook(nullptr);
  EXPECT_NE(seen_.find("-pentru loturile de iesire din luna: ianuarie 2030"), std::string::npos) << seen_;
  std::unique_ptr<dbf::Table> t;
  ASSERT_TRUE(dbf::Table::open(dir_ + "FACR", {false, true}, &t).ok());
  bool seen_line = false;
  for ((void)t->go_top(); !t->eof(); (void)t->skip(1)) {
    Value tip, nr, art, pu, upd;
    for (auto [f, v] : {std::pair{"TIP", &tip}, {"NRFAC", &nr}, {"CODMAT", &art}, {"PUCONT", &pu}, {"NB_UPD", &upd}})
      (void)t->get(f, v);
    if (tip.str() != "FACT " || nr.str() != "000001" || xb::text::trim(art.str()) != "ALIM001") continue;
    seen_line = true;
    EXPECT_NEAR(pu.n(), 474.0 / 180, 0.0001);
    EXPECT_EQ(upd.n(), 1);
  }
  EXPECT_TRUE(seen_line);
}

}  // namespace
}  // namespace vd::lotftest
