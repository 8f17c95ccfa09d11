// The reports program's period file L_: its field definitions and the
// months from five years before the working month's year to the year
// after it, so that the demo can initialise the next period and choose
// earlier ones.  The company declares VAT monthly and does not apply VAT
// on receipt (SL_000, SL_000I), so the VAT-status checks of the working
// month and of the documents find their period.
#include "framework/commands/htools_dates.h"
#include "tools/vdinit/demo_parts.h"
#include "tools/vdinit/demo_userfiles.h"
#include "userfiles/model/sal_schema.h"

namespace vdinit {

namespace {

using xb::Value;

uf::Kind periods_kind() {
  uf::Kind k{.prefix = "L_", .user = "Perioade", .singular = "Perioada"};
  auto date = [](const char* code, const char* name, const char* title) {
    return uf::Field{.code = code, .name = name, .type = 'D', .width = 10, .ff = "X", .tf = title, .fg = "V", .tg = name};
  };
  auto code = [](const char* c, const char* name, int width, const char* title, std::string check = "") {
    return uf::Field{.code = c, .name = name, .type = 'C', .width = width, .ff = "X", .tf = title, .fg = "M", .tg = name,
                     .fval = check};
  };
  // A period added by hand is checked as the programs read it: the code
  // "aaaa.ll" with a month 01-12, a year of four digits, the kind L or T
  // and one VAT-on-receipt letter D, N or blank per month.  (A check and
  // its message fit the 100 characters of the field's formula.)
  auto refused = [](const std::string& ok, const std::string& message) {
    return ".AND. (" + ok + " .OR. (H_MESERR(\"" + message + "\"),.F.))";
  };
  // clang-format off
  k.fields = {
      code("L_00", "Cod perioada", 7, "Perioada",
           refused("!EMPTY(H_CTOD(L_00+\".01\",\"aaaa.ll.zz\"))", "Perioada aaaa.ll eronata !")),
      code("L_000", "Tip perioada (L/T)", 1, "T", refused("L_000 $ \"LT\" .AND. !EMPTY(L_000)", "Tip perioada: L sau T !")),
      code("L_000I", "TVA la incasare", 3, "TVAI",
           refused("EMPTY(STRTRAN(STRTRAN(L_000I,\"D\",\"\"),\"N\",\"\"))", "TVAI: D, N sau blanc !")),
      code("L_001", "An", 4, "An", refused("X_ISALLDIGIT(L_001)", "Anul are patru cifre !")),
      code("L_01", "Denumire perioada", 20, "Denumire"),
      date("L_08", "Prima zi a lunii", "Inceput"),
      date("L_081", "Ultima zi a lunii", "Sfirsit"),
      code("L_30", "Trimestru", 7, "Trim."),
      date("L_38", "Inceput trimestru", "Inc.trim."),
      date("L_381", "Sfirsit trimestru", "Sf.trim."),
      code("L_60", "Semestru", 7, "Sem."),
      date("L_68", "Inceput semestru", "Inc.sem."),
      date("L_681", "Sfirsit semestru", "Sf.sem."),
  };
  k.indexes = {{"L_", "SL_00"}};
  k.defs = {
      {.ord = '2', .nr = "01", .name = "Perioade"},
      {.ord = '3', .nr = "01", .name = "Perioada", .tipf = "VMAS"},
  };
  // clang-format on
  return k;
}

const uf::Kind& kind() {
  static const uf::Kind k = periods_kind();
  return k;
}

xb::Date day(int y, int m, int d) { return xb::Date::from_ymd(y, m, d); }
xb::Date last_day(int y, int m) { return m == 12 ? day(y, 12, 31) : xb::Date{day(y, m + 1, 1).jd - 1}; }

Record month_record(int y, int m) {
  const int q = (m - 1) / 3, h = (m - 1) / 6;
  const std::string year = std::to_string(y);
  const std::string month = (m < 10 ? "0" : "") + std::to_string(m);
  return {{"SL_00", Value(year + "." + month)},
          {"SL_000", Value("L")},
          {"SL_000I", Value("N  ")},
          {"SL_001", Value(year)},
          // Named as the goods programs name their working month.
          {"SL_01", Value(vd::X_LUNAAN(day(y, m, 1)))},
          {"SL_08", Value(day(y, m, 1))},
          {"SL_081", Value(last_day(y, m))},
          {"SL_30", Value(year + ".T" + std::to_string(q + 1))},
          {"SL_38", Value(day(y, q * 3 + 1, 1))},
          {"SL_381", Value(last_day(y, q * 3 + 3))},
          {"SL_60", Value(year + ".S" + std::to_string(h + 1))},
          {"SL_68", Value(day(y, h * 6 + 1, 1))},
          {"SL_681", Value(last_day(y, h * 6 + 6))},
          {"NB_UPD", Value::num(0)}};
}

dbf::Status fill(const std::string& dir, const Options& o) {
  namespace s = vd::schema;
  dbf::Status st = add_records(dir, s::cmps(), uf::cmps_rows(kind()));
  if (st.ok()) st = add_records(dir, s::tfl(), uf::tfl_rows(kind()));
  int y = 0, m = 0, d = 0;
  o.working_month.to_ymd(y, m, d);
  if (y == 0) Options::first_of_this_month().to_ymd(y, m, d);
  std::vector<Record> months;
  for (int year = y - 5; year <= y + 1; ++year)
    for (int month = 1; month <= 12; ++month) months.push_back(month_record(year, month));
  if (st.ok()) st = add_records(dir, uf::layout_of(kind()), months);
  return st;
}

}  // namespace

DemoPart vdremt_periods_demo() {
  DemoPart part;
  part.tables.push_back({&uf::layout_of(kind()), "", false});
  part.entries.push_back(uf::catalogue_entry_of(kind()));
  part.fill = fill;
  return part;
}

}  // namespace vdinit
