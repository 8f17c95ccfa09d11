/*
 * Answers rate questions against the icm table: which type and rate applied on a date, whether a
 * type prefix has a given rate, and which of several rates best fits a base and VAT pair.
 * GET_TVACT and VAL_TVAC open icm through AliasGuard. AreaBack and Restore put back the caller's
 * work area and the table's order and record whenever they are destroyed. walk follows a type's
 * POZPRC chain backwards through dated records until one starts on or before the date. It records
 * the record numbers visited so that a loop stops with an error.
 */
#include "goods/taxes/icm_rates.h"

#include <cmath>
#include <set>

#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "goods/taxes/icm_schema.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/error.h"
#include "platform/xbase/runtime.h"

namespace vd::taxes {

namespace {

xb::Runtime& rt() { return xb::Runtime::current(); }

// Pads with blanks, or cuts, to exactly n characters.
std::string padr(std::string s, size_t n) {
  s.resize(n, ' ');
  return s;
}

std::string text(dbf::Table& t, const char* field) {
  xb::Value v;
  return t.get(field, &v).ok() && v.is_string() ? v.str() : std::string();
}

xb::Date date(dbf::Table& t) {
  xb::Value v;
  return t.get("DATA", &v).ok() && v.is_date() ? v.date() : xb::Date{};
}

// Returns 0 when the read fails or the field is not numeric; the cast truncates toward zero.
int rate(dbf::Table& t) {
  xb::Value v;
  return t.get("ICM", &v).ok() && v.is_number() ? static_cast<int>(v.n()) : 0;
}

// Puts the caller's work area back, last of all (after the tables a
// function opened are closed again).
class AreaBack {
 public:
  AreaBack() : wa_(dbf::WorkAreas::of(rt())), area_(wa_.current()) {}
  ~AreaBack() { (void)wa_.select(area_); }
  AreaBack(const AreaBack&) = delete;
  AreaBack& operator=(const AreaBack&) = delete;

 private:
  dbf::WorkAreas& wa_;
  int area_;
};

// Puts the table's order and record back.
class Restore {
 public:
  explicit Restore(dbf::Table& t) : t_(t), order_(t.order()), recno_(t.recno()) {}
  ~Restore() {
    (void)t_.set_order(order_);
    (void)t_.go_to(recno_);
  }
  Restore(const Restore&) = delete;
  Restore& operator=(const Restore&) = delete;

 private:
  dbf::Table& t_;
  int order_;
  uint32_t recno_;
};

// Only a positive area number counts as icm being open.
dbf::Table* icm_table() {
  auto& wa = dbf::WorkAreas::of(rt());
  int area = wa.area_of("icm");
  return area > 0 ? wa.table(area) : nullptr;
}

// Reports the error through the runtime and then throws, so walk never continues past a broken
// chain.
[[noreturn]] void broken_chain(const std::string& type) {
  xb::Error e;
  e.subsystem = "VDREM";
  e.gencode = xb::EG_CORRUPTION;
  e.description = "Lant de cote TVA ciclic la tipul " + type + " (reindexati fisierul Cote TVA) !";
  e.operation = "GET_TVACT";
  rt().raise(e);
  throw xb::ScriptError(e);
}

// The record of type dated the day before `from`, else the one before
// where that key would stand, when it is of the type.  false: none.
bool previous_record(dbf::Table& t, const std::string& type, const xb::Date& from) {
  // Julian day minus one: the last day the older type could still cover.
  const xb::Date before{from.jd - 1};
  (void)t.seek(xb::Value(type + schema::icm_date_key(before)), true);
  if (t.found() && !t.deleted()) return true;
  if (t.eof()) (void)t.go_bottom();
  else vd::nl::disk_ok(t.skip(-1));
  // Stepping back may reach top of file, a deleted record or another type. Each of these means
  // there is no earlier record.
  return !t.bof() && !t.eof() && !t.deleted() && text(t, "ICMPOZ") == type;
}

VatInForce walk(dbf::Table& t, const xb::Date& when, const std::string& type) {
  (void)t.set_order(1);
  (void)t.seek(xb::Value(type), false, true);
  // A type absent from order 1, or a deleted record, gives a blank type and rate 0.
  if (!t.found() || t.deleted()) return {std::string(6, ' '), 0};
  std::set<uint32_t> seen;
  for (;;) {
    seen.insert(t.recno());
    const xb::Date d = date(t);
    // Example: A01 is dated 2021.01.01 with POZPRC B01, and B01 has a record dated 2019.01.01. For
    // 2020-05-05, A01 is too new, so the walk seeks B01 at 2020.12.31, steps back to 2019 and
    // returns B01's rate.
    if (d <= when) return {text(t, "ICMPOZ"), rate(t)};
    const std::string previous = padr(text(t, "POZPRC"), 6);
    if (!previous_record(t, previous, d)) return {std::string(6, ' '), 0};
    // The record reached must be new and strictly older than d, which guarantees the walk ends.
    if (seen.count(t.recno()) || !(date(t) < d)) broken_chain(type);
  }
}

// Rounds to cents with std::round, halves away from zero.
double round2(double v) { return std::round(v * 100.0) / 100.0; }

}  // namespace

VatInForce GET_TVACT(const xb::Date& when, const std::string& type) {
  // Declared before the guard, so it is destroyed after it. The caller's area is selected again
  // only once the guard has finished.
  AreaBack area;
  AliasGuard guard({"icm"}, "S");
  dbf::Table* t = guard.ok() ? icm_table() : nullptr;
  if (!t) return {std::string(6, ' '), 0};
  Restore back(*t);
  return walk(*t, when, padr(type, 6));
}

bool VAL_TVAC(const std::string& type, double wanted) {
  AreaBack area;
  AliasGuard guard({"icm"}, "S");
  dbf::Table* t = guard.ok() ? icm_table() : nullptr;
  if (!t) return false;
  Restore back(*t);
  // Types shorter than 3 are padded to 3; longer ones are used whole. Example: "A" matches types
  // beginning "A  ".
  const std::string prefix = type.size() < 3 ? padr(type, 3) : type;
  (void)t->set_order(1);
  for ((void)t->seek(xb::Value(prefix), true); !t->eof(); vd::nl::disk_ok(t->skip(1))) {
    if (text(*t, "ICMPOZ").rfind(prefix, 0) != 0) break;
    // Compares the whole-number rate with a double, so a wanted rate of 19.5 never matches.
    if (!t->deleted() && rate(*t) == wanted) return true;
  }
  return false;
}

// Example: base 100, VAT 19. Rate 20 would give VAT 20, which is more than 19, so the base becomes
// 95 with difference 5. Rate 19 gives VAT 19, difference 0, and is best.
std::vector<RateFit> CAUT_CTVA(double base, double vat, const std::vector<double>& rates) {
  std::vector<RateFit> out;
  size_t best = 0;
  for (double r : rates) {
    RateFit f{base, vat, r, 0};
    if (r != 0 && std::fabs(base * r / 100.0) > std::fabs(vat)) {
      f.base = round2(vat * 100.0 / r);
      f.difference = std::fabs(f.base - base);
    } else {
      f.vat = round2(base * r / 100.0);
      f.difference = std::fabs(f.vat - vat);
    }
    // The strict comparison keeps the earliest rate on a tie.
    if (!out.empty() && f.difference < out[best].difference) best = out.size();
    out.push_back(f);
  }
  // Every other entry keeps only its rate. An empty rates list returns an empty result.
  for (size_t i = 0; i < out.size(); ++i)
    if (i != best) out[i] = {0, 0, out[i].rate, 0};
  return out;
}

}  // namespace vd::taxes
