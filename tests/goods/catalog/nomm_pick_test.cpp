// The article pick lists: the code typed back into the caller, the price
// columns that fit, the group column left out by HLP_COL, and the list of
// an article's equivalents.
#include <gtest/gtest.h>

#include "framework/session/xparam.h"
#include "goods/catalog/nomm_pick.h"
#include "platform/console/keys.h"
#include "tests/goods/catalog/catalog_fixture.h"
#include "ui/input/keys.h"

namespace vd::cattest {
namespace {

struct FitCase {
  const char* letters;
  int used, screen;
  const char* expected;
};

TEST(NommPick, PriceColumnsAreAddedInTheirOrderWhileTheyFit) {
  const FitCase cases[] = {
      {"lv", 55, 80, "l"}, {"vl", 55, 80, "v"}, {"lv", 55, 120, "lv"}, {"LV", 48, 80, "lv"},
      {"xlq", 48, 80, "l"}, {"", 10, 80, ""},   {"lv", 70, 80, ""},
  };
  for (const FitCase& c : cases)
    EXPECT_EQ(nomm::fitting_price_columns(c.letters, c.used, c.screen), c.expected)
        << c.letters << " after " << c.used << " on " << c.screen;
}

class NommPickTest : public CatalogTest {
 protected:
  void SetUp() override {
    CatalogTest::SetUp();
    start(80);
    ASSERT_TRUE(open({"nomm"}));
  }

  std::vector<int> typed() {
    std::vector<int> out;
    for (int k; (k = H_INKEY(std::nullopt)) != 0;) out.push_back(k);
    return out;
  }

  void stand_on(const char* code) {
    dbf::Table* t = table("nomm");
    ASSERT_TRUE(t->set_order(1).ok() && t->seek(Value(code), false).ok() && t->found()) << code;
  }

  // Each wait of the program keeps the screen and gives the next keys.
  void then(std::vector<std::string> more) {
    auto pending = std::make_shared<std::vector<std::string>>(std::move(more));
    vb_->set_idle_hook([this, pending](con::VirtualBackend& vb) {
      seen_ += screen();
      std::string next = pending->empty() ? "Esc" : pending->front();
      if (!pending->empty()) pending->erase(pending->begin());
      vb.push_script(next);
    });
  }

  std::string seen_;
};

// The list starts on the article the caller stands on; Enter types the
// code chosen (and Enter after it when asked); Esc leaves nomm where it was.
TEST_F(NommPickTest, TheChosenCodeIsTypedBackAndEscKeepsThePlace) {
  stand_on("A002");
  then({"Down", "Enter"});
  EXPECT_TRUE(rt().eval("HLP_NOMM(3, 2, 20, .T., 'lv')").logical());
  vb_->set_idle_hook(nullptr);
  EXPECT_EQ(typed(), (std::vector<int>{con::K_CTRL_Y, 'A', '0', '0', '3', con::K_ENTER})) << seen_;
  for (const char* part : {"      Cod      ", "           Denumire           ", "Grupa ", " Pu.livrare "})
    EXPECT_NE(seen_.find(part), std::string::npos) << part << "\n" << seen_;
  then({"Down", "Down", "Esc"});
  EXPECT_FALSE(rt().eval("HLP_NOMM(3, 2, 20, .F.)").logical());
  EXPECT_EQ(typed(), std::vector<int>{});
  Value code;
  ASSERT_TRUE(table("nomm")->get("COD", &code).ok());
  EXPECT_EQ(code.str().substr(0, 4), "A003") << "where the choice before left it";
}

// HLP_COL without "grupa" leaves the group out, which makes room for both
// price columns.
TEST_F(NommPickTest, HlpColWithoutTheGroupMakesRoomForBothPrices) {
  ASSERT_EQ(xparam_save(kParamSubmemo, "[NOMENCLATOR_ARTICOLE]\r\nHLP_COL = {\"Cod\", \"Denumire\"}\r\n", 0), "");
  then({});
  EXPECT_FALSE(rt().eval("HLP_NOMM(3, 2, 20, .F., 'lv')").logical());
  vb_->set_idle_hook(nullptr);
  EXPECT_EQ(seen_.find("Grupa "), std::string::npos) << seen_;
  for (const char* part : {" Pu.livrare ", " Pu.vanzare "}) EXPECT_NE(seen_.find(part), std::string::npos) << part;
}

// The equivalents of the current article, started on it; an article
// without a group lists itself alone.
TEST_F(NommPickTest, TheEquivalentsListHoldsTheArticlesOfTheGroup) {
  stand_on("A002");
  then({"Up", "Enter"});
  EXPECT_TRUE(rt().eval("HLP_NOMME(3, 2, 20, .F.)").logical());
  EXPECT_EQ(typed(), (std::vector<int>{con::K_CTRL_Y, 'A', '0', '0', '1'}));
  for (const char* part : {"/Articole echivalente", "Bec 60W", "Piulita M6", "Surub M6"})
    EXPECT_NE(seen_.find(part), std::string::npos) << part << "\n" << seen_;
  EXPECT_EQ(seen_.find("Saiba plata"), std::string::npos);
  seen_.clear();
  stand_on("C001");
  then({"Enter"});
  EXPECT_TRUE(rt().eval("HLP_NOMME(3, 2, 20, .T.)").logical());
  EXPECT_EQ(typed(), (std::vector<int>{con::K_CTRL_Y, 'C', '0', '0', '1', con::K_ENTER}));
  EXPECT_EQ(seen_.find("Surub M6"), std::string::npos);
  vb_->set_idle_hook(nullptr);
}

}  // namespace
}  // namespace vd::cattest
