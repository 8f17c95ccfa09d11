// Time, date and chance in their usual xBase names: HB_IDLESLEEP,
// HB_MILLISECONDS, HB_DATETIME, ADDMONTH, HB_RANDOM, HB_RANDOMINT.
//
// There is no date-time value type here, so HB_DATETIME gives the moment as
// "YYYY-MM-DD HH:MM:SS.fff" text, which sorts and compares correctly.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <random>
#include <thread>

#include "platform/xbase/stdlib.h"

namespace xb {
namespace {

// Sleeps are capped so that a wrong argument cannot freeze a station.
constexpr double kMaxSleepSeconds = 3600;

// HB_IDLESLEEP(seconds) -> NIL; fractions allowed, negatives do nothing
Value fn_idlesleep(Args& a) {
  double s = std::min(a.num(1, 0), kMaxSleepSeconds);
  if (s > 0) std::this_thread::sleep_for(std::chrono::duration<double>(s));
  return Value();
}

// HB_MILLISECONDS() -> milliseconds since the epoch (wall clock)
Value fn_milliseconds(Args&) {
  using namespace std::chrono;
  auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  return Value::num(static_cast<double>(ms));
}

Value fn_datetime(Args&) {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t t = system_clock::to_time_t(now);
  long ms = static_cast<long>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03ld", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
  return Value(buf);
}

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int days_in_month(int y, int m) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && leap(y) ? 29 : kDays[m - 1];
}

// ADDMONTH(date, months) -> the same day n months later (or earlier),
// moved back to the month's last day when that month is shorter
Value fn_addmonth(Args& a) {
  Date d = a.date(1);
  double n = a.num(2, 1);
  if (d.empty() || std::fabs(n) > 12 * 9000) return Value(d);
  int y = 0, m = 0, day = 0;
  d.to_ymd(y, m, day);
  long total = long(y) * 12 + (m - 1) + static_cast<long>(n);
  int ny = static_cast<int>(total / 12), nm = static_cast<int>(total % 12) + 1;
  if (ny < 1 || ny > 9999) a.fail(EG_BOUND);
  return Value(Date::from_ymd(ny, nm, std::min(day, days_in_month(ny, nm))));
}

std::mt19937_64& engine() {
  static std::mt19937_64 e{std::random_device{}()};
  return e;
}

// HB_RANDOM() -> [0, 1); HB_RANDOM(n) -> [0, n); HB_RANDOM(a, b) -> [a, b)
Value fn_random(Args& a) {
  double lo = 0, hi = 1;
  if (a.has(2)) lo = a.num(1), hi = a.num(2);
  else if (a.has(1)) hi = a.num(1);
  if (hi < lo) std::swap(lo, hi);
  std::uniform_real_distribution<double> dist(lo, hi > lo ? hi : std::nextafter(lo, lo + 1));
  return Value::num(dist(engine()), 6);
}

// HB_RANDOMINT() -> 0 or 1; HB_RANDOMINT(n) -> 1..n; HB_RANDOMINT(a, b) -> a..b
Value fn_randomint(Args& a) {
  long long lo = 0, hi = 1;
  if (a.has(2)) lo = a.integer(1), hi = a.integer(2);
  else if (a.has(1)) lo = 1, hi = a.integer(1);
  if (hi < lo) std::swap(lo, hi);
  std::uniform_int_distribution<long long> dist(lo, hi);
  return Value::num(static_cast<double>(dist(engine())));
}

const FunctionEntry kTimeExtraFunctions[] = {
    {"HB_IDLESLEEP", fn_idlesleep}, {"HB_MILLISECONDS", fn_milliseconds},
    {"HB_DATETIME", fn_datetime},   {"ADDMONTH", fn_addmonth},
    {"HB_RANDOM", fn_random},       {"HB_RANDOMINT", fn_randomint},
};

}  // namespace

XB_REGISTRATION void register_time_extra_functions(Registry& r) { r.add(kTimeExtraFunctions); }

}  // namespace xb
