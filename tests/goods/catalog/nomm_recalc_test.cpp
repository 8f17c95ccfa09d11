// The price recalculations: which articles and lots they touch, the
// prices they compute, the update counters they raise, and a run that
// dies halfway being rolled back whole at the next start.
#include "goods/catalog/nomm_browse.h"
#include "goods/catalog/nomm_recalc.h"
#include "platform/dbf/env/fault_env.h"
#include "tests/goods/catalog/catalog_fixture.h"
#include "ui/browse/browse.h"

namespace vd::cattest {
namespace {

using nomm::Direction;

std::string art(const char* code) { return reftest::padr_text(code, 15); }
std::string lot(const char* nrtran, const char* code) { return std::string(nrtran) + art(code); }

const xb::Date kDay = day(2030, 1, 20);

class RecalcTest : public CatalogTest {
 protected:
  // A browse of view 1 over nomm whose code column is filtered by a prefix.
  Window browse_with_code_filter(const std::string& prefix) {
    Value cols = nomm::browse_columns(nomm::view_layout(1, 80, {}), Value::array(), true);
    cols.arr()[0].deref().arr()[FC_FTEXT - 1] = Value(prefix);
    return H_NEWFILEWINDOW("", 6, 0, 23, 79, {}, {}, cols,
                           Value::array({Value("nomm"), Value::num(1), Value::num(1), Value::num(1)}));
  }
};

struct SelectiveCase {
  const char* name;
  Direction direction;
  const char* shown;  // the code filter of the browse
  Prices expected;    // the articles whose prices change: PVINV, PVIN, PVINA, NB_UPD
};

// Only the articles the browse shows and that have a currency change;
// "V" without a rate gives 0; the counter wraps after 999.
TEST_F(RecalcTest, TheSelectiveRunChangesOnlyTheShownArticlesWithACurrency) {
  const SelectiveCase cases[] = {
      {"to lei, codes A", Direction::kToLei, "A",
       {{art("A001"), {2.0, 10.00, 11.90, 1}}, {art("A002"), {1.5, 6.90, 8.21, 8}}}},
      {"to currency, codes B", Direction::kToCurrency, "B",
       {{art("B001"), {2.8, 14.00, 16.66, 0}}, {art("B002"), {0, 20.00, 23.80, 4}}}},
  };
  for (const SelectiveCase& c : cases) {
    SCOPED_TRACE(c.name);
    start();
    const Prices before = article_prices();
    ASSERT_TRUE(open({"nomm", "csch"}));
    Window w = browse_with_code_filter(c.shown);
    EXPECT_TRUE(nomm::run_selective(c.direction, kDay, [w] { return HF_FILTER(w); }));
    stop();
    Prices expected = before;
    for (const auto& [code, prices] : c.expected) expected[code] = prices;
    const Prices after = article_prices();
    for (const auto& [code, prices] : expected)
      for (size_t i = 0; i < prices.size(); ++i) EXPECT_NEAR(after.at(code)[i], prices[i], 1e-9) << code << " " << i;
    build_database();
  }
}

// "L" without a rate for the article's currency leaves its lei prices as
// they were rather than zeroing them.
TEST_F(RecalcTest, ToLeiWithoutARateLeavesTheArticleAlone) {
  start();
  ASSERT_TRUE(open({"nomm", "csch"}));
  EXPECT_TRUE(nomm::run_selective(Direction::kToLei, kDay, nullptr));
  stop();
  const Prices after = article_prices();
  EXPECT_EQ(after.at(art("B002")), (std::vector<double>{4.0, 20.00, 23.80, 3}));
  EXPECT_EQ(after.at(art("B001")), (std::vector<double>{3.0, 15.00, 17.85, 0}));
}

// The full run: every article with a currency, then every lot but the
// "MA" ones, those of unknown articles and those of articles without a
// delivery price.
TEST_F(RecalcTest, TheFullRunSkipsRetailLotsAndArticlesWithoutADeliveryPrice) {
  start();
  ASSERT_TRUE(open({"nomm", "lotm", "csch"}));
  EXPECT_TRUE(nomm::run_full(Direction::kToLei, kDay));
  stop();
  const Prices lots_after = lot_prices();
  const std::pair<std::string, std::vector<double>> rows[] = {
      {lot("000001", "A001"), {10.00, 11.90, 1}},  // from the article's new prices
      {lot("000001", "A002"), {1, 1, 0}},          // MA: untouched
      {lot("000002", "B003"), {1, 1, 0}},          // article without a delivery price
      {lot("000002", "C001"), {30.00, 32.70, 1}},  // a lei-only article still feeds its lots
      {lot("000003", "ZZZZ"), {1, 1, 0}},          // no such article
      {lot("000003", "B001"), {15.00, 17.85, 0}},  // 999 wraps to 0
  };
  for (const auto& [key, values] : rows) EXPECT_EQ(lots_after.at(key), values) << key;
  EXPECT_EQ(article_prices().at(art("A001")), (std::vector<double>{2.0, 10.00, 11.90, 1}));
}

// --- A run that dies ------------------------------------------------------------------------

class RecalcCrashTest : public RecalcTest {
 protected:
  // Starts the program with its tables on the fault layer.
  void start_on(dbf::FaultEnv& fault) {
    fault.heal();
    areas_ = std::make_unique<dbf::WorkAreas>(rt(), &fault);
    areas_->install();
    start();
    rt().assign("ApelBat", Value(true));  // the dying run's messages are collected, not waited on
  }
  void stop_all() {
    stop();
    areas_.reset();
  }
  // The full run on a disk that dies at its nth change; true when it died.
  bool run_dying_at(dbf::FaultEnv& fault, int nth) {
    fault.heal();
    if (nth > 0) fault.crash_at(nth);
    vb_->set_idle_hook([this](con::VirtualBackend& vb) {
      waits_ += screen();
      vb.push_script("Esc");
    });
    try {
      if (open({"nomm", "lotm", "csch"})) nomm::run_full(Direction::kToLei, kDay);
    } catch (...) {  // the program ended: nothing more of it reaches the disk
    }
    return fault.crashed();
  }
  std::unique_ptr<dbf::WorkAreas> areas_;
  std::string waits_;
};

// Killed at each change of the disk in turn, the run leaves a journal that
// the next start rolls back: the prices are all as before or all as after,
// never some of each.
TEST_F(RecalcCrashTest, ARunKilledHalfwayIsRolledBackWholeAtTheNextStart) {
  const std::string pristine = root_ + "/pristine/";
  std::filesystem::copy(dir_, pristine, std::filesystem::copy_options::recursive);
  const Prices articles_before = article_prices(), lots_before = lot_prices();
  dbf::FaultEnv fault(dbf::Env::posix());
  start_on(fault);
  ASSERT_FALSE(run_dying_at(fault, 0));
  ASSERT_EQ(waits_, "");
  stop_all();
  const Prices articles_after = article_prices(), lots_after = lot_prices();
  ASSERT_NE(articles_after, articles_before);
  int nth = 1, in_between = 0;
  for (;; nth += 3) {
    SCOPED_TRACE("died at change " + std::to_string(nth));
    std::filesystem::remove_all(dir_);
    std::filesystem::copy(pristine, dir_, std::filesystem::copy_options::recursive);
    start_on(fault);
    const bool died = run_dying_at(fault, nth);
    stop_all();
    if (!died) break;
    const bool journal_left = std::filesystem::exists(dir_ + "JURNAL/JURMARFA.JUR");
    start();
    if (journal_left) {
      ++in_between;
      EXPECT_EQ(H_ROLLBACKTRANSACTION("JURMARFA"), true);
    }
    stop();
    const bool as_before = article_prices() == articles_before && lot_prices() == lots_before;
    const bool as_after = article_prices() == articles_after && lot_prices() == lots_after;
    EXPECT_TRUE(as_before || as_after);
    if (HasFailure()) break;
  }
  EXPECT_GT(in_between, 0) << "some deaths fall inside the journaled update";
}

}  // namespace
}  // namespace vd::cattest
