// The accounting product's tables as the goods programs read them: the
// chart of accounts and its link check, the stock account functions, and
// the balance functions formulas call by name.
//
// The chart `cont` holds an account's main record (empty unit) and, in a
// chart that carries quantities, up to two unit records of the same
// account.  Optional columns are learned by the link check (VPLAXVER):
// UM (quantities) and DEST (destination accounts).
#pragma once

#include <string>
#include <vector>

#include "framework/data/schema.h"
#include "platform/xbase/runtime.h"

namespace vd {

namespace schema {
const TableLayout& cont();  // chart of accounts, orders CONT+UM, UM+CONT
const TableLayout& cbal();  // balances per account and unit, order CONT+UM
const TableLayout& ainr();  // accounting entries, orders LUNA, CONTDB, CONTCR
const TableLayout& acm();   // general-ledger archive, orders CONTDB+CONTCR, CONTCR+CONTDB
const TableLayout& cnts();  // stock account functions, orders GEST+GRUPA, GRUPA
// The accounting product's state record (its current month in DATA).
const TableLayout& xstat();
// The accounting product's own tables (not cnts), in catalogue order.
const std::vector<const TableLayout*>& accounting_tables();
}  // namespace schema

inline constexpr size_t kAccountWidth = 11;
inline constexpr size_t kUnitWidth = 3;

// --- Chart of accounts -------------------------------------------------------
// The link check: ends the program (level 1) when `cont` (or with option
// "O" `cbal`) is not catalogued; opens the chart to learn its columns.
bool VPLAXVER(const std::string& options = "");
bool X_INREGUM();
bool X_HASDEST();  // the chart has destination accounts
std::string X_CONTINIT();
std::string X_UMINIT();
bool X_CONTEMPTY(const std::string& account);
std::string X_CONTPICTURE();
// Seek of account (+ unit) in order 1 of the open chart.
bool VF_CONT(const std::string& key, std::string* title = nullptr, int* nb_upd = nullptr);
// The first or second unit of an account ("" account: the current one's).
std::string CONT_UM1(const std::string& account = "");
std::string CONT_UM2(const std::string& account = "");
// Whether the last link check was made with the option; ok: it succeeded.
bool link_checked_with(char option, bool* ok = nullptr);
// Forgets the link check (tests).
void reset_account_state();

// --- Stock account functions -------------------------------------------------
struct StockAccounts {
  std::string type = "??";
  std::string accounts[8];  // CONT CONTD CONTV CONTC GESI GESID GESE GESED
  StockAccounts();
};
// The most specific row of the warehouse whose group is a prefix of group.
bool CNTS_GETCONT(const std::string& warehouse, const std::string& group, StockAccounts& out);
bool VF_CNTS(const std::string& key, int* nb_upd = nullptr);

// --- Balances ------------------------------------------------------------------
// "<" opens the accounting tables for reading; ">" closes them.
bool CONTOP(const std::string& what, const xb::Value& open_only = {}, const xb::Value& entries = {},
            const xb::Value& period_arg = {});
bool CO_SETPERIOD(const xb::Value& first, const xb::Value& last);
bool CO_LSETPERIOD(const xb::Value& first, const xb::Value& last);
// A balance function by name (SID ... SFP); 0 when the account is unusable.
double balance_value(const std::string& function, const std::string& account, const std::string& unit = "");
double RUL(const xb::Value& debit, const xb::Value& credit);
double RPR(const xb::Value& debit, const xb::Value& credit);
double RFN(const xb::Value& debit, const xb::Value& credit);
bool CNT_ERRMST(bool immediate);
std::string CNT_ERRM();
bool CBAL_0();
void reset_balance_state();

void register_account_functions(xb::Registry& r);
void register_balance_functions(xb::Registry& r);

}  // namespace vd
