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

// Receipt 250001 of a type whose validation pays it from the cash desk.
class ReceiptPaidInCashTest : public TranValidTest {
 protected:
  void SetUp() override {
    TranValidTest::SetUp();
    ASSERT_TRUE(vdinit::add_records(dir_, schema::tdoc(),
                                    {type_record("PAY  ", type_descr("C", std::string(kDomestic) + kPays))})
                    .ok());
    change_records_of("250001", {{"TIPDCM", Value("PAY  ")}});
  }

  // The program with the cash module; the day of work lies in the working
  // month, as the program keeps it.
  void start_cash() {
    start();
    register_payments_functions(rt().registry());
    ASSERT_TRUE(H_USEALIAS(AliasList{"inc"}, Value(), "S"));
    buffer("PAID_AS", Value(""));
    buffer("DATACURENTA", Value(xb::Date::from_ymd(2025, 3, 31)));
  }

  // The sheet's closing balance: the sheet takes no change any more.
  void close_sheet(const char* sheet) {
    ASSERT_TRUE(vdinit::add_records(dir_, schema::inc(),
                                    {{{"NRJUR", Value("MIC  ")}, {"NRFILA", Value(sheet)}, {"TIPIP", Value("S")},
                                      {"TIPDOC", Value("SOLD ")}, {"MODEL", Value("A")}, {"STARE", Value("   ")},
                                      {"DATA", Value(day(2025, 3, 31))}, {"NB_UPD", Value::num(0)}}})
                    .ok());
  }

  // A new copy of the database for the next case.
  void fresh() {
    stop();
    vdtest::remove_scratch(root_);
    SetUp();
  }

  double paid() { return field(dir_, schema::tran(), {{"NRTRAN", "250001"}}, "PLA").n(); }
  std::string state() { return field(dir_, schema::tran(), {{"NRTRAN", "250001"}}, "STARE").str(); }
};

TEST_F(ReceiptPaidInCashTest, AReceiptPaidInCashMakesAndCancelsItsPaymentDocument) {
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
    start_cash();
    const std::vector<std::string> lines = validate("250001", s.state);
    // The script's variables passed by reference hold what was stored.
    if (s.cash_sum > 0) {
      EXPECT_EQ(rt().eval("PAID_AS").str(), sheet + "|PL 1|  329.62");
    }
    stop();
    EXPECT_EQ(state(), s.stare) << testing::PrintToString(lines);
    EXPECT_NEAR(paid(), s.pla, 1e-9);
    EXPECT_EQ(payment(dir_, "STARE").str(), s.cash_state);
    EXPECT_EQ(payment(dir_, "TIPIP").str(), "P");
    EXPECT_EQ(xb::text::rtrim(payment(dir_, "OBS1FAC").str()), "1FB 100-10/03/2025");
    EXPECT_EQ(payment(dir_, "PARTENER").str(), "1001   ");
    EXPECT_NEAR(payment(dir_, "SUMA").n(), s.cash_sum, 1e-9);
  }
}

// Once the payment's sheet is closed the cash desk refuses to change it:
// the validation (or its cancellation) fails with the cash desk's reason
// and the receipt stays as it was.
TEST_F(ReceiptPaidInCashTest, APaymentInAClosedSheetRefusesTheChange) {
  struct Case {
    const char* name;
    std::vector<const char*> before;  // the states validated to before the closing
    const char* state;
    const char* message;
    const char* stare;  // the receipt's after
    double pla;
  };
  const Case cases[] = {
      {"validation", {"V  ", "   "}, "V  ", "Plata: fila MIC/250002 este inchisa ! Validare nereusita", "   ", 0},
      {"cancellation", {"V  "}, "   ", "Plata: fila MIC/250002 este inchisa ! Anulare nereusita", "V  ", 329.62},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(fresh());
    for (const char* st : c.before) {
      start_cash();
      (void)validate("250001", st);
      stop();
    }
    close_sheet("250002");
    const std::vector<std::string> before = dump(dir_, schema::tran());
    start_cash();
    const std::vector<std::string> lines = validate("250001", c.state);
    stop();
    EXPECT_TRUE(shown(lines, c.message)) << testing::PrintToString(lines);
    EXPECT_EQ(dump(dir_, schema::tran()), before);
    EXPECT_EQ(state(), c.stare);
    EXPECT_NEAR(paid(), c.pla, 1e-9);
  }
}

}  // namespace
}  // namespace vd::incexttest
