// The demo company's partner cards against golden balances: its suppliers'
// receipts and payments as built, its invoices once validated, with the
// collection the demo's bank received.
#include "tests/cards/facf/facf_fixture.h"
#include "tests/support/golden.h"

namespace vd::facftest {
namespace {

using facf::Side;

std::string joined(const std::vector<std::string>& rows) {
  std::string out;
  for (const std::string& r : rows) out += r + "\n";
  return out;
}

// The demo's invoices and returns, as the user would have validated them.
void validate_demo_invoices(const std::string& dir) {
  std::unique_ptr<dbf::Table> t;
  ASSERT_TRUE(dbf::Table::open(dir + schema::fac().file, {true, false}, &t).ok());
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) ASSERT_TRUE(t->put("STARE", Value("V  ")).ok());
  ASSERT_TRUE(t->close().ok());
}

TEST_F(FacfTest, DemoCompanyCardsMatchTheirGoldenBalances) {
  ASSERT_NO_FATAL_FAILURE(validate_demo_invoices(dir_));
  struct Case {
    Side side;
    const char* levels;
    const char* golden;
  };
  const Case cases[] = {{Side::kClient, "D", "demo_clients_by_partner.txt"},
                        {Side::kClient, "A  F", "demo_clients_by_invoice.txt"},
                        {Side::kSupplier, "D", "demo_suppliers_by_partner.txt"},
                        {Side::kSupplier, "A  F", "demo_suppliers_by_receipt.txt"}};
  for (const Case& c : cases) {
    ASSERT_EQ(extract(c.side, march(c.levels)), facf::ExtractResult::kDone);
    const std::string actual = joined(rows(c.side));
    EXPECT_EQ(actual, test::golden_in("cards/facf", c.golden, actual)) << c.golden;
  }
}

}  // namespace
}  // namespace vd::facftest

namespace vd::facftest {
namespace {

// The README's walk: a new user opens the supplier cards of the demo
// company, runs "- balanta in lei" as proposed and browses the cards.
TEST_F(FacfTest, NewUserExtractsAndBrowsesTheDemoSupplierCards) {
  const std::string confirm = "Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter";
  run({"Right Right Enter", "Down Down Down Down Down", "Enter", confirm, "Right Enter", "PgDn"}, "OP_FURF()");
  EXPECT_TRUE(seen("Fise furnizori [2. Furnizori in lei]"));
  for (const char* shown : {"F-1002", "SOLDP", "477.30", "878.46", "968.00", "102/01", "TSUME", "2571.70"})
    EXPECT_TRUE(seen(shown)) << shown;
  EXPECT_FALSE(seen("1990.00")) << "the euro receipt stays out of the lei cards";
  EXPECT_TRUE(seen("VIZUALIZARE SOLD"));
  EXPECT_TRUE(seen("RECEPTIE: Jur:"));
  EXPECT_TRUE(seen("TVA NEEX: Op.:"));
  EXPECT_TRUE(seen("VIZUALIZARE FACTURA"));
}

}  // namespace
}  // namespace vd::facftest
