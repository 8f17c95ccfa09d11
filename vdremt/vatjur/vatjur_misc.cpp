// The declaration's sums over E3, the receipts of one supplier document,
// and whether a VAT rate changes within an interval.
#include <algorithm>

#include "framework/commands/htools_dates.h"
#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "goods/taxes/icm_schema.h"
#include "framework/data/tables.h"
#include "vdremt/vatjur/vatjur.h"
#include "vdremt/vatjur/vatjur_internal.h"

namespace vd::vdremt {

namespace {

using namespace vatjur;
using xb::Value;

// The condition "E305 is one of codes" (a blank code is none of them); the
// codes are kept to the characters a row code has, so that they cannot
// change the formula.
std::string one_of(const std::string& codes) {
  // The list and the row code are both wrapped in commas, so only whole codes match: "A1, B2"
  // keeps ",A1,B2," and E305 "B2" is found as ",B2,", while "B" is not. Spaces and other
  // characters are dropped.
  std::string list = ",";
  for (char ch : codes)
    if (std::isalnum(static_cast<unsigned char>(ch)) || ch == ',' || ch == '.' || ch == '_' || ch == '-') list += ch;
  return "!EMPTY(E305) .AND. \",\"+ALLTRIM(E305)+\",\" $ \"" + list + ",\"";
}

// CIMP_TOTAL's result reads as 0 when it is not a number.
double e3_total(const std::string& codes, const char* field) {
  const Value v = nl::call_named("CIMP_TOTAL", {Value("E3"), Value(one_of(codes)), Value(field), Value("")});
  return v.is_number() ? v.n() : 0;
}

// A blank or missing date gives an empty date, which turns the date filter off.
xb::Date wanted_date(const Value& v) {
  if (v.is_date()) return v.date();
  if (v.is_string() && !nl::trim(v.str()).empty()) return H_CTOD(nl::trim(v.str()), "aaaa.ll.zz");
  return {};
}

}  // namespace

double D_TOTF(const std::string& codes) { return e3_total(codes, "E3VA"); }
double D_TOTB(const std::string& codes) { return e3_total(codes, "E3VB"); }
double D_TOTT(const std::string& codes) { return e3_total(codes, "E3VT"); }

std::vector<std::string> GET_TRANDOC(const std::string& kind, const std::string& doc, const Value& date,
                                     const std::string& partner) {
  std::vector<std::string> out;
  if (nl::trim(kind) != "F") return out;
  dbf::Table* before = table_of("tran");
  // The current receipt's number is read before tran is reopened, so that receipt can be left out
  // of the result.
  const std::string current = before && !before->eof() ? text(before, "NRTRAN") : std::string();
  const nl::AreaRestore area;
  const AliasGuard tran({"tran"}, "S");
  dbf::Table* t = table_of("tran");
  if (!tran.ok() || !t) return out;
  // "F-12" or "F12" gives the kind "F" and the code "12" padded to 7, the key order 3 is sought
  // on.
  std::string p = nl::trim(partner);
  const std::string pkind = p.substr(0, std::min<size_t>(1, p.size()));
  std::string code = p.size() > 1 ? p.substr(p[1] == '-' ? 2 : 1) : "";
  code = xb::text::padr(code, 7);
  const xb::Date when = wanted_date(date);
  (void)t->set_order(3);
  (void)t->seek(Value(pkind + code), false);
  // The walk stops at the first receipt of another supplier; only non-deleted ones whose STARE
  // contains "V" are kept.
  for (; t->found() && !t->eof() && text(t, "TIPFURN") + text(t, "FURNIZOR") == pkind + code;
       vd::nl::disk_ok(t->skip(1))) {
    if (t->deleted() || text(t, "STARE").find('V') == std::string::npos) continue;
    if (trimmed(t, "NRDOC") != nl::trim(doc) || text(t, "NRTRAN") == current) continue;
    if (!when.empty() && day(t, "DATADOC") != when) continue;
    out.push_back(text(t, "NRTRAN"));
  }
  return out;
}

// The days may come in either order; an empty or equal pair gives false. The seek starts at the
// key of the day after the earlier one, and the first dated, non-deleted row reached decides: true
// when it falls on or before the later day, so a rate starting on the earlier day itself does not
// count.
bool DATA_TVA_IN(xb::Date d1, xb::Date d2) {
  const xb::Date from = std::min(d1, d2), to = std::max(d1, d2);
  if (from.empty() || from == to) return false;
  const nl::AreaRestore area;
  const AliasGuard icm({"icm"}, "S");
  dbf::Table* t = table_of("icm");
  if (!icm.ok() || !t) return false;
  (void)t->set_order(2);
  (void)t->seek(Value(schema::icm_date_key(xb::Date{from.jd + 1})), true);
  for (; !t->eof(); vd::nl::disk_ok(t->skip(1))) {
    if (t->deleted() || day(t, "DATA").empty()) continue;
    return day(t, "DATA") <= to;
  }
  return false;
}

}  // namespace vd::vdremt
