// The chart of accounts: link check, account helpers, existence test and
// the units of an account; the stock account functions' lookup.
#include <algorithm>

#include "documents/accounts/account.h"
#include "documents/accounts/account_internal.h"
#include "framework/data/catalog.h"
#include "framework/data/disk_status.h"
#include "framework/session/hend.h"
#include "framework/data/netlib.h"
#include "platform/dbf/workareas.h"

namespace vd {

namespace acct {

// Looks the alias up in the current runtime's work areas. Area number 0 means no table is open
// under that alias, and that case is returned as nullptr.
dbf::Table* table(std::string_view alias) {
  dbf::WorkAreas& w = dbf::WorkAreas::of(xb::Runtime::current());
  int area = w.area_of(alias);
  return area ? w.table(area) : nullptr;
}

// A null table, an unknown field, a failed read and a non-string value all give "". Callers can
// therefore compare the result without checking each case.
std::string text(dbf::Table* t, std::string_view field) {
  xb::Value v;
  if (!t || t->field_index(field) < 0 || !t->get(field, &v).ok() || !v.is_string()) return "";
  return v.str();
}

// Uses the same fallbacks as text, with 0 for any missing or non-numeric value. The balance code
// relies on this when it reads a null balance row, which then counts as all-zero amounts.
double number(dbf::Table* t, std::string_view field) {
  xb::Value v;
  if (!t || t->field_index(field) < 0 || !t->get(field, &v).ok() || !v.is_number()) return 0;
  return v.n();
}

// True only when the field exists, reads without error and holds a logical true; every failure
// counts as false.
bool logical(dbf::Table* t, std::string_view field) {
  xb::Value v;
  return t && t->field_index(field) >= 0 && t->get(field, &v).ok() && v.is_logical() && v.logical();
}

// substr clamps, so a prefix longer than s never matches, and an empty prefix always matches.
// Example: ("4111", "41") gives true, while ("4", "41") compares "4" with "41" and gives false.
bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace acct

namespace {

// Result of the last VPLAXVER call, read by X_INREGUM, X_HASDEST, the unit lookups and
// link_checked_with; reset_account_state puts it back to these defaults.
struct LinkState {
  bool checked = false;   // a link check has run
  bool ok = false;        // and could open the chart
  bool with_units = false;
  bool with_dest = false;
  std::string options;
};

// The function-local static creates the state on first use and keeps it for the rest of the
// program.
LinkState& link() {
  static LinkState s;
  return s;
}

// Ends the session through H_END when no table is open under the alias "cont".
void require_chart_open() {
  if (!acct::table("cont")) H_END(kEndConfig, "Fisierul \"cont\" nu este deschis !");
}

// The unit of the n-th record after the account's main record.
std::string nth_unit(const std::string& account_arg, int n) {
  // When the last check asked for 'O' and failed, the session ends here instead of reading a chart
  // that did not open.
  if (link().options.find('O') != std::string::npos && !link().ok) H_END(kEndSequence, "VPLAXVER() nereusit");
  require_chart_open();
  dbf::Table* t = acct::table("cont");
  // An empty argument takes the account of the chart's current record. Any other argument is
  // padded to kAccountWidth so that it lines up with the CONT+UM key.
  std::string account = account_arg.empty() ? acct::text(t, "CONT") : acct::pad(account_arg, kAccountWidth);
  // A chart without a UM column has no units, so the blank unit is returned.
  if (t->field_index("UM") < 0) return X_UMINIT();
  // The seek and skips below move the chart; the guard restores its order and record on every
  // return path.
  acct::KeepPosition keep(t);
  (void)t->set_order(1);
  (void)t->seek(xb::Value(account), false);
  if (t->eof()) return X_UMINIT();
  // Each step must still be on the same account. Example: with index records A/u0, A/u1, A/u2, n =
  // 2 returns u2, and n = 3 returns the blank unit.
  for (int i = 0; i < n; ++i) {
    vd::nl::disk_ok(t->skip(1));
    if (t->eof() || acct::text(t, "CONT") != account) return X_UMINIT();
  }
  // Padded to kUnitWidth, so a found unit has the same width as the blank from X_UMINIT.
  return acct::pad(acct::text(t, "UM"), kUnitWidth);
}

}  // namespace

// Fills every account slot with question marks. CNTS_GETCONT resets its output to this value
// first, so a miss leaves these marks in the slots.
StockAccounts::StockAccounts() {
  for (std::string& a : accounts) a = std::string(kAccountWidth, '?');
}

// Options are upper-cased, so "o" acts as "O". A missing catalog entry ends the session instead of
// returning false; false means only that the chart could not be opened.
bool VPLAXVER(const std::string& options) {
  if (catalog_entry("cont") == 0) H_END(kEndConfig, "fisier \"cont\" nedefinit !");
  const std::string opts = acct::upper(options);
  if (opts.find('O') != std::string::npos && catalog_entry("cbal") == 0)
    H_END(kEndConfig, "fisier \"cbal\" nedefinit !");
  LinkState& s = link();
  s.checked = true;
  s.options = opts;
  AliasGuard open({"cont"}, "S");
  s.ok = open.ok();
  // Only a successful open refreshes the UM and DEST flags. Every reader of the flags also checks
  // ok.
  if (dbf::Table* t = acct::table("cont"); s.ok && t) {
    s.with_units = t->field_index("UM") >= 0;
    s.with_dest = t->field_index("DEST") >= 0;
  }
  return s.ok;
}

// Ends the session unless a check has run and succeeded, so this never answers from a failed or
// missing check.
bool X_INREGUM() {
  if (!link().checked || !link().ok) H_END(kEndConfig, "X_INREGUM() apelat inainte de VPLAXVER()");
  return link().with_units;
}

// Unlike X_INREGUM, this returns false instead of ending when no successful check has run.
bool X_HASDEST() { return link().ok && link().with_dest; }
std::string X_CONTINIT() { return std::string(kAccountWidth, ' '); }
std::string X_UMINIT() { return std::string(kUnitWidth, ' '); }
// An account made only of spaces counts as empty.
bool X_CONTEMPTY(const std::string& account) { return acct::trim(account).empty(); }
// The xBase picture '!' upper-cases each of the kAccountWidth positions.
std::string X_CONTPICTURE() { return std::string(kAccountWidth, '!'); }

// Either out pointer may be null. Title and NB_UPD are written only on a hit, from the chart
// record that the seek reached.
bool VF_CONT(const std::string& key, std::string* title, int* nb_upd) {
  dbf::Table* t = acct::table("cont");
  if (!t) return false;
  // The lookup seeks in the selected work area, and forms call this with
  // their own table selected: the chart is selected for it and the
  // caller's area comes back.
  auto& wa = dbf::WorkAreas::of(xb::Runtime::current());
  const int area = wa.current();
  if (!wa.select(wa.area_of("cont")).ok()) return false;
  (void)t->set_order(1);
  std::string k = acct::upper(key);
  const bool hit = H_VFCODE(xb::Value(k), xb::Value(), 1);
  (void)wa.select(area);
  if (!hit) return false;
  // Compares only the first min(key length, kAccountWidth) characters. Example: key "401" rejects
  // a landing on "402", but accepts "4011", because only three characters are compared.
  if (acct::text(t, "CONT").compare(0, std::min(k.size(), kAccountWidth), k, 0, std::min(k.size(), kAccountWidth)) != 0)
    return false;  // a soft seek landed on the next account
  if (title) *title = acct::text(t, "TITLU");
  if (nb_upd) *nb_upd = static_cast<int>(acct::number(t, "NB_UPD"));
  return true;
}

// The record right after the account's first record; CONT_UM2 looks one record further on.
std::string CONT_UM1(const std::string& account) { return nth_unit(account, 1); }
std::string CONT_UM2(const std::string& account) { return nth_unit(account, 2); }

// After this, X_INREGUM ends the session until VPLAXVER runs again.
void reset_account_state() { link() = LinkState{}; }

// ok receives the last check's result even when the answer is false. The option letter is matched
// against the upper-cased options, so it must be passed in upper case.
bool link_checked_with(char option, bool* ok) {
  if (ok) *ok = link().ok;
  return link().checked && link().options.find(option) != std::string::npos;
}

// The warehouse is padded to 4, the GEST width. Every row of that warehouse is scanned, and a row
// matches when its trimmed GRUPA is a prefix of the trimmed group. Each match overwrites the
// output, so the last match in index order wins. Example: rows with GRUPA "" and "30" both match
// group "301", and the later row fills the output.
bool CNTS_GETCONT(const std::string& warehouse, const std::string& group, StockAccounts& out) {
  // Same order as StockAccounts::accounts and as the script's reference arguments 4 to 11.
  static const char* const kFields[8] = {"CONT", "CONTD", "CONTV", "CONTC", "GESI", "GESID", "GESE", "GESED"};
  out = StockAccounts{};
  dbf::Table* t = acct::table("cnts");
  if (!t) return false;
  acct::KeepPosition keep(t);
  const std::string gest = acct::pad(warehouse, 4);
  const std::string wanted = acct::trim(group);
  (void)t->set_order(1);
  bool found = false;
  for ((void)t->seek(xb::Value(gest), false); !t->eof() && acct::text(t, "GEST") == gest; vd::nl::disk_ok(t->skip(1))) {
    if (!acct::starts_with(wanted, acct::trim(acct::text(t, "GRUPA")))) continue;
    found = true;
    out.type = acct::text(t, "TIP");
    for (int i = 0; i < 8; ++i) out.accounts[i] = acct::text(t, kFields[i]);
  }
  return found;
}

// The key is padded to 10, the width of GEST plus GRUPA. With an active order the key is looked up
// through H_VFCODE. With no order, the table is scanned from the top, comparing the joined GEST
// and GRUPA, and it stays on the matching record so that NB_UPD is read from that record.
bool VF_CNTS(const std::string& key, int* nb_upd) {
  dbf::Table* t = acct::table("cnts");
  if (!t) return false;
  const std::string k = acct::pad(key, 10);
  bool found;
  if (t->order() > 0) {
    found = H_VFCODE(xb::Value(k), xb::Value(), t->order());
  } else {
    found = false;
    for (vd::nl::disk_ok(t->go_top()); !t->eof(); vd::nl::disk_ok(t->skip(1)))
      if (acct::text(t, "GEST") + acct::text(t, "GRUPA") == k) { found = true; break; }
  }
  if (found && nb_upd) *nb_upd = static_cast<int>(acct::number(t, "NB_UPD"));
  return found;
}

}  // namespace vd
