// Dates, periods, working days and the clock, as the programs and the
// stored scripts use them.
//
// Date templates: "aaaa" four-digit year, "aa" two-digit year, "ll" month
// number, "zz" day, "l..l" the month's name; any other character stands for
// itself.  Periods are "aaaa.ll" texts.  Every function here is also
// registered with the evaluator under its own name (register_date_helpers).
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "platform/xbase/runtime.h"

namespace vd {

// "ianuarie".."decembrie" for 1..12, "" otherwise.
std::string month_name(int month);
// "luni".."duminica" for 1 (Monday)..7, "" otherwise.
std::string day_name(int weekday);
int days_in_month(int year, int month);  // 0 for a month outside 1..12

// --- Templates ----------------------------------------------------------
// The template's tokens replaced; an empty date fills every token with the
// filler (a blank unless given).
std::string H_DTOC(xb::Date d, std::string_view tmpl, char filler = ' ');
// The reverse: the text must match the template character for character;
// any mismatch gives the empty date.  Two-digit years follow the epoch.
xb::Date H_CTOD(std::string_view text, std::string_view tmpl, int epoch = 1950);

// --- Calendar arithmetic ------------------------------------------------
std::string H_CMONTH(xb::Date d);
xb::Date H_LDOM(xb::Date d);

struct DateDiff {
  int years = 0, months = 0, days = 0;
};
// Calendar difference; a date on the last day of its month counts as day 0
// of the next month.  false (all zero) when a date is empty or later < earlier.
bool H_DIFDATE(xb::Date later, xb::Date earlier, DateDiff& out);
int H_DIFYEAR(xb::Date later, xb::Date earlier);
int H_DIFMONTH(xb::Date later, xb::Date earlier);
int H_DIFDAY(xb::Date later, xb::Date earlier);
int H_DOW(xb::Date d);  // 1 Monday .. 7 Sunday, 0 for the empty date
std::string H_CDOW(xb::Date d);

// --- Periods "aaaa.ll" ----------------------------------------------------
std::string H_ADDPERIOADA(std::string_view period, long long months);
// second - first in months; invalid input gives 0 and the error text.
int H_DIFPERIOADE(std::string_view first, std::string_view second, std::string& error);

// --- Working days -------------------------------------------------------
// Orthodox Easter Sunday of a year (Gregorian calendar).
xb::Date orthodox_easter(int year);
// Is the date a non-working day?  nonWorking: array of weekdays (1 Monday ..
// 7 Sunday); holidays: array of "ll.zz" texts or the movable-feast keywords.
// Wrong arguments end the program.
bool H_ZISARB(const xb::Value& date, const xb::Value& nonWorking, const xb::Value& holidays);

// The calendar the X_ functions use; until it is set every day is a
// working day.
void X_SETZISARB(const xb::Value& nonWorking, const xb::Value& holidays);
bool X_ZISARB(xb::Date d);
// start + days + 1, moved forward past non-working days; a start that is not
// a date or days that are not a number end the program.
xb::Date X_CALCSCAD(const xb::Value& start, const xb::Value& days);
std::string X_LUNAAN(xb::Date d);
std::string X_LUNA(const xb::Value& month);  // a number or a numeric text

// --- Clock --------------------------------------------------------------
using ClockFn = std::chrono::system_clock::time_point (*)();
// Replaces the wall clock (tests); nullptr restores the system clock.
void set_clock(ClockFn fn);
// A date and "hh:mm:ss" time read consistently across midnight.
bool H_DATETIME(xb::Date& date, std::string& time);
// A date and the seconds since its midnight (hundredths), consistently.
bool H_GETDATESEC(xb::Date& date, double& seconds);
// "<" starts the timer (0), ">" stops it, anything else reads it: the
// elapsed seconds, or nothing when the timer was not started.
std::optional<double> H_TIMER(std::string_view command);

void register_date_helpers(xb::Registry& r);      // htools_dates.cpp
void register_calendar_helpers(xb::Registry& r);  // htools_calendar.cpp

}  // namespace vd
