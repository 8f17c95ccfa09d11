// A new user's road through the partner cards of the demo company: the
// client cards extracted from its invoices and collections as the typical
// extractions set them up, then the balance and the overdue list printed.
#include "cards/facf/facf.h"
#include "cards/facf/facf_extract.h"
#include "framework/data/journal_gate.h"
#include "tests/cards/facf/facf_list_fixture.h"

namespace vd::facftest {
namespace {

class DemoCardsTest : public FacfListTest {
 protected:
  // The demo company's invoices as their validation leaves them (the
  // state only: their totals and payments are already in place).
  void validate_invoices() {
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    dbf::Table* fac = open_table("fac");
    ASSERT_NE(fac, nullptr);
    for (dbf::Status s = fac->go_top(); s.ok() && !fac->eof(); s = fac->skip(1)) {
      Value journal;
      ASSERT_TRUE(fac->get("NRJUR", &journal).ok());
      if (journal.str() != "MVF  ") continue;
      ASSERT_TRUE(fac->lock_record().ok());
      ASSERT_TRUE(fac->put("STARE", Value("V  ")).ok());
    }
    ASSERT_TRUE(fac->unlock().ok());
    ASSERT_TRUE(fac->commit().ok());
  }

  // The typical extraction of the letter, over January to the quarter's
  // end, so that the demo invoices of January are past due.
  void extract(char kind, char letter) {
    validate_invoices();
    ASSERT_TRUE(H_USEALIAS("facf", Value(), "E"));
    ASSERT_TRUE(H_USEALIAS({"fac", "inc", "firm", "per", "gest", "sect"}, Value(), "S"));
    facf::Criteria c = facf::typical_criteria(facf::Side::kClient, kind, letter, day(2030, 1, 1));
    c.end = day(2030, 3, 31);
    facf::ExtractOptions o;
    o.show_errors = false;
    ASSERT_EQ(facf::extract(facf::Side::kClient, c, o), facf::ExtractResult::kDone);
  }

  void ageing_intervals() {
    dbf::Table* funi = open_table("funi");
    ASSERT_NE(funi, nullptr);
    for (auto [lo, hi] : std::vector<std::pair<double, double>>{{0, 30}, {31, 90}, {91, 99999}})
      put_row(funi, {{"COD", Value("INT-NEINC")}, {"ARGI", Value::num(lo, 2)}, {"ARGS", Value::num(hi, 2)},
                     {"CFIX", Value::num(1, 2)}});
    ASSERT_TRUE(funi->unlock().ok());
  }
};

TEST_F(DemoCardsTest, TheDemoCompanysBalanceAndOverdueList) {
  ageing_intervals();
  extract('L', 'B');
  const std::string balance = print("FACF_BALANTA()");
  EXPECT_EQ(visible(balance), visible(test::golden_in("cards/facf", "demo_balanta.lst", balance)));
  extract(' ', 'I');
  const std::string overdue = print("FACF_BALPLREST()");
  EXPECT_EQ(visible(overdue), visible(test::golden_in("cards/facf", "demo_balplrest.lst", overdue)));
}

}  // namespace
}  // namespace vd::facftest
