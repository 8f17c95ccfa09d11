// Date templates, calendar differences and "aaaa.ll" periods.
#include "framework/commands/htools_dates.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "platform/xbase/format.h"

namespace vd {

namespace {

// Indexed by month - 1. month_name_at compares these lowercase spellings against the text after
// lowering it.
const std::array<const char*, 12> kMonths = {
    "ianuarie", "februarie", "martie",     "aprilie",   "mai",       "iunie",
    "iulie",    "august",    "septembrie", "octombrie", "noiembrie", "decembrie"};
// Indexed by weekday - 1, with Monday as 1, which is the numbering H_DOW returns.
const std::array<const char*, 7> kDays = {"luni",   "marti",   "miercuri", "joi",
                                          "vineri", "simbata", "duminica"};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Only ASCII capitals are lowered, so any other byte in a month name must match exactly.
char lower_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// --- Template tokens ------------------------------------------------------

enum class Tok { Literal, Year4, Year2, MonthName, Month, Day };

struct Token {
  Tok kind;
  size_t len;
};

// Longer tokens are tried first, so "aaaa" is one four-digit year, not two "aa" tokens; "aaa"
// gives Year2 and then a literal "a". "zz.ll.aaaa" gives Day, literal, Month, literal, Year4.
Token token_at(std::string_view t, size_t i) {
  auto at = [&](std::string_view s) { return t.substr(i, s.size()) == s; };
  if (at("aaaa")) return {Tok::Year4, 4};
  if (at("aa")) return {Tok::Year2, 2};
  if (at("l..l")) return {Tok::MonthName, 4};
  if (at("ll")) return {Tok::Month, 2};
  if (at("zz")) return {Tok::Day, 2};
  return {Tok::Literal, 1};
}

// Fills from the right and keeps only the last width digits, zero padded: digits(2024, 2) is "24"
// and digits(7, 2) is "07".
std::string digits(int value, size_t width) {
  std::string out(width, '0');
  for (size_t i = width; i-- > 0; value /= 10) out[i] = static_cast<char>('0' + value % 10);
  return out;
}

// Literal gives "" because H_DTOC copies literal characters itself. A month outside 1..12 gives an
// empty month name.
std::string token_text(Tok kind, int y, int m, int d) {
  switch (kind) {
    case Tok::Year4: return digits(y, 4);
    case Tok::Year2: return digits(y % 100, 2);
    case Tok::MonthName: return month_name(m);
    case Tok::Month: return digits(m, 2);
    case Tok::Day: return digits(d, 2);
    case Tok::Literal: break;
  }
  return "";
}

// A numeric field of the text under a token: digits or blanks, ending in a
// digit.  -1 when it does not qualify.
int numeric_field(std::string_view text, size_t pos, size_t len) {
  // A field that would run past the end of the text fails rather than reading beyond it.
  if (pos + len > text.size()) return -1;
  int value = 0;
  for (size_t i = pos; i < pos + len; ++i) {
    char c = text[i];
    if (c == ' ') continue;
    if (!is_digit(c)) return -1;
    value = value * 10 + (c - '0');
  }
  // Blanks add nothing but the last character must be a digit, so " 7" reads 7 while "7 " and "  "
  // give -1.
  return is_digit(text[pos + len - 1]) ? value : -1;
}

// The month whose name stands at pos (case ignored); 0 when none.
int month_name_at(std::string_view text, size_t pos, size_t& len) {
  // A name no longer than the best match so far is skipped, so the longest matching name wins. len
  // stays 0 when none matches.
  int best = 0;
  len = 0;
  for (int m = 1; m <= 12; ++m) {
    std::string_view name = kMonths[static_cast<size_t>(m - 1)];
    if (pos + name.size() > text.size() || name.size() <= len) continue;
    bool same = true;
    for (size_t i = 0; i < name.size() && same; ++i) same = lower_ascii(text[pos + i]) == name[i];
    if (same) best = m, len = name.size();
  }
  return best;
}

// Puts yy in the epoch's century and moves it a century on if that falls before the epoch. With
// epoch 1950, yy 49 gives 1949, which is below 1950, so 2049; yy 50 gives 1950.
int century_year(int yy, int epoch) {
  int y = (epoch / 100) * 100 + yy;
  return y < epoch ? y + 100 : y;
}

// -1 marks a field no token has filled; H_CTOD rejects the result if any remains -1.
struct Parsed {
  int y = -1, m = -1, d = -1;
};

// Consumes one template token from the text; false on a mismatch.
bool match_token(Token t, char lit, std::string_view text, size_t& p, Parsed& out, int epoch) {
  // p advances even on a mismatch; H_CTOD then abandons the whole parse.
  if (t.kind == Tok::Literal) return p < text.size() && text[p++] == lit;
  if (t.kind == Tok::MonthName) {
    size_t len;
    // A month name has its own length, so p moves by the matched name's length, not the token's 4.
    out.m = month_name_at(text, p, len);
    p += len;
    return out.m != 0;
  }
  // Numeric tokens take exactly the token's width of text. Later tokens of the same kind overwrite
  // earlier values.
  int v = numeric_field(text, p, t.len);
  p += t.len;
  if (v < 0) return false;
  if (t.kind == Tok::Year4) out.y = v;
  if (t.kind == Tok::Year2) out.y = century_year(v, epoch);
  if (t.kind == Tok::Month) out.m = v;
  if (t.kind == Tok::Day) out.d = v;
  return true;
}

// --- Differences ----------------------------------------------------------

struct Ymd {
  int y, m, d;
};

// A last day of month becomes day 0 of the following month.
Ymd day0_form(xb::Date date) {
  // For example, 2024-02-29 becomes 2024-03-00 and 2023-12-31 becomes 2024-01-00. This makes
  // month-end to month-end count as whole months.
  Ymd r{};
  date.to_ymd(r.y, r.m, r.d);
  if (r.d == days_in_month(r.y, r.m)) {
    r.d = 0;
    if (++r.m == 13) r.m = 1, ++r.y;
  }
  return r;
}

// --- Periods ----------------------------------------------------------------

bool parse_period(std::string_view p, int& y, int& m) {
  // Only the exact form dddd.dd passes: "2024.03" gives 2024 and 3, while "2024.3 " and "2024.13"
  // fail.
  if (p.size() != 7 || p[4] != '.') return false;
  for (size_t i : {0, 1, 2, 3, 5, 6})
    if (!is_digit(p[i])) return false;
  y = (p[0] - '0') * 1000 + (p[1] - '0') * 100 + (p[2] - '0') * 10 + (p[3] - '0');
  m = (p[5] - '0') * 10 + (p[6] - '0');
  return m >= 1 && m <= 12;
}

bool only_dots_and_blanks(std::string_view p) {
  // An empty text also qualifies, because find_first_not_of finds nothing in it.
  return p.find_first_not_of(". ") == std::string_view::npos;
}

}  // namespace

std::string month_name(int month) {
  return month >= 1 && month <= 12 ? kMonths[static_cast<size_t>(month - 1)] : "";
}

std::string day_name(int weekday) {
  return weekday >= 1 && weekday <= 7 ? kDays[static_cast<size_t>(weekday - 1)] : "";
}

int days_in_month(int year, int month) {
  static const int kLen[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  // Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kLen[month - 1];
}

// For 2024-03-05 and "zz l..l aaaa" the result is "05 martie 2024". For an empty date each token
// becomes t.len fillers, so "l..l" gives four fillers.
std::string H_DTOC(xb::Date d, std::string_view tmpl, char filler) {
  int y, m, dd;
  d.to_ymd(y, m, dd);
  std::string out;
  for (size_t i = 0; i < tmpl.size();) {
    Token t = token_at(tmpl, i);
    if (t.kind == Tok::Literal) out += tmpl[i];
    else out += d.empty() ? std::string(t.len, filler) : token_text(t.kind, y, m, dd);
    i += t.len;
  }
  return out;
}

xb::Date H_CTOD(std::string_view text, std::string_view tmpl, int epoch) {
  Parsed got;
  size_t p = 0;
  for (size_t i = 0; i < tmpl.size();) {
    Token t = token_at(tmpl, i);
    // Month and day ranges are not checked here; the values read go to from_ymd as they stand.
    if (!match_token(t, tmpl[i], text, p, got, epoch)) return xb::Date{};
    i += t.len;
  }
  // Leftover text, or a field the template never supplied (no "zz", for instance), gives the empty
  // date.
  if (p != text.size() || got.y < 0 || got.m < 0 || got.d < 0) return xb::Date{};
  return xb::Date::from_ymd(got.y, got.m, got.d);
}

std::string H_CMONTH(xb::Date d) {
  int y, m, dd;
  d.to_ymd(y, m, dd);
  return month_name(m);
}

xb::Date H_LDOM(xb::Date d) {
  // The empty date has no month to end, so it is returned unchanged.
  if (d.empty()) return d;
  int y, m, dd;
  d.to_ymd(y, m, dd);
  return xb::Date::from_ymd(y, m, days_in_month(y, m));
}

bool H_DIFDATE(xb::Date later, xb::Date earlier, DateDiff& out) {
  // Reset first so that a false return leaves every field zero.
  out = DateDiff{};
  if (later.empty() || earlier.empty() || later < earlier) return false;
  Ymd a = day0_form(later), b = day0_form(earlier);
  // Example: later 2024-03-10, earlier 2024-01-20 give months 2 and days -10. The loop borrows
  // February (29 days), so days becomes 19 and months 1.
  int months = (a.y - b.y) * 12 + (a.m - b.m);
  int days = a.d - b.d;
  // Borrow whole months backwards from the later date until the days fit.
  for (int y = a.y, m = a.m; days < 0; --months) {
    if (--m == 0) m = 12, --y;
    days += days_in_month(y, m);
  }
  // 14 months becomes 1 year and 2 months.
  out.years = months / 12;
  out.months = months % 12;
  out.days = days;
  return true;
}

int H_DIFYEAR(xb::Date later, xb::Date earlier) {
  DateDiff d;
  // Invalid dates give 0, the same as a true zero difference.
  return H_DIFDATE(later, earlier, d) ? d.years : 0;
}

int H_DIFMONTH(xb::Date later, xb::Date earlier) {
  DateDiff d;
  return H_DIFDATE(later, earlier, d) ? d.years * 12 + d.months : 0;
}

int H_DIFDAY(xb::Date later, xb::Date earlier) {
  if (later.empty() || earlier.empty() || later < earlier) return 0;
  // The difference of the two dates' jd values; invalid or reversed dates give 0.
  return later.jd - earlier.jd;
}

int H_DOW(xb::Date d) {
  int dow = d.dow();  // 1 Sunday .. 7 Saturday
  // Remaps Sunday 1 to 7, Monday 2 to 1 and Saturday 7 to 6, so Monday is 1. A 0 from dow() stays
  // 0.
  return dow == 0 ? 0 : (dow + 5) % 7 + 1;
}

std::string H_CDOW(xb::Date d) { return day_name(H_DOW(d)); }

std::string H_ADDPERIOADA(std::string_view period, long long months) {
  // Blank or all-dot periods, including "", come back unchanged.
  if (only_dots_and_blanks(period)) return std::string(period);
  int y, m;
  if (!parse_period(period, y, m)) return "";
  // Months are counted from year 0: "2024.11" plus 3 gives 2024*12+10+3 = 24301, which is 2025
  // with remainder 1, so "2025.02". Negative counts go backwards the same way.
  long long total = y * 12LL + (m - 1) + months;
  // Keeps the year between 1 and 9999 so it fits the four-digit format.
  if (total < 12 || total >= 10000LL * 12) return "";
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d.%02d", static_cast<int>(total / 12),
                static_cast<int>(total % 12 + 1));
  return buf;
}

int H_DIFPERIOADE(std::string_view first, std::string_view second, std::string& error) {
  int y1, m1, y2, m2;
  error.clear();
  if (!parse_period(first, y1, m1) || !parse_period(second, y2, m2)) {
    error = "Tip parametrii incorecti!";
    return 0;
  }
  // "2023.11" to "2024.02" gives (2024*12+2) - (2023*12+11) = 3.
  return (y2 * 12 + m2) - (y1 * 12 + m1);
}

// --- Script bindings ------------------------------------------------------

namespace {

using xb::Args;
using xb::Value;

// Without a template (or with an empty one) dates follow SET DATE.
Value fn_h_dtoc(Args& a) {
  xb::Date d = a.date(1);
  // A missing or empty template formats by SET DATE through xb::dtoc.
  if (a.str(2, "").empty()) return Value(xb::dtoc(d, a.rt().settings()));
  std::string filler = a.str(3, " ");
  // Only the first character of the filler is used; an empty filler becomes a blank.
  return Value(H_DTOC(d, a.str(2), filler.empty() ? ' ' : filler[0]));
}

Value fn_h_ctod(Args& a) {
  if (a.str(2, "").empty()) return Value(xb::ctod(a.str(1), a.rt().settings()));
  return Value(H_CTOD(a.str(1), a.str(2), a.rt().settings().epoch));
}

Value fn_h_cmonth(Args& a) { return Value(H_CMONTH(a.date(1))); }
Value fn_h_ldom(Args& a) { return Value(H_LDOM(a.date(1))); }

Value fn_h_difdate(Args& a) {
  DateDiff d;
  bool ok = H_DIFDATE(a.date(1), a.date(2), d);
  // The reference arguments are written even when H_DIFDATE fails, and then they hold zeros.
  a.set_ref(3, Value::num(d.years));
  a.set_ref(4, Value::num(d.months));
  a.set_ref(5, Value::num(d.days));
  return Value(ok);
}

Value fn_h_difyear(Args& a) { return Value::num(H_DIFYEAR(a.date(1), a.date(2))); }
Value fn_h_difmonth(Args& a) { return Value::num(H_DIFMONTH(a.date(1), a.date(2))); }
Value fn_h_difday(Args& a) { return Value::num(H_DIFDAY(a.date(1), a.date(2))); }
Value fn_h_dow(Args& a) { return Value::num(H_DOW(a.date(1))); }
Value fn_h_cdow(Args& a) { return Value(H_CDOW(a.date(1))); }

Value fn_h_addperioada(Args& a) {
  if (!a[1].is_string()) return Value("");
  // A blank or all-dot period is returned as the very value given.
  if (only_dots_and_blanks(a[1].str())) return a[1];
  // The month count must be finite and at most 1e6 in magnitude. trunc drops the fraction toward
  // zero, so 2.9 adds 2 and -2.9 subtracts 2.
  if (!a[2].is_number() || !std::isfinite(a[2].n()) || std::fabs(a[2].n()) > 1e6) return Value("");
  return Value(H_ADDPERIOADA(a[1].str(), static_cast<long long>(std::trunc(a[2].n()))));
}

Value fn_h_difperioade(Args& a) {
  // Preset so that non-text arguments report the error too; H_DIFPERIOADE clears it when both
  // periods parse.
  std::string error = "Tip parametrii incorecti!";
  int months = 0;
  if (a[1].is_string() && a[2].is_string()) months = H_DIFPERIOADE(a[1].str(), a[2].str(), error);
  a.set_ref(3, Value(error));
  return Value::num(months);
}

// The script names under which register_date_helpers adds each binding.
const xb::FunctionEntry kDateFunctions[] = {
    {"H_DTOC", fn_h_dtoc},
    {"H_CTOD", fn_h_ctod},
    {"H_CMONTH", fn_h_cmonth},
    {"H_LDOM", fn_h_ldom},
    {"H_DIFDATE", fn_h_difdate},
    {"H_DIFYEAR", fn_h_difyear},
    {"H_DIFMONTH", fn_h_difmonth},
    {"H_DIFDAY", fn_h_difday},
    {"H_DOW", fn_h_dow},
    {"H_CDOW", fn_h_cdow},
    {"H_ADDPERIOADA", fn_h_addperioada},
    {"H_DIFPERIOADE", fn_h_difperioade},
};

}  // namespace

XB_REGISTRATION void register_date_helpers(xb::Registry& r) { r.add(kDateFunctions); }

}  // namespace vd
