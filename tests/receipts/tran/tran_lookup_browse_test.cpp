// F2 of the receipts browse lists the unpaid receipts of the partner the
// view shows: the customs firm in the customs view, the supplier otherwise.
#include "tests/receipts/tran/tran_browse_fixture.h"

namespace vd::trantest {
namespace {

class TranUnpaidFromBrowse : public TranBrowseTest {
 protected:
  // The screen of the unpaid list reached with the keys.
  std::string list_after(const std::vector<std::string>& keys) {
    seen_.clear();
    screens_.clear();
    idles_ = 0;
    then(keys);
    EXPECT_TRUE(rt().eval("OP_TRAN()").logical());
    for (const std::string& s : screens_)
      if (s.find("Fact. neplatite") != std::string::npos) return s;
    return "<no list>\n" + (screens_.empty() ? std::string() : screens_.back());
  }
};

TEST_F(TranUnpaidFromBrowse, ThePartnerFollowsTheView) {
  start();
  // 250002 is 1001's receipt, 119.00 with 19.00 paid; its customs
  // document (50.00, nothing paid) is firm 1002's.
  struct Case {
    std::vector<std::string> keys;
    const char* title;
    const char* amount;
  } cases[] = {
      {{"Enter", "Up", "F2"}, "Fact. neplatite: F-1001", "100,00"},
      {{"Enter", "Enter Down Down Down Down Down Down Enter", "Up", "F2"}, "Fact. neplatite: F-1002", "50,00"},
  };
  for (const Case& c : cases) {
    const std::string s = list_after(c.keys);
    EXPECT_NE(s.find(c.title), std::string::npos) << c.title << "\n" << s;
    EXPECT_NE(s.find(std::string("TOTAL NEPLATIT:")), std::string::npos) << s;
    EXPECT_NE(s.find(std::string(" 250002 ")), std::string::npos) << s;
    EXPECT_NE(s.find(c.amount), std::string::npos) << c.amount << "\n" << s;
  }
}

}  // namespace
}  // namespace vd::trantest
