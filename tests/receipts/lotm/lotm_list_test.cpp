// The lot listings written to a listing file and compared with their
// golden text: the lots grouped by receipt, by location and article and
// by article and location, the price catalogue, the stocks and both
// valuations; and a listing run from the stock-lot register's menu.
#include <chrono>
#include <ctime>

#include "framework/commands/htools_dates.h"
#include "framework/data/journal_gate.h"
#include "receipts/lotm/lotm_transf.h"
#include "tests/receipts/lotm/lotm_transf_fixture.h"
#include "tests/support/golden.h"

namespace vd::lotmtest {
namespace {

using test::slurp;

std::chrono::system_clock::time_point fixed_now() { return test::local_time(2030, 1, 20, 10, 20, 30); }

using test::visible;

class LotListTest : public LotmTransfTest {
 protected:
  void SetUp() override {
    LotmTransfTest::SetUp();
    set_clock(fixed_now);
    ASSERT_TRUE(open({"lotm", "nomm", "tran", "gest"}));
    rt().make_public("X_INTSTOC");
    rt().assign("X_INTSTOC", Value("S"));
  }
  void TearDown() override {
    set_clock(nullptr);
    LotmTransfTest::TearDown();
  }

  void clear_listings() {
    for (const auto& e : std::filesystem::directory_iterator(dir_ + "LISTE"))
      if (e.path().extension() == ".LST") std::filesystem::remove(e.path());
  }
  std::string listing() {
    for (const auto& e : std::filesystem::directory_iterator(dir_ + "LISTE"))
      if (e.path().extension() == ".LST") return slurp(e.path().string());
    ADD_FAILURE() << "no listing file" << seen_;
    return "";
  }

  // A listing of the lots in an order, printed to disk; its text.
  std::string print(const std::string& code, int order) {
    dbf::Table* t = table("lotm");
    EXPECT_TRUE(t->set_order(order).ok());
    EXPECT_TRUE(areas().select(areas().area_of("lotm")).ok());
    clear_listings();
    then({"\"DISC\" Enter", "Enter"});
    EXPECT_TRUE(lotm_list(code));
    vb_->set_idle_hook(nullptr);
    return listing();
  }
};

struct ListingCase {
  const char* name;
  const char* code;
  int order;
  const char* golden;
};

TEST_F(LotListTest, ListingsMatchTheirGoldenText) {
  const ListingCase cases[] = {
      {"lots by receipt", "", 1, "lotm_by_receipt.lst"},
      {"lots by location and article", "", 2, "lotm_by_location.lst"},
      {"lots by article and location", "", 3, "lotm_by_article.lst"},
      {"price catalogue", "CATALG", 1, "lotm_catalg.lst"},
      {"stocks", "STOC", 1, "lotm_stoc.lst"},
      {"stock values /1", "VSTOC1", 1, "lotm_vstoc1.lst"},
      {"stock values /2", "VSTOC2", 1, "lotm_vstoc2.lst"},
  };
  for (const ListingCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string got = print(c.code, c.order);
    EXPECT_EQ(visible(got), visible(test::golden_in("receipts", c.golden, got)));
  }
}

// "Listare sel" / "Catalog preturi " of the stock-lot register prints the
// lots its browse shows: not those of a receipt no longer validated.
TEST_F(LotListTest, TheRegistersMenuPrintsTheLotsItShows) {
  ASSERT_TRUE(open({"cnts"}));
  dbf::Table* tran = table("tran");
  ASSERT_TRUE(tran->set_order(1).ok() && tran->seek(Value("000001"), false).ok() && tran->found());
  {
    vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
    ASSERT_TRUE(tran->lock_record().ok() && tran->put("STARE", Value("   ")).ok() && tran->unlock().ok());
  }
  clear_listings();
  then({"Right Right Right Right Right Enter", "Enter", "\"DISC\" Enter"});
  EXPECT_TRUE(rt().eval("LOTM_ALL('')").logical());
  vb_->set_idle_hook(nullptr);
  const std::string text = listing();
  EXPECT_NE(text.find("CATALG"), std::string::npos);
  EXPECT_NE(text.find("Catalog de preturi"), std::string::npos);
  EXPECT_NE(text.find(" TOTAL:    6"), std::string::npos) << visible(text);
}

}  // namespace
}  // namespace vd::lotmtest
