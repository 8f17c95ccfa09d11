// The receipts of one supplier document, and the VAT rate changes within
// an interval (the demo's rates changed on 2025-08-01).
#include "tests/vdremt/vatjur/vatjur_fixture.h"

namespace vdtest {
namespace {

TEST_F(VatJurTest, RateChangesWithinAnInterval) {
  struct Case {
    xb::Date a, b;
    bool in;
  };
  const Case cases[] = {
      {day(2025, 8, 1), day(2025, 8, 1), false},   // equal dates
      {day(2025, 7, 1), day(2025, 8, 1), true},    // ends on the new rate's day
      {day(2025, 8, 1), day(2025, 7, 1), true},    // in either order
      {day(2025, 8, 1), day(2025, 9, 30), false},  // starts on it: in force before the interval
      {day(2025, 7, 31), day(2025, 8, 2), true},
      {day(2024, 1, 1), day(2024, 12, 31), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(vd::vdremt::DATA_TVA_IN(c.a, c.b), c.in) << c.a.dtos() << " " << c.b.dtos();
  EXPECT_TRUE(run("DATA_TVA_IN(STOD('20250731'), STOD('20250801'))", {}).logical());
}

TEST_F(VatJurTest, OtherReceiptsOfTheSameSupplierDocument) {
  add(vd::schema::tran(),
      {receipt({.nr = "000301", .val = 10, .doc = "FF 9"}), receipt({.nr = "000302", .val = 20, .doc = "FF 9"}),
       receipt({.nr = "000303", .val = 30, .state = "", .doc = "FF 9"}),  // not validated
       receipt({.nr = "000304", .val = 40, .doc = "FF 10"})});
  using vd::vdremt::GET_TRANDOC;
  using V = std::vector<std::string>;
  EXPECT_EQ(GET_TRANDOC("F", "FF 9", Value(), "F-1002"), (V{"000301", "000302"}));
  EXPECT_EQ(GET_TRANDOC("F", "FF 9", when(2024, 3, 4), "F1002"), (V{"000301", "000302"}));
  EXPECT_EQ(GET_TRANDOC("F", "FF 9", Value("2024.03.04"), "F-1002"), (V{"000301", "000302"}));
  EXPECT_EQ(GET_TRANDOC("F", "FF 9", Value("2024.03.05"), "F-1002"), V{});
  EXPECT_EQ(GET_TRANDOC("F", "FF 9", Value(), "F-1001"), V{});
  EXPECT_EQ(GET_TRANDOC("C", "FF 9", Value(), "F-1002"), V{});
  // Standing on a receipt: the others; its order and record come back.
  ASSERT_TRUE(vd::H_USEALIAS("tran"));
  dbf::Table* t = vd::nl::areas().table(vd::nl::areas().area_of("tran"));
  ASSERT_TRUE(t->set_order(1).ok());
  ASSERT_TRUE(t->seek(Value("000302"), false).ok() && t->found());
  const uint32_t here = t->recno();
  EXPECT_EQ(shown_array(run("GET_TRANDOC('F', 'FF 9', '', 'F-1002')", {})), "000301");
  EXPECT_EQ(t->order(), 1);
  EXPECT_EQ(t->recno(), here);
}

}  // namespace
}  // namespace vdtest
