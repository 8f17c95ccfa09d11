// The card listings of the demo company in both layouts, printed to a
// listing file and compared with their golden text.
#include <filesystem>

#include "cards/lotf/lotf_list.h"
#include "framework/commands/htools_dates.h"
#include "tests/cards/lotf/lotf_fixture.h"

namespace vd::lotftest {
namespace {

std::chrono::system_clock::time_point fixed_now() { return test::local_time(2030, 1, 25, 10, 20, 30); }

class DemoListTest : public LotfTest {
 protected:
  void TearDown() override {
    set_clock(nullptr);
    LotfTest::TearDown();
  }

  void begin(int layout) {
    build(layout, true);
    start();
    set_clock(fixed_now);
    open_cards();
    ASSERT_TRUE(H_USEALIAS("tdoc", Value(), "S"));
    then({});
  }

  void extract_simple(const std::string& code) {
    std::vector<uint32_t> lots;
    dbf::Table* t = table("lotm");
    (void)t->set_order(1);
    for ((void)t->go_top(); !t->eof(); (void)t->skip(1)) lots.push_back(t->recno());
    ASSERT_TRUE(lotf::extract_simple(code, lots));
  }

  void extract_keyed(const std::string& flags) {
    lotf::Criteria c;
    c.start = day(2030, 1, 1);
    c.end = day(2030, 1, 31);
    c.flags = flags;
    ASSERT_TRUE(lotf::extract_keyed(c));
  }

  std::string listing(const std::function<bool()>& print, std::vector<std::string> dialog) {
    for (const auto& e : std::filesystem::directory_iterator(dir_ + "LISTE"))
      if (e.path().extension() == ".LST") std::filesystem::remove(e.path());
    dialog.push_back("\"DISC\" Enter");
    dialog.push_back("Enter");
    then(dialog);
    (void)select_lotf();
    EXPECT_TRUE(print());
    vb_->set_idle_hook(nullptr);
    for (const auto& e : std::filesystem::directory_iterator(dir_ + "LISTE"))
      if (e.path().extension() == ".LST") return test::slurp(e.path().string());
    ADD_FAILURE() << "no listing file\n" << seen_;
    return "";
  }

  bool select_lotf() { return areas().select(areas().area_of("lotf")).ok(); }

  void expect_golden(const std::string& name, const std::string& text) {
    EXPECT_EQ(text, test::golden_in("cards/lotf", name, text)) << name;
  }
};

TEST_F(DemoListTest, SimpleLayoutListingsMatchTheirGoldenText) {
  begin(0);
  extract_simple("G L");
  expect_golden("lotf0_pms1.txt", listing([] { return lotf::LOTF_PMS(1); }, {}));
  expect_golden("lotf0_pms6.txt", listing([] { return lotf::LOTF_PMS(6); }, {"Enter Enter"}));
  expect_golden("lotf0_print1.txt", listing([] { return lotf::LOTF_PRINT(1); }, {}));
  expect_golden("lotf0_print6.txt", listing([] { return lotf::LOTF_PRINT(6); }, {}));
  expect_golden("lotf0_prbal.txt", listing([] { return lotf::LOTF_PRBAL0(); }, {"Enter Enter"}));
  extract_simple("GG ");
  expect_golden("lotf0_prsin.txt", listing([] { return lotf::LOTF_PRSIN(); }, {"Enter Enter"}));
  expect_golden("lotf0_prinv.txt", listing([] { return lotf::LOTF_PRINV0(); }, {"Enter"}));
}

TEST_F(DemoListTest, KeyedLayoutListingsMatchTheirGoldenText) {
  begin(1);
  extract_keyed("DDN ");
  expect_golden("lotf1_prsbal.txt", listing([] { return lotf::LOTF_PRSBAL(); }, {}));
  expect_golden("lotf1_prbal.txt", listing([] { return lotf::LOTF_PRBAL1(false); }, {}));
  expect_golden("lotf1_prbal_a4.txt", listing([] { return lotf::LOTF_PRBAL1(true); }, {}));
  expect_golden("lotf1_prinv.txt", listing([] { return lotf::LOTF_PRINV1(); }, {"Enter"}));
}

}  // namespace
}  // namespace vd::lotftest
