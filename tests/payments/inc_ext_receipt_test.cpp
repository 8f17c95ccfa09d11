// A goods receipt paid in cash as it is validated: its payment document
// and the receipt's amount paid come and go together.
#include "payments/functions.h"
#include "payments/inc/inc_schema.h"
#include "tests/receipts/tran/tran_valid_fixture.h"

namespace vd::incexttest {
namespace {

using namespace tranvalidtest;

// The receipt's supplier total paid from the cash desk of the demo.
const char* const kPays =
    "    # S := '', D := CTOD(''), N := 'PL 1', DD := CTOD('')\r\n"
    "    # SUMA := XR_TOT\r\n"
    "    # XR_PLATAFURN('MIC', @S, @D, 'PLN  ', @N, @DD, @SUMA)\r\n"
    "    # PAID_AS := S + '|' + TRIM(N) + '|' + STR(SUMA, 8, 2)\r\n";

Value payment(const std::string& dir, const char* name) {
  return field(dir, schema::inc(), {{"NRFAC", "250001"}, {"TIPFACT", "F"}}, name);
}

TEST_F(TranValidTest, AReceiptPaidInCashMakesAndCancelsItsPaymentDocument) {
  ASSERT_TRUE(
      vdinit::add_records(dir_, schema::tdoc(), {type_record("PAY  ", type_descr("C", std::string(kDomestic) + kPays))})
          .ok());
  change_records_of("250001", {{"TIPDCM", Value("PAY  ")}});
  struct Step {
    const char* name;
    const char* state;
    const char* stare;  // the receipt's after
    double pla;
    const char* cash_state;
    double cash_sum;
  };
  const Step steps[] = {
      {"validated", "V  ", "V  ", 329.62, "VF ", 329.62},
      {"cancelled", "   ", "   ", 0, "F  ", 0},
      {"validated again", "V  ", "V  ", 329.62, "VF ", 329.62},
  };
  const std::string sheet = "250002";
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    start();
    register_payments_functions(rt().registry());
    ASSERT_TRUE(H_USEALIAS(AliasList{"inc"}, Value(), "S"));
    buffer("PAID_AS", Value(""));
    // The day of work lies in the working month, as the program keeps it.
    buffer("DATACURENTA", Value(xb::Date::from_ymd(2025, 3, 31)));
    const std::vector<std::string> lines = validate("250001", s.state);
    // The script's variables passed by reference hold what was stored.
    if (s.cash_sum > 0) {
      EXPECT_EQ(rt().eval("PAID_AS").str(), sheet + "|PL 1|  329.62");
    }
    stop();
    EXPECT_EQ(field(dir_, schema::tran(), {{"NRTRAN", "250001"}}, "STARE").str(), s.stare)
        << testing::PrintToString(lines);
    EXPECT_NEAR(field(dir_, schema::tran(), {{"NRTRAN", "250001"}}, "PLA").n(), s.pla, 1e-9);
    EXPECT_EQ(payment(dir_, "STARE").str(), s.cash_state);
    EXPECT_EQ(payment(dir_, "TIPIP").str(), "P");
    EXPECT_NEAR(payment(dir_, "SUMA").n(), s.cash_sum, 1e-9);
  }
}

}  // namespace
}  // namespace vd::incexttest
