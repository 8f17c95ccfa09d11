// The cash documents' tests: the demo database (working month March 2026,
// the cash desk MIC with its closed sheet 260001 and open sheet 260002)
// with a euro bank account MIBEU whose open sheet 260001 holds 1000.00 EUR
// against 4850.00 lei and a revaluation document, an invoice and a goods
// receipt with amounts still due; the program started on it with a
// 25 x 80 virtual console.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "documents/functions.h"
#include "documents/journals/tjur.h"
#include "documents/tdoc/tdoc.h"
#include "framework/data/journal_gate.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "framework/data/submemo.h"
#include "framework/session/hend.h"
#include "goods/catalog/functions.h"
#include "goods/stock/functions.h"
#include "goods/taxes/functions.h"
#include "issues/fac/fac_schema.h"
#include "issues/functions.h"
#include "payments/functions.h"
#include "payments/inc/inc.h"
#include "payments/inc/inc_schema.h"
#include "receipts/functions.h"
#include "receipts/tran/tran_schema.h"
#include "reference/rates/csch.h"
#include "tests/reference/console_db_fixture.h"
#include "tests/support/key_steps.h"
#include "tools/vdinit/demo_db.h"

namespace vd::inctest {

using reftest::areas;
using reftest::rt;
using xb::Value;

inline xb::Date day(int y, int m, int d) { return xb::Date::from_ymd(y, m, d); }

// One row of the cash table as the fixture lays it out: value goes to the currency amount SUMAVAL
// and lei to SUMA; state defaults to empty, so STARE stays blank unless a row sets it.
struct Cash {
  const char* journal;
  const char* sheet;
  xb::Date date;
  const char* kind;
  const char* type;
  const char* number;
  double value, lei;
  const char* currency;
  const char* state = "";
};

// Maps a Cash onto the INC fields: the document date DATADOC repeats the record date, the journal
// passes through tjur_key to match the stored NRJUR form, both amounts keep 2 decimals and the
// update counter starts at 0.
inline vdinit::Record cash_record(const Cash& c) {
  return {{"NRJUR", Value(tjur_key(c.journal))}, {"NRFILA", Value(c.sheet)},   {"DATA", Value(c.date)},
          {"TIPIP", Value(c.kind)},              {"TIPDOC", Value(c.type)},    {"NRDOC", Value(c.number)},
          {"DATADOC", Value(c.date)},            {"SUMAVAL", Value::num(c.value, 2)},
          {"SUMA", Value::num(c.lei, 2)},        {"MONEDA", Value(c.currency)}, {"STARE", Value(c.state)},
          {"NB_UPD", Value::num(0)}};
}

// Builds a model "A" document type for a journal, named after its own code, whose MACHETA submemo
// holds the given flags; when tdoc_descriptor gives no value, DESCR is stored empty.
inline vdinit::Record type_record(const char* journal, const char* code, const char* flags) {
  std::string memo;
  (void)H_PUTSUBMEMO(memo, "MACHETA", flags);
  return {{"NRJUR", Value(tjur_key(journal))}, {"COD", Value(code)}, {"MODEL", Value("A")},
          {"DENUM", Value(code)}, {"DESCH", Value(true)}, {"OK", Value(std::string(10, ' '))},
          {"DESCR", Value(tdoc_descriptor(memo, 'A', PageFormat{}).value_or(""))}, {"NB_UPD", Value::num(0)}};
}

// A euro rate row with the operation rate in CURS and the revaluation rate in CURSREV, both kept
// to 6 decimals.
inline vdinit::Record rate_record(xb::Date when, double operation, double revaluation) {
  return {{"MONEDA", Value("EUR")}, {"DATAC", Value(when)}, {"CURS", Value::num(operation, 6)},
          {"CURSREV", Value::num(revaluation, 6)}, {"ORD", Value("002")}};
}

// The euro account: 800.00 EUR / 3880.00 lei opening, then +300.00 EUR /
// 1470.00 lei and -100.00 EUR / 500.00 lei: 1000.00 EUR against 4850.00.
inline dbf::Status build(const std::string& dir, double revaluation_rate, xb::Date revaluation_day) {
  (void)dbf::WorkAreas::of(rt());
  vdinit::Options o;
  o.force = true;
  o.working_month = day(2026, 3, 1);
  // Each later step runs only while the status is still ok, so the first failing step's status is
  // the one returned and nothing after it is added.
  dbf::Status s = vdinit::build(dir, o);
  if (s.ok())
    s = vdinit::add_records(dir, schema::tjur(), {{{"NRJUR", Value(tjur_key("MIBEU"))}, {"DENUM", Value("Banca in euro")},
                                                   {"MONEDA", Value("EUR")}, {"APLIC", Value("MC")},
                                                   {"REZ", Value("N")}, {"NB_UPD", Value::num(0)}}});
  // REEV (flag "R") and OPE (flag "I") belong to the euro journal; SPL (flag "+") belongs to the
  // cash desk.
  if (s.ok())
    s = vdinit::add_records(dir, schema::tdoc(), {type_record("MIBEU", "REEV ", "R"), type_record("MIBEU", "OPE  ", "I"),
                                                  type_record("MIC", "SPL  ", "+")});
  // The February rate prices the opening balance: 800 EUR x 4.85 = 3880 lei. The March 20 rate has
  // operation rate 4.95 and the caller's revaluation rate, which is 4.9 from SetUp.
  if (s.ok())
    s = vdinit::add_records(dir, schema::csch(), {rate_record(day(2026, 2, 27), 4.85, 4.85),
                                                  rate_record(day(2026, 3, 20), 4.95, revaluation_rate)});
  // The sheet 260000 row with kind "S" is the balance. The 300 EUR were booked at 4.90 (1470 lei)
  // and the 100 EUR at 5.00 (500 lei), and the revaluation row carries no amounts.
  if (s.ok())
    s = vdinit::add_records(dir, schema::inc(), {
        cash_record({"MIBEU", "260000", day(2026, 2, 28), "S", "SOLD ", "--------------------", 800, 3880, "EUR"}),
        cash_record({"MIBEU", "260001", day(2026, 3, 2), "I", "OPE  ", "E1", 300, 1470, "EUR"}),
        cash_record({"MIBEU", "260001", day(2026, 3, 4), "P", "OP   ", "E2", 100, 500, "EUR"}),
        cash_record({"MIBEU", "260001", revaluation_day, "I", "REEV ", "R1", 0, 0, "EUR"}),
    });
  // An invoice of journal MVF with collected, revalued and paid parts and VAT figures set.
  if (s.ok())
    s = vdinit::add_records(dir, schema::fac(), {{{"NRJUR", Value("MVF  ")}, {"TIP", Value("FACT ")},
                                                  {"NRFAC", Value("900001")}, {"VALINC", Value::num(1190, 2)},
                                                  {"VALREV", Value::num(10, 2)}, {"VALPLA", Value::num(200, 2)},
                                                  {"OPTVA", Value("z")}, {"VALICM", Value::num(190, 2)},
                                                  {"TVAI", Value::num(50, 2)}, {"NB_UPD", Value::num(0)}}});
  // A euro goods receipt with lei and currency values and paid amounts, plus VAT and customs
  // parts.
  if (s.ok())
    s = vdinit::add_records(dir, schema::tran(), {{{"NRTRAN", Value("900002")}, {"VAL", Value::num(500, 2)},
                                                   {"PLA", Value::num(100, 2)}, {"VALDOL", Value::num(100, 2)},
                                                   {"PLADOL", Value::num(20, 2)}, {"MONEDA", Value("EUR")},
                                                   {"OPTVA", Value("z")}, {"TVA", Value::num(95, 2)},
                                                   {"TVAP", Value::num(15, 2)}, {"VALVAMA", Value::num(80, 2)},
                                                   {"PLAVAMA", Value::num(30, 2)}, {"NB_UPD", Value::num(0)}}});
  return s;
}

// Each test starts on a freshly built database; reopen lets a test rebuild it with another
// revaluation rate or day.
class IncTest : public reftest::ConsoleDbTest {
 protected:
  void SetUp() override { open(4.9, day(2026, 3, 20)); }
  // The private scope is released before the program closes, the reverse of the order open sets
  // them up in.
  void TearDown() override {
    scope_.reset();
    close_program();
  }

  // Builds the database in a new temporary directory, registers the function libraries, sets the
  // public date, journal and currency, and opens the tables by alias. The private scope is opened
  // last, so privates a test makes live in it.
  void open(double revaluation_rate, xb::Date revaluation_day) {
    // When the program fails to open, the assertion returns from open before anything below runs.
    ASSERT_NO_FATAL_FAILURE(open_program("/tmp/vdinc-XXXXXX", [=](const std::string& d) {
      return build(d, revaluation_rate, revaluation_day);
    }));
    xb::Registry& r = rt().registry();
    register_documents_functions(r);
    register_taxes_functions(r);
    register_stocklib_functions(r);
    register_catalog_functions(r);
    register_receipts_functions(r);
    register_issues_functions(r);
    register_payments_functions(r);
    // The current date falls in the working month March 2026. X_MONEDA blank means a lei journal.
    nl::set_public("DATACURENTA", Value(day(2026, 3, 15)));
    nl::set_public("DATAARHIVA", Value(xb::Date{}));
    nl::set_public("X_JUR", Value("MIC  "));
    nl::set_public("X_MONEDA", Value("   "));
    // Each alias that fails to open names itself in the failure message.
    for (const char* a : {"inc", "tdoc", "tjur", "csch", "dict", "fac", "tran", "firm"})
      ASSERT_TRUE(H_USEALIAS(a, Value(), "S")) << a;
    scope_.emplace(rt());
  }

  // Drops the whole database and builds it again with the new revaluation values, in the same
  // teardown order.
  void reopen(double revaluation_rate, xb::Date revaluation_day) {
    scope_.reset();
    close_program();
    open(revaluation_rate, revaluation_day);
  }

  static dbf::Table* table(const char* alias) { return areas().table(areas().area_of(alias)); }
  static dbf::Table* inc() { return table("inc"); }

  // X_JUR takes the tjur_key form, so it compares equal to the stored NRJUR. The currency is given
  // padded to 3 characters, such as "   " or "EUR".
  static void journal(const char* j, const char* currency) {
    rt().assign("X_JUR", Value(tjur_key(j)));
    rt().assign("X_MONEDA", Value(currency));
  }

  // Stands on the live record of journal, sheet and number (inc selected).
  static bool stand_on(const char* j, const char* sheet, const char* number) {
    // Scans in order 1 from the top and skips deleted records. Journal and sheet must match
    // exactly, while NRDOC is trimmed before it is compared. On false the table is left at eof.
    dbf::Table* t = inc();
    (void)areas().select(areas().area_of("inc"));
    (void)t->set_order(1);
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1))
      if (!t->deleted() && text(t, "NRJUR") == tjur_key(j) && text(t, "NRFILA") == sheet &&
          xb::text::trim(text(t, "NRDOC")) == number)
        return true;
    return false;
  }

  // Gives "" when the field cannot be read or is not a string, so a missing field never matches a
  // non-empty key.
  static std::string text(dbf::Table* t, const char* field) {
    Value v;
    return t->get(field, &v).ok() && v.is_string() ? v.str() : "";
  }
  // Gives -1 when the field cannot be read or is not numeric, which keeps a failure apart from a
  // stored 0.
  static double number(dbf::Table* t, const char* field) {
    Value v;
    return t->get(field, &v).ok() && v.is_number() ? v.n() : -1;
  }
  static std::string var_text(const char* name) { return nl::var_text(name); }
  static double var_number(const char* name) { return nl::var_number(name); }
  // Follows a reference to its target; an unset name or a non-date value gives an empty date.
  static xb::Date var_date(const char* name) {
    const Value* v = rt().var(name);
    return v && v->deref().is_date() ? v->deref().date() : xb::Date{};
  }

  // Stands on the balance record of a sheet; false when it has none.
  static bool stand_on_balance(const char* j, const char* sheet) {
    // Unlike stand_on, it leaves the selected work area as it is; a sheet's balance is its record
    // with TIPIP "S".
    dbf::Table* t = inc();
    (void)t->set_order(1);
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1))
      if (!t->deleted() && text(t, "NRJUR") == tjur_key(j) && text(t, "NRFILA") == sheet && text(t, "TIPIP") == "S")
        return true;
    return false;
  }

  // Runs a call; each wait gets the next step (Esc once they run out).
  Value run(const std::string& call, std::vector<std::string> steps = {}) {
    // Cleared so that saw only looks at screens captured during this call; the idle hook appends
    // the screen at each wait.
    seen_.clear();
    idles_ = 0;
    vdtest::give_steps(*vb_, std::move(steps), [this] { seen_ += screen(); }, nullptr);
    const Value r = rt().eval(call);
    // The steps are ended and the idle hook removed after the call, so later evaluations collect
    // nothing.
    vdtest::end_steps(*vb_);
    vb_->set_idle_hook(nullptr);
    return r;
  }

  // Searches the concatenated captures, so a text that runs across the join of two captured
  // screens also counts as seen.
  bool saw(const std::string& what) const { return seen_.find(what) != std::string::npos; }

  // Optional so it can be created after the program opens and reset before it closes.
  std::optional<xb::Runtime::PrivateScope> scope_;
};

}  // namespace vd::inctest

namespace vd::inctest {

// Appends a record to the open inc and commits it.
inline void add_cash(const Cash& c) {
  // The guard lasts for the whole function, so the append, the puts and the commit all run under
  // it.
  vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
  dbf::Table* t = areas().table(areas().area_of("inc"));
  ASSERT_TRUE(t->append_blank().ok());
  // Each failing put names its field and ends the function before the commit.
  for (const auto& [name, v] : cash_record(c)) ASSERT_TRUE(t->put(name, v).ok()) << name;
  ASSERT_TRUE(t->commit().ok());
}

}  // namespace vd::inctest
