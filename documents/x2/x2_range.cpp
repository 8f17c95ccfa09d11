// Finding the numbering range of a document: the journal's ranges of the
// date's year in the order journal + year, then the ranges of earlier
// years that are still valid on the date.
#include <algorithm>
#include <utility>
#include <vector>

#include "documents/x2/x2_internal.h"
#include "framework/data/disk_status.h"
#include "framework/data/docnum.h"
#include "framework/data/netlib_util.h"
#include "platform/xbase/format.h"

namespace vd {

namespace x2 {

dbf::Table* table() {
  dbf::WorkAreas& wa = nl::areas();
  const int area = wa.area_of("x2");
  return area > 0 ? wa.table(area) : nullptr;
}

std::string text(dbf::Table* t, std::string_view field) {
  xb::Value v;
  if (!t || t->field_index(std::string(field)) < 0 || !t->get(field, &v).ok() || !v.is_string()) return "";
  return rtrim(v.str());
}

xb::Date date(dbf::Table* t, std::string_view field) {
  xb::Value v;
  if (!t || t->field_index(std::string(field)) < 0 || !t->get(field, &v).ok() || !v.is_date()) return {};
  return v.date();
}

int year_of(xb::Date d) {
  int y = 0, m = 0, day = 0;
  d.to_ymd(y, m, day);
  return y;
}

bool admits(std::string_view first, std::string_view last, std::string_view n) {
  return compare_doc_numbers(n, first) >= 0 && compare_doc_numbers(n, last) <= 0;
}

bool without_nrrs(const Range& r) { return r.kind == "FA" || trim(r.rs_first).empty(); }

Range current() {
  dbf::Table* t = table();
  return {padr(text(t, "SX2C0"), 2), padr(text(t, "SX2D0"), 3), text(t, "SX2D1"), X2_MAXNRRS(),
          text(t, "SX2E1"), X2_MAXNRDOC()};
}

}  // namespace x2

namespace {

using namespace x2;

void add_flag(std::string& flags, char f) {
  if (flags.find(f) == std::string::npos) flags += f;
}

// The journal's key in order 1: padded to 4.
std::string journal_key(std::string_view journal) { return padr(std::string(journal), 4); }

bool of_journal(dbf::Table* t, const std::string& key) { return padr(text(t, "SX2B1"), 4) == key; }

// The records of the journal that began before the year, the latest year
// first and in file order within a year.
// The walk starts just before the seek position (from the last record
// when the seek went past the end).
std::vector<uint32_t> earlier_years(dbf::Table* t, const std::string& key, int year) {
  std::vector<std::pair<int, uint32_t>> found;
  vd::nl::disk_ok(t->eof() ? t->go_bottom() : t->skip(-1));
  for (; !t->bof() && !t->eof() && of_journal(t, key); vd::nl::disk_ok(t->skip(-1))) {
    const int y = year_of(date(t, "SX2A1"));
    if (!t->deleted() && y < year) found.emplace_back(y, t->recno());
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  });
  std::vector<uint32_t> out;
  for (const auto& f : found) out.push_back(f.second);
  return out;
}

// Walks the journal's ranges for the date and stops on the first that
// passes VAL_1X2 and then accept; x2 stays on it (at the end when none).
template <class Accept>
bool find(std::string& flags, std::string_view journal, xb::Date when, std::string_view series, Accept accept) {
  flags.clear();
  dbf::Table* t = table();
  if (!t || when.empty() || !t->set_order(1).ok()) return false;
  const std::string key = journal_key(journal);
  const int year = year_of(when);
  (void)t->seek(xb::Value(key + xb::str_number(year, 4, 0)), true);
  for (; !t->eof() && of_journal(t, key) && year_of(date(t, "SX2A1")) == year; vd::nl::disk_ok(t->skip(1)))
    if (!t->deleted() && VAL_1X2(flags, series, when) && accept(t)) return true;
  (void)t->seek(xb::Value(key + xb::str_number(year, 4, 0)), true);
  for (uint32_t recno : earlier_years(t, key, year)) {
    (void)t->go_to(recno);
    if (VAL_1X2(flags, series, when) && accept(t)) return true;
  }
  (void)t->go_bottom();
  vd::nl::disk_ok(t->skip(1));
  return false;
}

}  // namespace

bool VAL_1X2(std::string& flags, std::string_view series, xb::Date when) {
  dbf::Table* t = x2::table();
  if (!t) return false;
  const std::string own = padr(text(t, "SX2D0"), 3);
  while (series.size() > own.size() && series.back() == ' ') series.remove_suffix(1);
  if (series.size() > own.size() || own.compare(0, series.size(), series) != 0) return false;
  add_flag(flags, 's');
  const xb::Date first = date(t, "SX2A1"), last = date(t, "SX2A2");
  if (when.empty() || when < first || (!last.empty() && when > last)) return false;
  add_flag(flags, 'd');
  return true;
}

bool X2_1SRINT(std::string& flags, std::string_view journal, xb::Date when, std::string_view series) {
  return find(flags, journal, when, series, [](dbf::Table*) { return true; });
}

bool X2_2SRINT(std::string& flags, std::string_view journal, xb::Date when, std::string_view /*type*/,
               std::string_view series, std::string_view nrrs, std::string_view nrfac) {
  return find(flags, journal, when, series, [&](dbf::Table* t) {
    const std::string kind = padr(text(t, "SX2C0"), 2);
    if (kind != "FA" && kind != "FB" && !admits(text(t, "SX2D1"), X2_MAXNRRS(), nrrs)) return false;
    add_flag(flags, 'r');
    return admits(text(t, "SX2E1"), X2_MAXNRDOC(), nrfac);
  });
}

std::string X2_MESERR_NRDOC(std::string_view flags, xb::Date when, std::string_view series) {
  const bool s = flags.find('s') != std::string_view::npos, d = flags.find('d') != std::string_view::npos;
  if (s && d && flags.find('r') != std::string_view::npos) return "Nr.fac.in afara intervalului!";
  if (s && d) return "Nr.regim sp.in afara intervalului!";
  std::string day;
  if (!when.empty()) {
    int y = 0, m = 0, dd = 0;
    when.to_ymd(y, m, dd);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", dd, m, y);
    day = buf;
  }
  return "Nu exista interval declarat pt.nr.serie regim sp. " + std::string(series) + "/" + day + "!";
}

}  // namespace vd
