// The monthly average from the stock cards' window (the receipts open
// read-only, as the entry opens them): the " Calcul iesiri "
// item is there only when the environment's CMPL says "DA", and its
// "C.M.P. lunar" asks, then reprices the month the cards hold.
#include <stdlib.h>

#include "cards/lotf/lotf_cmp.h"
#include "tests/cards/lotf/lotf_fixture.h"

namespace vd::lotftest {
namespace {

class CmplWindowTest : public LotfTest {
 protected:
  void SetUp() override {
    build(1);
    add({{"000001", day(2029, 12, 15)}, {"000002", day(2030, 1, 10)}},
        {{"000001", "A001", "D1", 10, 5.00}, {"000002", "A001", "D1", 10, 7.00}},
        {{"000010", day(2030, 1, 20)}}, {{"000010", "A001", "D1", "000001", 5, 5.00}});
    params("CRIT_CMPL = .T.");
    start();
    open_cards();
    then({});
    lotf::Criteria c;
    c.start = day(2030, 1, 1);
    c.end = day(2030, 1, 31);
    c.flags = "NNN ";
    ASSERT_TRUE(lotf::extract_keyed(c));
    // The tables as the entry opens them.
    (void)areas().close_all();
    ASSERT_TRUE(H_USEALIAS(AliasList{"lotf"}, Value(), "EW"));
    ASSERT_TRUE(H_USEALIAS(AliasList{"nomm", "tran"}, Value(), "R"));
    ASSERT_TRUE(H_USEALIAS(AliasList{"lotm", "stat"}));
  }
  void TearDown() override {
    ::unsetenv("CMPL");
    LotfTest::TearDown();
  }
  double price() {
    dbf::Table* t = table("facr");
    Value v;
    if (t && t->set_order(1).ok() && t->seek(Value("FAC  000010"), false).ok() && t->found()) (void)t->get("PUCONT", &v);
    return v.is_number() ? v.n() : -1;
  }
};

TEST_F(CmplWindowTest, TheMenuOffersTheAverageOnlyWhenTheEnvironmentAsks) {
  for (const char* env : {"nu", "da"}) {
    SCOPED_TRACE(env);
    ::setenv("CMPL", env, 1);
    then({"Right Right Enter Enter", "Left Enter", "Esc", "Enter"});
    ASSERT_TRUE(LOTF1_ALL());
    const bool offered = std::string(env) == "da";
    EXPECT_EQ(seen_.find(" Calcul iesiri ") != std::string::npos, offered) << seen_;
    EXPECT_EQ(seen_.find("-pentru loturile de iesire din luna: ianuarie 2030") != std::string::npos, offered)
        << seen_;
    ASSERT_TRUE(H_USEALIAS(AliasList{"facr"}, Value(), "S"));
    EXPECT_DOUBLE_EQ(price(), offered ? 6.00 : 5.00);
    H_CLOSEALIAS(AliasList{"facr"});
  }
}

}  // namespace
}  // namespace vd::lotftest
