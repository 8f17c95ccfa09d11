// The lot form in the second program's simplified mode: only the delivery
// price, or no price at all where LOTM_PU says so; outside it every price.
// The mode is the second program's own, read from its parameters.
#include <gtest/gtest.h>

#include "tests/receipts/lotm/lotm_fixture.h"
#include "tests/vdremo/simplified/second_program.h"

namespace vd::lotmtest {
namespace {

struct Mode {
  bool simplified = false;
  bool without_prices = false;  // X_FSIMPL("S")
};

TEST_F(LotTest, TheSimplifiedModeShowsTheDeliveryPriceOrNone) {
  struct Case {
    const char* name;
    Mode m;
    bool delivery;  // "Pret de livrare" shown
    bool others;    // the purchase, recording and sale prices shown
  };
  const Case cases[] = {
      {"full", {false, false}, true, true},
      {"simplified", {true, false}, true, false},
      {"simplified, LOTM_PU NU", {true, true}, false, false},
  };
  receipt_buffer("000001", "C");
  ASSERT_TRUE(stand_on_lot("000001L1"));
  LOTM_READ();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(test::second_program_in(rt().registry(), c.m.simplified, c.m.without_prices));
    ASSERT_TRUE(stand_on_lot("000001L1"));
    EXPECT_FALSE(form("V", "", false, {"Enter"}));
    EXPECT_NE(seen_.find("VIZUALIZARE LOT DE INTRARE/STOC"), std::string::npos) << seen_;
    EXPECT_EQ(seen_.find("Pret de livrare") != std::string::npos, c.delivery) << seen_;
    for (const char* price : {"Pret cumparare", "Pret de inregistrare", "Pret de vinzare", "T.V.A.:"})
      EXPECT_EQ(seen_.find(price) != std::string::npos, c.others) << price << "\n" << seen_;
    EXPECT_NE(seen_.find("Data expirare:"), std::string::npos) << "the notes stay";
  }
  vdremo::reset_switches();
}

// Typed in the simplified mode, the delivery price still moves the sale
// price on, as in the full form.
TEST_F(LotTest, TheDeliveryPriceTypedInTheSimplifiedModeMovesTheSalePrice) {
  ASSERT_NO_FATAL_FAILURE(test::second_program_in(rt().registry(), true));
  receipt_buffer("000001", "C");
  LOTM_INIT();
  ASSERT_TRUE(form("A", "\"A1\" Enter Ctrl-Y \"10\" Enter Ctrl-Y \"100\" Enter Ctrl-W")) << seen_;
  EXPECT_EQ(num("PLIV"), 100);
  EXPECT_EQ(num("PVIN"), 119);
  vdremo::reset_switches();
}

}  // namespace
}  // namespace vd::lotmtest
