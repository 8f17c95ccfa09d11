// The payment a validation generates through XR_PLATAFURN: its amount
// kept in the receipt's amount paid, its refusal rolling the validation
// back with the payment routine's reason.
#include "payments/inc/inc_schema.h"
#include "tests/receipts/tran/tran_valid_fixture.h"

namespace vd::tranvalidtest {
namespace {

// The payment routine's stand-in: PAY_ANSWER is {result, reason}; the
// amount asked comes back as stored.
Value fake_addext(xb::Args& a) {
  const Value* v = rt().var("PAY_ANSWER");
  const Value ans = v ? v->deref() : Value();
  if (!ans.is_array()) return Value();
  if (!rt().var("PAY_CALLS")) rt().make_public("PAY_CALLS");
  rt().assign("PAY_CALLS", Value(a.str(7) + "/" + a.str(8) + "/" + a.str(9)));
  a.set_ref(15, ans.arr()[1]);
  return ans.arr()[0];
}

struct PayCase {
  const char* name;
  bool accepted;
  const char* reason;
  const char* stare;  // after
  double pla;         // after
  const char* message;
};

TEST_F(TranValidTest, TheGeneratedPaymentIsKeptOrRefusesTheValidation) {
  const std::string pays = std::string(kDomestic) +
                           "    # S := '', D := CTOD(''), N := 'CH 1', DD := CTOD('')\r\n"
                           "    # SUMA := XR_TOT\r\n"
                           "    # XR_PLATAFURN('MIC', @S, @D, 'CHIT ', @N, @DD, @SUMA)\r\n";
  ASSERT_TRUE(vdinit::add_records(dir_, schema::tdoc(), {type_record("PAY  ", type_descr("C", pays))}).ok());
  change_records_of("250001", {{"TIPDCM", Value("PAY  ")}});
  // The cash table, emptied, so that the payment routine is asked.
  const schema::TableLayout& inc = schema::inc();
  ASSERT_TRUE(schema::create_table(inc, dir_).ok());
  catalogue(inc);
  const std::vector<std::string> before = dump(dir_, schema::tran());
  const PayCase cases[] = {
      {"the payment is refused: nothing changes", false, "fila MIC/1 este inchisa", "   ", 0,
       "Plata: fila MIC/1 este inchisa ! Validare nereusita"},
      {"the payment is created", true, "", "V  ", 329.62, ""},
  };
  for (const PayCase& c : cases) {
    SCOPED_TRACE(c.name);
    start();
    rt().registry().add("INC_ADDEXT", fake_addext);
    if (!rt().var("PAY_ANSWER")) rt().make_public("PAY_ANSWER");
    rt().assign("PAY_ANSWER", Value::array({Value(c.accepted), Value(c.reason)}));
    const std::vector<std::string> lines = validate("250001", "V  ");
    EXPECT_EQ(rt().eval("PAY_CALLS").str(), "250001/F/1FB 100-10/03/2025");
    stop();
    if (*c.message) {
      EXPECT_TRUE(shown(lines, c.message)) << testing::PrintToString(lines);
      EXPECT_EQ(dump(dir_, schema::tran()), before);
    }
    EXPECT_EQ(field(dir_, schema::tran(), {{"NRTRAN", "250001"}}, "STARE").str(), c.stare);
    EXPECT_NEAR(field(dir_, schema::tran(), {{"NRTRAN", "250001"}}, "PLA").n(), c.pla, 1e-9);
  }
}

}  // namespace
}  // namespace vd::tranvalidtest
