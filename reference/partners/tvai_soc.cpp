// The company's own VAT-on-receipt status per month, from the reports
// program's periods table l_:
//
//   FIELD    MEANING
//   SL_08    the period's first day
//   SL_081   its last day
//   SL_000   "L" a month, "T" a quarter
//   SL_000I  the status letters: one for a month, one per month of a
//            quarter ("D", "N" or blank)
//
// The working month's answer is kept for the run once the table could be
// read, so documents of the month do not read the table again.
#include "framework/data/catalog.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "reference/partners/tvai.h"
#include "reference/partners/tvai_internal.h"

namespace vd {

namespace {

using xb::Value;

struct MonthCache {
  std::string month;  // "aaaall"; "" none
  std::string flag, message;
};

MonthCache& cache() {
  static MonthCache c;
  return c;
}

std::string month_of(xb::Date d) { return d.empty() ? "" : d.dtos().substr(0, 6); }

std::string working_month() {
  const Value* m = nl::var("DATAMARFA");
  return m && m->is_date() ? month_of(m->date()) : "";
}

xb::Date date_field(dbf::Table& t, const char* name) {
  Value v;
  if (t.field_index(name) < 0 || !t.get(name, &v).ok() || !v.is_date()) return {};
  return v.date();
}

std::string raw_field(dbf::Table& t, const char* name) {
  Value v;
  if (t.field_index(name) < 0 || !t.get(name, &v).ok() || !v.is_string()) return "";
  return v.str();
}

struct Answer {
  std::string flag, message;
};

// The letter of the period holding the date.
Answer period_letter(dbf::Table& t, xb::Date date) {
  for (dbf::Status s = t.go_top(); s.ok() && !t.eof(); s = t.skip(1)) {
    if (t.deleted() || date < date_field(t, "SL_08") || date_field(t, "SL_081") < date) continue;
    const std::string kind = nl::trim(raw_field(t, "SL_000"));
    std::string letters = raw_field(t, "SL_000I");
    letters.resize(3, ' ');
    int y, m, d;
    date.to_ymd(y, m, d);
    std::string letter;
    if (kind == "L") letter = letters.substr(0, 1);
    else if (kind == "T") letter = letters.substr(size_t((m - 1) % 3), 1);
    if (letter != "D" && letter != "N" && letter != " ") return {"", "Perioada incorect definita"};
    return {letter, ""};
  }
  return {"", "Perioada absenta"};
}

}  // namespace

std::string GET_TVAISOC(const Value& date_value, std::string* err) {
  *err = "";
  const Value& dv = date_value.deref();
  const xb::Date date = dv.is_date() ? dv.date() : xb::Date{};
  const std::string month = month_of(date);
  const bool current = !month.empty() && month == working_month();
  if (current && cache().month == month) {
    *err = cache().message;
    return cache().flag;
  }
  int y = 0, m, d;
  date.to_ymd(y, m, d);
  if (y < 2013) return " ";
  if (!catalog_entry("l_")) {
    *err = "Fisier Perioade inaccesibil";
    return "";
  }
  AliasGuard open(AliasList("l_"), "SR");
  dbf::Table* t = open.ok() ? nl::areas().table(catalog_entry("l_")) : nullptr;
  if (!t) {
    *err = "Deschidere fisier Perioade nereusita";
    return "";
  }
  const Answer a = nl::keeping(t, [&] { return period_letter(*t, date); });
  if (current) cache() = {month, a.flag, a.message};
  *err = a.message;
  return a.flag;
}

namespace tvai {

void reset_soc() { cache() = {}; }

}  // namespace tvai

}  // namespace vd
