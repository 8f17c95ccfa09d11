// The small helpers of formulas: elapsed years and months, digit test,
// the station's section, the period name and the always-true formula.
#include <cstdlib>

#include "userfiles/library/library.h"
#include "userfiles/library/library_script.h"

namespace vd::lib {

namespace {

using xb::Args;

int days_in_month(int y, int m) {
  const xb::Date first = xb::Date::from_ymd(y, m, 1);
  const xb::Date next = m == 12 ? xb::Date::from_ymd(y + 1, 1, 1) : xb::Date::from_ymd(y, m + 1, 1);
  return static_cast<int>(next.jd - first.jd);
}

}  // namespace

bool DIFDATEYM(xb::Date end, xb::Date start, double& years, double& months) {
  years = 0;
  months = 0;
  if (end.empty() || start.empty() || end < start) return false;
  int y1 = 0, m1 = 0, d1 = 0, y2 = 0, m2 = 0, d2 = 0;
  end.to_ymd(y1, m1, d1);
  start.to_ymd(y2, m2, d2);
  const int start_days = days_in_month(y2, m2);
  double f = static_cast<double>(d1) / days_in_month(y1, m1);
  f += static_cast<double>(start_days - d2) / start_days;
  ++m2;
  if (m1 < m2) {
    m1 += 12;
    --y1;
  }
  months = m1 - m2 + f;
  years = y1 - y2;
  // The two month fractions may add up to a whole month past twelve (the
  // first to the last day of a month reads as -1 years and almost 13
  // months): carry it into the years.
  while (months >= 12) {
    months -= 12;
    ++years;
  }
  return true;
}

namespace {

Value difdateym(Args& a) {
  const xb::Date end = a[1].is_date() ? a[1].date() : xb::Date{};
  const xb::Date start = a[2].is_date() ? a[2].date() : xb::Date{};
  double years = 0, months = 0;
  const bool ok = DIFDATEYM(end, start, years, months);
  a.set_ref(3, Value::num(years));
  a.set_ref(4, Value::num(months));
  return Value(ok);
}

Value x_isalldigit(Args& a) {
  const std::string s = a.str(1, "");
  return Value(std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }));
}

Value ut(Args&) {
  const char* v = std::getenv("SECTIA");
  return Value(std::string(v ? v : ""));
}

Value sch_numeper(Args& a) {
  nl::set_public("NUMEPERIOADA", Value(a.str(1, "")));
  if (nl::registered("X_INFGEN")) (void)nl::rt().call("X_INFGEN", {});
  return Value(true);
}

Value always(Args&) { return Value(true); }

const xb::FunctionEntry kFunctions[] = {
    {"DIFDATEYM", difdateym}, {"X_ISALLDIGIT", x_isalldigit}, {"UT", ut},
    {"SCH_NUMEPER", sch_numeper}, {"_", always},
};

}  // namespace

XB_REGISTRATION void register_small(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd::lib
