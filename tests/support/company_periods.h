// The company's own VAT-on-receipt status as the reports program's periods
// (l_) give it: a test sets a month's letter, writes a wrong one or takes
// the month away straight in the files, as another station would, and the
// real status lookup reads it from there.
#pragma once

#include <memory>
#include <string>

#include "framework/data/journal_gate.h"
#include "framework/data/schema.h"
#include "platform/dbf/table.h"

namespace vdtest {

// The periods' fields the status is read from, ordered by period code
// ("aaaa.ll"), as the demo's periods are.
inline const vd::schema::TableLayout& company_periods() {
  static const vd::schema::TableLayout t{"l_",
                                         "L_",
                                         "Perioade",
                                         {{"SL_00", 'C', 7, 0},
                                          {"SL_000", 'C', 1, 0},
                                          {"SL_000I", 'C', 3, 0},
                                          {"SL_08", 'D', 8, 0},
                                          {"SL_081", 'D', 8, 0}},
                                         {{"L_", "SL_00"}},
                                         "SL_00"};
  return t;
}

inline std::string period_code(int y, int m) { return std::to_string(y) + (m < 10 ? ".0" : ".") + std::to_string(m); }

// Gives the month (a period of kind "L") the status letters in the
// periods of dir, in place of the month's own period when it has one;
// letters "" takes the month's period away.
inline dbf::Status set_company_month(const std::string& dir, int y, int m, const std::string& letters) {
  vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
  const std::string code = period_code(y, m);
  const xb::Date first = xb::Date::from_ymd(y, m, 1);
  const xb::Date last{(m == 12 ? xb::Date::from_ymd(y + 1, 1, 1) : xb::Date::from_ymd(y, m + 1, 1)).jd - 1};
  std::unique_ptr<dbf::Table> t;
  dbf::Status s = dbf::Table::open(dir + company_periods().file, {false, false}, &t);
  for (const auto& ix : company_periods().indexes)
    if (s.ok()) s = t->attach_index(dir + ix.file);
  if (s.ok()) s = t->lock_table();
  bool had = false;
  for (s = s.ok() ? t->go_top() : s; s.ok() && !t->eof(); s = t->skip(1)) {
    xb::Value v;
    if (t->deleted() || !t->get("SL_00", &v).ok() || !v.is_string() || v.str() != code) continue;
    had = true;
    if (letters.empty()) {
      s = t->mark_deleted();
      continue;
    }
    s = t->put("SL_000", xb::Value("L"));
    if (s.ok()) s = t->put("SL_000I", xb::Value(letters));
  }
  if (s.ok() && !had && !letters.empty()) {
    s = t->append_blank(false);
    for (const auto& [f, v] : {std::pair<const char*, xb::Value>{"SL_00", xb::Value(code)},
                               {"SL_000", xb::Value("L")}, {"SL_000I", xb::Value(letters)},
                               {"SL_08", xb::Value(first)}, {"SL_081", xb::Value(last)}})
      if (s.ok()) s = t->put(f, v);
  }
  if (s.ok()) s = t->commit();
  if (s.ok()) s = t->unlock();
  if (t) {
    const dbf::Status closed = t->close();
    if (s.ok()) s = closed;
  }
  return s;
}

}  // namespace vdtest
