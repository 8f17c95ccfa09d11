// The packaging texts of a lot and the lot variables they read.
#include "documents/account.h"
#include "tests/receipts/tran_valid_fixture.h"

namespace vd::tranvalidtest {
namespace {

// The lot's quantity and packaging factor, written into STOCI and FCTCV of the first lot, and the
// two texts expected from them.
struct PackCase {
  const char* name;
  double qty, factor;
  const char* unit;      // packaging unit
  const char* umamb;     // XR_UMAMB(): the unit keeps its width of 3
  const char* cantamb;   // XR_CANTAMB()
};

TEST_F(TranValidTest, PackagingTextsFollowTheLotsFactor) {
  // 30 KG with a factor of 12 is 2 whole BAX with 6 over, giving "2 BAX + 6". 24 gives "2 BAX",
  // and 5 gives "" since no whole package fits. The factor 2.5 on 10 gives "4.000 SAC".
  const PackCase cases[] = {
      {"no packaging", 30, 0, "", "KG                  ", ""},
      {"whole packages and a remainder", 30, 12, "BAX", "BAX =     12.000 KG ", "2 BAX + 6"},
      {"whole packages only", 24, 12, "BAX", "BAX =     12.000 KG ", "2 BAX"},
      {"not even one package", 5, 12, "BAX", "BAX =     12.000 KG ", ""},
      {"a fractional factor", 10, 2.5, "SAC", "SAC =      2.500 KG ", "4.000 SAC"},
  };
  for (const PackCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<dbf::Table> t;
    ASSERT_TRUE(dbf::Table::open(dir_ + schema::lotm().file, {true, false}, &t).ok());
    ASSERT_TRUE(t->go_top().ok());
    ASSERT_TRUE(t->put("STOCI", Value::num(c.qty, 3)).ok() && t->put("FCTCV", Value::num(c.factor, 3)).ok() &&
                t->put("UMAMB", Value(c.unit)).ok());
    // The file is closed before start, so the session reads the changed lot.
    ASSERT_TRUE(t->close().ok());
    start();
    dbf::Table* lots = areas().table(areas().area_of("lotm"));
    // The XR functions work on the current lot, so lotm's first record is made current and its
    // area selected.
    ASSERT_TRUE(lots->go_top().ok());
    (void)areas().select(areas().area_of("lotm"));
    xb::Runtime::PrivateScope scope(rt());
    EXPECT_TRUE(rt().eval("XR_VARIABILE()").logical());
    // After XR_VARIABILE, XR_NRREC holds the first lot's receipt, 250001.
    EXPECT_EQ(rt().eval("XR_NRREC").str(), "250001");
    EXPECT_EQ(rt().eval("XR_UMAMB()").str(), c.umamb);
    EXPECT_EQ(rt().eval("XR_CANTAMB()").str(), c.cantamb);
    stop();
  }
}

// XR_CONT gives the stock accounts of a location and group by reference.
TEST_F(TranValidTest, StockAccountsComeBackByReference) {
  start();
  xb::Runtime::PrivateScope scope(rt());
  // The nine variables exist before the call because they are passed by reference (@) and receive
  // the accounts.
  rt().exec("T := '', C := '', CD := '', CV := '', CC := '', GI := '', GID := '', GE := '', GED := ''");
  const Value found = rt().eval("XR_CONT('D1', 'ALIM', @T, @C, @CD, @CV, @CC, @GI, @GID, @GE, @GED)");
  StockAccounts expected;
  // The same lookup made directly. The script must agree with it on the found flag, the type, the
  // first account (C) and the eighth (GED).
  const bool exists = CNTS_GETCONT("D1", "ALIM", expected);
  EXPECT_EQ(found.logical(), exists);
  EXPECT_EQ(rt().eval("T").str(), expected.type);
  EXPECT_EQ(rt().eval("C").str(), expected.accounts[0]);
  EXPECT_EQ(rt().eval("GED").str(), expected.accounts[7]);
}

}  // namespace
}  // namespace vd::tranvalidtest
