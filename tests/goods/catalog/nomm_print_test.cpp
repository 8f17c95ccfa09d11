// The catalogue listings written to a listing file and compared with their
// golden text: the catalogue with a light line every five articles, the
// lei price catalogue grouped by article group when the articles are in
// group order, and the currency price catalogue over a filtered table.
#include <chrono>
#include <ctime>
#include <fstream>
#include <sstream>

#include "framework/commands/htools_dates.h"
#include "tests/goods/catalog/catalog_fixture.h"
#include "tests/support/golden.h"

namespace vd::cattest {
namespace {

using test::slurp;

std::chrono::system_clock::time_point fixed_now() { return test::local_time(2030, 1, 20, 10, 20, 30); }

using test::visible;

class NommPrintTest : public CatalogTest {
 protected:
  void SetUp() override {
    CatalogTest::SetUp();
    setenv("STATION", "01", 1);
    set_clock(fixed_now);
    start(80);
  }
  void TearDown() override {
    set_clock(nullptr);
    CatalogTest::TearDown();
  }

  // Prints a listing to disk with nomm in an order (and a filter); the text.
  std::string print(int kind, int order, const std::string& filter = "") {
    EXPECT_TRUE(open({"nomm"}));
    dbf::Table* t = table("nomm");
    EXPECT_TRUE(t->set_order(order).ok());
    if (!filter.empty()) {
      EXPECT_TRUE(t->set_filter(filter).ok());
    }
    for (const auto& e : std::filesystem::directory_iterator(dir_ + "LISTE"))
      if (e.path().extension() == ".LST") std::filesystem::remove(e.path());
    keys("\"DISC\" Enter");
    EXPECT_TRUE(rt().eval("NOMM_PRINT(" + std::to_string(kind) + ")").logical());
    for (const auto& e : std::filesystem::directory_iterator(dir_ + "LISTE"))
      if (e.path().extension() == ".LST") return slurp(e.path().string());
    ADD_FAILURE() << "no listing file";
    return "";
  }
};

struct ListingCase {
  const char* name;
  int kind, order;
  const char* filter;
  const char* golden;
};

TEST_F(NommPrintTest, ListingsMatchTheirGoldenText) {
  const ListingCase cases[] = {
      {"catalogue, a light line every five", 1, 1, "", "nomm_catalogue.lst"},
      {"lei prices in group order: one group per article group", 2, 3, "", "nomm_prices_groups.lst"},
      {"currency prices of the articles shown", 3, 2, "MONEDA <> \"   \"", "nomm_prices_currency.lst"},
  };
  for (const ListingCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string got = print(c.kind, c.order, c.filter);
    EXPECT_EQ(visible(got), visible(test::golden_in("goods/catalog", c.golden, got)));
    H_CLOSEALIAS("nomm");
  }
}

}  // namespace
}  // namespace vd::cattest
