// Table access and parameter reads shared by the stock-card files.
#include <optional>

#include "cards/lotf/lotf_internal.h"
#include "framework/data/disk_status.h"
#include "framework/session/xparam.h"
#include "platform/console/keys.h"
#include "platform/xbase/format.h"
#include "platform/xbase/text.h"
#include "framework/data/tables.h"
#include "ui/input/keys.h"

namespace vd::lotf {

using xb::Value;

// Each wrapper passes straight to the nl layer, so these files reach tables and fields through one
// set of names.
dbf::Table* table(std::string_view alias) { return nl::table_of(alias); }
bool select(std::string_view alias) { return nl::select_alias(alias); }
Value field(dbf::Table* t, std::string_view name) { return nl::field_of(t, name); }
std::string text(dbf::Table* t, std::string_view name) { return nl::text_of(t, name); }

// A field that is missing or does not hold a number reads as 0, so sums over a card still work
// when a column is absent.
double number(dbf::Table* t, std::string_view name) {
  const Value v = field(t, name);
  return v.is_number() ? v.n() : 0;
}

// A value that is not a date gives an empty date.
xb::Date date(dbf::Table* t, std::string_view name) {
  const Value v = field(t, name);
  return v.is_date() ? v.date() : xb::Date{};
}

// Refuses a null table or an unknown field before writing; the write counts only when the disk
// status check accepts it.
bool put(dbf::Table* t, std::string_view name, const Value& v) {
  return t && t->field_index(name) >= 0 && nl::disk_ok(t->put(name, v));
}

bool has_field(dbf::Table* t, std::string_view name) { return t && t->field_index(name) >= 0; }
std::string pad(const std::string& s, size_t width) { return xb::text::padr(s, width); }
std::string trim(const std::string& s) { return xb::text::trim(s); }

// The order is set before the seek, and the table stays in that order whatever the outcome; true
// only when a record matched.
bool seek_in(dbf::Table* t, int order, const std::string& key) {
  return t && t->set_order(order).ok() && t->seek(Value(key), false).ok() && t->found();
}

bool esc_pressed() { return H_INKEY() == con::K_ESC; }

// The mark is taken after the "<" entry is written, even when that write fails, so run_log_end can
// reopen the same entry; the lock is released before returning.
bool run_log_begin(const std::string& text, LogEntryMark* mark) {
  if (!H_LOGLOCK()) return false;
  (void)select("lotf");
  const bool ok = H_LOG("<", LogKey::kNo, text);
  *mark = log_entry_mark();
  H_LOGUNLOCK();
  return ok;
}

// Nothing is logged when the "R" lock cannot be taken; otherwise the marked entry gets its closing
// ">" with lotf selected.
void run_log_end(const LogEntryMark& mark) {
  if (!H_LOGLOCK("R")) return;
  resume_log_entry(mark);
  (void)select("lotf");
  (void)H_LOG(">", LogKey::kNo);
  H_LOGUNLOCK();
}

// Two decimals match the money fields and three match the quantities (CANTI, CANTE).
double r2(double v) { return xb::round_decimal(v, 2); }
double r3(double v) { return xb::round_decimal(v, 3); }

namespace {

// The raw text of a key of the section, so that an expression is kept
// unevaluated (CRIT_CMPL is evaluated once per lot, not once per read).
std::optional<std::string> raw_param(const std::string& text, const std::string& section, const std::string& key) {
  bool inside = false;
  std::optional<std::string> found;
  size_t pos = 0;
  // Using <= lets a last line without '\n' be read too.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = trim(text.substr(pos, end - pos));
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A header switches the section on or off; the section name must be passed in upper case,
    // since only the header is upper-cased.
    if (!line.empty() && line[0] == '[') {
      inside = xb::text::upper_ascii(trim(line)) == "[" + section + "]";
      continue;
    }
    // Lines starting with "//" are comments, even inside the section.
    if (!inside || line.rfind("//", 0) == 0) continue;
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string name = trim(line.substr(0, eq));
    // Accepts "KEY: = value" as well as "KEY = value".
    if (!name.empty() && name.back() == ':') name = trim(name.substr(0, name.size() - 1));
    if (xb::text::upper_ascii(name) != key) continue;
    std::string value = line.substr(eq + 1);
    // A trailing "//" comment is cut off the value. Example: "Crit_cmpl: = A+B // note" read for
    // key "CRIT_CMPL" gives "A+B".
    if (const size_t c = value.rfind("//"); c != std::string::npos) value = value.substr(0, c);
    // The loop does not stop on a match, so a later line with the same key replaces an earlier
    // one.
    found = trim(value);
  }
  return found;
}

}  // namespace

// There are three outcomes: nullopt when the submemo parameter does not exist, an empty Value when
// it lacks the key, and the unevaluated text otherwise.
std::optional<Value> card_param(const char* key) {
  const std::optional<std::string> memo = XPARAM_SGM(kParamSubmemo);
  if (!memo) return std::nullopt;
  std::optional<std::string> raw = raw_param(*memo, "FISE_MAGAZIE", key);
  if (!raw) return Value();
  return Value(*raw);
}

}  // namespace vd::lotf
