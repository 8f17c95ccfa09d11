// The packaging texts of a lot and the lot variables they read.
#include "documents/accounts/account.h"
#include "framework/data/submemo.h"
#include "tests/receipts/tran/tran_valid_fixture.h"

namespace vd::tranvalidtest {
namespace {

struct PackCase {
  const char* name;
  double qty, factor;
  const char* unit;      // packaging unit
  const char* umamb;     // XR_UMAMB(): the unit keeps its width of 3
  const char* cantamb;   // XR_CANTAMB()
};

TEST_F(TranValidTest, PackagingTextsFollowTheLotsFactor) {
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
    ASSERT_TRUE(t->close().ok());
    start();
    dbf::Table* lots = areas().table(areas().area_of("lotm"));
    ASSERT_TRUE(lots->go_top().ok());
    (void)areas().select(areas().area_of("lotm"));
    xb::Runtime::PrivateScope scope(rt());
    EXPECT_TRUE(rt().eval("XR_VARIABILE()").logical());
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
  rt().exec("T := '', C := '', CD := '', CV := '', CC := '', GI := '', GID := '', GE := '', GED := ''");
  const Value found = rt().eval("XR_CONT('D1', 'ALIM', @T, @C, @CD, @CV, @CC, @GI, @GID, @GE, @GED)");
  StockAccounts expected;
  const bool exists = CNTS_GETCONT("D1", "ALIM", expected);
  EXPECT_EQ(found.logical(), exists);
  EXPECT_EQ(rt().eval("T").str(), expected.type);
  EXPECT_EQ(rt().eval("C").str(), expected.accounts[0]);
  EXPECT_EQ(rt().eval("GED").str(), expected.accounts[7]);
}

}  // namespace
}  // namespace vd::tranvalidtest

namespace vd::tranvalidtest {
namespace {

// Risk goods (the tariff code marked "D" in user file u3) add their gross
// mass and recording value to the road-transport totals, which every
// validation computes from zero.
TEST_F(TranValidTest, RiskGoodsAddUpTheRoadTransportTotalsFromZeroEachTime) {
  // The demo's tariff codes, 22021000 marked at risk and 11010015 not.
  std::unique_ptr<dbf::Table> codes;
  ASSERT_TRUE(dbf::Table::open(dir_ + "U3", {true, false}, &codes).ok());
  for (dbf::Status s = codes->go_top(); s.ok() && !codes->eof(); s = codes->skip(1)) {
    Value code;
    (void)codes->get("SU3A1", &code);
    const std::string c = xb::text::trim(code.str());
    if (c == "22021000" || c == "11010015") {
      ASSERT_TRUE(codes->put("SU3A12", Value(c == "22021000" ? "D" : "N")).ok());
    }
  }
  ASSERT_TRUE(codes->close().ok());
  std::unique_ptr<dbf::Table> t;
  ASSERT_TRUE(dbf::Table::open(dir_ + schema::nomm().file, {true, false}, &t).ok());
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
    Value code;
    (void)t->get("COD", &code);
    const std::string c = xb::text::trim(code.str());
    const bool risky = c == "TV09";
    if (risky || c == "TV19") {
      ASSERT_TRUE(t->put("NC", Value(risky ? "22021000" : "11010015")).ok());
      ASSERT_TRUE(t->put("MASAB", Value::num(risky ? 1.5 : 2, 6)).ok());
    }
  }
  ASSERT_TRUE(t->close().ok());
  // The recording value is the lot's as the run finds it: none before the
  // first validation, 2.60 a unit after it.
  const double expected_value[] = {0, 260.00};
  for (double value : expected_value) {
    start();
    ASSERT_TRUE(H_USEALIAS(AliasList{"u3"}));
    (void)validate("250001", "V  ");
    stop();
    EXPECT_NEAR(field(dir_, schema::tran(), {{"NRTRAN", "250001"}}, "ETMASA").n(), 150.00, 1e-9);
    EXPECT_NEAR(field(dir_, schema::tran(), {{"NRTRAN", "250001"}}, "ETVLIV").n(), value, 1e-9);
    change_records_of("250001", {{"STARE", Value("   ")}});
  }
}

}  // namespace
}  // namespace vd::tranvalidtest

namespace vd::tranvalidtest {
namespace {

// The type's initialisation: its script fills the allowed VAT codes; a
// receipt whose type is gone is refused.
TEST_F(TranValidTest, TheTypesInitialisationFillsTheAllowedCodes) {
  std::string descr = type_descr("C", kDomestic);
  ASSERT_TRUE(H_PUTSUBMEMO(descr, "INITIALIZARE", "# XR_LOPTVA := {'1Aa', '1Iz'}\r\n"));
  ASSERT_TRUE(vdinit::add_records(dir_, schema::tdoc(), {type_record("INIT ", descr)}).ok());
  change_records_of("250001", {{"TIPDCM", Value("INIT ")}});
  struct Case {
    const char* nrtran;
    bool result;
    const char* codes;  // XR_LOPTVA joined by "," after the call
  };
  const Case cases[] = {{"250001", true, "1Aa,1Iz"}, {"250005", false, "<none>"}};
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nrtran);
    H_SETBAT(false);
    H_SETBAT(true);
    ASSERT_TRUE(go_receipt(c.nrtran));
    xb::Runtime::PrivateScope scope(rt());
    rt().make_private("XR_LOPTVA", Value("<none>"));
    EXPECT_EQ(rt().eval("TRAN_INITIALIZARE()").logical(), c.result);
    const Value codes = rt().eval("XR_LOPTVA");
    std::string joined;
    if (codes.is_array())
      for (const Value& v : codes.arr()) joined += (joined.empty() ? "" : ",") + v.str();
    else joined = codes.str();
    EXPECT_EQ(joined, c.codes);
    if (!c.result) {
      EXPECT_TRUE(shown(batch_lines(), "Tip document inexistent ! Validare/anulare interzisa"));
    }
  }
}

}  // namespace
}  // namespace vd::tranvalidtest
