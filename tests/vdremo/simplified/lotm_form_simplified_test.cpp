// The lot form in the second program's simplified mode: only the delivery
// price, or no price at all where LOTM_PU says so; outside it every price.
// X_FSIMPL is a stand-in here, answering as the program would.
#include <gtest/gtest.h>

#include "tests/receipts/lotm/lotm_fixture.h"

namespace vd::lotmtest {
namespace {

struct Mode {
  bool simplified = false;
  bool without_prices = false;  // X_FSIMPL("S")
};

Mode& mode() {
  static Mode m;
  return m;
}

Value stand_in_fsimpl(xb::Args& a) {
  if (a[1].is_string() && a[1].str() == "S") return Value(mode().without_prices);
  return Value(mode().simplified);
}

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
  rt().registry().add("X_FSIMPL", stand_in_fsimpl);
  receipt_buffer("000001", "C");
  ASSERT_TRUE(stand_on_lot("000001L1"));
  LOTM_READ();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mode() = c.m;
    EXPECT_FALSE(form("V", "", false, {"Enter"}));
    EXPECT_NE(seen_.find("VIZUALIZARE LOT DE INTRARE/STOC"), std::string::npos) << seen_;
    EXPECT_EQ(seen_.find("Pret de livrare") != std::string::npos, c.delivery) << seen_;
    for (const char* price : {"Pret cumparare", "Pret de inregistrare", "Pret de vinzare", "T.V.A.:"})
      EXPECT_EQ(seen_.find(price) != std::string::npos, c.others) << price << "\n" << seen_;
    EXPECT_NE(seen_.find("Data expirare:"), std::string::npos) << "the notes stay";
  }
  mode() = {};
}

// Typed in the simplified mode, the delivery price still moves the sale
// price on, as in the full form.
TEST_F(LotTest, TheDeliveryPriceTypedInTheSimplifiedModeMovesTheSalePrice) {
  rt().registry().add("X_FSIMPL", stand_in_fsimpl);
  mode() = {true, false};
  receipt_buffer("000001", "C");
  LOTM_INIT();
  ASSERT_TRUE(form("A", "\"A1\" Enter Ctrl-Y \"10\" Enter Ctrl-Y \"100\" Enter Ctrl-W")) << seen_;
  EXPECT_EQ(num("PLIV"), 100);
  EXPECT_EQ(num("PVIN"), 119);
  mode() = {};
}

}  // namespace
}  // namespace vd::lotmtest
