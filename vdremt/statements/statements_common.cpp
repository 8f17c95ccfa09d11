// The statements' shared pieces: the statement table, its rows, the
// period fields and the field readers of the other tables.
#include <cctype>
#include <cmath>

#include "framework/commands/htools_dates.h"
#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "ui/window/messages.h"
#include "vdremt/statements/statements_internal.h"

namespace vd::vdremt::stmt {

using xb::Value;

// A position of zero or below leaves the current kind as it is, and a kind that is already current
// is not set again.
Statement::Statement(int area, std::string prefix) : area_(area), prefix_(std::move(prefix)) {
  const int position = sal::SAL_FINDEX(prefix_);
  if (position > 0 && sal::X_INDEX() != position) (void)sal::X_SETFIS(position);
}

dbf::Table* Statement::table() const { return nl::areas().table(area_); }

// The field name is built as "S" + prefix + code: prefix "C1" with code "122" gives "SC1122". The
// result is false both when the area has no table and when that field is missing.
bool Statement::has(const std::string& code) const {
  dbf::Table* t = table();
  return t && t->field_index(field(code)) >= 0;
}

// A missing table, a missing field and a failed read all give an empty Value, so callers cannot
// tell these cases apart.
Value Statement::get(const std::string& code) const {
  Value v;
  dbf::Table* t = table();
  return t && t->get(field(code), &v).ok() ? v : Value();
}

std::string Statement::text(const std::string& code) const {
  const Value v = get(code);
  return v.is_string() ? v.str() : std::string();
}

double Statement::number(const std::string& code) const {
  const Value v = get(code);
  return v.is_number() ? v.n() : 0;
}

// A write the disk refuses is told where it happens.
void Statement::put(const std::string& code, const Value& v) const {
  // has() is checked first, so table() is known to exist when the write is made.
  if (has(code)) vd::nl::disk_ok(table()->put(field(code), v));
}

bool Statement::lock() {
  dbf::Table* t = table();
  if (!t) return false;
  // An exclusive or already locked table counts as locked, but locked_here_ stays false, so
  // unlock() leaves that lock to its owner.
  if (t->exclusive() || t->table_locked()) return true;
  // H_FILLOCK works on the current area. The caller's area is therefore kept and put back, and
  // this statement's area is selected only for the lock.
  const nl::AreaRestore keep;
  (void)nl::areas().select(area_);
  locked_here_ = H_FILLOCK();
  return locked_here_;
}

void Statement::unlock() {
  dbf::Table* t = table();
  if (t && locked_here_) (void)t->unlock();
  locked_here_ = false;
}

std::unique_ptr<Statement> current_statement(const std::string& name) {
  const int area = nl::areas().current();
  const std::string alias = nl::upper(nl::areas().alias(area));
  // The alias is uppercased first, so "c1" is accepted. The area must be positive, the alias at
  // least two characters long and starting with C or F, and a table must be open there.
  if (area <= 0 || alias.size() < 2 || (alias[0] != 'C' && alias[0] != 'F') || !nl::areas().table(area)) {
    (void)H_MESERR(name + "() poate fi aplicat numai pentru fisiere F... sau C... !", 0);
    return nullptr;
  }
  // The prefix is the first two characters of the alias: "F12" gives "F1".
  return std::make_unique<Statement>(area, alias.substr(0, 2));
}

void period_fields(Values& v) {
  v.emplace_back("00", Value(nl::var_text("PERIOADA")));
  v.emplace_back("01", Value(nl::var_text("NUMEPERIOADA")));
  v.emplace_back("08", Value(nl::var_date("DATA_INC")));
  v.emplace_back("081", Value(nl::var_date("DATA_SF")));
}

xb::Date today() {
  xb::Date d;
  std::string time;
  (void)H_DATETIME(d, time);
  return d;
}

// The record buffer of the sal engine works on the current area, so the statement's area is
// selected for the append and the caller's area is restored afterwards.
bool append_row(const Statement& s, const Values& v) {
  const nl::AreaRestore keep;
  (void)nl::areas().select(s.area());
  dbf::Table* t = s.table();
  if (!t || !t->append_blank(false).ok()) return false;
  sal::SAL_INIT();
  for (const auto& [code, value] : v)
    if (sal::field(s.prefix() + code)) sal::set_buffer_value(s.prefix() + code, value);
  return sal::SAL_WRITE();
}

double number_of(dbf::Table* t, std::string_view field) {
  Value v;
  return t && t->get(field, &v).ok() && v.is_number() ? v.n() : 0;
}

xb::Date date_of(dbf::Table* t, std::string_view field) {
  Value v;
  return t && t->get(field, &v).ok() && v.is_date() ? v.date() : xb::Date{};
}

// The value is nudged by 1e-9 away from zero before rounding, so a value stored just below a half
// still rounds away from zero. For example, 1.005 * 100 is about 100.4999999, which becomes
// 100.5000000 and rounds to 101, giving 1.01. For a negative value, -1.005 gives -1.01.
double round2(double v) { return std::round(v * 100.0 + (v >= 0 ? 1e-9 : -1e-9)) / 100.0; }

// A string shorter than the prefix never matches. An empty prefix matches any string.
bool begins(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

std::string fiscal_key(const std::string& code) {
  // The test is case-sensitive: "ro123" is returned unchanged.
  if (!begins(code, "RO")) return code;
  std::string digits;
  for (char ch : code)
    if (std::isdigit(static_cast<unsigned char>(ch))) digits += ch;
  return digits;
}

}  // namespace vd::vdremt::stmt
