// Balance and turnover functions over a small chart with known figures:
// the months each function sums, the sides by account function, the
// one-day period, turnovers between account prefixes from either source,
// the error state and the period setters.
#include <deque>

#include "framework/session/hend.h"
#include "framework/data/netlib.h"
#include "tests/documents/accounts/account_fixture.h"

namespace vd::test {
namespace {

class BalanceTest : public AccountsTest {
 protected:
  void SetUp() override {
    AccountsTest::SetUp();
    // The second argument is the account's function (A, P, B or blank). The last three accounts
    // are passed false, and the error test reports 6588 among them as closed. 411 is refused
    // because its function is blank.
    add_rows("cont", {account("371", "A"), account("401", "P"), account("411", " "), account("473", "B"),
                      account("4111", "A"), account("4112", "A"), account("707", "P"),
                      account("6588", "A", false), account("6589", "A", false), account("6581", "A", false)});
    // 371 opens with 1000 on the debit and moves 10*m debit and m credit in month m. For March to
    // May this gives 30/3 before the period, 120/12 within it and 150/15 through May, so SPD is
    // 1000+30-3 = 1027 and SFD is 1000+150-15 = 1135.
    Row r371 = {{"CONT", xb::Value("371")}, {"S0DB", num(1000)}};
    for (int m = 1; m <= 12; ++m) {
      // strdup_field builds names such as RDB03 and RCR12, whose storage outlives this loop.
      r371.push_back({strdup_field("RDB", m), num(10 * m)});
      r371.push_back({strdup_field("RCR", m), num(m)});
    }
    // 401 and 473 each hold 100 debit against 150 credit, a net credit of 50. 6588 has a single
    // figure, in February, while 6581 has a row with no figures at all.
    add_rows("cbal", {r371,
                      {{"CONT", xb::Value("401")}, {"S0DB", num(100)}, {"S0CR", num(150)}},
                      {{"CONT", xb::Value("473")}, {"S0DB", num(100)}, {"S0CR", num(150)}},
                      {{"CONT", xb::Value("6588")}, {"RDB02", num(5)}},
                      {{"CONT", xb::Value("6581")}}});
    // Entries read as debit, credit, month and value. Within March to May, 4111 is debited 100+19
    // = 119 and credited 50+7 = 57. The June entry falls outside the period, and the January
    // 371/401 entry of 500 is the only turnover before it.
    add_rows("ainr", {entry("4111", "707", "03", 100), entry("4111", "4427", "03", 19),
                      entry("5121", "4111", "04", 50), entry("4112", "4111", "03", 7),
                      entry("371", "401", "01", 500), entry("4111", "707", "06", 1000)});
    // The single acm entry of 80 tells the default source apart from ainr, which gives 119 for the
    // same query.
    add_rows("acm", {entry("4111", "707", "03", 80)});
    set_var("DATA_INC", xb::Value(ymd(2024, 3, 1)));
    set_var("DATA_SF", xb::Value(ymd(2024, 5, 31)));
  }
  void TearDown() override {
    (void)CONTOP(">");
    AccountsTest::TearDown();
  }

  // Field names outlive the rows that point at them.
  static const char* strdup_field(const char* side, int m) {
    // A deque keeps each stored string at its address when more are pushed, so the pointers handed
    // to the rows stay valid; a vector could move them as it grows.
    static std::deque<std::string> names;
    names.push_back(side + std::string(m < 10 ? "0" : "") + std::to_string(m));
    return names.back().c_str();
  }

  double eval_num(const std::string& expr) {
    xb::Value v = program().eval(expr);
    // -1 marks a non-numeric result, a value that no expected case uses.
    return v.is_number() ? v.n() : -1;
  }

  // As the other tests show, a first option of true hides closed accounts, and the second takes
  // turnovers from ainr, as EXT_RUL_INR does.
  void open_entries() { ASSERT_TRUE(CONTOP("<", xb::Value(false), xb::Value(true))); }
};

TEST_F(BalanceTest, FunctionsSumTheirMonthsAndTakeTheirSide) {
  std::vector<std::pair<std::string, double>> cases = {
      // March to May: before the period months 1-2, the period 3-5, to its end 1-5.
      {"RPD(\"371\")", 30},   {"RPC(\"371\")", 3},    {"RDB(\"371\")", 120},  {"RCR(\"371\")", 12},
      {"RFD(\"371\")", 150},  {"RFC(\"371\")", 15},   {"SID(\"371\")", 1000}, {"SIC(\"371\")", 0},
      {"SPD(\"371\")", 1027}, {"SPC(\"371\")", 0},    {"SFD(\"371\")", 1135}, {"SFC(\"371\")", 0},
      // Two-sided views of a "B" account and the sides of a "P" account.
      {"SIA(\"473\")", 0},    {"SIP(\"473\")", 50},   {"SPD(\"401\")", 0},    {"SPC(\"401\")", 50},
      {"SFA(\"401\")", 0},    {"SFP(\"401\")", 50},
      // A usable account without a balance row, and a closed one without figures.
      {"SFD(\"4112\")", 0},   {"RDB(\"6589\")", 0},   {"SFD(\"6581\")", 0},
  };
  open_entries();
  for (const auto& [expr, want] : cases) EXPECT_DOUBLE_EQ(eval_num(expr), want) << expr;
  // No case records an error, not even the closed accounts that have no figures.
  EXPECT_EQ(CNT_ERRM(), "");
}

TEST_F(BalanceTest, OneDayPeriodIsAPointInTime) {
  open_entries();
  // With a one-day period inside March, the period months are empty and the figures to its end
  // stop at February: RFD is 10+20 and SFD is the opening 1027.
  ASSERT_TRUE(CO_SETPERIOD(xb::Value(ymd(2024, 3, 15)), xb::Value(ymd(2024, 3, 15))));
  EXPECT_DOUBLE_EQ(eval_num("RDB(\"371\")"), 0);
  EXPECT_DOUBLE_EQ(eval_num("RFD(\"371\")"), 30);
  EXPECT_DOUBLE_EQ(eval_num("SFD(\"371\")"), 1027);
  EXPECT_DOUBLE_EQ(eval_num("RUL(\"4111\", \"\")"), 0);
}

TEST_F(BalanceTest, TurnoverBetweenAccountPrefixes) {
  std::vector<std::pair<std::string, double>> cases = {
      {"RUL(\"\", \"4111\")", 57},     {"RUL(\"4111\", \"\")", 119}, {"RUL(\"411\", \"70\")", 100},
      {"RUL(\"5121\", \"4112\")", 0},  {"RPR(\"371\", \"401\")", 500}, {"RFN(\"4111\", \"\")", 119},
      {"RFN(\"\", \"401\")", 500},     {"RPR(\"371\")", 500},
  };
  open_entries();
  for (const auto& [expr, want] : cases) EXPECT_DOUBLE_EQ(eval_num(expr), want) << expr;
  // The period is the same afterwards.
  EXPECT_DOUBLE_EQ(eval_num("RDB(\"371\")"), 120);
}

TEST_F(BalanceTest, LedgerIsTheDefaultSource) {
  ASSERT_TRUE(CONTOP("<"));
  // Without the second option or the parameter, RUL reads acm and sees only its 80.
  EXPECT_DOUBLE_EQ(RUL(xb::Value("4111"), xb::Value("")), 80);
  ASSERT_TRUE(CONTOP(">"));
  set_parameters("[VPLAX]\nEXT_RUL_INR = \"DA\"\n");
  ASSERT_TRUE(CONTOP("<"));
  EXPECT_DOUBLE_EQ(RUL(xb::Value("4111"), xb::Value("")), 119);
}

TEST_F(BalanceTest, PreviousTurnoverOfAJanuaryPeriodIsZero) {
  set_var("DATA_INC", xb::Value(ymd(2024, 1, 1)));
  set_var("DATA_SF", xb::Value(ymd(2024, 1, 31)));
  open_entries();
  H_CLOSEALIAS("ainr");  // the tables are not touched
  EXPECT_DOUBLE_EQ(RPR(xb::Value("371"), xb::Value("401")), 0);
}

TEST_F(BalanceTest, ErrorsAreRecordedOrCollected) {
  struct Case {
    const char* expr;
    std::string text;
    int code;
  };
  const std::vector<Case> cases = {
      {"SFD(\"999\")", "999 -cont inexistent", 3},
      {"SFD(\"411\")", "411 -cont fara functie", 4},
      {"SFD(\"6588\")", "6588 -cont inchis", 5},
      {"RUL(1, \"401\")", "RUL() -parametru eronat", 17},
      {"RPR(1, 2)", "RPR() -parametru eronat", 18},
      {"RFN()", "RFN() -parametru eronat", 19},
  };
  open_entries();
  for (const Case& c : cases) {
    // Each failing call gives 0. CNT_ERRM hands back the text once and is empty on the next call,
    // while XB_ERROR keeps the code.
    EXPECT_DOUBLE_EQ(eval_num(c.expr), 0) << c.expr;
    EXPECT_EQ(CNT_ERRM(), c.text) << c.expr;
    EXPECT_EQ(CNT_ERRM(), "") << c.expr;
    EXPECT_EQ(program().var("XB_ERROR")->n(), c.code) << c.expr;
  }
  // With an array ERR the errors are appended to it.
  program().make_private("ERR", xb::Value::array({}));
  (void)eval_num("SID(\"999\") + SID(\"6588\")");
  // Both errors of the one expression are appended in evaluation order, so 6588 comes second.
  const xb::Value* err = program().var("ERR");
  ASSERT_EQ(err->arr().size(), 2u);
  EXPECT_EQ(err->arr()[1].str(), "6588 -cont inchis");
  program().release("ERR");
  // Shown at once.
  EXPECT_FALSE(CNT_ERRMST(true));
  (void)eval_num("SID(\"999\")");
  // A shown error has its own wording. CNT_ERRMST returns the previous setting: false when
  // switched on, true when switched back. Nothing is left behind for CNT_ERRM.
  EXPECT_NE(last_message().find("Cont inexistent: 999"), std::string::npos) << last_message();
  EXPECT_TRUE(CNT_ERRMST(false));
  EXPECT_EQ(CNT_ERRM(), "");
}

TEST_F(BalanceTest, OpenAccountsOnlyHidesClosedOnes) {
  // With the first option true, a closed account is not found at all, so 6588 gets the
  // missing-account error instead of the closed one.
  ASSERT_TRUE(CONTOP("<", xb::Value(true), xb::Value(true)));
  EXPECT_DOUBLE_EQ(balance_value("SFD", "6588"), 0);
  EXPECT_EQ(CNT_ERRM(), "6588 -cont inexistent");
}

TEST_F(BalanceTest, PeriodSetters) {
  // xstat dates the database to 2024, and the year check in the setter compares against it.
  add_table(schema::xstat());
  add_rows("xstat", {{{"DATA", xb::Value(ymd(2024, 5, 1))}}});
  open_entries();
  struct Case {
    xb::Value a, b;
    std::string message;  // "" accepted
  };
  const std::vector<Case> dates = {
      {xb::Value(ymd(2024, 2, 1)), xb::Value(ymd(2024, 4, 30)), ""},
      {xb::Value("x"), xb::Value(ymd(2024, 4, 30)), "co_SetPeriod() parametrul nu este de tip data calendaristica !"},
      {xb::Value(ymd(2023, 12, 1)), xb::Value(ymd(2024, 1, 31)), "Eroare an data inceput != an data sfirsit !"},
      {xb::Value(ymd(2024, 4, 1)), xb::Value(ymd(2024, 3, 31)), "Eroare: Data inceput > Data sfarsit !"},
      {xb::Value(ymd(2023, 1, 1)), xb::Value(ymd(2023, 1, 31)), "Eroare: Anul curent din BD vPLAX != anul din perioada curenta !"},
      {xb::Value(ymd(2024, 5, 1)), xb::Value(ymd(2024, 6, 1)), "Eroare: Data inceput, Data sfarsit in afara perioadei vPLAX !"},
  };
  for (const Case& c : dates) {
    // Each call returns true only when the period is accepted. A refusal shows its message and
    // leaves the period as it was.
    EXPECT_EQ(CO_SETPERIOD(c.a, c.b), c.message.empty());
    if (!c.message.empty()) {
      EXPECT_NE(last_message().find(c.message), std::string::npos) << c.message;
    }
  }
  EXPECT_DOUBLE_EQ(balance_value("RDB", "371"), 20 + 30 + 40);  // February to April stayed
  // Months 2 to 3 narrow the period, so RDB of 371 loses April's 40.
  const std::vector<Case> months = {
      {num(2), num(3), ""},
      {xb::Value("2"), num(3), "co_LSetPeriod() -tip parametru eronat !"},
      {num(0), num(3), "co_LSetPeriod() -valoare eronata nLuna1 sau nLuna2  !"},
      {num(4), num(3), "co_LSetPeriod() -nLuna1 > nLuna2"},
  };
  for (const Case& c : months) {
    EXPECT_EQ(CO_LSETPERIOD(c.a, c.b), c.message.empty());
    if (!c.message.empty()) {
      EXPECT_NE(last_message().find(c.message), std::string::npos) << c.message;
    }
  }
  EXPECT_DOUBLE_EQ(balance_value("RDB", "371"), 20 + 30);
}

TEST_F(BalanceTest, BracketRules) {
  // No period set: every function gives 0.
  EXPECT_DOUBLE_EQ(balance_value("SID", "371"), 0);
  // A read-only database refuses, and the next close does nothing.
  H_SETACCESMODE("R");
  // In read mode the open is refused with a message, yet the matching close still returns true.
  EXPECT_FALSE(CONTOP("<"));
  EXPECT_NE(last_message().find("Baza de date in regim de consultare. Operatii contabile nepermise!"), std::string::npos);
  EXPECT_TRUE(CONTOP(">"));
  H_SETACCESMODE("W");
  // A wrong first argument or a non-logical option ends the program.
  EXPECT_THROW(CONTOP("x"), ProgramEnd);
  EXPECT_THROW(CONTOP("<", xb::Value("DA")), ProgramEnd);
  // The close puts the tables away.
  ASSERT_TRUE(CONTOP("<"));
  EXPECT_TRUE(CONTOP(">"));
  // Area 0 means cbal is no longer open in any work area.
  EXPECT_EQ(work_areas().area_of("cbal"), 0);
}

TEST_F(BalanceTest, ZeroBalanceRow) {
  open_entries();
  // CBAL_0 reads the row cbal stands on: 6581's row has no figures, while 371's has.
  dbf::Table* bal = work_areas().table(work_areas().area_of("cbal"));
  ASSERT_NE(bal, nullptr);
  (void)bal->seek(xb::Value("6581"), false);
  EXPECT_TRUE(CBAL_0());
  (void)bal->seek(xb::Value("371"), false);
  EXPECT_FALSE(CBAL_0());
}

}  // namespace
}  // namespace vd::test
