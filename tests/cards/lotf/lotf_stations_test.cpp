// Two stations on one data directory: the card window holds its table
// exclusively, so a second station's entry opens no window; the keyed
// extraction needs the whole lot table and stops with an empty table while
// another station holds its lock.
#include "tests/cards/lotf/lotf_fixture.h"
#include "tests/support/process.h"
#include "tests/support/source_dir.h"

namespace vd::lotftest {
namespace {

class LotfStationsTest : public LotfTest {
 protected:
  void begin(int layout) {
    build(layout);
    add({{"000001", day(2030, 1, 5)}}, {{"000001", "A001", "D1", 10, 5.00}}, {}, {});
    start();
    other_ = std::make_unique<vdtest::CommandStation>(LOTF_STATION);
    ASSERT_EQ((*other_)("begin " + dir_), "OK");
  }
  void TearDown() override {
    other_.reset();
    LotfTest::TearDown();
  }

  std::unique_ptr<vdtest::CommandStation> other_;
};

TEST_F(LotfStationsTest, ASecondCardWindowDoesNotOpen) {
  begin(0);
  ASSERT_EQ((*other_)("hold lotf"), "OK");
  then({});
  EXPECT_TRUE(rt().eval("OP_LOTF0()").logical());
  vb_->set_idle_hook(nullptr);
  EXPECT_NE(seen_.find("Incerc sa deschid EXCLUSIV fisierul"), std::string::npos) << seen_;
  EXPECT_EQ(seen_.find("Vizualizare"), std::string::npos) << "no window\n" << seen_;
}

TEST_F(LotfStationsTest, KeyedExtractionStopsWhileTheLotsAreLockedElsewhere) {
  begin(1);
  open_cards();
  lotf::Criteria c;
  c.start = day(2030, 1, 1);
  c.end = day(2030, 1, 31);
  then({});
  ASSERT_TRUE(lotf::extract_keyed(c));
  ASSERT_FALSE(rows({"TIP"}).empty());
  ASSERT_EQ((*other_)("lock lotm"), "OK");
  then({});
  EXPECT_FALSE(lotf::extract_keyed(c));
  vb_->set_idle_hook(nullptr);
  EXPECT_TRUE(rows({"TIP"}).empty());
  EXPECT_NE(test::slurp(lotf::extraction_log_path()).find("Blocare nereusita fisier: lotm !"), std::string::npos);
}

}  // namespace
}  // namespace vd::lotftest
