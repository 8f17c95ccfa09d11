// The journals' shared pieces: period, rates, partners, row writing and
// the progress window.
#include <cmath>

#include "framework/commands/htools_dates.h"
#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "goods/taxes/icm_rates.h"
#include "goods/taxes/optva.h"
#include "reference/partners/part.h"
#include "ui/window/messages.h"
#include "vdremt/vatjur/vatjur_internal.h"

namespace vd::vdremt::vatjur {

using xb::Value;

Period current_period() {
  return {nl::var_text("PERIOADA"), nl::var_date("DATA_INC"), nl::var_date("DATA_SF")};
}

double tolerance() { return nl::var_number("X_1"); }

// Nudges the value by 1e-9 away from zero before rounding half away from zero, so a binary
// near-miss rounds the way its decimal reads: 1.005 scales to 100.49999…, the nudge lifts it past
// 100.5, and the result is 1.01.
double round2(double v) { return std::round(v * 100.0 + (v >= 0 ? 1e-9 : -1e-9)) / 100.0; }

// An empty prefix matches every string, so a blank code filters nothing.
bool begins(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

bool begins_any(const std::string& s, const char* letters) {
  return !s.empty() && std::string_view(letters).find(s[0]) != std::string_view::npos;
}

// A null table, a failed read or a non-text field all read as "", so a field the table lacks
// behaves as blank; number and day below do the same with 0 and an empty date.
std::string text(dbf::Table* t, std::string_view field) {
  Value v;
  return t && t->get(field, &v).ok() && v.is_string() ? v.str() : std::string();
}

std::string trimmed(dbf::Table* t, std::string_view field) { return nl::trim(text(t, field)); }

double number(dbf::Table* t, std::string_view field) {
  Value v;
  return t && t->get(field, &v).ok() && v.is_number() ? v.n() : 0;
}

xb::Date day(dbf::Table* t, std::string_view field) {
  Value v;
  return t && t->get(field, &v).ok() && v.is_date() ? v.date() : xb::Date{};
}

// Each day is fetched once: the pair is (the "AS" rate, the "AR" rate), and later calls for the
// same Julian day return the stored pair.
std::pair<double, double> Rates::on(xb::Date d) {
  auto it = rates_.find(d.jd);
  if (it == rates_.end())
    it = rates_.emplace(d.jd, std::pair<double, double>(taxes::GET_TVAC(d, "AS"), taxes::GET_TVAC(d, "AR"))).first;
  return it->second;
}

std::string Rates::type_on(xb::Date d, const std::string& type) {
  const auto key = std::make_pair(d.jd, type);
  auto it = types_.find(key);
  if (it == types_.end()) it = types_.emplace(key, nl::trim(taxes::GET_TVAT(d, type))).first;
  return it->second;
}

// Cached under kind+code, and map nodes do not move on insert, so the reference stays valid while
// the Partners lives. An unknown partner keeps an empty name and fiscal code; only suppliers ("F")
// get the fiscal code check, whose error text is kept.
const PartnerInfo& Partners::of(const std::string& kind, const std::string& code) {
  const std::string key = kind + code;
  auto it = known_.find(key);
  if (it != known_.end()) return it->second;
  PartnerInfo info;
  Partner p;
  if (VF_PART(kind + "-" + code, &p)) info.name = p.name, info.fiscal = p.fiscal;
  if (kind == "F") {
    CifCheck check;
    if (!H_VALCIFEXT(code, &check)) info.cif_error = check.err;
  }
  return known_.emplace(key, std::move(info)).first->second;
}

// When the alias is not open, area_ is not positive, t_ stays null and append refuses every row.
Journal::Journal(const std::string& alias) : area_(nl::areas().area_of(alias)) {
  t_ = area_ > 0 ? nl::areas().table(area_) : nullptr;
  prefix_ = nl::upper(nl::areas().alias(area_));
}

// Each code's field number is looked up once; a negative index marks a field the journal lacks,
// which append skips.
int Journal::field(const std::string& code) {
  auto it = fields_.find(code);
  if (it == fields_.end()) it = fields_.emplace(code, t_->field_index("S" + prefix_ + code)).first;
  return it->second;
}

// keep restores the caller's selected area on every return; the journal's area is selected so that
// the new row is added to it.
bool Journal::append(const Row& r) {
  if (!t_) return false;
  const nl::AreaRestore keep;
  (void)nl::areas().select(area_);
  // An operation that locked the journal keeps its lock: the row is added
  // under it, and only a row lock of our own is released.
  const bool locked = t_->table_locked();
  // A failed append or put returns false at once, with the fields before it already written.
  if (locked ? !nl::disk_ok(t_->append_blank(false)) : !H_ADDREC()) return false;
  for (const auto& [code, v] : r.fields) {
    const int f = field(code);
    if (f >= 0 && !nl::disk_ok(t_->put(f, v))) return false;
  }
  if (!locked) (void)t_->unlock_record(t_->recno());
  return true;
}

void row_head(Row& r, const Period& p, std::pair<double, double> period_rates) {
  for (const char* blank : {"", "T0N", "T0P", "TR"}) r.set(blank, Value(" "));
  r.set("T0X", Value("D"));
  r.set("ZZZZ", Value("2"));
  r.set("M0", Value("0000"));
  r.set("00", Value(p.code));
  r.set("00AS", Value::num(period_rates.first, 2));
  r.set("00AR", Value::num(period_rates.second, 2));
}

void row_partner(Row& r, Partners& partners, const std::string& kind, const std::string& code) {
  const PartnerInfo& p = partners.of(kind, code);
  r.set("D0", Value(kind));
  r.set("D1", Value(code));
  r.set("D2", Value(p.name));
  r.set("D5", Value(p.fiscal));
  if (kind == "F") r.set("Z9", Value(p.cif_error));
}

void row_code(Row& r, const std::string& code) {
  r.set("E", Value(code));
  r.set("E1", Value(taxes::GET_OPTVA("1", code)));
  r.set("E2", Value(taxes::GET_OPTVA("A", code)));
  r.set("E3", Value(taxes::GET_OPTVA("a", code)));
  for (const char* blank : {"E11", "E21", "E31"}) r.set(blank, Value(""));
}

// The two 50-space lines size the window's text; the window opens here and closes in the
// destructor, and copying is deleted so it is never closed twice.
Progress::Progress(const std::string& title)
    : w_(H_NEWMESSAGE("", std::nullopt, std::nullopt, Value(title), Value(),
                      {std::string(50, ' '), std::string(50, ' ')})) {
  H_BEGWINDOW(w_);
}

Progress::~Progress() { H_ENDWINDOW(w_); }

// A line equal to what that row shows is not redrawn; padding to 50 overwrites any longer earlier
// text.
void Progress::put(int row, const std::string& line) {
  if (shown_[row] == line) return;
  shown_[row] = line;
  H_SETPOS(row, 1);
  H_SCREENOUT(Value(xb::text::padr(line, 50)));
}

void Progress::document(const std::string& line) { put(0, line); }
void Progress::kind(const std::string& line) { put(1, line); }

std::string shown_day(xb::Date d) { return H_DTOC(d, "zz.ll.aaaa"); }

}  // namespace vd::vdremt::vatjur
