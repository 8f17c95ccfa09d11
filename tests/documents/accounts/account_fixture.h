// A scratch data directory with the accounting product's tables (chart,
// balances, entries, ledger), the stock account functions and the state
// record, catalogued in the program's runtime with the document functions
// registered and messages collected (batch mode).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "documents/accounts/account.h"
#include "documents/functions.h"
#include "documents/journals/month.h"
#include "framework/commands/htools_dates.h"
#include "framework/data/journal_gate.h"
#include "framework/data/submemo.h"
#include "framework/session/xparam.h"
#include "tests/framework/data/datadir_fixture.h"
#include "ui/window/messages.h"

namespace vd::test {

using Row = std::vector<std::pair<const char*, xb::Value>>;

// Wraps a number as a script value, so rows and variables can be written as plain doubles.
inline xb::Value num(double v) { return xb::Value::num(v); }
inline xb::Date ymd(int y, int m, int d) { return xb::Date::from_ymd(y, m, d); }
// Strips trailing spaces only, as padded fields come back; e.g. "371        " gives "371", and an
// empty or all-space string gives "".
inline std::string acct_trim(const std::string& s) {
  size_t e = s.find_last_not_of(' ');
  return e == std::string::npos ? "" : s.substr(0, e + 1);
}

class AccountsTest : public DataDirTest {
 protected:
  void SetUp() override {
    DataDirTest::SetUp();
    register_documents_functions(program().registry());
    // The private scope is made before ApelBat is declared private, so the variable lives in it;
    // TearDown drops it before the base teardown.
    scope_ = std::make_unique<xb::Runtime::PrivateScope>(program());
    program().make_private("ApelBat", xb::Value(false));
    H_SETBAT(true);
    // Account and balance state are reset both here and in TearDown, so no test sees what an
    // earlier one left behind.
    reset_account_state();
    reset_balance_state();
    for (const schema::TableLayout* t : {&schema::stat(), &schema::cont(), &schema::cbal(), &schema::ainr(),
                                         &schema::acm(), &schema::cnts()})
      add_table(*t);
    // The state record gets its single row here, so set_parameters has a record to move to with
    // go_top.
    add_rows("stat", {{{"DATA", xb::Value(ymd(2024, 3, 1))}}});
  }
  void TearDown() override {
    H_SETBAT(false);
    reset_account_state();
    reset_balance_state();
    scope_.reset();
    DataDirTest::TearDown();
  }

  // The parameter text of the state record.
  void set_parameters(const std::string& text) {
    // The guard keeps this write out of the journal until the function returns.
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    dbf::Table* t = open("stat");
    ASSERT_NE(t, nullptr);
    (void)t->go_top();
    ASSERT_TRUE(t->lock_record().ok());
    std::string memo;
    // The submemo is built into an empty memo under kParamSubmemo, so any earlier DESCR text is
    // replaced rather than merged.
    ASSERT_TRUE(H_PUTSUBMEMO(memo, kParamSubmemo, text));
    ASSERT_TRUE(t->put("DESCR", xb::Value(memo)).ok());
    ASSERT_TRUE(t->commit().ok());
    // Closing stat makes later opens read the saved parameters afresh.
    H_CLOSEALIAS("stat");
  }

  void set_var(const char* name, xb::Value v) { program().assign(name, std::move(v)); }

  std::string last_message() {
    const auto& lines = batch_lines();
    // Gives "" when no batch message was collected.
    return lines.empty() ? "" : lines.back();
  }

  std::unique_ptr<xb::Runtime::PrivateScope> scope_;
};

// UM defaults to "", so a row without a unit is the account's main record; TITLU is "Cont " plus
// the code, e.g. "Cont 371".
inline Row account(const char* code, const char* function, bool open = true, const char* unit = "") {
  return {{"CONT", xb::Value(code)}, {"UM", xb::Value(unit)}, {"FUNCTIA", xb::Value(function)},
          {"DESCH", xb::Value(open)}, {"TITLU", xb::Value(std::string("Cont ") + code)}};
}

inline Row entry(const char* db, const char* cr, const char* month, double val) {
  return {{"CONTDB", xb::Value(db)}, {"CONTCR", xb::Value(cr)}, {"LUNA", xb::Value(month)}, {"VAL", num(val)}};
}

}  // namespace vd::test
