// The generated cash documents' tests: the invoices' fixture with the
// cash journal MIC (its first sheet closed) and invoice types whose
// validation scripts collect in cash.
#pragma once

#include "framework/data/journal_gate.h"
#include "framework/data/update.h"
#include "payments/functions.h"
#include "payments/inc/inc_schema.h"
#include "payments/incx/inc_ext.h"
#include "tests/issues/fac/fac_valid_fixture.h"

namespace vd::incexttest {

using namespace facvalidtest;

// A result as text: "T", "F" or "NIL".
inline std::string outcome(const Value& v) {
  if (v.is_nil()) return "NIL";
  return v.is_logical() ? (v.logical() ? "T" : "F") : "?";
}

inline Value invoice(const std::string& dir, const char* name) {
  return field(dir, schema::fac(), {{"TIP", "CASH"}, {"NRFAC", "000008"}}, name);
}

inline bool journal_left(const std::string& dir) { return std::filesystem::exists(dir + "JURNAL/JURMARFA.JUR"); }

// After the collection the scripts veto the validation.
inline const char* const kVetoEnd = "    # XF_STAREFAC := '   '\r\n";

// After the collection the scripts keep what their variables received.
inline const char* const kShowsEnd = "    # PAID_AS := S + '|' + TRIM(N) + '|' + STR(SUMA, 8, 2)\r\n";

inline Record cash_record(const char* sheet, const char* kind, const char* type, const char* number, const char* nrfac,
                   const char* state, double sum, xb::Date date) {
  return {{"NRJUR", Value("MIC  ")},     {"NRFILA", Value(sheet)},         {"DATA", Value(date)},
          {"TIPIP", Value(kind)},        {"TIPDOC", Value(type)},          {"MODEL", Value("A")},
          {"NRDOC", Value(number)},      {"DATADOC", Value(date)},         {"NRFAC", Value(nrfac)},
          {"TIPFACT", Value(" ")},       {"STARE", Value(state)},          {"SUMA", Value::num(sum, 2)},
          {"SUMAFAC", Value::num(sum, 2)}, {"NB_UPD", Value::num(0)}};
}

// Journal MIC: its opening balance and sheet 260001, closed, holding the
// collection generated for invoice 000002 (open again); nothing after it, so a new
// document goes to sheet 260002.  Types of MIC: CHIT a collection, TVAI
// one with VAT on collection.
class IncExtTest : public FacValidTest {
 protected:
  void SetUp() override {
    FacValidTest::SetUp();
    ASSERT_TRUE(schema::create_table(schema::inc(), cash_dir()).ok());
    ASSERT_TRUE(vdinit::add_records(cash_dir(), schema::inc(),
                                    {cash_record("260000", "S", "SOLD ", "", "", "   ", 0, day(2026, 1, 1)),
                                     cash_record("260001", "I", "CHIT ", "C 1", "000002", "VF ", 30, day(2026, 3, 2)),
                                     cash_record("260001", "S", "SOLD ", "", "", "   ", 30, day(2026, 3, 2))})
                    .ok());
    ASSERT_TRUE(vdinit::add_records(dir_, schema::tdoc(),
                                    {type_record("MIC", "CHIT ", type_descr("I", "")),
                                     type_record("MIC", "TVAI ", type_descr("IT", "")),
                                     type_record("MVF", "CASHV", type_descr("lT", std::string(kCollects) + kVetoEnd)),
                                     type_record("MVF", "CASHS", type_descr("lT", std::string(kCollects) + kShowsEnd))})
                    .ok());
    ASSERT_TRUE(vdinit::add_records(dir_, schema::fac(),
                                    {doc_record({"MVF", "CASHV", "000020", "   ", "1Aa", "F"}),
                                     doc_record({"MVF", "CASHS", "000021", "   ", "1Aa", "F"}),
                                     doc_record({"MVF", "CASH ", "000002", "   ", "1Aa", "F"})})
                    .ok());
    ASSERT_TRUE(vdinit::add_records(dir_, schema::facr(),
                                    {line_record({"CASHV", "000020", "A09", "260001", 1, 10, 9, 6}),
                                     line_record({"CASHS", "000021", "A09", "260001", 1, 10, 9, 6}),
                                     line_record({"CASH ", "000002", "A09", "260001", 1, 10, 9, 6})})
                    .ok());
    // The cash documents are written inside the validation's update only.
    gate::set_policy(gate::Policy::kRefuse);
  }
  void TearDown() override {
    gate::reset_policy();
    FacValidTest::TearDown();
  }

  std::string cash_dir() const { return dir_ + "USER/"; }

  // A primitive run as the validation that calls it runs it: inside its
  // journaled update, which it joins.
  template <class F>
  auto validating(F call) {
    Update update("VALIDARE");
    EXPECT_TRUE(update.ok());
    return call();
  }

  // The program with the cash module and its table as the module keeps it;
  // batch: nobody answers the confirmation form.
  void start_cash(bool batch = true) {
    start(batch);
    H_CLOSEALIAS("inc");
    H_NEWALIAS("inc", "USER", "INC", std::string("Incasari/Plati"),
               std::vector<std::string>{"INC", "INCD", "INCF", "INCP", "INCA", "INCJ"}, std::string("NRJUR+NRFILA"));
    register_payments_functions(rt().registry());
    ASSERT_TRUE(H_USEALIAS(AliasList{"inc"}, Value(), "S"));
  }

  Value cash(const std::map<std::string, std::string>& key, const char* name) {
    return field(cash_dir(), schema::inc(), key, name);
  }
  std::vector<std::string> cash_rows() { return dump(cash_dir(), schema::inc(), {"UPD_ID"}); }
  // The records not deleted (a roll-back deletes the records it appended).
  std::vector<std::string> live_rows() {
    std::vector<std::string> out;
    for (const std::string& r : cash_rows())
      if (r[0] != '*') out.push_back(r);
    return out;
  }
};

inline IncExt collection(const char* nrfac, const char* sheet, const char* number, double sum, const char* type = "CHIT ") {
  IncExt d;
  d.journal = "MIC";
  d.sheet = sheet;
  d.date = Value(xb::Date{});
  d.type = type;
  d.number = number;
  d.doc_date = Value(day(2026, 3, 10));
  d.nrfac = nrfac;
  d.tipfact = " ";
  d.expl = "FV 1-10/03/2026";
  d.part_type = "F";
  d.partner = "1001";
  d.part_text = "ALFA";
  d.account = "4111";
  d.sum = sum;
  return d;
}

}  // namespace vd::incexttest
