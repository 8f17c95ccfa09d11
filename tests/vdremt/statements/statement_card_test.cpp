// The statement taken over from the partner card, and the refusals of
// another table.
#include "framework/data/journal_gate.h"
#include "tests/vdremt/statements/statement_fixture.h"

namespace vdtest {
namespace {

// Adds nothing to StatementTest beyond a suite name.
class StatementCard : public StatementTest {};

TEST_F(StatementCard, EveryFunctionRefusesATableThatIsNoStatement) {
  // A C1 statement exists, but each call is made with L_ current.
  statement("C1");
  const std::pair<const char*, const char*> cases[] = {
      {"PREL_FISAF()", "prel_fisaF() poate fi aplicat numai pentru fisiere F... sau C... !"},
      {"PREL_FISAS()", "prel_fisaS() poate fi aplicat numai pentru fisiere F... sau C... !"},
      {"ADD_EXTRE('x')", "add_extrE() poate fi aplicat numai pentru fisiere F... sau C... !"},
      {"PREL_FISAT()", "prel_fisaP() poate fi aplicat numai pentru fisiere F... sau C... !"},
  };
  for (const auto& [call, message] : cases) {
    // L_ is selected again before each call, so every function sees the same non-statement table.
    ASSERT_TRUE(vd::nl::areas().select(vd::nl::areas().area_of("l_")).ok());
    // Each call starts with no answers and its own screen text.
    then_afresh({});
    EXPECT_FALSE(eval(call).logical()) << call;
    EXPECT_NE(seen_.find(message), std::string::npos) << call;
  }
}

TEST_F(StatementCard, TakesTheOpenInvoicesOfTheClosingRows) {
  statement("C1", {srow("C1", {{"0", Value("F")}, {"A2", Value("OLD")}})});
  // Only closing rows with something left unpaid are taken. The first gives 119 - 19 = 100 in E5A,
  // with E1 119.00; the C1+ row is no closing row, and 000002 is fully paid. The person partner
  // P0002 of kind P shows as "P-" in field 11, and negative values are kept.
  card({{.nr = "000001", .value = 119, .paid = 19},
        {.nr = "000001", .value = 119, .tipinr = "C1+"},                 // not a closing row
        {.nr = "000002", .value = 50, .paid = 50},                       // paid
        {.nr = "000003", .partner = "P0002", .kind = "P", .name = "IONESCU", .value = -20},
        {.nr = "000004", .partner = "9002", .name = "DELTA SA", .value = 10}});
  then_afresh({});
  EXPECT_TRUE(eval("PREL_FISAF()").logical());
  // The OLD row is gone, and each taken row carries the statement day 2030-01-31 in its date
  // fields.
  EXPECT_EQ(rows({"0", "00", "01", "00P", "08", "081", "A1", "A2", "A3", "11", "12", "E1", "E5A"}),
            (std::vector<std::string>{
                "0=F 00=2030.01.31 01=31 ianuarie 2030 00P=20300203 08=20300131 081=20300131 A1=TST A2=000001 "
                "A3=20300110 11=9001 12=GAMA SRL E1=119.00 E5A=100.00",
                "0=F 00=2030.01.31 01=31 ianuarie 2030 00P=20300203 08=20300131 081=20300131 A1=TST A2=000003 "
                "A3=20300110 11=P- 12=IONESCU E1=-20.00 E5A=-20.00",
                "0=F 00=2030.01.31 01=31 ianuarie 2030 00P=20300203 08=20300131 081=20300131 A1=TST A2=000004 "
                "A3=20300110 11=9002 12=DELTA SA E1=10.00 E5A=10.00"}));
  // PERIOADA becomes the statement day as yyyy.mm.dd, and DATA_SF and DATA_INC both take that day.
  EXPECT_EQ(text("PERIOADA"), "2030.01.31");
  EXPECT_EQ(var("DATA_SF").date(), ymd(2030, 1, 31));
  EXPECT_EQ(var("DATA_INC").date(), ymd(2030, 1, 31));
}

TEST_F(StatementCard, ARefusedCardLeavesThePreviousStatementWhole) {
  struct Case {
    const char* grouping;
    char currency;
    const char* message;
  };
  // The grouping must put partner before invoice, and the currency must be L; each case breaks one
  // of these.
  const Case cases[] = {
      {"   D ", 'L', "Criteriul de grupare al fisei nu este pe cod partener si pe facturi !"},  // partner alone
      {" F D ", 'L', "Criteriul de grupare al fisei nu este pe cod partener si pe facturi !"},  // wrong order
      {" D F", 'V', "Tip moneda din fisa nu este L !"},
      {"ABDF ", ' ', "Tip moneda din fisa nu este L !"},
  };
  statement("C1", {srow("C1", {{"0", Value("F")}, {"A2", Value("OLD")}})});
  for (const Case& c : cases) {
    // card rebuilds the card each time with the case's grouping and currency.
    card({{.nr = "000001", .value = 119}}, c.grouping, c.currency);
    then_afresh({});
    EXPECT_FALSE(eval("PREL_FISAF()").logical()) << c.grouping;
    EXPECT_NE(seen_.find(c.message), std::string::npos) << c.grouping;
    // A refusal leaves the OLD row and the period 2030.01 as they were.
    EXPECT_EQ(rows({"A2"}), std::vector<std::string>{"A2=OLD"}) << c.grouping;
    EXPECT_EQ(text("PERIOADA"), "2030.01") << c.grouping;
  }
}

TEST_F(StatementCard, AnEmptyCardEmptiesTheStatementAndThePeriod) {
  statement("C1", {srow("C1", {{"0", Value("F")}, {"A2", Value("OLD")}})});
  // An empty card is not refused: the statement is emptied, and PERIOADA and DATA_SF are cleared.
  card({});
  EXPECT_TRUE(eval("PREL_FISAF()").logical());
  EXPECT_TRUE(rows({"A2"}).empty());
  EXPECT_EQ(text("PERIOADA"), "");
  EXPECT_TRUE(var("DATA_SF").date().empty());
}

TEST_F(StatementCard, ASupplierStatementTakesTheSupplierCardWithTheKindOfDebt) {
  statement("F1");
  // 300 - 100 = 200 is left in E5A, and tipfact C goes into A9.
  card({{.nr = "000007", .partner = "9001", .value = 300, .paid = 100, .tipfact = "C"}});
  EXPECT_TRUE(eval("PREL_FISAF()").logical());
  EXPECT_EQ(rows({"0", "A2", "A9", "11", "E5A"}),
            std::vector<std::string>{"0=F A2=000007 A9=C 11=9001 E5A=200.00"});
}

// The statements are emptied and taken again by their operations: under a
// gate that refuses changes of shared tables outside updates, the take-over
// and the totals go through on either side.
TEST_F(StatementCard, TheRefusingGateLetsTheTakeOverAndTheTotalsThrough) {
  struct Case {
    const char* statement;
    CardRow row;
  };
  const Case cases[] = {{"C1", {.nr = "000001", .value = 119, .paid = 19}},
                        {"F1", {.nr = "000007", .partner = "9001", .value = 300, .paid = 100, .tipfact = "C"}}};
  for (const Case& c : cases) {
    statement(c.statement, {srow(c.statement, {{"0", Value("F")}, {"A2", Value("OLD")}})});
    card({c.row});
    then_afresh({});
    // Declared in the loop body, the guard resets the policy at the end of each case.
    struct Allow {
      ~Allow() { vd::gate::reset_policy(); }
    } allow;
    vd::gate::set_policy(vd::gate::Policy::kRefuse);
    EXPECT_TRUE(eval("PREL_FISAF()").logical()) << c.statement;
    // PREL_FISAT, the totals, runs after the take-over under the same gate.
    EXPECT_TRUE(eval("PREL_FISAT()").logical()) << c.statement;
    EXPECT_EQ(rows({"A2"}).front(), std::string("A2=") + c.row.nr) << c.statement;
    EXPECT_TRUE(vd::gate::unjournaled_changes().empty()) << c.statement;
  }
}

// A statement this station may only read takes no rows: the take-over
// says so, and the statement is left empty rather than half taken.
TEST_F(StatementCard, ATakeOverThatCannotAddRowsLeavesTheStatementEmpty) {
  statement("C1", {srow("C1", {{"0", Value("F")}, {"A2", Value("OLD")}})});
  card({{.nr = "000001", .value = 119}});
  // The statement's area is closed, and c1 is reopened with "SR" as the read-only statement of the
  // comment above.
  const int area = vd::sal::X_FIL();
  ASSERT_TRUE(vd::nl::areas().close(area).ok());
  ASSERT_TRUE(vd::H_USEALIAS("c1", Value(), "SR"));
  then_afresh({});
  EXPECT_FALSE(eval("PREL_FISAF()").logical());
  EXPECT_NE(seen_.find("Perluare fisa nereusita !"), std::string::npos);
  // No rows remain at all: neither OLD nor any new one.
  EXPECT_TRUE(rows({"A2"}).empty());
}

}  // namespace
}  // namespace vdtest
