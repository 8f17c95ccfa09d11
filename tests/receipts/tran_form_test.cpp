// The receipt header typed end to end in its layouts, the checks that
// refuse bad input, which fields each operation lets the user change, and
// what the dialog offers once it ends.
#include "tests/receipts/tran_form_fixture.h"

namespace vd::tranformtest {
namespace {

TEST_F(TranFormTest, ADomesticHeaderIsTypedCheckedAndSaved) {
  run("C", "", "TRAN_ADD()", "Enter Enter Enter",  // number, model, date
      {"\"ZZ\" Enter", "Ctrl-Y \"D1\" Enter",      // an unknown stock location is refused
       "Enter \"9999\" Enter", "Ctrl-Y \"1001\" Enter",  // so is an unknown supplier
       "Enter \"FA77\" Enter Enter",                // document kind, number, date
       "Ctrl-Y \"100\" Enter", "Ctrl-Y \"150\" Enter",  // a total below its VAT is only a warning
       "Ctrl-W", "Esc"});
  EXPECT_TRUE(saw("Gestiune INEXISTENTA !")) << seen_;
  EXPECT_TRUE(saw("Partener INEXISTENT !")) << seen_;
  EXPECT_TRUE(saw("Total < T.V.A. !")) << messages_;
  EXPECT_EQ(stored_text("300010", "GEST"), "D1  ");
  EXPECT_EQ(stored_text("300010", "FURNIZOR"), "1001   ");
  EXPECT_EQ(stored_text("300010", "NRDOC").substr(0, 6), " FA77 ");
  EXPECT_EQ(stored_number("300010", "VAL"), 100);
  EXPECT_EQ(stored_number("300010", "TVA"), 150);
}

// The import layout: the currency value times the rate of the receipt
// date gives the lei value; the customs total must equal duty + excise +
// VAT, a check postponed until all four are typed and passed once the
// total or a part is corrected.
TEST_F(TranFormTest, AnImportHeaderKeepsTheCustomsTotalEqualToItsParts) {
  struct Row {
    const char* name;
    std::vector<std::string> customs;  // from the customs total on
    double total, vat;
  };
  const std::vector<Row> rows = {
      {"parts that add up", {"Ctrl-Y \"100\" Enter", "Ctrl-Y \"20\" Enter", "Enter", "Ctrl-Y \"80\" Enter"}, 100, 80},
      {"total corrected",
       {"Ctrl-Y \"100.01\" Enter", "Ctrl-Y \"20\" Enter", "Enter", "Ctrl-Y \"80\" Enter", "Up Up Up",
        "Ctrl-Y \"100\" Enter"},
       100, 80},
      {"VAT corrected",
       {"Ctrl-Y \"100.01\" Enter", "Ctrl-Y \"20\" Enter", "Enter", "Ctrl-Y \"80\" Enter",
        "Ctrl-Y \"80.01\" Enter"},
       100.01, 80.01},
  };
  int n = 0;
  for (const Row& r : rows) {
    const std::string nr = "30001" + std::to_string(n++);
    // A value as wide as its field moves on by itself.
    std::vector<std::string> steps = {"Ctrl-Y \"" + nr + "\" Enter Enter \"D1\" Enter",
                                      "Enter \"1001\" Enter Enter \"INV1\" Enter Enter",  // supplier, its document
                                      "Ctrl-Y \"20\" Enter \"EUR\" Enter Enter",    // 20 EUR at 5 lei
                                      "\"9999\" Enter", "Ctrl-Y \"1002\" Enter Enter \"DV1\" Enter Enter"};
    steps.insert(steps.end(), r.customs.begin(), r.customs.end());
    steps.push_back("Ctrl-W");
    run("I", "", "TRAN_ADD()", "", steps);
    EXPECT_TRUE(saw("Firma INEXISTENTA !")) << r.name;
    EXPECT_EQ(saw("Total vama # sume partiale !"), r.customs.size() > 4) << r.name << seen_;
    EXPECT_EQ(stored_number(nr, "VAL"), 100) << r.name;
    EXPECT_EQ(stored_text(nr, "MONEDA"), "EUR") << r.name;
    EXPECT_EQ(stored_number(nr, "VALVAMA"), r.total) << r.name;
    EXPECT_EQ(stored_number(nr, "TVAVAMA"), r.vat) << r.name;
    EXPECT_EQ(stored_text(nr, "FURVAMA"), "1002   ") << r.name;
  }
}

}  // namespace
}  // namespace vd::tranformtest
