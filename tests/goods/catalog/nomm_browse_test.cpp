// The catalogue's entry and browse on the virtual console: the title and
// columns of the view chosen, the user links in the "Fereastra" pull-down,
// the record items reaching the record operations by name (and doing
// nothing without them), and the caller brought back on an article added.
#include <gtest/gtest.h>

#include <fstream>

#include "framework/session/xparam.h"
#include "goods/catalog/nomm_browse.h"
#include "tests/goods/catalog/catalog_fixture.h"

namespace vd::cattest {
namespace {

std::string current_code() {
  dbf::Table* t = areas().table(areas().area_of("nomm"));
  Value v;
  return t && !t->eof() && t->get("COD", &v).ok() && v.is_string() ? reftest::padr_text(v.str(), 4).substr(0, 4) : "-";
}

class NommBrowseTest : public CatalogTest {
 protected:
  void SetUp() override {
    CatalogTest::SetUp();
    start(80);
  }

  // Keeps the screen each time the program waits with the keys used up and
  // gives the next keys (Esc once they run out).
  void then(std::vector<std::string> more) {
    auto pending = std::make_shared<std::vector<std::string>>(std::move(more));
    vb_->set_idle_hook([this, pending](con::VirtualBackend& vb) {
      seen_ += screen();
      std::string next = pending->empty() ? "Esc" : pending->front();
      if (!pending->empty()) pending->erase(pending->begin());
      if (++idles_ < 30) vb.push_script(next);
    });
  }

  std::string seen_;
  int idles_ = 0;
};

TEST_F(NommBrowseTest, AViewChosenRebuildsTheColumnsAndTheTitle) {
  then({"Enter", "Down Down Down Down Down Down Down Down Enter", "Esc"});
  EXPECT_TRUE(rt().eval("OP_NOMM()").logical());
  for (const char* part : {"Nomenclator articole [ 1. Pret livrare si vanzare in lei]", "Pret liv-lei",
                           " 9. Coduri D394", "10. Coduri NC,CPV,Um-ECE",
                           "Nomenclator articole [ 9. Coduri D394]", " Cod Prod.Txi", "CaenAct.", "Recalc.pret",
                           "Listare sel."})
    EXPECT_NE(seen_.find(part), std::string::npos) << part << "\n" << seen_;
  // Without supplementary fields the catalogue has no view 11.
  EXPECT_EQ(seen_.find("11. Campuri suplimentare"), std::string::npos);
}

// The links follow the views after a rule; choosing one runs RUND with
// the path and keeps the view.
TEST_F(NommBrowseTest, TheUserLinksFollowTheViewsAndOpenTheirTarget) {
  std::ofstream(dir_ + "FISE.TXT", std::ios::binary) << "Fisa tehnica A001\r\n";
  ASSERT_EQ(xparam_save(kParamSubmemo,
                        "[NOMENCLATOR_ARTICOLE]\r\nCATALOG1 = {\"Fise tehnice\", \"" + dir_ + "FISE.TXT\"}\r\n", 0),
            "");
  std::string to_link;
  for (int i = 0; i < 10; ++i) to_link += "Down ";  // ten views; the rule is passed over
  then({"Enter", to_link + "Enter", "Esc", "Esc"});
  EXPECT_TRUE(rt().eval("OP_NOMM()").logical());
  EXPECT_NE(seen_.find("   Fise tehnice"), std::string::npos) << seen_;
  EXPECT_NE(seen_.find("Fisa tehnica A001"), std::string::npos) << "the installation's RUND shows the file\n" << seen_;
}

// "Vizual." and the entry's "V" open the article's view form on the
// browse's record.
TEST_F(NommBrowseTest, RecordItemsReachTheRecordOperationsByName) {
  then({"Right Enter", "Esc", "Esc"});
  EXPECT_TRUE(rt().eval("OP_NOMM()").logical());
  EXPECT_NE(seen_.find("VIZUALIZARE ARTICOL"), std::string::npos) << seen_;
  EXPECT_NE(seen_.find("Cod: A001"), std::string::npos) << seen_;
  seen_.clear();
  idles_ = 0;
  then({"Esc"});
  EXPECT_TRUE(rt().eval("OP_NOMM('V')").logical());
  EXPECT_NE(seen_.find("VIZUALIZARE ARTICOL"), std::string::npos) << seen_;
  EXPECT_NE(seen_.find("Cod: A001"), std::string::npos) << seen_;
}

// A caller that has nomm open comes back on the article its add saved;
// the entry leaves the caller's work area selected.
TEST_F(NommBrowseTest, AnAddThroughTheEntryLeavesTheCallerOnTheNewArticle) {
  ASSERT_TRUE(open({"csch", "nomm"}));
  dbf::Table* t = table("nomm");
  ASSERT_TRUE(t->go_to(2).ok());
  ASSERT_TRUE(areas().select(areas().area_of("csch")).ok());
  then({"\"Z999\" Enter Enter \"Articol nou\" Enter Enter \"ELEC\" Enter \"BUC\" Enter Ctrl-W Enter"});
  EXPECT_TRUE(rt().eval("OP_NOMM('A', 'r')").logical());
  EXPECT_NE(seen_.find("ADAUGARE ARTICOL"), std::string::npos) << seen_;
  EXPECT_EQ(areas().current(), areas().area_of("csch"));
  EXPECT_EQ(current_code(), "Z999") << seen_;
  Value name;
  ASSERT_TRUE(t->get("DENUM", &name).ok());
  EXPECT_EQ(name.str(), reftest::padr_text("Articol nou", 30));
}

}  // namespace
}  // namespace vd::cattest

namespace vd::cattest {
namespace {

// The selective run from the menu: its window, the question, and the
// prices of every article the browse shows.
TEST_F(NommBrowseTest, TheSelectiveRecalculationAsksDirectionDayAndConfirmation) {
  then({"Right Right Right Right Right Enter Enter", "\"V\" Ctrl-Y \"200130\" Enter", "\"D\"", "Esc"});
  EXPECT_TRUE(rt().eval("OP_NOMM()").logical());
  for (const char* part : {"RECALCULARE SELECTIVA PRET LIVRARE", "din valuta in lei [L] sau din lei in valuta [V]:",
                           "Executati operatia ?"})
    EXPECT_NE(seen_.find(part), std::string::npos) << part << "\n" << seen_;
  const Prices after = article_prices();
  EXPECT_NEAR(after.at(reftest::padr_text("A001", 15))[0], 1.98, 1e-9);
  EXPECT_NEAR(after.at(reftest::padr_text("A002", 15))[0], 1.304, 1e-9);
  EXPECT_NEAR(after.at(reftest::padr_text("B002", 15))[0], 0, 1e-9);
}

}  // namespace
}  // namespace vd::cattest
