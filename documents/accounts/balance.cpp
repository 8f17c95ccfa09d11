// Balances and turnovers of the accounting product for formulas: the
// CONTOP bracket, the period, the balance functions and their error state.
#include <cmath>
#include <optional>

#include "documents/accounts/account.h"
#include "documents/accounts/account_internal.h"
#include "framework/data/catalog.h"
#include "framework/data/disk_status.h"
#include "framework/session/hend.h"
#include "framework/commands/htools_dates.h"
#include "framework/data/netlib.h"
#include "framework/session/xparam.h"
#include "platform/dbf/workareas.h"
#include "ui/window/messages.h"

namespace vd {

namespace {

// Only the month of each end feeds the turnovers; the days matter only for one_day.
struct Period {
  xb::Date first, last;
  // An empty date counts as unset, and both ends must be set.
  bool set() const { return !first.empty() && !last.empty(); }
  // For a one-day period, compute counts the turnover only up to the month before it, and RDB, RCR
  // and RUL give 0.
  bool one_day() const { return set() && first == last; }
  int month(xb::Date d) const {
    int y, m, dd;
    d.to_ymd(y, m, dd);
    return m;
  }
  int m1() const { return month(first); }
  int m2() const { return month(last); }
};

// Shared by every balance function until reset_balance_state replaces it with defaults.
struct BalanceState {
  Period period;
  char source = 'c';  // 'i' entries (ainr), 'c' ledger (acm)
  // Set through CNT_ERRMST; when true, errors are shown at once instead of being collected.
  bool immediate = false;
  // 0 means no pending error.
  int last_code = 0;
  std::string last_account;
  bool open = false;     // "<" opened the tables
  bool refused = false;  // "<" was refused in a read-only database
  // Receives the aliases from H_USEALIAS in CONTOP "<", and is handed back to H_CLOSEALIAS by
  // CONTOP ">" or by a failed open.
  xb::Value save_list;
};

BalanceState& st() {
  static BalanceState s;
  return s;
}

xb::Runtime& rt() { return xb::Runtime::current(); }

// Nudges the value by 1e-9 away from zero before rounding to cents. Example: 2.675 becomes
// 267.49999999999997 when multiplied by 100; the nudge lifts it past 267.5, so the result is 2.68.
double round2(double v) { return std::round(v * 100 + (v >= 0 ? 1e-9 : -1e-9)) / 100; }

// Codes 3 to 5 come from use_account, and 17 to 19 from RUL, RPR and RFN.
std::string error_text(int code, const std::string& account) {
  switch (code) {
    case 3: return account + " -cont inexistent";
    case 4: return account + " -cont fara functie";
    case 5: return account + " -cont inchis";
    case 17: return "RUL() -parametru eronat";
    case 18: return "RPR() -parametru eronat";
    case 19: return "RFN() -parametru eronat";
    default: return "Eroare indeterminabila";
  }
}

// XB_ERROR always receives the code. In immediate mode the error is shown. Otherwise, if the
// script variable ERR is an array, the text is appended to it. If not, the error becomes the
// single pending one for CNT_ERRM and replaces any earlier error.
void record_error(int code, const std::string& account) {
  rt().assign("XB_ERROR", xb::Value::num(code));
  if (st().immediate) {
    // Codes without a label fall back to the error_text wording.
    const char* label = code == 3 ? "Cont inexistent: " : code == 5 ? "Cont inchis: " : code == 4 ? "Cont fara functie: " : "";
    H_MESERR(*label ? label + account : error_text(code, account));
    return;
  }
  if (xb::Value* err = rt().var("ERR"); err && err->is_array()) {
    err->array_ptr()->push_back(xb::Value(error_text(code, account)));
    return;
  }
  st().last_code = code;
  st().last_account = account;
}

// Example: ("RDB", 7) gives "RDB07".
std::string field2(const char* prefix, int m) { return prefix + std::string(m < 10 ? "0" : "") + std::to_string(m); }

// Months are clamped to 1..12. A range with a > b, such as b = 0 when the period starts in
// January, sums nothing and gives 0, and so does a null row.
double turnover(dbf::Table* row, const char* side, int a, int b) {
  double sum = 0;
  if (!row) return 0;
  for (int m = std::max(a, 1); m <= std::min(b, 12); ++m) sum += acct::number(row, field2(side, m));
  return round2(sum);
}

// Zero means the opening amounts and all twelve months of both turnovers are zero.
bool row_is_zero(dbf::Table* row) {
  if (acct::number(row, "S0DB") != 0 || acct::number(row, "S0CR") != 0) return false;
  return turnover(row, "RDB", 1, 12) == 0 && turnover(row, "RCR", 1, 12) == 0;
}

// 'A' keeps the debit side and 'P' the credit side, with the net allowed to be negative. 'B' keeps
// whichever side is positive. Example: with d = 500 and c = 300, 'B' gives 200 on the debit side
// and 0 on the credit side; with d = 100 and c = 300, 'A' gives -200 on the debit side.
double side_balance(bool debit, double d, double c, char function) {
  double net = debit ? d - c : c - d;
  switch (function) {
    case 'A': return debit ? round2(net) : 0;
    case 'P': return debit ? 0 : round2(net);
    case 'B': return net > 0 ? round2(net) : 0;
    default: return debit ? d : c;
  }
}

// The balance row of a usable account (nullptr: a usable account without
// one); nullopt when the account is not usable (the error recorded).
struct Usable {
  dbf::Table* row = nullptr;
  char function = ' ';
};
// The checks run in this order: the account is in the chart (code 3), it is open (code 5, raised
// only when its balance row holds amounts), and it has a function A, P or B (code 4).
std::optional<Usable> use_account(const std::string& account, const std::string& unit) {
  dbf::Table* chart = acct::table("cont");
  dbf::Table* bal = acct::table("cbal");
  const std::string name = acct::trim(account);
  if (!chart || !bal) return std::nullopt;
  // The unit joins the chart key only when the chart has a UM column. The cbal seek below always
  // includes the unit.
  const std::string key = acct::pad(acct::upper(account), kAccountWidth) +
                          (chart->field_index("UM") >= 0 ? acct::pad(acct::upper(unit), kUnitWidth) : "");
  (void)chart->set_order(1);
  (void)chart->seek(xb::Value(key), false);
  if (chart->eof() || !chart->found()) {
    record_error(3, name);
    return std::nullopt;
  }
  (void)bal->set_order(1);
  (void)bal->seek(xb::Value(acct::pad(acct::upper(account), kAccountWidth) + acct::pad(acct::upper(unit), kUnitWidth)), false);
  // An account without a balance row is still usable; compute then reads zeros from the null row.
  dbf::Table* row = bal->found() && !bal->eof() ? bal : nullptr;
  // A closed account whose row is missing or all zero returns nullopt without any error, so its
  // balance is simply 0.
  if (!acct::logical(chart, "DESCH")) {
    if (row && !row_is_zero(row)) record_error(5, name);
    return std::nullopt;
  }
  std::string f = acct::text(chart, "FUNCTIA");
  char function = f.empty() ? ' ' : f[0];
  if (function != 'A' && function != 'P' && function != 'B') {
    record_error(4, name);
    return std::nullopt;
  }
  return Usable{row, function};
}

// These functions use the 'B' rule whatever the account's own function is.
bool is_two_sided(const std::string& fn) { return fn == "SIA" || fn == "SIP" || fn == "SPA" || fn == "SPP" || fn == "SFA" || fn == "SFP"; }

// Example: for "SFD" with a March to May period (m1 = 3, m2 = 5) and an 'A' account, debit is
// true. to_d and to_c sum months 1 to 5, and the result is round2((s0d + to_d) - (s0c + to_c)).
double compute(const std::string& fn, const Usable& u) {
  const Period& p = st().period;
  dbf::Table* r = u.row;
  const double s0d = acct::number(r, "S0DB"), s0c = acct::number(r, "S0CR");
  const char func = is_two_sided(fn) ? 'B' : u.function;
  // Names ending in D or A, and RDB, take the debit side; all others, such as RCR or SIP, take the
  // credit side.
  const bool debit = fn.back() == 'D' || fn.back() == 'A' || fn == "RDB";
  // Turnover before the period covers months 1 to m1 - 1, which is empty when the period starts in
  // January.
  const double before_d = turnover(r, "RDB", 1, p.m1() - 1), before_c = turnover(r, "RCR", 1, p.m1() - 1);
  const double to_d = p.one_day() ? before_d : turnover(r, "RDB", 1, p.m2());
  const double to_c = p.one_day() ? before_c : turnover(r, "RCR", 1, p.m2());
  if (fn == "SID") return s0d;
  if (fn == "SIC") return s0c;
  if (fn == "SIA" || fn == "SIP") return side_balance(debit, s0d, s0c, func);
  if (fn == "RPD") return before_d;
  if (fn == "RPC") return before_c;
  // SPD, SPC, SPA and SPP give the balance at the start of the period.
  if (fn[0] == 'S' && fn[1] == 'P') return side_balance(debit, s0d + before_d, s0c + before_c, func);
  if (fn == "RDB") return p.one_day() ? 0 : turnover(r, "RDB", p.m1(), p.m2());
  if (fn == "RCR") return p.one_day() ? 0 : turnover(r, "RCR", p.m1(), p.m2());
  if (fn == "RFD") return to_d;
  if (fn == "RFC") return to_c;
  // SFD, SFC, SFA and SFP give the balance at the end of the period.
  return side_balance(debit, s0d + to_d, s0c + to_c, func);  // SFD SFC SFA SFP
}

// The turnover between prefixes in months a..b from the turnover source.
double walk_entries(const std::string& debit, const std::string& credit, int a, int b) {
  // 'c' reads acm and any other source reads ainr; CONTOP chooses the source and opens the
  // matching table.
  const bool ledger = st().source == 'c';
  dbf::Table* t = acct::table(ledger ? "acm" : "ainr");
  if (!t) return 0;
  acct::KeepPosition keep(t);
  // Leads by the credit account only when the debit prefix is empty and a credit prefix is given.
  // If both are empty, the scan starts at the top and the empty prefix matches every record.
  const bool by_credit = debit.empty() && !credit.empty();
  const std::string lead = by_credit ? credit : debit;
  const char* lead_field = by_credit ? "CONTCR" : "CONTDB";
  const char* other_field = by_credit ? "CONTDB" : "CONTCR";
  const std::string other = by_credit ? debit : credit;
  // Picks the order whose key begins with the lead column: 1 or 2 on acm, 2 or 3 on ainr.
  const int order = ledger ? (by_credit ? 2 : 1) : (by_credit ? 3 : 2);
  (void)t->set_order(order);
  if (lead.empty()) (void)t->go_top();
  else if (!t->seek(xb::Value(lead), true).ok()) H_END(kEndConfig, "Indecsii fisierului " + catalog_user_name(catalog_entry(ledger ? "acm" : "ainr")) + " distrusi !");
  double sum = 0;
  // The loop stops at the first record whose lead account leaves the prefix, because the index
  // keeps all records with that prefix next to each other.
  for (; !t->eof() && acct::starts_with(acct::text(t, lead_field), lead); vd::nl::disk_ok(t->skip(1))) {
    if (!acct::starts_with(acct::text(t, other_field), other)) continue;
    // Non-numeric LUNA text parses as 0, which is outside every month range.
    int m = std::atoi(acct::text(t, "LUNA").c_str());
    if (m >= a && m <= b) sum += acct::number(t, "VAL");
  }
  return round2(sum);
}

// A logical argument of CONTOP or the parameter's "DA"/"NU".
bool flag_argument(const xb::Value& arg, const xb::Array& pairs, const char* key, const char* wrong) {
  // An explicit argument must be logical, or the session ends. NIL falls back to the parameter,
  // where only "DA" (trimmed, any case) counts as true.
  if (!arg.is_nil()) {
    if (!arg.is_logical()) H_END(kEndSequence, wrong);
    return arg.logical();
  }
  xb::Value v;
  if (!XPARAM_GV(pairs, key, v)) H_END(kEndConfig, std::string(key) + " - parametru nedefinit !");
  return v.is_string() && acct::upper(acct::trim(v.str())) == "DA";
}

// Returns an empty date when the variable is missing or not a date, which leaves the period unset.
xb::Date var_date(const char* name) {
  const xb::Value* v = rt().var(name);
  return v && v->is_date() ? v->date() : xb::Date{};
}

// With no T_PERIOD registered, the hook agrees. For "<" the period argument is passed as well.
// Only a logical false refuses; any other result counts as consent.
bool period_hook(const std::string& what, const xb::Value& arg) {
  if (!rt().registry().find("T_PERIOD")) return true;
  xb::Value args[2] = {xb::Value(what), arg};
  xb::Value r = rt().call("T_PERIOD", std::span<xb::Value>(args, what == "<" ? 2 : 1));
  return !r.is_logical() || r.logical();
}

// The accounting product's current month from its state record.
std::optional<xb::Date> accounting_month() {
  // Prefers the xstat state table over xsta; with neither in the catalog, there is no month.
  const char* alias = catalog_entry("xstat") ? "xstat" : catalog_entry("xsta") ? "xsta" : nullptr;
  if (!alias) return std::nullopt;
  AliasGuard open({alias}, "SR");
  dbf::Table* t = acct::table(alias);
  if (!open.ok() || !t) return std::nullopt;
  (void)t->go_top();
  xb::Value v;
  // The month comes from DATA on the first record.
  if (t->eof() || !t->get("DATA", &v).ok() || !v.is_date()) return std::nullopt;
  return v.date();
}

bool fail(const std::string& message) {
  H_MESERR(message);
  return false;
}

int year_of(xb::Date d) {
  int y, m, dd;
  d.to_ymd(y, m, dd);
  return y;
}

}  // namespace

// "<" opens the tables and sets the period, and ">" closes them. A close after a refused open, or
// with nothing open, only clears refused and returns true.
bool CONTOP(const std::string& what, const xb::Value& open_only, const xb::Value& entries, const xb::Value& period_arg) {
  BalanceState& s = st();
  if (what == ">") {
    if (s.refused || !s.open) {
      s.refused = false;
      return true;
    }
    H_CLOSEALIAS({}, s.save_list);
    s.open = false;
    s.save_list = xb::Value();
    return period_hook(">", {});
  }
  if (what != "<") H_END(kEndSequence, "argument Contop()");
  // In read-only access mode the open is refused, and the refusal is remembered for the matching
  // ">".
  if (H_SETACCESMODE() == "R") {
    s.refused = true;
    return fail("Baza de date in regim de consultare. Operatii contabile nepermise!");
  }
  // Both keys start as "NU" and are passed to XPARAM_SCT with the VPLAX section before they are
  // read.
  xb::Array pairs{xb::Value::array({xb::Value("CONT_DESCH"), xb::Value("NU")}),
                  xb::Value::array({xb::Value("EXT_RUL_INR"), xb::Value("NU")})};
  (void)XPARAM_SCT(kParamSubmemo, "VPLAX", pairs);
  const bool only_open = flag_argument(open_only, pairs, "CONT_DESCH", "parametru cont_desch, functia Contop() !");
  const bool from_entries = flag_argument(entries, pairs, "EXT_RUL_INR", "parametru ext_rul_inr, functia Contop() !");
  s.source = from_entries ? 'i' : 'c';
  // VPLAXVER("O") requires both cont and cbal to be defined and records the check that the unit
  // lookups consult.
  if (!VPLAXVER("O") || !period_hook("<", period_arg)) return false;
  s.save_list = xb::Value::array({});
  // A failed open closes whatever the save list gathered.
  if (!H_USEALIAS(AliasList({"cont", "cbal", from_entries ? "ainr" : "acm"}), s.save_list, "SR")) {
    H_CLOSEALIAS({}, s.save_list);
    return false;
  }
  s.open = true;
  // The period comes from the script variables DATA_INC and DATA_SF; if either is missing, the
  // period stays unset.
  s.period = {var_date("DATA_INC"), var_date("DATA_SF")};
  if (only_open) (void)acct::table("cont")->set_filter("DESCH");
  return true;
}

// The checks run in this order: both values are dates, both are in the same year, and start is not
// after end. Then, if the state table has a month, the year must match it and the end must not
// pass the last day of that month. Example: with the accounting month in May, an end date in June
// is rejected.
bool CO_SETPERIOD(const xb::Value& first, const xb::Value& last) {
  if (!first.is_date() || !last.is_date()) return fail("co_SetPeriod() parametrul nu este de tip data calendaristica !");
  const xb::Date a = first.date(), b = last.date();
  if (year_of(a) != year_of(b)) return fail("Eroare an data inceput != an data sfirsit !");
  if (a > b) return fail("Eroare: Data inceput > Data sfarsit !");
  if (std::optional<xb::Date> month = accounting_month(); month && !month->empty()) {
    if (year_of(*month) != year_of(a)) return fail("Eroare: Anul curent din BD vPLAX != anul din perioada curenta !");
    if (b > H_LDOM(*month)) return fail("Eroare: Data inceput, Data sfarsit in afara perioadei vPLAX !");
  }
  st().period = {a, b};
  return true;
}

// Months must be in 1..12 with m1 <= m2. The years come from the current period, or from DATA_INC
// and DATA_SF when it is unset. Example: m1 = 2 and m2 = 4 give the first day of February to the
// last day of April.
bool CO_LSETPERIOD(const xb::Value& first, const xb::Value& last) {
  if (!first.is_number() || !last.is_number()) return fail("co_LSetPeriod() -tip parametru eronat !");
  const int m1 = static_cast<int>(first.n()), m2 = static_cast<int>(last.n());
  if (m1 < 1 || m1 > 12 || m2 < 1 || m2 > 12) return fail("co_LSetPeriod() -valoare eronata nLuna1 sau nLuna2  !");
  if (m1 > m2) return fail("co_LSetPeriod() -nLuna1 > nLuna2");
  const Period& p = st().period;
  const int y1 = year_of(p.first.empty() ? var_date("DATA_INC") : p.first);
  const int y2 = year_of(p.last.empty() ? var_date("DATA_SF") : p.last);
  st().period = {xb::Date::from_ymd(y1, m1, 1), H_LDOM(xb::Date::from_ymd(y2, m2, 1))};
  return true;
}

// Returns 0 both when the period is unset and when the account is unusable; only the error state
// tells these cases apart.
double balance_value(const std::string& function, const std::string& account, const std::string& unit) {
  if (!st().period.set()) return 0;
  std::optional<Usable> u = use_account(account, unit);
  return u ? compute(acct::upper(function), *u) : 0;
}

// Both arguments must be strings, and an empty string leaves that side unfiltered. A one-day
// period gives 0.
double RUL(const xb::Value& debit, const xb::Value& credit) {
  if (!debit.is_string() || !credit.is_string()) {
    record_error(17, "");
    return 0;
  }
  const Period& p = st().period;
  if (!p.set() || p.one_day()) return 0;
  return walk_entries(acct::upper(acct::trim(debit.str())), acct::upper(acct::trim(credit.str())), p.m1(), p.m2());
}

namespace {

// Unlike RUL, one string argument is enough; a non-string becomes an empty prefix that matches
// every account. RPR sums months 1 to m1 - 1 and gives 0 when the period starts in January; RFN
// sums months 1 to m2.
double rul_months(const xb::Value& debit, const xb::Value& credit, int code, bool before) {
  if (!debit.is_string() && !credit.is_string()) {
    record_error(code, "");
    return 0;
  }
  const Period& p = st().period;
  if (!p.set() || (before && p.m1() == 1)) return 0;
  auto text = [](const xb::Value& v) { return v.is_string() ? acct::upper(acct::trim(v.str())) : std::string(); };
  return walk_entries(text(debit), text(credit), 1, before ? p.m1() - 1 : p.m2());
}

}  // namespace

double RPR(const xb::Value& debit, const xb::Value& credit) { return rul_months(debit, credit, 18, true); }
double RFN(const xb::Value& debit, const xb::Value& credit) { return rul_months(debit, credit, 19, false); }

// Returns the previous mode so that the caller can restore it.
bool CNT_ERRMST(bool immediate) {
  bool before = st().immediate;
  st().immediate = immediate;
  return before;
}

// Returns the pending error and clears it, or returns "" when there is none. Errors that were
// shown at once or appended to ERR never reach this.
std::string CNT_ERRM() {
  BalanceState& s = st();
  if (s.last_code == 0) return "";
  std::string text = error_text(s.last_code, s.last_account);
  s.last_code = 0;
  s.last_account.clear();
  return text;
}

// Tests whichever cbal record the last seek left current; end of file gives false.
bool CBAL_0() {
  dbf::Table* t = acct::table("cbal");
  return t && !t->eof() && row_is_zero(t);
}

// Also drops the period, the source and the open flag, so a following ">" closes nothing.
void reset_balance_state() { st() = BalanceState{}; }

}  // namespace vd
