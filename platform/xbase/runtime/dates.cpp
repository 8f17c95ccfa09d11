// Date and time functions: DATE, TIME, SECONDS, YEAR, MONTH, DAY, DOW, CDOW,
// CMONTH, CTOD, DTOC, DTOS, STOD.
//
// An empty date answers 0 to the numeric parts and "" to the names; text
// conversions follow SET DATE and SET EPOCH through format.h, so that a date
// typed into a form and one shown by "?" agree.
#include <cstdio>
#include <ctime>

#include "platform/xbase/format.h"
#include "platform/xbase/stdlib.h"

namespace xb {

namespace {

const char* const kDayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};
const char* const kMonthNames[] = {"January",   "February", "March",    "April",
                                   "May",       "June",     "July",     "August",
                                   "September", "October",  "November", "December"};

// The local wall clock, with the hundredths SECONDS() shows.
struct Clock {
  std::tm tm{};
  int hundredths = 0;
};

Clock now() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  Clock c;
  time_t t = ts.tv_sec;
  localtime_r(&t, &c.tm);
  c.hundredths = static_cast<int>(ts.tv_nsec / 10000000);
  return c;
}

int part(Args& a, char which) {
  int y, m, d;
  a.date(1).to_ymd(y, m, d);
  return which == 'y' ? y : which == 'm' ? m : d;
}

Value fn_date(Args&) {
  Clock c = now();
  return Value(Date::from_ymd(c.tm.tm_year + 1900, c.tm.tm_mon + 1, c.tm.tm_mday));
}

Value fn_time(Args&) {
  Clock c = now();
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", c.tm.tm_hour, c.tm.tm_min, c.tm.tm_sec);
  return Value(std::string(buf));
}

Value fn_seconds(Args&) {
  Clock c = now();
  double s = c.tm.tm_hour * 3600 + c.tm.tm_min * 60 + c.tm.tm_sec + c.hundredths / 100.0;
  return Value::num(s, 2);
}

// The widths are those "?" shows for these functions: a year in 5 places,
// the small parts in 3.
Value fn_year(Args& a) { return Value::num(part(a, 'y'), 5, 0); }
Value fn_month(Args& a) { return Value::num(part(a, 'm'), 3, 0); }
Value fn_day(Args& a) { return Value::num(part(a, 'd'), 3, 0); }
Value fn_dow(Args& a) { return Value::num(a.date(1).dow(), 3, 0); }

Value fn_cdow(Args& a) {
  int dow = a.date(1).dow();
  return Value(dow == 0 ? "" : kDayNames[dow - 1]);
}

Value fn_cmonth(Args& a) {
  int m = part(a, 'm');
  return Value(m == 0 ? "" : kMonthNames[m - 1]);
}

Value fn_ctod(Args& a) { return Value(ctod(a.str(1), a.rt().settings())); }
Value fn_dtoc(Args& a) { return Value(dtoc(a.date(1), a.rt().settings())); }
Value fn_dtos(Args& a) {
  Date d = a.date(1);
  char buf[8];  // on the stack and copied once: DTOS builds index keys
  if (d.write_dtos(buf)) return Value(std::string_view(buf, sizeof buf));
  return Value(d.dtos());
}
Value fn_stod(Args& a) { return Value(Date::from_dtos(a[1].is_nil() ? std::string_view() : std::string_view(a.str(1)))); }

const FunctionEntry kDateFunctions[] = {
    {"DATE", fn_date},   {"TIME", fn_time},     {"SECONDS", fn_seconds},
    {"YEAR", fn_year},   {"MONTH", fn_month},   {"DAY", fn_day},
    {"DOW", fn_dow},     {"CDOW", fn_cdow},     {"CMONTH", fn_cmonth},
    {"CTOD", fn_ctod},   {"DTOC", fn_dtoc},     {"DTOS", fn_dtos},
    {"STOD", fn_stod},
};

// CTOD and DTOC follow SET DATE; these two do not.
constexpr PureEntry kPureDates[] = {{"DTOS"}, {"STOD"}};

}  // namespace

XB_REGISTRATION void register_date_functions(Registry& r) {
  r.add(kDateFunctions);
  r.mark_pure(kPureDates);
}

}  // namespace xb
