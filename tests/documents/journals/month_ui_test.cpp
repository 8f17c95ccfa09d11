// The month dialogs on the virtual console: F6's temporary month and day,
// a day outside the month refused, and the permanent month stored.
#include "documents/functions.h"
#include "documents/journals/month.h"
#include "framework/data/catalog.h"
#include "framework/commands/htools_dates.h"
#include "framework/data/journal_gate.h"
#include "framework/data/netlib.h"
#include "reference/partners/tvai.h"
#include "tests/framework/data/datadir_fixture.h"
#include "tests/support/refusing_gate.h"
#include "tests/ui/kinds_fixture.h"
#include "ui/form/form.h"

namespace vd::test {
namespace {

using xb::Value;

// Fixed clock for the dialogs: noon UTC on 2 May 2024 (tm_mon counts from 0, so 4 is May). It is
// built with timegm, so the local time zone cannot move the day. Once SetUp passes it to
// set_clock, "today" in every dialog is 2024-05-02.
std::chrono::system_clock::time_point may_second() {
  std::tm t{};
  t.tm_year = 2024 - 1900;
  t.tm_mon = 4;
  t.tm_mday = 2;
  t.tm_hour = 12;
  return std::chrono::system_clock::from_time_t(timegm(&t));
}

xb::Date ymd(int y, int m, int d) { return xb::Date::from_ymd(y, m, d); }

class MonthUi : public KindsTest {
 protected:
  // The order matters. The private scope must exist before make_private runs, so that the period
  // variables live in it. The STAT table has to be created and cataloged before it can be seeded.
  // The jrn catalog entry is added after the seeding block, once the Unjournaled gate is gone.
  void SetUp() override {
    fresh_run();
    register_documents_functions(rt.registry());
    no_mouse();
    set_clock(may_second);
    scope_ = std::make_unique<xb::Runtime::PrivateScope>(rt);
    catalog_append({"file", dir_.path(), dir_.path() + "FILES", "CATALOG FISIERE",
                    std::vector<std::string>(kIndexSlots), "ALIAS", "W", {}});
    ASSERT_TRUE(schema::create_table(schema::stat(), dir_.path()).ok());
    catalog_append({"stat", dir_.path(), dir_.path() + "STAT", "Stare", std::vector<std::string>(kIndexSlots), "", "W", {}});
    {
      // The seed record is written while this Unjournaled gate is alive. The gate ends with the
      // block, before the dialogs run.
      vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
      ASSERT_TRUE(H_USEALIAS("stat", Value(), "", 0));
      dbf::Table* t = work_areas().table(catalog_entry("stat"));
      // A single record whose DATA is 1 May 2024. This is the stored permanent month that
      // stored_month() reads back and compares against.
      ASSERT_TRUE(t->append_blank().ok() && t->put("DATA", Value(ymd(2024, 5, 1))).ok() && t->commit().ok());
      H_CLOSEALIAS("stat");
    }
    // The permanent month is stored in a journaled update.
    catalog_append({"jrn", dir_.path(), dir_.path() + "JURMARFA", "Jurnal tranzactii",
                    std::vector<std::string>(kIndexSlots), "", "W", {}});
    // Each period variable starts as a private empty date, so the dialogs find it already
    // declared. Only DATAMARFA then gets a real value, the current month of 1 May 2024.
    for (const char* v : {"DATAMARFA", "DATACURENTA", "DATAARHIVA", "DATAAPPL", "DATA_INC", "DATA_SF", "NUMEPERIOADA"})
      rt.make_private(v, Value(xb::Date{}));
    rt.assign("DATAMARFA", Value(ymd(2024, 5, 1)));
  }
  // Undoes SetUp in reverse: the clock first, then the private scope, then the runtime. This keeps
  // the fixed clock and the variables out of the next test.
  void TearDown() override {
    set_clock(nullptr);
    scope_.reset();
    fresh_run();
  }
  xb::Date var(const char* name) { return rt.var(name)->date(); }
  // Opens STAT through a separate handle instead of the work area, so it shows what was committed
  // to disk. It returns DATA from the first record, which is the only one the fixture writes.
  xb::Date stored_month() {
    std::unique_ptr<dbf::Table> t;
    EXPECT_TRUE(dbf::Table::open(dir_.path() + "STAT", {false, true}, &t).ok());
    Value v;
    (void)t->go_top();
    (void)t->get("DATA", &v);
    (void)t->close();
    return v.date();
  }

  ScratchDir dir_;
  std::unique_ptr<xb::Runtime::PrivateScope> scope_;
};

// keys() queues the input before STAT_EDIT(true) starts the dialog. The then() block runs while
// the dialog waits for its next key. Temporary mode moves DATAMARFA and DATAAPPL to 1 March and
// DATACURENTA to the typed 15th. STAT on disk still holds May.
TEST_F(MonthUi, TemporaryMonthAndDayLeaveTheStoredMonth) {
  // The day proposed for March is today brought into it: the 31st.  A
  // month typed out moves on by itself.
  keys("\"2024.03\"");
  then([&] {
    const Value* f = rt.var("GETN_ZIUA");
    ASSERT_TRUE(f && f->is_array());
    EXPECT_EQ(field_value(*f).date(), ymd(2024, 3, 31));
    // Both lines sit inside the frame.
    std::string shown;
    // Rows 0 to 24 of the virtual screen are joined, so a failed find prints the whole screen.
    for (int r = 0; r < 25; ++r) shown += row(r) + "\n";
    EXPECT_NE(shown.find("Ziua          :"), std::string::npos) << shown;
    keys("\"15\" Enter");
  });
  EXPECT_TRUE(STAT_EDIT(true));
  EXPECT_EQ(var("DATAMARFA"), ymd(2024, 3, 1));
  EXPECT_EQ(var("DATAAPPL"), ymd(2024, 3, 1));
  EXPECT_EQ(var("DATACURENTA"), ymd(2024, 3, 15));
  EXPECT_EQ(stored_month(), ymd(2024, 5, 1));
}

TEST_F(MonthUi, ADayOutsideTheMonthIsRefused) {
  // February 2024 is a leap-year month, so the day check's upper bound is 29. That is why the
  // expected error text reads "1 ... 29". The three Esc keys back out of every open dialog,
  // STAT_EDIT returns false and DATAMARFA keeps 1 May.
  keys("\"2024.02\" \"3103\" Enter");
  then([&] {
    const Value* f = rt.var("GETN_ZIUA");
    ASSERT_TRUE(f && f->is_array());
    // G_CARGO and GC_ERROR are 1-based slot numbers, which is why both get -1 before indexing the
    // C++ arrays.
    EXPECT_EQ(f->arr()[G_CARGO - 1].arr()[GC_ERROR - 1].deref().str(), "Introduceti o zi intre 1 ... 29 !");
    keys("Esc Esc Esc");
  });
  EXPECT_FALSE(STAT_EDIT(true));
  EXPECT_EQ(var("DATAMARFA"), ymd(2024, 5, 1));
}

// Permanent mode (STAT_EDIT(false)) runs while a RefusingGate is held, and the month still reaches
// STAT. DATACURENTA becomes 30 April, the last day of the chosen month, because April has 30 days.
TEST_F(MonthUi, PermanentMonthIsStored) {
  keys("\"2024.04\" Enter");
  {
    const vdtest::RefusingGate gate;
    EXPECT_TRUE(STAT_EDIT(false));
  }
  EXPECT_EQ(stored_month(), ymd(2024, 4, 1));
  EXPECT_EQ(var("DATAMARFA"), ymd(2024, 4, 1));
  EXPECT_EQ(var("DATACURENTA"), ymd(2024, 4, 30));
}

// With the reports program's periods in the database, a month whose
// company VAT-on-receipt status is not known is refused with the reason.
TEST_F(MonthUi, AMonthNeedsTheCompanysStatusKnown) {
  // The periods table: SL_00 holds the month as "YYYY.MM" text, followed by a one-character field,
  // a three-character field and the period's start and end dates.
  const schema::TableLayout periods{"l_", "L_", "Perioade",
                                    {{"SL_00", 'C', 7, 0}, {"SL_000", 'C', 1, 0}, {"SL_000I", 'C', 3, 0},
                                     {"SL_08", 'D', 8, 0}, {"SL_081", 'D', 8, 0}},
                                    {}, ""};
  ASSERT_TRUE(schema::create_table(periods, dir_.path()).ok());
  catalog_append({"l_", dir_.path(), dir_.path() + "L_", "Perioade", std::vector<std::string>(kIndexSlots), "", "W", {}});
  {
    vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
    ASSERT_TRUE(H_USEALIAS("l_", Value(), "", 0));
    dbf::Table* t = work_areas().table(catalog_entry("l_"));
    // Only April 2024 gets a period record. March therefore has none and is refused in the month
    // GET with "Perioada absenta".
    ASSERT_TRUE(t->append_blank().ok() && t->put("SL_00", Value("2024.04")).ok() && t->put("SL_000", Value("L")).ok() &&
                t->put("SL_000I", Value("D")).ok() && t->put("SL_08", Value(ymd(2024, 4, 1))).ok() &&
                t->put("SL_081", Value(ymd(2024, 4, 30))).ok() && t->commit().ok());
    H_CLOSEALIAS("l_");
  }
  // The tvai state is cleared both before the dialog and at the end of the test, so neither this
  // test nor the next one starts with state left over by another.
  reset_tvai_state();
  keys("\"2024.03\" Enter");
  then([&] {
    const Value* f = rt.var("GETN_LUNA");
    ASSERT_TRUE(f && f->is_array());
    EXPECT_EQ(f->arr()[G_CARGO - 1].arr()[GC_ERROR - 1].deref().str(), "Perioada absenta");
    // Home goes back to the start of the month GET, so the retyped "2024.04" replaces March. April
    // has a period record and is accepted.
    keys("Home \"2024.04\" Enter");
  });
  EXPECT_TRUE(STAT_EDIT(false));
  EXPECT_EQ(stored_month(), ymd(2024, 4, 1));
  reset_tvai_state();
}

}  // namespace
}  // namespace vd::test
