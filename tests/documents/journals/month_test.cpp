// The working month: the current date of work, the month and archive
// checks, the month typed in the dialog, the warning after a change and
// the permanent month stored in the state record.
#include "framework/data/hlog.h"
#include "framework/commands/htools_dates.h"
#include "framework/data/netlib.h"
#include "tests/documents/accounts/account_fixture.h"
#include "tests/support/refusing_gate.h"

namespace vd::test {
namespace {

// The fixed clock reads 2 May 2024 at 12:00 UTC. tm_mon counts from 0, so 4 is May, and timegm
// reads the fields as UTC; noon keeps a zone offset of a few hours from moving the day.
std::chrono::system_clock::time_point fake_today() {
  std::tm t{};
  t.tm_year = 2024 - 1900;
  t.tm_mon = 4;
  t.tm_mday = 2;
  t.tm_hour = 12;
  return std::chrono::system_clock::from_time_t(timegm(&t));
}

class MonthTest : public AccountsTest {
 protected:
  // The date variables are made private as empty dates, so each test starts from known values; the
  // working month is then set to March 2024.
  void SetUp() override {
    AccountsTest::SetUp();
    add_table(schema::journal_semaphore());  // the permanent month is stored in a journaled update
    set_clock(fake_today);
    for (const char* v : {"DATAMARFA", "DATACURENTA", "DATAARHIVA", "DATAAPPL"}) program().make_private(v, xb::Value(xb::Date{}));
    set_var("DATAMARFA", xb::Value(ymd(2024, 3, 1)));
  }
  // The clock is restored so later tests see real time again.
  void TearDown() override {
    set_clock(nullptr);
    AccountsTest::TearDown();
  }
};

TEST_F(MonthTest, CurrentDateIsBroughtIntoTheMonth) {
  struct Case {
    xb::Date month, set;
    xb::Date want;
  };
  // With today fixed at 2 May 2024, today is clamped into the month: a March month gives 31 March,
  // May keeps 2 May, June gives 1 June, and an explicitly set DATACURENTA is returned as it
  // stands.
  const std::vector<Case> cases = {
      {ymd(2024, 3, 1), {}, ymd(2024, 3, 31)},             // today after the month: its last day
      {ymd(2024, 5, 1), {}, ymd(2024, 5, 2)},              // today inside
      {ymd(2024, 6, 1), {}, ymd(2024, 6, 1)},              // today before: its first day
      {ymd(2024, 3, 1), ymd(2024, 3, 15), ymd(2024, 3, 15)},  // a date set wins
  };
  for (const Case& c : cases) {
    set_var("DATAMARFA", xb::Value(c.month));
    set_var("DATACURENTA", xb::Value(c.set));
    EXPECT_EQ(DATACURENTA(), c.want) << c.month.dtos();
  }
}

TEST_F(MonthTest, MonthAndArchiveChecks) {
  // VALIDLUNA accepts only dates within DATAMARFA's month (March 2024). 1 April is refused and
  // leaves the F6 message.
  EXPECT_TRUE(VALIDLUNA(ymd(2024, 3, 31)));
  EXPECT_FALSE(VALIDLUNA(ymd(2024, 4, 1)));
  EXPECT_NE(last_message().find("Data nu este in luna curenta, F6 - modificare luna curenta"), std::string::npos);
  EXPECT_FALSE(LPERARHIVA(ymd(2020, 1, 1)));  // no archive date
  // LPERARHIVA is true for dates up to and including the archive date: 10 March is archived, 11
  // March is not.
  set_var("DATAARHIVA", xb::Value(ymd(2024, 3, 10)));
  EXPECT_TRUE(LPERARHIVA(ymd(2024, 3, 10)));
  EXPECT_FALSE(LPERARHIVA(ymd(2024, 3, 11)));
  EXPECT_TRUE(program().eval("LPERARHIVA(STOD(\"20240301\"))").logical());
  // Scripts reach the month check by name, message and all.
  const size_t said = batch_lines().size();
  EXPECT_FALSE(program().eval("VALIDLUNA(STOD(\"20240401\"))").logical());
  EXPECT_EQ(batch_lines().size(), said + 1);
  EXPECT_NE(last_message().find("Data nu este in luna curenta, F6 - modificare luna curenta"), std::string::npos);
  EXPECT_TRUE(program().eval("VALIDLUNA(STOD(\"20240315\"))").logical());
}

TEST_F(MonthTest, TypedMonths) {
  struct Case {
    const char* text;
    xb::Date want;
    std::string message;
  };
  // Typed months are "YYYY.MM" within the years 1950 to 2049. A year out of range or an empty or
  // bad month gives an empty date plus the message.
  const std::vector<Case> cases = {
      {"2024.03", ymd(2024, 3, 1), ""},
      {"1949.12", {}, "Eroare interval ! Trebuie sa fie >= 1950 si <= 2049"},
      {"2050.01", {}, "Eroare interval ! Trebuie sa fie >= 1950 si <= 2049"},
      {"2024.13", {}, "Luna vida/incorecta !"},
      {"    .  ", {}, "Luna vida/incorecta !"},
  };
  for (const Case& c : cases) {
    std::string message;
    std::optional<xb::Date> d = parse_month(c.text, &message);
    EXPECT_EQ(d.value_or(xb::Date{}), c.want) << c.text;
    EXPECT_EQ(message, c.message) << c.text;
  }
}

TEST_F(MonthTest, WarningAfterAChange) {
  using Lines = std::vector<std::string>;
  // An archive date inside the month locks documents up to that day inclusive. One past the
  // month's end (30 April) locks the whole month 2024.03, and one before the month gives no
  // warning. The third argument adds the VAT-journal lines instead.
  EXPECT_EQ(month_warning_lines(ymd(2024, 3, 1), ymd(2024, 3, 10), {}),
            (Lines{"", "Data arhiva este                        : 2024.03.10", "",
                   "Nu se pot anula/valida documente pana la: 2024.03.10 (inclusiv)"}));
  EXPECT_EQ(month_warning_lines(ymd(2024, 3, 1), ymd(2024, 4, 30), {}),
            (Lines{"", "Data arhiva este                        : 2024.04.30", "",
                   "Nu se pot anula/valida documente in luna: 2024.03"}));
  EXPECT_TRUE(month_warning_lines(ymd(2024, 3, 1), ymd(2024, 2, 29), {}).empty());
  EXPECT_EQ(month_warning_lines(ymd(2024, 3, 1), {}, ymd(2024, 3, 20)),
            (Lines{"", "Jurnalele TVA au fost extrase pana la   : 2024.03.20",
                   "Executati extragerea Jurnalelor TVA din nou, daca", "executati modificari dupa aceasta data"}));
}

TEST_F(MonthTest, PermanentMonthIsStoredAndVariablesFollow) {
  {
    // The store runs with a RefusingGate in scope. The stored month is brought to its first day:
    // 19 July becomes 1 July.
    const vdtest::RefusingGate gate;
    ASSERT_TRUE(store_permanent_month(ymd(2024, 7, 19)));
  }
  auto stored = rows("STAT");
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0][0].date(), ymd(2024, 7, 1));
  // DATAMARFA and DATAAPPL take the month's first day, DATACURENTA keeps 5 July, and DATA_SF
  // becomes the month's last day, 31 July.
  set_month_variables(ymd(2024, 7, 19), ymd(2024, 7, 5), ymd(2024, 6, 30));
  EXPECT_EQ(program().var("DATAMARFA")->date(), ymd(2024, 7, 1));
  EXPECT_EQ(program().var("DATAAPPL")->date(), ymd(2024, 7, 1));
  EXPECT_EQ(program().var("DATACURENTA")->date(), ymd(2024, 7, 5));
  EXPECT_EQ(program().var("DATA_SF")->date(), ymd(2024, 7, 31));
}

}  // namespace
}  // namespace vd::test
