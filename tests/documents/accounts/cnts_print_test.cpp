// The listing of the stock account functions printed to a listing file:
// every column, the two accountings under their spanning headings, and
// the count after " TOTAL:".
#include "documents/accounts/account.h"
#include "documents/accounts/cnts.h"
#include "documents/functions.h"
#include "framework/session/access.h"
#include "reference/pattern/ref_schema.h"
#include "tests/output/print_fixture.h"

namespace vd::test {
namespace {

using xb::Value;

class CntsPrintTest : public PrintTest {
 protected:
  void SetUp() override {
    // CNTS_PRINT is called by name through the registry, so it is registered first.
    register_documents_functions(rt.registry());
    // The access test reads the application's row.
    add_table(schema::apl(), "");
    // The access check reads this row; with the apl table removed, no listing is written, as
    // WithoutAccessNothingIsPrinted shows.
    add_rows("apl", {{{"CODE", Value("M")}, {"NAME", Value("Gestiune marfa")}}});
    add_table(schema::cnts(), "");
    // The printer and paper rows for U1 give the listing its control codes and its 136 by 66 page.
    add_rows("prts", {{{"CODE", Value("TXT")}, {"NAME", Value("Text")}, {"USED", Value("U1")},
                       {"S6LPI", Value("1B,32,")}, {"S10CPI", Value("1B,50,")}, {"S17CPI", Value("0F,")}}});
    add_rows("paps", {{{"CODE", Value("A4")}, {"NAME", Value("A4")}, {"USED", Value("U1")},
                       {"WIDTH", Value::num(136)}, {"LEN", Value::num(66)}}});
  }
  ~CntsPrintTest() override { reset_access_state(); }

  std::string print() {
    EXPECT_TRUE(H_USEALIAS("cnts", Value(), "", 0));
    // The keys are queued before the call, so the listing reads them from the keyboard when it
    // asks.
    keys("\"DISC\" Enter");
    rt.call("CNTS_PRINT", std::span<Value>());
    // The first .LST file found in LISTE is taken as the listing; finding none fails the test.
    for (const auto& e : fs::directory_iterator(dir + "LISTE"))
      if (e.path().extension() == ".LST") return slurp(e.path().string());
    ADD_FAILURE() << "no listing file";
    return "";
  }
};

TEST_F(CntsPrintTest, EveryAccountUnderItsAccountingAndTheCount) {
  using Row = std::vector<std::pair<const char*, Value>>;
  auto row = [](const char* gest, const char* group, const char* type, std::vector<const char*> accounts) {
    Row r{{"GEST", Value(gest)}, {"GRUPA", Value(group)}, {"TIP", Value(type)}};
    // Accounts fill kStockAccountFields in order. A shorter list leaves the remaining fields
    // empty, and an empty string leaves one field blank, as in M1's row.
    for (size_t i = 0; i < accounts.size(); ++i) r.push_back({kStockAccountFields[i], Value(accounts[i])});
    return r;
  };
  add_rows("cnts", {row("D1", "", "MF", {"371", "378", "707", "607", "3711", "3781", "7071", "6071"}),
                    row("D1", "301", "PF", {"345", "348", "701", "711"}),
                    row("M1", "", "MF", {"371", "", "707", "607"})});
  const std::string got = print();
  EXPECT_EQ(visible(got), visible(golden("cnts_print.lst", got, "documents")));
}

TEST_F(CntsPrintTest, WithoutAccessNothingIsPrinted) {
  catalog_remove(catalog_entry("apl"));
  EXPECT_TRUE(H_USEALIAS("cnts", Value(), "", 0));
  // The call still answers true; only the listing file is missing.
  EXPECT_TRUE(rt.call("CNTS_PRINT", std::span<Value>()).logical());
  for (const auto& e : fs::directory_iterator(dir + "LISTE")) EXPECT_NE(e.path().extension(), ".LST");
}

}  // namespace
}  // namespace vd::test
