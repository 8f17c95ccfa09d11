// The period variables, the period file for a scope, and the period
// functions formulas and scripts call.
#include "framework/commands/htools_dates.h"
#include "framework/data/catalog.h"
#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "framework/session/hend.h"
#include "framework/data/tables.h"
#include "ui/window/messages.h"
#include "vdremt/periods/periods.h"

namespace vd::vdremt {

namespace {

using xb::Value;

// A failed get (such as an absent field) yields an empty Value, which date_field and text_field
// turn into a blank date or "".
Value field(dbf::Table& t, const char* name) {
  Value v;
  if (!t.get(name, &v).ok()) return Value();
  return v;
}

xb::Date date_field(dbf::Table& t, const char* name) {
  const Value v = field(t, name);
  return v.is_date() ? v.date() : xb::Date{};
}

std::string text_field(dbf::Table& t, const char* name) {
  const Value v = field(t, name);
  return v.is_string() ? v.str() : std::string();
}

// Field names of a span's period code and its first and last dates in L_.
struct Bounds {
  const char* code;
  const char* first;
  const char* last;
};

// Any span other than quarter or half-year falls to the month fields.
Bounds bounds_of(Span s) {
  switch (s) {
    case Span::kQuarter: return {"SL_30", "SL_38", "SL_381"};
    case Span::kHalf: return {"SL_60", "SL_68", "SL_681"};
    default: return {"SL_00", "SL_08", "SL_081"};
  }
}

// The seven values SCH_PERF("<") kept for its ">".
std::optional<std::vector<Value>>& statement_kept() {
  // Function-local static, so the values survive between SCH_PERF calls. Empty means no "<" is
  // waiting for its ">".
  static std::optional<std::vector<Value>> kept;
  return kept;
}

bool& abandon_flag() {
  static bool flag = false;
  return flag;
}

}  // namespace

// Follows the order of kPeriodVars. An undefined variable contributes an empty Value, so the
// result always has seven entries.
std::vector<Value> period_values() {
  std::vector<Value> out;
  for (const char* name : kPeriodVars) {
    const Value* v = nl::var(name);
    out.push_back(v ? *v : Value());
  }
  return out;
}

// Always sets all seven variables. A short vector leaves the trailing ones as empty Values.
void set_period_values(const std::vector<Value>& values) {
  for (size_t i = 0; i < 7; ++i) nl::set_public(kPeriodVars[i], i < values.size() ? values[i] : Value());
}

// Order matches kPeriodVars. SL_08 fills both DATAAPPL and DATA_INC, and SL_081 gives DATA_SF.
std::vector<Value> period_of(dbf::Table& l) {
  return {Value(text_field(l, "SL_00")), Value(nl::trim(text_field(l, "SL_01"))), Value(date_field(l, "SL_08")),
                     Value(date_field(l, "SL_08")), Value(date_field(l, "SL_081")), Value(text_field(l, "SL_30")),
                     Value(text_field(l, "SL_60"))};
}

void set_period_from(dbf::Table& l) { set_period_values(period_of(l)); }

// The result of X_INFGEN is ignored, and nothing happens when it is not registered.
void redraw_status() {
  if (nl::registered("X_INFGEN")) (void)nl::call_named("X_INFGEN", {});
}

// Snapshots the seven current values into DATAAPPL0 as one array, replacing any earlier snapshot.
void SAVE_DAPPL() {
  xb::Array kept;
  for (Value& v : period_values()) kept.push_back(std::move(v));
  nl::set_public("DATAAPPL0", Value::array(std::move(kept)));
}

// The current area is taken first, so the destructor returns to it even when construction stops
// early. Without an "l_" catalogue entry, table_ stays null.
PeriodFile::PeriodFile() : area_(nl::areas().current()) {
  const int entry = catalog_entry("l_");
  if (entry == 0) return;
  // Area 0 stands for the current area: a closed L_ must not turn the
  // period lookups onto whatever table the caller stands on.
  if (nl::areas().area_of("l_") == 0) {
    if (!H_USEALIAS("l_", Value(), "SR")) return;
    // Marks that this object opened L_, so the destructor closes it instead of restoring a filter.
    opened_ = true;
  }
  const int area = nl::areas().area_of("l_");
  if (area == 0) return;
  table_ = nl::areas().table(area);
  if (!table_) return;
  // A file window may have L_ filtered to the working period: the
  // functions here walk every period.
  filter_ = table_->filter_text();
  if (!filter_.empty()) (void)table_->set_filter(std::string());
  (void)nl::areas().select(nl::areas().area_of("l_"));
}

// The area is reselected last, after the close or the filter restore.
PeriodFile::~PeriodFile() {
  if (table_ && opened_) H_CLOSEALIAS("l_");
  else if (table_) (void)table_->set_filter(filter_);
  (void)nl::areas().select(area_);
}

// Soft seek is turned off for the seek and then restored, so an absent code fails instead of
// landing on the next period. Returns false when order 1 cannot be set.
bool PeriodFile::seek(const std::string& code) {
  if (!table_ || !table_->set_order(1).ok()) return false;
  bool& soft = nl::rt().settings().softseek;
  const bool before = soft;
  soft = false;
  const bool ok = table_->seek(Value(code), false).ok() && table_->found() && !table_->eof();
  soft = before;
  return ok;
}

// Starts from the record of PERIOADA and walks L_ in order 1. Flags: " " for a blank date, or for
// a date before every period or in a gap. "<" for an earlier period found, "=" for the current
// one, ">" for a later one, and "?" for a date past every period or in a gap after. For example,
// with current May bounds 1–31 and date 15 March, the walk goes back through April to March, the
// flag is "<" and the result is March's SL_00.
std::string find_period(Span span, xb::Date d, std::string& flag) {
  const std::string blank(7, ' ');
  const std::string current = nl::var_text("PERIOADA");
  PeriodFile l;
  if (!l.seek(current)) H_END(kEndConfig, "Perioada: " + current + " lipseste din Perioade !");
  dbf::Table& t = *l.table();
  const uint32_t home = t.recno();
  const Bounds b = bounds_of(span);
  auto holds = [&] { return date_field(t, b.first) <= d && d <= date_field(t, b.last); };
  std::string result = blank;
  if (d.empty()) {
    flag = " ";
  } else if (d < date_field(t, b.first)) {
    flag = "<";
    while (!t.bof() && !t.eof() && d < date_field(t, b.first)) vd::nl::disk_ok(t.skip(-1));
    if (!t.bof() && !t.eof() && holds()) result = text_field(t, b.code);
    else flag = " ";
  } else if (d > date_field(t, b.last)) {
    flag = ">";
    while (!t.eof() && d > date_field(t, b.last)) vd::nl::disk_ok(t.skip(1));
    if (!t.eof() && holds()) result = text_field(t, b.code);
    else flag = "?";
  } else {
    flag = "=";
    result = text_field(t, b.code);
  }
  // On a miss (seven blanks), L_ goes back to the record it started on.
  if (result == blank) (void)t.go_to(home);
  return result;
}

std::string DATA_PER(xb::Date d, std::string& flag) { return find_period(Span::kMonth, d, flag); }
std::string DATA_TRIM(xb::Date d, std::string& flag) { return find_period(Span::kQuarter, d, flag); }
std::string DATA_SEM(xb::Date d, std::string& flag) { return find_period(Span::kHalf, d, flag); }

// Clamps today's date into DATA_INC to DATA_SF, and ignores a blank bound. For example, today
// after DATA_SF gives DATA_SF.
xb::Date DATACURENTA() {
  xb::Date today;
  std::string time;
  (void)H_DATETIME(today, time);
  const xb::Date first = nl::var_date("DATA_INC"), last = nl::var_date("DATA_SF");
  if (!first.empty() && today < first) return first;
  if (!last.empty() && today > last) return last;
  return today;
}

bool T_PERIOD() { return true; }

// Compares codes as text, so "2016.T2" fails and "2016.08" passes. A code containing 'T' is
// treated as a quarter code.
bool T_D394T(const std::string& code) {
  const bool quarter = code.find('T') != std::string::npos;
  return quarter ? code >= "2016.T3" : code >= "2016.07";
}

// "<" keeps the seven period values and sets a one-day period from the current C/F row. ">"
// restores the kept values, and refuses when no "<" preceded it.
bool SCH_PERF(const std::string& direction) {
  if (direction != "<" && direction != ">") {
    (void)H_MESERR("sch_perF() -argument eronat !", 0);
    return false;
  }
  const std::string alias = nl::upper(nl::areas().alias(nl::areas().current()));
  if (alias.empty() || (alias[0] != 'C' && alias[0] != 'F')) {
    (void)H_MESERR("Fisierul curen nu este C sau F !", 0);
    return false;
  }
  std::optional<std::vector<Value>>& kept = statement_kept();
  if (direction == ">") {
    if (!kept) {
      (void)H_MESERR("Secventa eronata de apelare sch_perF() !", 0);
      return false;
    }
    set_period_values(*kept);
    kept.reset();
    redraw_status();
    return true;
  }
  kept = period_values();
  // The period is blanked first, so at end of file it stays blank.
  set_period_values({Value(""), Value(""), Value(xb::Date{}), Value(xb::Date{}), Value(xb::Date{}), Value(""), Value("")});
  dbf::Table* t = nl::areas().table(nl::areas().current());
  if (t && !t->eof()) {
    // For example, alias "CLI" reads field "SCL081".
    const std::string name = "S" + alias.substr(0, 2) + "081";
    const xb::Date d = date_field(*t, name.c_str());
    for (const char* v : {"DATAAPPL", "DATA_INC", "DATA_SF"}) nl::set_public(v, Value(d));
    nl::set_public("PERIOADA", Value(H_DTOC(d, "aaaa.ll.zz")));
    nl::set_public("NUMEPERIOADA", Value(H_DTOC(d, "zz l..l aaaa")));
  }
  redraw_status();
  return true;
}

// With an argument it sets the flag, and without one it only reads it. Either way the call returns
// the value now held.
bool ABANDONINIT(std::optional<bool> flag) {
  if (flag) abandon_flag() = *flag;
  return abandon_flag();
}

}  // namespace vd::vdremt
