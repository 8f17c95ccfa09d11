/*
 * Helpers shared by the card listings. browse_rows gives the lotf rows passing the current
 * browse's filter. keyed_layout tells the layouts apart by the CHEIE field. The name and title
 * lookups seek order 1 of their tables and put the table back where it was. The print gate, the
 * month dialog and the expression parameters are also here, and LOTF_REPO hands off to X_REPO.
 */
#include "cards/lotf/lotf_list.h"

#include "cards/lotf/lotf_internal.h"
#include "cards/lotf/lotf_window_common.h"
#include "documents/journals/month.h"
#include "framework/commands/htools_dates.h"
#include "framework/data/disk_status.h"
#include "framework/session/access.h"
#include "receipts/lotm/lotm_regs_internal.h"
#include "framework/data/tables.h"
#include "ui/browse/browse.h"

namespace vd::lotf {

using xb::Value;

// Walks the whole table, skipping deleted rows and, when a browse is open, rows HF_FILTER rejects.
// The table is set back on each row before it is kept, so the skip continues from it.
std::vector<uint32_t> browse_rows() {
  std::vector<uint32_t> out;
  dbf::Table* t = table("lotf");
  if (!t) return out;
  const Window browse = current_browse();
  const uint32_t here = t->recno();
  for (vd::nl::disk_ok(t->go_top()); !t->eof(); vd::nl::disk_ok(t->skip(1))) {
    if (t->deleted()) continue;
    const uint32_t at = t->recno();
    if (browse && !HF_FILTER(browse)) continue;
    (void)t->go_to(at);
    out.push_back(at);
  }
  (void)select("lotf");
  if (here) (void)t->go_to(here);
  return out;
}

bool keyed_layout() { return has_field(table("lotf"), "CHEIE"); }

namespace {

// A field of the record of key in order 1 of the open table; the table's
// place is kept.
std::optional<Value> lookup(const char* alias, const std::string& key, const char* f) {
  dbf::Table* t = table(alias);
  if (!t || trim(key).empty()) return std::nullopt;
  const uint32_t here = t->recno();
  const int order = t->order();
  std::optional<Value> out;
  if (t->set_order(1).ok() && t->seek(Value(key), false).ok() && t->found() && !t->deleted())
    out = field(t, f);
  (void)t->set_order(order);
  if (here) (void)t->go_to(here);
  return out;
}

// A value that is not a string counts as missing and gives def.
std::string text_or(const std::optional<Value>& v, const std::string& def) {
  return v && v->is_string() ? trim(v->str()) : def;
}

}  // namespace

std::string article_name(const std::string& codmat) { return text_or(lotm_regs::article_field(codmat, "DENUM"), "???"); }
std::string article_text(const std::string& codmat, const char* f) {
  return text_or(lotm_regs::article_field(codmat, f), "");
}
bool article_exists(const std::string& codmat) { return lotm_regs::article_field(codmat, "COD").has_value(); }
std::string location_name(const std::string& gest) { return text_or(lookup("gest", gest, "DENUM"), ""); }
std::string group_name(const std::string& grupa) { return text_or(lookup("grm", grupa, "DENUM"), ""); }
// The first of the three fields holding a string wins; "" when none does.
std::string account_title(const std::string& cont) {
  for (const char* f : {"DENUMIRE", "DENUM", "TITLU"}) {
    const std::optional<Value> v = lookup("cont", cont, f);
    if (v && v->is_string()) return trim(v->str());
  }
  return "";
}
// Known when the CONT field is found or any title is.
bool account_known(const std::string& cont) { return lookup("cont", cont, "CONT").has_value() || !account_title(cont).empty(); }

// Listings run from the card window; without its table there is nothing
// to list.
bool print_allowed() {
  // X_OPER is made private with "P" around the access test call.
  if (!table("lotf") || !select("lotf")) return false;
  nl::make_private("X_OPER", Value("P"));
  return X_ACCESTEST("P");
}

std::optional<xb::Date> ask_month(const std::string& title) {
  int year = 0, month = 0;
  xb::Date d = DATACURENTA();
  // The dialog starts from the current date; nullopt when it is left.
  if (!GETANLUNA(title, year, month, d)) return std::nullopt;
  return xb::Date::from_ymd(year, month, 1);
}

// The parameter is stored as an expression and evaluated: "0.01" gives 0.01. Missing, blank,
// non-text or non-numeric results give def.
double number_param(const char* key, double def) {
  const std::optional<Value> raw = card_param(key);
  if (!raw || !raw->is_string() || trim(raw->str()).empty()) return def;
  const Value v = xb::Runtime::current().eval(raw->str());
  return v.is_number() ? v.n() : def;
}

std::string long_date(xb::Date d) { return H_DTOC(d, "zz l..l aaaa"); }

bool LOTF_REPO() {
  // true is returned both on refusal and after X_REPO, so the result never tells whether anything
  // printed.
  if (!print_allowed()) return true;
  call_by_name("X_REPO", {Value("lotf"), Value("LOTFU"), Value("Fise magazie (utilizator)")});
  return true;
}

}  // namespace vd::lotf
