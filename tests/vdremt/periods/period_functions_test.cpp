// The period functions scripts and formulas call.
#include "framework/data/journal_gate.h"
#include "tests/vdremt/periods/period_fixture.h"

namespace vdtest {
namespace {

using xb::Value;

class PeriodFunctions : public PeriodTest {};

TEST_F(PeriodFunctions, DataPerFindsThePeriodOfADateAndLeavesThePeriodFileOnIt) {
  make_current("2025.06");
  // Each case calls fn on date and checks three things: the code it returns, the flag it writes
  // back into CF, and the SL_01 of the record L_ is left on.
  struct Case {
    const char* fn;
    xb::Date date;
    const char* code;
    const char* flag;
    const char* left_on;  // the period L_ stands on afterwards
  };
  // With 2025.06 current, the flag compares the period found with it: "<" for earlier, "=" for the
  // same, ">" for later. A date after every period gives "?", and one before every period or an
  // empty date gives " ". Both of these return a blank seven-character code and leave L_ back on
  // the current period. The DATA_TRIM and DATA_SEM rows return quarter and half-year codes, while
  // L_ stays on a month inside the one found.
  const Case cases[] = {
      {"DATA_PER", ymd(2025, 4, 10), "2025.04", "<", "Aprilie 2025"},   // two months before
      {"DATA_PER", ymd(2025, 6, 30), "2025.06", "=", "Iunie 2025"},
      {"DATA_PER", ymd(2025, 9, 1), "2025.09", ">", "Septembrie 2025"},
      {"DATA_PER", ymd(2026, 2, 1), "       ", "?", "Iunie 2025"},      // after the last period
      {"DATA_PER", ymd(2024, 12, 31), "       ", " ", "Iunie 2025"},    // before the first period
      {"DATA_PER", xb::Date{}, "       ", " ", "Iunie 2025"},
      {"DATA_TRIM", ymd(2025, 2, 1), "2025.T1", "<", "Martie 2025"},
      {"DATA_TRIM", ymd(2025, 5, 2), "2025.T2", "=", "Iunie 2025"},
      {"DATA_SEM", ymd(2025, 11, 1), "2025.S2", ">", "Iulie 2025"},
  };
  for (const Case& c : cases) {
    // CF is reset to "x" each time, so a flag left by the previous case cannot pass for this
    // one's.
    rt().assign("CF", Value("x"));
    rt().make_public("DTEST");
    rt().assign("DTEST", Value(c.date));
    // The @ passes CF by reference, which is how the function hands back its flag beside the
    // returned code.
    const Value r = eval(std::string(c.fn) + "(DTEST, @CF)");
    EXPECT_EQ(r.str(), c.code) << c.fn << " " << c.date.dtos();
    EXPECT_EQ(text("CF"), c.flag) << c.fn << " " << c.date.dtos();
    EXPECT_EQ(eval("RTRIM(l_->SL_01)").str(), c.left_on) << c.fn << " " << c.date.dtos();
  }
}

// With L_ closed the lookups open it: they never take the table the
// caller stands on for it.
TEST_F(PeriodFunctions, AClosedPeriodFileIsOpenedNotTakenFromTheCurrentArea) {
  make_current("2025.06");
  // Selecting and then closing l_ leaves the period file shut, so DATA_PER has to open it itself.
  run("DBSELECTAREA(\"l_\")");
  run("DBCLOSEAREA()");
  // stat is opened and made current, so the caller stands on a table other than L_ when the lookup
  // runs.
  ASSERT_TRUE(eval("H_USEALIAS(\"stat\", NIL, \"SR\")").logical());
  run("DBSELECTAREA(\"stat\")");
  rt().assign("CF", Value("x"));
  EXPECT_EQ(eval("DATA_PER(CTOD(\"15/06/2025\"), @CF)").str(), "2025.06");
  EXPECT_EQ(text("CF"), "=");
  // The caller's area stays current, and SELECT returning 0 shows L_ is not left open afterwards.
  EXPECT_EQ(eval("ALIAS()").str(), "STAT");
  EXPECT_EQ(eval("SELECT(\"l_\")").n(), 0);
}

TEST_F(PeriodFunctions, APeriodFileWithoutTheCurrentPeriodEndsTheProgram) {
  make_current("2025.06");
  // PERIOADA is moved after make_current to a code the period file lacks, so the lookup cannot
  // place the current period.
  rt().assign("PERIOADA", Value("2030.01"));
  // expect_end_ tells the fixture this run ends the program; ended_ then holds the closing
  // message.
  expect_end_ = true;
  run("DATA_PER(DATE(), @CF)");
  EXPECT_EQ(ended_, "Perioada: 2030.01 lipseste din Perioade !");
}

TEST_F(PeriodFunctions, DataCurentaKeepsTodayInsideThePeriod) {
  make_current("2025.06");
  struct Case {
    int y, m, d;
    xb::Date expected;
  };
  // Today is clamped into 2025.06: a day inside stays, an earlier day gives 2025-06-01 and a later
  // one 2025-06-30. The last two cases show the year counts, so June 2024 falls before the period
  // and June 2026 after it.
  const Case cases[] = {
      {2025, 6, 17, ymd(2025, 6, 17)}, {2025, 4, 3, ymd(2025, 6, 1)},  {2025, 8, 3, ymd(2025, 6, 30)},
      {2024, 6, 17, ymd(2025, 6, 1)},  {2026, 6, 17, ymd(2025, 6, 30)},  // the same month of other years
  };
  for (const Case& c : cases) {
    // set_today fixes the date the runtime reports as today for the next evaluation.
    set_today(c.y, c.m, c.d);
    EXPECT_EQ(eval("DATACURENTA()").date(), c.expected) << c.y << "-" << c.m << "-" << c.d;
  }
}

TEST_F(PeriodFunctions, TheD394LayoutOf2016) {
  // Codes from 2016.07 and 2016.T3 on give true and earlier ones false, whether they are monthly
  // or quarterly.
  const std::pair<const char*, bool> cases[] = {{"2016.T3", true}, {"2016.07", true},  {"2016.T2", false},
                                                {"2016.06", false}, {"2017.T1", true}, {"2015.12", false}};
  for (const auto& [code, expected] : cases) EXPECT_EQ(eval(std::string("T_D394T('") + code + "')").logical(), expected) << code;
  EXPECT_TRUE(eval("T_PERIOD()").logical());
}

TEST_F(PeriodFunctions, SaveDapplKeepsTheSevenValues) {
  // make_current fills DATAAPPL0 with the permanent period: its code, its name, its first day, its
  // last day at index 4, then its quarter and half-year codes.
  make_current("2025.02");
  const Value kept = var("DATAAPPL0");
  ASSERT_EQ(kept.arr().size(), 7u);
  EXPECT_EQ(kept.arr()[0].str(), "2025.02");
  EXPECT_EQ(kept.arr()[1].str(), "Februarie 2025");
  EXPECT_EQ(kept.arr()[2].date(), ymd(2025, 2, 1));
  // February 2025 has 28 days, so the last day is 2025-02-28; month 02 lies in T1 and in S1.
  EXPECT_EQ(kept.arr()[4].date(), ymd(2025, 2, 28));
  EXPECT_EQ(kept.arr()[5].str(), "2025.T1");
  EXPECT_EQ(kept.arr()[6].str(), "2025.S1");
}

// Eight one-field records in this order: AB1 appears twice, and several keys end in bytes above
// the ASCII range.
KindDef keys_kind() {
  KindDef k{"K8", "Chei", "Cheie", {{"K8A", 'C', 6, 0, "Cod", "M"}}, {}};
  for (const char* key : {"AB1", "AB1", "AC\xA5", "AC\xD8", "AD1", "AE\xA5", "AG1", "AG\xA5"})
    k.records.push_back({{"K8A", Value(key)}});
  return k;
}

TEST_F(PeriodFunctions, MultiKeyCountsDistinctKeysAlsoWithAccentedLetters) {
  define(keys_kind());
  // The record pointer is put on record 3, so each call can be checked for putting it back.
  ASSERT_TRUE(table()->go_to(3).ok());
  // The result is true only where the prefix matches at least two different keys. AB matches one
  // key twice, AD and AE one key each, and AF none; AC, AG and A each match two or more.
  const std::pair<const char*, bool> cases[] = {
      {"AB", false},  // one key twice
      {"AC", true},   // both go on above "~"
      {"AD", false}, {"AE", false}, {"AF", false},
      {"AG", true},  // the second key sorts above "~"
      {"A", true},
  };
  for (const auto& [prefix, expected] : cases) {
    EXPECT_EQ(eval(std::string("H_MULTIKEY(1, '") + prefix + "')").logical(), expected) << prefix;
    EXPECT_EQ(table()->recno(), 3u) << "record restored";
  }
}

KindDef statements() {
  KindDef k{"C1", "Extras clienti", "Extras client", {{"C1A", 'C', 4, 0, "Client", "M"}, {"C1081", 'D', 8, 0, "Data", "M"}}, {}};
  k.records = {{{"C1A", Value("0001")}, {"C1081", Value(ymd(2025, 3, 15))}}};
  return k;
}

TEST_F(PeriodFunctions, SchPerfSwitchesToTheStatementDateAndBack) {
  make_current("2025.06");
  define(statements());
  // Three Esc keys are queued; the three refused calls at the end each show a message.
  then({"Esc", "Esc", "Esc"});
  // '<' moves to the date of the statement's record: the code becomes yyyy.mm.dd, and DATA_SF and
  // NUMEPERIOADA follow that day.
  EXPECT_TRUE(eval("SCH_PERF('<')").logical());
  EXPECT_EQ(text("PERIOADA"), "2025.03.15");
  EXPECT_EQ(var("DATA_SF").date(), ymd(2025, 3, 15));
  EXPECT_EQ(text("NUMEPERIOADA"), "15 martie 2025");
  // '>' goes back to the period that was current before, with that period's last day in DATA_SF.
  EXPECT_TRUE(eval("SCH_PERF('>')").logical());
  EXPECT_EQ(text("PERIOADA"), "2025.06");
  EXPECT_EQ(var("DATA_SF").date(), ymd(2025, 6, 30));
  // A second '>' with no '<' before it is refused, and so is an unknown argument.
  EXPECT_FALSE(eval("SCH_PERF('>')").logical());
  EXPECT_FALSE(eval("SCH_PERF('x')").logical());
  // With L_ current, the file is neither a C nor an F kind, so even '<' is refused.
  ASSERT_TRUE(vd::nl::areas().select(vd::nl::areas().area_of("l_")).ok());
  EXPECT_FALSE(eval("SCH_PERF('<')").logical());
  EXPECT_NE(seen_.find("Secventa eronata de apelare sch_perF() !"), std::string::npos) << seen_;
  EXPECT_NE(seen_.find("sch_perF() -argument eronat !"), std::string::npos);
  EXPECT_NE(seen_.find("Fisierul curen nu este C sau F !"), std::string::npos);
}

// The state dates change inside updates of their own: the refusing gate
// lets them through.
TEST_F(PeriodFunctions, StateDatesAndCollectedMessages) {
  struct Allow {
    // The destructor resets the gate policy however the test leaves this scope, so a fatal failure
    // cannot leave kRefuse on for later tests.
    ~Allow() { vd::gate::reset_policy(); }
  } allow;
  vd::gate::set_policy(vd::gate::Policy::kRefuse);
  xb::Date d = ymd(2025, 5, 31);
  // M_ARHDATA takes the date by reference: a later date is stored in msta, while an earlier one is
  // not, and d is set back to the stored date.
  EXPECT_TRUE(vd::vdremt::M_ARHDATA(d));
  EXPECT_EQ(state("msta", "ARHDATA").date(), ymd(2025, 5, 31));
  d = ymd(2025, 1, 31);
  EXPECT_TRUE(vd::vdremt::M_ARHDATA(d)) << "never lowered";
  EXPECT_EQ(d, ymd(2025, 5, 31));
  d = ymd(2025, 6, 10);
  // T_JURDATA likewise keeps the later of the stored and the given dates, but an empty date clears
  // the stored one.
  EXPECT_TRUE(vd::vdremt::T_JURDATA(d));
  d = ymd(2025, 6, 5);
  EXPECT_TRUE(vd::vdremt::T_JURDATA(d));
  EXPECT_EQ(d, ymd(2025, 6, 10)) << "the later one stays";
  d = xb::Date{};
  EXPECT_TRUE(vd::vdremt::T_JURDATA(d));
  EXPECT_TRUE(state("stat", "JURDATA").date().empty()) << "an empty date clears it";
  // With nothing recorded as an unjournaled change, each write went through its own update.
  EXPECT_TRUE(vd::gate::unjournaled_changes().empty());
  // The policy goes back to the default here for the error-list part; the guard's reset at scope
  // end repeats it.
  vd::gate::reset_policy();

  rt().make_public("BAT_ERRORL");
  rt().assign("BAT_ERRORL", Value::array());
  // With BAT_ERRORL holding an array, B_MESERR appends the message to it and returns a single
  // space.
  EXPECT_EQ(eval("B_MESERR('Eroare de test', 0)").str(), " ");
  ASSERT_EQ(var("BAT_ERRORL").arr().size(), 1u);
  EXPECT_EQ(var("BAT_ERRORL").arr()[0].str(), "Eroare de test");
}

}  // namespace
}  // namespace vdtest

namespace vdtest {
namespace {

TEST_F(PeriodFunctions, NumePartNamesFirmsPersonsUnitsAndDepartments) {
  // NNAME and NUPD are made public so the expression can pass them by reference.
  rt().make_public("NNAME");
  rt().make_public("NUPD");
  struct Case {
    const char* partner;
    bool found;
    const char* name;
  };
  // GD1 and G-D1 both find the unit named Depozit central, and SADM finds Administratie. A unit
  // code followed by more text, an unknown unit and an unknown partner are all not found.
  const Case cases[] = {
      {"GD1", true, "Depozit central"}, {"G-D1", true, "Depozit central"}, {"SADM", true, "Administratie"},
      {"GD1    X", false, ""},  // more than a unit's code
      {"GZZ", false, ""},       {"X123", false, ""},
  };
  for (const Case& c : cases) {
    // Both variables are seeded with values no lookup returns, so the test can see that a failed
    // lookup overwrites them.
    rt().assign("NNAME", xb::Value("?"));
    rt().assign("NUPD", xb::Value::num(7));
    const int area = vd::nl::areas().current();
    EXPECT_EQ(eval(std::string("NUME_PART('") + c.partner + "', @NNAME, @NUPD)").logical(), c.found) << c.partner;
    EXPECT_EQ(vd::nl::trim(text("NNAME")), c.name) << c.partner;
    EXPECT_EQ(vd::nl::areas().current(), area) << "work area restored";
    if (!c.found) {
      // A failed lookup leaves NNAME as 30 spaces and NUPD as 0.
      EXPECT_EQ(text("NNAME"), std::string(30, ' ')) << c.partner;
      EXPECT_EQ(var("NUPD").n(), 0) << c.partner;
    }
  }
}

TEST_F(PeriodFunctions, ThePeriodPickerTypesTheChosenCode) {
  make_current("2025.06");
  // Down moves one entry from the initial value, and Enter picks it.
  then({"Down", "Enter"});
  // The picker pushes its choice into the keyboard buffer, which is read back below with INKEY.
  EXPECT_TRUE(eval("HLP_L_('2025.03')").logical());
  EXPECT_NE(seen_.find("Perioade / Alegeti perioada initiala !"), std::string::npos) << seen_;
  EXPECT_NE(seen_.find("Perioad"), std::string::npos);
  EXPECT_EQ(eval("INKEY()").n(), 537) << "the field cleared first";
  std::string typed;
  // Seven keys are read, the length of a period code such as 2025.04.
  for (int i = 0; i < 7; ++i) typed += static_cast<char>(eval("INKEY()").n());
  EXPECT_EQ(typed, "2025.04") << "opened on the value, one period down";
  EXPECT_EQ(vd::sal::X_INDEX(), vd::sal::SAL_FINDEX("L_")) << "the current x-file kept";
}

}  // namespace
}  // namespace vdtest
