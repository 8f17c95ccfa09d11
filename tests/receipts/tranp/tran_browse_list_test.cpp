// The listings reached from the receipts' browse: the "Listare" items run
// over the rows the browse shows, and the purchase journal is among the
// F10 operations the demo's general commands add.
#include "output/print/lst.h"
#include "tests/receipts/tran/tran_browse_fixture.h"
#include "tests/support/golden.h"

namespace vd::trantest {
namespace {

class TranBrowseListing : public TranBrowseTest {
 protected:
  std::string listing(const std::string& code) const { return test::slurp(listing_path(code)); }
  void change_list_code(const std::string& receipt, const std::string& codl) {
    std::unique_ptr<dbf::Table> t;
    ASSERT_TRUE(dbf::Table::open(dir_ + schema::tran().file, {true, false}, &t).ok());
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      Value n;
      (void)t->get("NRTRAN", &n);
      if (n.is_string() && n.str() == receipt) {
        ASSERT_TRUE(t->put("CODL", Value(codl)).ok());
      }
    }
    ASSERT_TRUE(t->close().ok());
  }
};

TEST_F(TranBrowseListing, TheReceiptListHoldsTheRowsOfTheJournalShown) {
  start();
  run({"Enter", "Right Right Right Right Right Enter", "Down Down Enter", "\"DISC\" Enter", "Enter"});
  // A listing of a filtered browse is a selective one: its code says so.
  const std::string got = listing("TRAN_S");
  for (const char* mrf : {"250001", "250002", "250003"}) EXPECT_NE(got.find(mrf), std::string::npos) << mrf << got;
  EXPECT_EQ(got.find("250004"), std::string::npos) << "a receipt of journal MRI";
  EXPECT_NE(got.find("Lista receptiilor"), std::string::npos) << seen_;
  EXPECT_NE(got.find("Selectie: Jurn.=MRF"), std::string::npos) << got;
}

// The journal of the browse's receipts of the working month marked for
// journal 1 (here only 250002, whose list code gets the digit).
TEST_F(TranBrowseListing, ThePurchaseJournalIsAnOperationOfTheBrowse) {
  change_list_code("250002", "F1");
  start();
  rt().make_public("DATAMARFA");
  rt().assign("DATAMARFA", Value(day(2025, 3, 1)));
  run({"Enter", "F10", "Enter", "\"DISC\" Enter", "Enter"});
  // A selective listing keeps six characters of its code and adds "_S".
  const std::string got = listing("JRNCUM_S");
  EXPECT_NE(got.find("JURNAL PENTRU CUMPARARI"), std::string::npos) << seen_;
  EXPECT_NE(got.find("FAB-12/250002"), std::string::npos) << got;
  EXPECT_EQ(got.find("FFX-7/250001"), std::string::npos) << got;
}

}  // namespace
}  // namespace vd::trantest
