/*
 * Checks the date helpers for formatting and parsing dates with Romanian templates, month and
 * weekday names, and calendar differences. It also covers "YYYY.MM" periods, Orthodox Easter,
 * non-working days, due dates and the injected clock. Most groups go through run_rows, which calls
 * the named script function and compares the shown result. DueDates and Clock install shared state
 * (the non-working day lists and the clock source) in SetUp and reset it in TearDown, so other
 * tests do not see it. The last group calls the same helpers from script expressions.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "framework/commands/htools_dates.h"
#include "tests/framework/test_support.h"

namespace vd {
namespace {

using test::A;
using test::D;
using test::N;
using test::run_rows;
using test::S;
using test::show;
using xb::Value;

// The templates use "zz" for day, "ll" for month, "aa" or "aaaa" for the year and "l..l" for the
// month name; a third "a" is kept literally, so "aaa" gives "24a". An empty date shows blanks or
// the given filler in each field, and literal characters are kept. Parsing needs the exact length
// and the literal characters. It accepts a leading blank but not a trailing one in a field, and
// reads names in any case. A two-digit year 49 becomes 2049 and 50 becomes 1950. Any failure gives
// an empty date.
TEST(DateTemplates, FormatAndParse) {
  run_rows({
      {"dtoc-1", "H_DTOC", {D(2024, 3, 5), S("zz.ll.aaaa")}, "\"05.03.2024\""},
      {"dtoc-2", "H_DTOC", {D(2024, 3, 5), S("aa/ll/zz")}, "\"24/03/05\""},
      {"dtoc-3", "H_DTOC", {D(2024, 3, 5), S("zz l..l aaaa")}, "\"05 martie 2024\""},
      {"dtoc-4", "H_DTOC", {D(2024, 3, 5), S("aaa")}, "\"24a\""},
      {"dtoc-5", "H_DTOC", {D(2024, 3, 5)}, "\"05/03/2024\""},
      {"dtoc-empty", "H_DTOC", {Value(xb::Date{}), S("zz.ll.aaaa")}, "\"  .  .    \""},
      {"dtoc-filler", "H_DTOC", {Value(xb::Date{}), S("zz.ll.aa l..l"), S("_")}, "\"__.__.__ ____\""},
      {"ctod-1", "H_CTOD", {S("05.03.2024"), S("zz.ll.aaaa")}, "d:20240305"},
      {"ctod-blank", "H_CTOD", {S(" 5. 3.2024"), S("zz.ll.aaaa")}, "d:20240305"},
      {"ctod-trail-blank", "H_CTOD", {S("5 .03.2024"), S("zz.ll.aaaa")}, "d:"},
      {"ctod-yy-2049", "H_CTOD", {S("05.03.49"), S("zz.ll.aa")}, "d:20490305"},
      {"ctod-yy-1950", "H_CTOD", {S("05.03.50"), S("zz.ll.aa")}, "d:19500305"},
      {"ctod-yyyy-as-written", "H_CTOD", {S("05.03.0024"), S("zz.ll.aaaa")}, "d:00240305"},
      {"ctod-literal", "H_CTOD", {S("05-03-2024"), S("zz.ll.aaaa")}, "d:"},
      {"ctod-longer", "H_CTOD", {S("05.03.20241"), S("zz.ll.aaaa")}, "d:"},
      {"ctod-shorter", "H_CTOD", {S("05.03.202"), S("zz.ll.aaaa")}, "d:"},
      {"ctod-name", "H_CTOD", {S("05 MARTIE 2024"), S("zz l..l aaaa")}, "d:20240305"},
      {"ctod-name-mai", "H_CTOD", {S("31 Mai 2024"), S("zz l..l aaaa")}, "d:20240531"},
      {"ctod-bad-name", "H_CTOD", {S("05 marti 2024"), S("zz l..l aaaa")}, "d:"},
      {"ctod-invalid-day", "H_CTOD", {S("31.02.2024"), S("zz.ll.aaaa")}, "d:"},
      {"ctod-letter", "H_CTOD", {S("0x.03.2024"), S("zz.ll.aaaa")}, "d:"},
      {"ctod-no-year", "H_CTOD", {S("05.03"), S("zz.ll")}, "d:"},
      {"ctod-empty", "H_CTOD", {S(""), S("zz")}, "d:"},
      {"ctod-set-date", "H_CTOD", {S("05/03/2024")}, "d:20240305"},
  });
}

// The weekday count runs from Monday 1 to Sunday 7, with 0 for an empty date. H_DIFYEAR counts
// whole years only, so 2023-04-10 to 2025-04-09 is 1 because the anniversary is not reached.
// H_DIFDAY returns 0 rather than a negative count when its arguments are reversed.
TEST(DateArithmetic, MonthsDaysAndDifferences) {
  run_rows({
      {"cmonth", "H_CMONTH", {D(2024, 12, 1)}, "\"decembrie\""},
      {"cmonth-empty", "H_CMONTH", {Value(xb::Date{})}, "\"\""},
      {"ldom-leap", "H_LDOM", {D(2024, 2, 10)}, "d:20240229"},
      {"ldom-common", "H_LDOM", {D(2023, 2, 10)}, "d:20230228"},
      {"ldom-empty", "H_LDOM", {Value(xb::Date{})}, "d:"},
      {"dow-monday", "H_DOW", {D(2024, 3, 4)}, "1"},
      {"dow-sunday", "H_DOW", {D(2024, 3, 10)}, "7"},
      {"dow-empty", "H_DOW", {Value(xb::Date{})}, "0"},
      {"cdow", "H_CDOW", {D(2024, 3, 9)}, "\"simbata\""},
      {"difyear", "H_DIFYEAR", {D(2025, 6, 10), D(2023, 4, 10)}, "2"},
      {"difyear-short", "H_DIFYEAR", {D(2025, 4, 9), D(2023, 4, 10)}, "1"},
      {"difmonth", "H_DIFMONTH", {D(2025, 6, 10), D(2023, 4, 10)}, "26"},
      {"difday", "H_DIFDAY", {D(2025, 6, 10), D(2023, 4, 10)}, "792"},
      {"difday-reversed", "H_DIFDAY", {D(2023, 4, 10), D(2025, 6, 10)}, "0"},
  });
}

// One month runs from a month's last day to the next month's last day: 31 Jan to 29 Feb 2024 is
// 0/1/0, and to 15 Mar it is 0/1/15. From 20 Jan, one month reaches 20 Feb and 14 days more reach
// 5 Mar. 30 Jan 2023 has no 30 Feb and is not a month end, so it is 29 days. An earlier first date
// or an empty date returns false.
TEST(DateArithmetic, CalendarDifferenceCountsLastDayAsDayZero) {
  struct Case {
    Value later, earlier;
    bool ok;
    int y, m, d;
  } cases[] = {
      {D(2024, 3, 15), D(2024, 1, 31), true, 0, 1, 15},
      {D(2024, 2, 29), D(2024, 1, 31), true, 0, 1, 0},
      {D(2024, 3, 5), D(2024, 1, 20), true, 0, 1, 14},
      {D(2023, 2, 28), D(2023, 1, 30), true, 0, 0, 29},
      {D(2025, 6, 10), D(2023, 4, 10), true, 2, 2, 0},
      {D(2024, 12, 31), D(2023, 12, 31), true, 1, 0, 0},
      {D(2024, 5, 5), D(2024, 5, 5), true, 0, 0, 0},
      {D(2024, 1, 1), D(2024, 1, 2), false, 0, 0, 0},
      {Value(xb::Date{}), D(2024, 1, 2), false, 0, 0, 0},
  };
  test::ScriptEnv env;
  for (const Case& c : cases) {
    xb::Ref y, m, d;
    // Each reference starts at 9, so the expected zeros on the failing rows show that the call
    // overwrites them even when it returns false.
    Value ok = env.call("H_DIFDATE", {c.later, c.earlier, env.ref(y, N(9)), env.ref(m, N(9)), env.ref(d, N(9))});
    std::string where = show(c.later) + " - " + show(c.earlier);
    EXPECT_EQ(ok.logical(), c.ok) << where;
    EXPECT_EQ(show(*y) + show(*m) + show(*d),
              std::to_string(c.y) + std::to_string(c.m) + std::to_string(c.d)) << where;
  }
}

// The month count wraps across years, so 2024.01 minus 25 is 2021.12. A blank period comes back
// unchanged. A bad month, a bad separator, a count given as text, a result before year 1 or a
// period that is not text all give an empty string.
TEST(Periods, AddAndDifference) {
  run_rows({
      {"add-wrap", "H_ADDPERIOADA", {S("2024.11"), N(2)}, "\"2025.01\""},
      {"add-back", "H_ADDPERIOADA", {S("2024.01"), N(-1)}, "\"2023.12\""},
      {"add-long", "H_ADDPERIOADA", {S("2024.01"), N(-25)}, "\"2021.12\""},
      {"add-zero", "H_ADDPERIOADA", {S("2024.07"), N(0)}, "\"2024.07\""},
      {"add-blank", "H_ADDPERIOADA", {S("    .  "), N(5)}, "\"    .  \""},
      {"add-bad-month", "H_ADDPERIOADA", {S("2024.13"), N(1)}, "\"\""},
      {"add-bad-sep", "H_ADDPERIOADA", {S("2024-01"), N(1)}, "\"\""},
      {"add-not-number", "H_ADDPERIOADA", {S("2024.01"), S("1")}, "\"\""},
      {"add-before-year-1", "H_ADDPERIOADA", {S("0001.01"), N(-1)}, "\"\""},
      {"add-not-text", "H_ADDPERIOADA", {N(2024), N(1)}, "\"\""},
  });
  test::ScriptEnv env;
  xb::Ref err;
  // The result counts months from the first period to the second, here November to February, which
  // is 3. The error reference starts as "x" to show that a valid call clears it.
  EXPECT_EQ(show(env.call("H_DIFPERIOADE", {S("2023.11"), S("2024.02"), env.ref(err, S("x"))})), "3");
  EXPECT_EQ(show(*err), "\"\"");
  EXPECT_EQ(show(env.call("H_DIFPERIOADE", {S("2024.02"), S("2023.11"), env.ref(err)})), "-3");
  // Month 00 is rejected: the result is 0 and the message is written into the reference. A period
  // given as a number fails the same way.
  EXPECT_EQ(show(env.call("H_DIFPERIOADE", {S("2024.00"), S("2024.02"), env.ref(err)})), "0");
  EXPECT_EQ(show(*err), "\"Tip parametrii incorecti!\"");
  EXPECT_EQ(show(env.call("H_DIFPERIOADE", {N(5), S("2024.02"), env.ref(err)})), "0");
  EXPECT_EQ(show(*err), "\"Tip parametrii incorecti!\"");
}

TEST(WorkingDays, OrthodoxEasterAcrossCenturies) {
  struct {
    int year, month, day;
  } known[] = {{1950, 4, 9}, {2021, 5, 2}, {2022, 4, 24}, {2023, 4, 16},
               {2024, 5, 5}, {2025, 4, 20}, {2100, 5, 2}, {2200, 4, 6}};
  // The expected dates are Gregorian dates from 1950 to 2200, so the century terms of the
  // calculation are exercised.
  for (auto k : known)
    EXPECT_EQ(orthodox_easter(k.year), xb::Date::from_ymd(k.year, k.month, k.day)) << k.year;
}

// The day numbers follow H_DOW, with 6 for Saturday and 7 for Sunday.
Value kWeekend = A({N(6), N(7)});
// Fixed holidays are written month then day, as the 25 December row shows. PAST1/PAST2 are Easter
// Sunday and Monday, and rusa1/rusa2 are the Sunday and Monday 49 and 50 days later; the tags are
// matched in any case.
Value kHolidays = A({S("01.01"), S("12.25"), S("PAST1"), S("past2"), S("rusa1"), S("rusa2")});

// The two Sunday rows pass an empty weekend list, so they can be true only through the movable
// holidays. Entries of the wrong type in either list are ignored.
TEST(WorkingDays, WeekdaysFixedAndMovableHolidays) {
  run_rows({
      {"saturday", "H_ZISARB", {D(2024, 3, 9), kWeekend, kHolidays}, ".T."},
      {"monday", "H_ZISARB", {D(2024, 3, 11), kWeekend, kHolidays}, ".F."},
      {"christmas", "H_ZISARB", {D(2024, 12, 25), kWeekend, kHolidays}, ".T."},
      {"new-year", "H_ZISARB", {D(2025, 1, 1), kWeekend, kHolidays}, ".T."},
      {"easter-sunday", "H_ZISARB", {D(2024, 5, 5), A({}), kHolidays}, ".T."},
      {"easter-monday", "H_ZISARB", {D(2024, 5, 6), kWeekend, kHolidays}, ".T."},
      {"pentecost-sunday", "H_ZISARB", {D(2024, 6, 23), A({}), kHolidays}, ".T."},
      {"pentecost-monday", "H_ZISARB", {D(2024, 6, 24), kWeekend, kHolidays}, ".T."},
      {"after-pentecost", "H_ZISARB", {D(2024, 6, 25), kWeekend, kHolidays}, ".F."},
      {"easter-2025", "H_ZISARB", {D(2025, 4, 21), kWeekend, kHolidays}, ".T."},
      {"junk-entries", "H_ZISARB", {D(2024, 3, 11), A({S("x"), N(9)}), A({N(1), S("")})}, ".F."},
  });
}

// Besides wrongly typed arguments and an empty date, a list that marks all seven weekdays as
// non-working also ends the program.
TEST(WorkingDays, WrongArgumentsEndTheProgram) {
  struct Case {
    Value date, nonWorking, holidays;
    const char* message;
  } cases[] = {
      {S("x"), kWeekend, kHolidays, "parametrul data nu este data calendaristica in h_ZiSarb()"},
      {Value(xb::Date{}), kWeekend, kHolidays, "parametrul data este vid in h_ZiSarb()"},
      {D(2024, 1, 1), S("6,7"), kHolidays, "parametrul aZile_Neluc nu este vector in h_ZiSarb()"},
      {D(2024, 1, 1), A({N(1), N(2), N(3), N(4), N(5), N(6), N(7)}), kHolidays,
       "toate zilele saptaminii sint marcate ca zile nelucr.in h_ZiSarb() !"},
      {D(2024, 1, 1), kWeekend, N(5), "parametrul aZile_Sarb nu este vector in h_ZiSarb()"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(test::end_message([&] { H_ZISARB(c.date, c.nonWorking, c.holidays); }), c.message);
}

class DueDates : public ::testing::Test {
 protected:
  // Installs shared lists for X_CALCSCAD and X_ZISARB: the weekend plus a 12 March holiday, a
  // Tuesday in 2024.
  void SetUp() override { X_SETZISARB(kWeekend, A({S("03.12")})); }
  // Empties the shared lists so later tests see no non-working days.
  void TearDown() override { X_SETZISARB(A({}), A({})); }
};

TEST_F(DueDates, MoveForwardPastNonWorkingDays) {
  // Starting from Friday 8 March, counts 0 and 1 both land on Monday the 11th, and 3 lands on
  // Wednesday the 13th, after the weekend and the 12 March holiday. A count of 0 still moves off
  // the start date, since Monday 4 gives Tuesday 5.
  run_rows({
      {"friday-0", "X_CALCSCAD", {D(2024, 3, 8), N(0)}, "d:20240311"},
      {"friday-1", "X_CALCSCAD", {D(2024, 3, 8), N(1)}, "d:20240311"},
      {"friday-3-holiday", "X_CALCSCAD", {D(2024, 3, 8), N(3)}, "d:20240313"},
      {"monday-0", "X_CALCSCAD", {D(2024, 3, 4), N(0)}, "d:20240305"},
      {"x-zisarb", "X_ZISARB", {D(2024, 3, 12)}, ".T."},
  });
  EXPECT_EQ(test::end_message([] { X_CALCSCAD(S("2024"), N(1)); }),
            "parametrul data_inc nu este de tip data calendaristica in x_CalcScad() !");
  EXPECT_EQ(test::end_message([] { X_CALCSCAD(D(2024, 1, 1), S("1")); }),
            "parametrul nrzile nu este de tip numeric in x_CalcScad() !");
}

TEST(MonthTexts, NamesAndPeriods) {
  // X_LUNAAN marks an empty date with a fixed text. X_LUNA accepts the month as a number or a
  // numeric text, and returns an empty string when the month is out of range or missing.
  run_rows({
      {"lunaan", "X_LUNAAN", {D(2024, 3, 5)}, "\"martie 2024\""},
      {"lunaan-empty", "X_LUNAAN", {Value(xb::Date{})}, "\"Neinitializat !\""},
      {"luna-number", "X_LUNA", {N(3)}, "\"martie\""},
      {"luna-text", "X_LUNA", {S("12")}, "\"decembrie\""},
      {"luna-out", "X_LUNA", {N(13)}, "\"\""},
      {"luna-nil", "X_LUNA", {}, "\"\""},
  });
}

// --- Clock ------------------------------------------------------------------

std::chrono::system_clock::time_point g_now;
// Stands in for the clock while a Clock test runs, returning whatever time the test stored in
// g_now.
std::chrono::system_clock::time_point fake_now() { return g_now; }

// Builds a time point from local calendar fields. The year is offset by 1900 and the month is
// 0-based for std::tm, and tm_isdst = -1 lets mktime choose daylight saving.
std::chrono::system_clock::time_point local_time(int y, int mo, int d, int h, int mi, int s) {
  std::tm tm{};
  tm.tm_year = y - 1900, tm.tm_mon = mo - 1, tm.tm_mday = d;
  tm.tm_hour = h, tm.tm_min = mi, tm.tm_sec = s, tm.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

class Clock : public ::testing::Test {
 protected:
  // Sends the clock helpers to fake_now, and TearDown passes nullptr afterwards so g_now does not
  // outlive the fixture.
  void SetUp() override { set_clock(fake_now); }
  void TearDown() override { set_clock(nullptr); }
};

TEST_F(Clock, DateTimeAndSecondsAgree) {
  // Half a second before midnight, the time text drops the fraction, while seconds since midnight
  // keep it: 23*3600 + 59*60 + 59.5 = 86399.5.
  g_now = local_time(2024, 3, 5, 23, 59, 59) + std::chrono::milliseconds(500);
  test::ScriptEnv env;
  xb::Ref date, time, secs;
  EXPECT_EQ(show(env.call("H_DATETIME", {env.ref(date), env.ref(time)})), ".T.");
  EXPECT_EQ(show(*date) + show(*time), "d:20240305\"23:59:59\"");
  EXPECT_EQ(show(env.call("H_GETDATESEC", {env.ref(date), env.ref(secs)})), ".T.");
  EXPECT_EQ(show(*date) + " " + show(*secs), "d:20240305 86399.5");
}

TEST_F(Clock, TimerMeasuresAcrossDays) {
  test::ScriptEnv env;
  g_now = local_time(2024, 3, 5, 23, 0, 0);
  // "?" gives NIL before "<" starts the timer and again after ">".
  EXPECT_EQ(show(env.call("H_TIMER", {S("?")})), "NIL");
  EXPECT_EQ(show(env.call("H_TIMER", {S("<")})), "0");
  // 90000 seconds is 25 hours, so the reading runs from 23:00 on 5 March to 00:00 on 7 March and
  // crosses two midnights.
  g_now += std::chrono::seconds(90000);
  EXPECT_EQ(show(env.call("H_TIMER", {})), "90000");
  g_now += std::chrono::milliseconds(250);
  EXPECT_EQ(show(env.call("H_TIMER", {S(">")})), "90000.25");
  EXPECT_EQ(show(env.call("H_TIMER", {S("?")})), "NIL");
}

}  // namespace
}  // namespace vd

namespace vd {
namespace {

TEST(ScriptCalls, HelpersFromExpressions) {
  test::ScriptEnv env;
  // The variables are created first so the expression can pass them by reference with @. STR(d,2)
  // then gives "15" after the 0 years and 1 month.
  for (const char* v : {"Y", "M", "D"}) env.rt.assign(v, test::N(-1));
  EXPECT_EQ(show(env.rt.eval("H_DIFDATE(STOD('20240315'), STOD('20240131'), @y, @m, @d)")), ".T.");
  EXPECT_EQ(show(env.rt.eval("STR(y,1) + STR(m,1) + STR(d,2)")), "\"0115\"");
  EXPECT_EQ(show(env.rt.eval("H_DTOC(STOD('20240305'), 'zz l..l aaaa')")), "\"05 martie 2024\"");
  EXPECT_EQ(show(env.rt.eval("h_LeiLitere(1)")), "\"Un leu 00 bani\"");
  EXPECT_EQ(show(env.rt.eval("H_INCNRDOC('A0099B')")), "\"A0100B\"");
}

}  // namespace
}  // namespace vd
