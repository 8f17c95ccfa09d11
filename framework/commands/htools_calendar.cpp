// Working days, movable feasts, due dates, month texts and the clock.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "framework/session/hend.h"
#include "framework/commands/htools_dates.h"

namespace vd {

namespace {

using xb::Value;

// Julian day number of a date of the Julian calendar.
int32_t julian_calendar_jd(int y, int m, int d) {
  // Integer formula counting years from March, so a is 1 for January and February; y=2000, m=1,
  // d=1 gives a=1, yy=6799, mm=10 and 1+306+2481635+1699-32083 = 2451558.
  int a = (14 - m) / 12;
  int yy = y + 4800 - a;
  int mm = m + 12 * a - 3;
  return d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - 32083;
}

// Holiday keywords.  "past" names Easter and "rusa" (Rusalii) Pentecost, so
// past1/past2 are Easter Sunday/Monday and rusa1/rusa2 Pentecost
// Sunday/Monday.  Parameter texts list all four, so the set of days is the
// same whichever way they pair.
bool is_movable_feast(std::string_view word, xb::Date d, int year) {
  // Days after Easter Sunday; 49 is seven weeks, giving Pentecost Sunday.
  int offset;
  if (word == "past1") offset = 0;
  else if (word == "past2") offset = 1;
  else if (word == "rusa1") offset = 49;
  else if (word == "rusa2") offset = 50;
  else return false;
  // Exact day-number match, so year must be the year of d.
  return d.jd == orthodox_easter(year).jd + offset;
}

std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return s;
}

// "ll.zz": that month and day.
bool is_fixed_holiday(std::string_view text, int m, int d) {
  // Exactly five characters, '.' third and digits elsewhere: "12.25" matches December 25, while
  // "1.5" or "12-25" never match.
  if (text.size() != 5 || text[2] != '.') return false;
  for (size_t i : {0, 1, 3, 4})
    if (text[i] < '0' || text[i] > '9') return false;
  int hm = (text[0] - '0') * 10 + (text[1] - '0');
  int hd = (text[3] - '0') * 10 + (text[4] - '0');
  return hm == m && hd == d;
}

bool is_weekday_listed(const xb::Array& list, int dow) {
  for (const Value& v : list)
    if (v.deref().is_number() && v.deref().n() == dow) return true;
  return false;
}

bool is_holiday(const xb::Array& list, xb::Date date) {
  int y, m, d;
  date.to_ymd(y, m, d);
  for (const Value& v : list) {
    // Non-string entries are skipped; keywords match in any case through lower.
    if (!v.deref().is_string()) continue;
    std::string text = lower(v.deref().str());
    if (is_movable_feast(text, date, y) || is_fixed_holiday(text, m, d)) return true;
  }
  return false;
}

void check_calendar(const Value& date, const Value& nonWorking, const Value& holidays) {
  if (!date.is_date()) H_END(kEndSequence, "parametrul data nu este data calendaristica in h_ZiSarb()");
  if (date.date().empty()) H_END(kEndSequence, "parametrul data este vid in h_ZiSarb()");
  if (!nonWorking.is_array()) H_END(kEndSequence, "parametrul aZile_Neluc nu este vector in h_ZiSarb()");
  bool any_working = false;
  // With all seven weekdays listed no day could ever be working, which is treated as a
  // configuration error.
  for (int dow = 1; dow <= 7; ++dow) any_working |= !is_weekday_listed(nonWorking.arr(), dow);
  if (!any_working)
    H_END(kEndConfig, "toate zilele saptaminii sint marcate ca zile nelucr.in h_ZiSarb() !");
  if (!holidays.is_array()) H_END(kEndSequence, "parametrul aZile_Sarb nu este vector in h_ZiSarb()");
}

// Lists stored by X_SETZISARB for X_ZISARB; both start empty, so until they are set no day is
// non-working.
struct CalendarState {
  Value non_working = Value::array();
  Value holidays = Value::array();
};

CalendarState& calendar() {
  static CalendarState state;
  return state;
}

// --- Clock ------------------------------------------------------------------

ClockFn g_clock = nullptr;

// set_clock replaces the wall clock for every reading here, the timer included; a null function
// means the system clock.
std::chrono::system_clock::time_point now() {
  return g_clock ? g_clock() : std::chrono::system_clock::now();
}

struct LocalNow {
  xb::Date date;
  double seconds;  // since midnight, in hundredths
};

LocalNow local_now() {
  auto tp = now();
  std::time_t t = std::chrono::system_clock::to_time_t(tp);
  std::tm tm{};
  localtime_r(&t, &tm);
  auto frac = std::chrono::duration_cast<std::chrono::milliseconds>(
                  tp - std::chrono::system_clock::from_time_t(t)).count();
  // frac/10 drops the last millisecond digit, so 14:03:07.456 gives 50400+180+7+0.45 = 50587.45.
  double secs = tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec + (frac / 10) / 100.0;
  return {xb::Date::from_ymd(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday), secs};
}

std::optional<std::chrono::system_clock::time_point> g_timer_start;

}  // namespace

xb::Date orthodox_easter(int year) {
  // For 2024: a=0, b=1, c=10, d=25, e=6, d+e+114=145, so month 4 and day 22 on the Julian
  // calendar, which the day number turns into 5 May on the Gregorian one.
  int a = year % 4, b = year % 7, c = year % 19;
  int d = (19 * c + 15) % 30;
  int e = (2 * a + 4 * b - d + 34) % 7;
  int month = (d + e + 114) / 31;
  int day = (d + e + 114) % 31 + 1;
  // The feast is computed on the Julian calendar: move it to the Gregorian
  // one through the day number, which holds for every century (the fixed
  // 13-day shift is right only from 1900 to 2099).
  return xb::Date{julian_calendar_jd(year, month, day)};
}

bool H_ZISARB(const Value& date, const Value& nonWorking, const Value& holidays) {
  check_calendar(date.deref(), nonWorking.deref(), holidays.deref());
  xb::Date d = date.deref().date();
  // check_calendar has already ended the program on bad parameters, so both arrays can be read;
  // weekdays are tried before the holiday texts.
  if (is_weekday_listed(nonWorking.deref().arr(), H_DOW(d))) return true;
  return is_holiday(holidays.deref().arr(), d);
}

void X_SETZISARB(const Value& nonWorking, const Value& holidays) {
  calendar().non_working = nonWorking.deref();
  calendar().holidays = holidays.deref();
}

bool X_ZISARB(xb::Date d) { return H_ZISARB(Value(d), calendar().non_working, calendar().holidays); }

xb::Date X_CALCSCAD(const Value& start, const Value& days) {
  if (!start.deref().is_date())
    H_END(kEndSequence, "parametrul data_inc nu este de tip data calendaristica in x_CalcScad() !");
  if (!days.deref().is_number() || !std::isfinite(days.deref().n()))
    H_END(kEndSequence, "parametrul nrzile nu este de tip numeric in x_CalcScad() !");
  // Fractional days are cut toward zero; an empty start or more than three million days gives an
  // empty date.
  double n = std::trunc(days.deref().n());
  xb::Date from = start.deref().date();
  if (from.empty() || std::fabs(n) > 3.0e6) return xb::Date{};
  // The first candidate is the day after start+n, e.g. day number 100 with n=5 gives 106, then
  // moved forward past non-working days.
  xb::Date due{from.jd + static_cast<int32_t>(n) + 1};
  // A year's worth of consecutive holidays means a broken calendar, not a date.
  for (int guard = 0; X_ZISARB(due) && guard < 366; ++guard) ++due.jd;
  return due;
}

std::string X_LUNAAN(xb::Date d) {
  if (d.empty()) return "Neinitializat !";
  int y, m, dd;
  d.to_ymd(y, m, dd);
  char year[8];
  // The year is padded to four digits, e.g. 987 becomes "0987".
  std::snprintf(year, sizeof year, "%04d", y);
  return month_name(m) + " " + year;
}

std::string X_LUNA(const Value& month) {
  const Value& v = month.deref();
  // A non-finite number gives ""; a finite one is truncated; a string is read with atoi, so "03"
  // gives 3.
  if (v.is_number()) return std::isfinite(v.n()) ? month_name(static_cast<int>(v.n())) : "";
  if (!v.is_string()) return "";
  return month_name(std::atoi(v.str().c_str()));
}

void set_clock(ClockFn fn) { g_clock = fn; }

// Date and time come from one reading of the clock, so they always agree,
// even across midnight.
bool H_DATETIME(xb::Date& date, std::string& time) {
  LocalNow t = local_now();
  date = t.date;
  // The text shows whole seconds; the hundredths are dropped.
  int s = static_cast<int>(t.seconds);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
  time = buf;
  return true;
}

bool H_GETDATESEC(xb::Date& date, double& seconds) {
  LocalNow t = local_now();
  date = t.date;
  seconds = t.seconds;
  return true;
}

std::optional<double> H_TIMER(std::string_view command) {
  auto t = now();
  // "<" starts the timer and returns 0; any other text returns the seconds since the start, ">"
  // also stops it, and with no start the result is empty.
  if (command == "<") {
    g_timer_start = t;
    return 0.0;
  }
  if (!g_timer_start) return std::nullopt;
  double elapsed = std::chrono::duration<double>(t - *g_timer_start).count();
  if (command == ">") g_timer_start.reset();
  return elapsed;
}

// --- Script bindings ------------------------------------------------------

namespace {

using xb::Args;

Value fn_h_zisarb(Args& a) { return Value(H_ZISARB(a[1], a[2], a[3])); }
Value fn_x_zisarb(Args& a) { return Value(X_ZISARB(a.date(1))); }
Value fn_x_calcscad(Args& a) { return Value(X_CALCSCAD(a[1], a[2])); }
Value fn_x_lunaan(Args& a) { return Value(X_LUNAAN(a.date(1))); }
Value fn_x_luna(Args& a) { return Value(X_LUNA(a[1])); }

Value fn_h_datetime(Args& a) {
  xb::Date d;
  std::string t;
  H_DATETIME(d, t);
  a.set_ref(1, Value(d));
  a.set_ref(2, Value(t));
  return Value(true);
}

Value fn_h_getdatesec(Args& a) {
  xb::Date d;
  double s;
  H_GETDATESEC(d, s);
  a.set_ref(1, Value(d));
  a.set_ref(2, Value::num(s, 2));
  return Value(true);
}

Value fn_h_timer(Args& a) {
  // A non-string argument acts as "", reading the elapsed time without stopping the timer.
  std::string cmd = a[1].is_string() ? a[1].str() : "";
  auto elapsed = H_TIMER(cmd);
  return elapsed ? Value::num(*elapsed, 2) : Value();
}

const xb::FunctionEntry kCalendarFunctions[] = {
    {"H_ZISARB", fn_h_zisarb},       {"X_ZISARB", fn_x_zisarb},
    {"X_CALCSCAD", fn_x_calcscad},   {"X_LUNAAN", fn_x_lunaan},
    {"X_LUNA", fn_x_luna},           {"H_DATETIME", fn_h_datetime},
    {"H_GETDATESEC", fn_h_getdatesec}, {"H_TIMER", fn_h_timer},
};

}  // namespace

XB_REGISTRATION void register_calendar_helpers(xb::Registry& r) { r.add(kCalendarFunctions); }

}  // namespace vd
