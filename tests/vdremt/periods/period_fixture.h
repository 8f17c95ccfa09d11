// The period functions' tests: the demo database on a virtual console (the
// record window's fixture) with a period file L_ of the twelve months of
// 2025, the reports program's own state table as "stat" (DATA, JURDATA)
// and the goods programs' one as "msta", and small kinds of the tests' own.
#pragma once

#include <chrono>
#include <ctime>
#include <filesystem>

#include "framework/commands/htools_dates.h"
#include "framework/data/catalog.h"
#include "framework/data/journal_gate.h"
#include "framework/data/schema.h"
#include "tests/userfiles/record/record_fixture.h"
#include "vdremt/functions.h"
#include "vdremt/periods/periods.h"

namespace vdtest {

// Indexed by month minus one; each record's L_01 description is the name followed by the year.
inline const char* const kMonthNames[12] = {"Ianuarie", "Februarie", "Martie",    "Aprilie",   "Mai",     "Iunie",
                                            "Iulie",    "August",    "Septembrie", "Octombrie", "Noiembrie", "Decembrie"};

inline xb::Date ymd(int y, int m, int d) { return xb::Date::from_ymd(y, m, d); }
// December is handled apart because month 13 does not exist; any other month ends the day before
// the next month's first day, found through the day number. For example, last_of(2025, 2) is the
// first of March minus one, which is 28 February 2025.
inline xb::Date last_of(int y, int m) { return m == 12 ? ymd(y, 12, 31) : xb::Date{ymd(y, m + 1, 1).jd - 1}; }

// L_ with the months of one year.
inline KindDef period_file(int year = 2025) {
  KindDef k{"L_", "Perioade", "Perioada",
            {{"L_00", 'C', 7, 0, "Perioada", "M"}, {"L_001", 'C', 4, 0, "An", "M"}, {"L_01", 'C', 20, 0, "Denumire", "M"},
             {"L_08", 'D', 8, 0, "Prima zi", "M"}, {"L_081", 'D', 8, 0, "Ultima zi", "M"}, {"L_30", 'C', 7, 0, "Trimestru", ""},
             {"L_38", 'D', 8, 0, "Inceput trim.", ""}, {"L_381", 'D', 8, 0, "Sfirsit trim.", ""}, {"L_60", 'C', 7, 0, "Semestru", ""},
             {"L_68", 'D', 8, 0, "Inceput sem.", ""}, {"L_681", 'D', 8, 0, "Sfirsit sem.", ""}},
            {}};
  const std::string y = std::to_string(year);
  for (int m = 1; m <= 12; ++m) {
    // Zero-based quarter and half of the month. For m = 5, q = 1 and h = 0, so L_30 is "2025.T2",
    // running from 1 April (q*3+1 = 4) to last_of(2025, 6) = 30 June, and L_60 is "2025.S1",
    // running from 1 January to 30 June.
    const int q = (m - 1) / 3, h = (m - 1) / 6;
    char code[8];
    // Eight bytes hold "yyyy.mm" and its terminator for a four-digit year; snprintf cuts anything
    // longer.
    std::snprintf(code, sizeof code, "%s.%02d", y.c_str(), m);
    k.records.push_back({{"L_00", xb::Value(code)},
                         {"L_001", xb::Value(y)},
                         {"L_01", xb::Value(std::string(kMonthNames[m - 1]) + " " + y)},
                         {"L_08", xb::Value(ymd(year, m, 1))},
                         {"L_081", xb::Value(last_of(year, m))},
                         {"L_30", xb::Value(y + ".T" + std::to_string(q + 1))},
                         {"L_38", xb::Value(ymd(year, q * 3 + 1, 1))},
                         {"L_381", xb::Value(last_of(year, q * 3 + 3))},
                         {"L_60", xb::Value(y + ".S" + std::to_string(h + 1))},
                         {"L_68", xb::Value(ymd(year, h * 6 + 1, 1))},
                         {"L_681", xb::Value(last_of(year, h * 6 + 6))}});
  }
  return k;
}

// The test's "today" for DATACURENTA.
inline std::chrono::system_clock::time_point& test_now() {
  // One time point shared by every test in the process; set_today writes it, and the clock
  // installed below reads it on each call.
  static std::chrono::system_clock::time_point now;
  return now;
}
inline std::chrono::system_clock::time_point read_test_now() { return test_now(); }
inline void set_today(int y, int m, int d) {
  std::tm tm{};
  // Local midnight is turned into a time by mktime in the local zone, and tm_isdst = -1 lets it
  // pick daylight saving itself; noon keeps the calendar day right if that choice shifts the hour.
  tm.tm_year = y - 1900, tm.tm_mon = m - 1, tm.tm_mday = d, tm.tm_hour = 12, tm.tm_isdst = -1;
  test_now() = std::chrono::system_clock::from_time_t(std::mktime(&tm));
  // Stays in force until TearDown puts back the default with nullptr.
  vd::set_clock(read_test_now);
}

class PeriodTest : public RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    // A fatal failure in the base setup leaves no database to build on, so the rest is skipped.
    if (HasFatalFailure()) return;
    vd::register_vdremt_functions(rt().registry());
    vd::register_vdremt_own_versions(rt().registry());
    state_tables();
    define(period_file());
    // These variables are made public before the assignments below give the flags and strings
    // their starting values.
    for (const char* name : {"DATAAPPL", "DATA_INC", "DATA_SF", "TRIMESTRU", "SEMESTRU", "DATAAPPL0", "PERIOADATEMP",
                             "NUMEPERTEMP", "APELBAT", "CF", "STEPS", "X_OPER"})
      rt().make_public(name);
    rt().assign("APELBAT", xb::Value(false));
    rt().assign("PERIOADATEMP", xb::Value(false));
    rt().assign("NUMEPERTEMP", xb::Value(""));
    rt().assign("STEPS", xb::Value(""));
    rt().assign("X_OPER", xb::Value(""));
  }
  void TearDown() override {
    vd::set_clock(nullptr);
    RecordTest::TearDown();
  }

  // The period of that code current and permanent, stat's DATA its first day.
  void make_current(const std::string& code) {
    {
      // The braces end the PeriodFile's life before SAVE_DAPPL runs.
      vd::vdremt::PeriodFile l;
      ASSERT_TRUE(l.seek(code)) << code;
      vd::vdremt::set_period_from(*l.table());
    }
    vd::vdremt::SAVE_DAPPL();
    set_state("stat", "DATA", var("DATAAPPL"));
  }

  void set_state(const char* alias, const char* field, const xb::Value& v) {
    // The guard lasts to the end of the method, covering the lock, the write and the unlock.
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    vd::AliasGuard open({alias}, "S");
    ASSERT_TRUE(open.ok());
    dbf::Table* t = vd::nl::areas().table(vd::nl::areas().area_of(alias));
    // The state tables hold one row, so the top record is the one read and written.
    ASSERT_TRUE(t->go_top().ok());
    // The area is selected first so that H_RECLOCK and H_UNLOCK act on this table.
    ASSERT_TRUE(vd::nl::areas().select(vd::nl::areas().area_of(alias)).ok());
    ASSERT_TRUE(vd::H_RECLOCK());
    ASSERT_TRUE(t->put(field, v).ok());
    ASSERT_TRUE(t->commit().ok());
    vd::H_UNLOCK();
  }
  xb::Value state(const char* alias, const char* field) {
    vd::AliasGuard open({alias}, "S");
    EXPECT_TRUE(open.ok());
    dbf::Table* t = vd::nl::areas().table(vd::nl::areas().area_of(alias));
    xb::Value v;
    (void)t->go_top();
    (void)t->get(field, &v);
    return v;
  }
  std::string text(const char* name) {
    const xb::Value v = var(name);
    // "?" stands in for a non-string variable, so a comparison with an expected text fails and
    // shows it.
    return v.is_string() ? v.str() : "?";
  }
  xb::Value eval(const std::string& e) { return rt().eval(e).deref(); }

 private:
  // The reports program's state as "stat", the goods programs' as "msta".
  void state_tables() {
    // The catalog's "stat" is the goods programs' table. It is closed and registered again as
    // "msta" on the same folder and file, and "stat" is then pointed at a new TSTA table in dir_.
    const int goods = vd::catalog_entry("stat");
    ASSERT_GT(goods, 0);
    const std::string folder = vd::catalog_path(goods);
    const std::string name = std::filesystem::path(vd::catalog_file_name(goods)).filename().string();
    (void)vd::nl::areas().close(goods);
    vd::H_NEWALIAS("msta", folder, name, std::string("Stare marfa"));
    vd::schema::TableLayout t{"stat", "TSTA", "Stare rapoarte", {}, {}, ""};
    t.fields = {{"DATA", 'D', 8, 0}, {"JURDATA", 'D', 8, 0}, {"NB_UPD", 'N', 3, 0}};
    ASSERT_TRUE(vd::schema::create_table(t, dir_).ok());
    vd::H_NEWALIAS("stat", dir_, "TSTA", std::string("Stare rapoarte"));
    // Its single row with an empty DATA gives set_state and state a top record.
    append_row("stat", {{"DATA", xb::Value(xb::Date{})}});
  }
};

}  // namespace vdtest
