// Cash document validation: the paid amounts moved onto the invoice or the
// goods receipt exactly, in lei and in currency, and taken back exactly by
// the invalidation; every refusal with its message and nothing changed.
#include <map>

#include "framework/commands/prgexec.h"
#include "framework/data/netlib.h"

#include "tests/payments/inc_valid_fixture.h"
#include "tests/support/script_abandon.h"

namespace vd::incvalidtest {
namespace {

struct Moved {
  const char* field;
  double after;  // once validated
};

struct MoveCase {
  const char* name;
  const char* number;  // the cash document
  const char* state;   // its state once validated
  double sumafac, tvaip;
  char settles;  // 'F' invoice, 'R' receipt, ' ' nothing
  const char* doc;
  std::vector<Moved> moved;
};

// Each case validates one cash document, checks what it wrote on itself and on the document it
// settles, then invalidates it and checks that every moved field is back at its value from before.
// The after values are whole field values, not increments: EUALL books 3429.68 on the cash
// document, yet VALPLA ends at 4900.01.
TEST_F(IncValidTest, ValidationMovesThePaidAmountsAndInvalidationTakesThemBackExactly) {
  start();
  const MoveCase cases[] = {
      {"a lei collection", "C1", "V  ", 595, 0, 'F', "000001", {{"VALPLA", 595}, {"TVAI", 0}}},
      {"a collection of an invoice with VAT on collection makes its share of VAT due", "C2A", "V  ", 595, 95, 'F',
       "000002", {{"VALPLA", 595}, {"TVAI", 95}}},
      {"VAT typed on the document is kept and made due", "T1", "V  ", 595, 150, 'F', "000002",
       {{"VALPLA", 595}, {"TVAI", 150}}},
      {"500 EUR of an invoice with 1000 EUR and 4900 lei due books 2450.00 lei", "EU500", "V  ", 2450, 0, 'F',
       "000003", {{"VALPLA", 2450}, {"DOLPLA", 500}}},
      {"a currency collection of the whole currency due books exactly the lei due", "EUALL", "V  ", 3429.68, 0, 'F',
       "000004", {{"VALPLA", 4900.01}, {"DOLPLA", 1000}}},
      {"a lei payment of a supplier's invoice", "PF", "V  ", 400, 0, 'R', "260001", {{"PLA", 400}}},
      {"a payment of the customs document", "PV", "V  ", 300, 0, 'R', "260001", {{"PLAVAMA", 300}, {"PLA", 0}}},
      {"a payment of the expenses document", "PC", "V  ", 60, 0, 'R', "260001", {{"PLACHEL", 60}}},
      {"a payment with VAT on payment", "PZF", "V  ", 595, 95, 'R', "260003", {{"PLA", 595}, {"TVAP", 95}}},
      {"250 EUR of a receipt of 1000 EUR for 4900 lei", "EUP", "V  ", 1225, 0, 'R', "260002",
       {{"PLA", 1225}, {"PLADOL", 250}}},
      {"a generated document keeps its mark", "GEN", "VF ", 200, 0, 'F', "000001", {{"VALPLA", 200}}},
      {"a document that settles nothing", "FREE", "V  ", 50, 0, ' ', "", {}},
  };
  // The cases share one database and run in order, so each starts from the state the previous one
  // left after its invalidation.
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = [&](const char* field) {
      // Any settles other than 'F' reads the receipt, so the free case must keep moved empty.
      return c.settles == 'F' ? invoice(c.doc, field) : receipt(c.doc, field);
    };
    std::map<std::string, double> before;
    // The before values are snapshots taken per case, so the invalidation has to restore them
    // exactly, not reset them to zero.
    for (const Moved& m : c.moved) before[m.field] = num(doc(m.field));
    const double typed = num(cash(c.number, "TVAIP"));
    // GEN validates to "VF " and must go back to this saved state, not to blanks.
    const std::string generated = text(cash(c.number, "STARE"));
    // The free case settles nothing, so no counter is read for it and its check is skipped.
    const int doc_counter = c.settles == ' ' ? 0 : static_cast<int>(num(doc("NB_UPD")));

    // An empty list of shown lines means the validation passed without any message.
    EXPECT_TRUE(run(c.number, "V  ").empty());
    EXPECT_EQ(text(cash(c.number, "STARE")), c.state);
    EXPECT_DOUBLE_EQ(num(cash(c.number, "SUMAFAC")), c.sumafac);
    EXPECT_DOUBLE_EQ(num(cash(c.number, "TVAIP")), c.tvaip);
    // The cash document's own update counter ends at 1 and its update mark starts with "I     -".
    EXPECT_EQ(num(cash(c.number, "NB_UPD")), 1);
    EXPECT_EQ(text(cash(c.number, "UPD_ID")).substr(0, 7), "I     -");
    for (const Moved& m : c.moved) EXPECT_DOUBLE_EQ(num(doc(m.field)), m.after) << m.field;
    if (c.settles != ' ') {
      EXPECT_EQ(num(doc("NB_UPD")), doc_counter + 1);
    }

    // Blank state is the invalidation.
    EXPECT_TRUE(run(c.number, "   ").empty());
    EXPECT_EQ(text(cash(c.number, "STARE")), generated);
    EXPECT_DOUBLE_EQ(num(cash(c.number, "SUMAFAC")), 0);
    // VAT typed on the document stays for the next validation.
    EXPECT_DOUBLE_EQ(num(cash(c.number, "TVAIP")), c.number == std::string("T1") ? typed : 0);
    // A field restored to anything but its exact before value, to the last decimal, fails here.
    for (const Moved& m : c.moved) EXPECT_DOUBLE_EQ(num(doc(m.field)), before[m.field]) << m.field;
  }
}

// Each collection of 595 makes 95 of the invoice's 190 VAT due, so both together settle 1190 and
// all 190. Invalidating C2A then takes back exactly its share: 1190 - 595 = 595 and 190 - 95 = 95.
TEST_F(IncValidTest, TwoCollectionsOfAnInvoiceWithVatOnCollectionMakeAllItsVatDue) {
  start();
  EXPECT_TRUE(run("C2A", "V  ").empty());
  EXPECT_TRUE(run("C2B", "V  ").empty());
  EXPECT_DOUBLE_EQ(num(cash("C2A", "TVAIP")), 95);
  EXPECT_DOUBLE_EQ(num(cash("C2B", "TVAIP")), 95);
  EXPECT_DOUBLE_EQ(num(invoice("000002", "TVAI")), 190);
  EXPECT_DOUBLE_EQ(num(invoice("000002", "VALPLA")), 1190);
  EXPECT_TRUE(run("C2A", "   ").empty());
  EXPECT_DOUBLE_EQ(num(invoice("000002", "TVAI")), 95);
  EXPECT_DOUBLE_EQ(num(invoice("000002", "VALPLA")), 595);
}

struct RefusalCase {
  const char* name;
  const char* number;
  const char* message;  // "" none shown
};

// One snapshot of every table is taken before the cases, so a change left by any refusal fails its
// own case and every case after it.
TEST_F(IncValidTest, RefusalsShowTheirMessageAndChangeNothing) {
  start();
  const RefusalCase cases[] = {
      {"a closed sheet", "CLOSED", "Fila este inchisa, Validare/invalidare interzisa !"},
      {"a date of the previous month", "FEB", "Data nu este in Luna Curenta, F6 - modificare luna curenta"},
      {"a date within the archive", "ARCH", "Data <= data arhiva. Validare/invalidare interzisa"},
      {"an invoice that is not there", "NOINV", "Factura INEXISTENTA !"},
      {"a receipt that is not there", "PNONE", "Receptie INEXISTENTA !"},
      {"a lei collection of a currency invoice", "CUR", "Moneda facturii # moneda incasarii"},
      {"a currency collection of a lei invoice", "EULEI", "Moneda facturii # moneda incasarii"},
      {"customs paid on a receipt with VAT on payment", "PZ",
       "TVA la plata, Vama si Cheltuieli interzis. VALIDARE ABANDONATA !"},
      {"typed VAT beyond the invoice's VAT", "T2", "Depasire TVA exigibil !"},
      {"the scripts empty the state", "VETO", ""},
  };
  const std::string tables = all_tables();
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> lines = run(c.number, "V  ");
    // VETO shows no message, so for it only the unchanged tables and the absent transaction are
    // checked.
    if (*c.message) {
      EXPECT_TRUE(shown(lines, c.message)) << (lines.empty() ? "(none)" : lines.back());
    }
    EXPECT_EQ(all_tables(), tables);
  }
  // After all the refusals no transaction may be left open.
  EXPECT_EQ(current_transaction(), "");
}

// Setting the buffer's counter to 7 makes it differ from the stored one. The call still returns
// true; the refusal shows only as its message and as tables left as they were.
TEST_F(IncValidTest, ADocumentChangedByAnotherUserIsNotValidated) {
  start();
  const std::string tables = all_tables();
  ASSERT_TRUE(stand_on("C1"));
  buffer("INC_NB_UPD", Value::num(7));
  EXPECT_TRUE(INC_VALID("V  "));
  EXPECT_TRUE(shown(batch_lines(), "Modificari de alt utilizator ! Validare/invalidare ABANDONATA"));
  EXPECT_EQ(all_tables(), tables);
}

// Validating EUREV moves 30 into VALREV and nothing into VALPLA. While it stands, EU500 is
// refused; once it is invalidated, EU500 books the same 2450 as in the first test.
TEST_F(IncValidTest, ARevaluationMovesTheExchangeDifferenceAndFreezesTheDocumentsBeforeIt) {
  start();
  EXPECT_TRUE(run("EUREV", "V  ").empty());
  EXPECT_DOUBLE_EQ(num(invoice("000003", "VALREV")), 30);
  EXPECT_DOUBLE_EQ(num(invoice("000003", "VALPLA")), 0);
  EXPECT_DOUBLE_EQ(num(cash("EUREV", "SUMAREV")), 30);
  EXPECT_DOUBLE_EQ(num(cash("EUREV", "SUMAFAC")), 0);
  EXPECT_EQ(text(cash("EUREV", "CODL")).substr(0, 1), "R");
  const std::string tables = all_tables();
  EXPECT_TRUE(shown(run("EU500", "V  "), "Exista document reevaluare ulterior. Validare/anulare interzisa"));
  EXPECT_EQ(all_tables(), tables);
  EXPECT_TRUE(run("EUREV", "   ").empty());
  EXPECT_DOUBLE_EQ(num(invoice("000003", "VALREV")), 0);
  EXPECT_TRUE(run("EU500", "V  ").empty());
  // The lei due now counts the exchange difference no more.
  EXPECT_DOUBLE_EQ(num(invoice("000003", "VALPLA")), 2450);
}

// Inside an outer journaled update (a generated document) the validation
// journals into the outer update, which rolls it back; a refusal leaves
// the outer script at once.
TEST_F(IncValidTest, InsideAnOuterUpdateTheOuterJournalHoldsTheBeforeImages) {
  start();
  const std::string tables = all_tables();
  // The outer update opens the JURMARFA transaction and file-locks the invoice and cash tables
  // first, as a generated document's script would.
  ASSERT_EQ(H_BEGTRANSACTION("JURMARFA"), std::optional<bool>(true));
  ASSERT_TRUE(trantest::areas().select(trantest::areas().area_of("fac")).ok());
  ASSERT_TRUE(H_FILLOCK());
  ASSERT_TRUE(trantest::areas().select(trantest::areas().area_of("inc")).ok());
  ASSERT_TRUE(H_FILLOCK());
  ASSERT_TRUE(stand_on("C1"));
  EXPECT_TRUE(INC_VALID("V  "));
  // The validation neither commits nor replaces the outer transaction.
  EXPECT_EQ(current_transaction(), "JURMARFA");
  ASSERT_TRUE(stand_on("T2"));
  EXPECT_EQ(vdtest::abandon_code([&] { (void)INC_VALID("V  "); }), "A") << "the refusal did not leave the outer script";
  EXPECT_TRUE(shown(batch_lines(), "Depasire TVA exigibil !"));
  // Rolling back the outer transaction also undoes C1's validation, which is why the tables must
  // match the snapshot.
  EXPECT_EQ(H_ROLLBACKTRANSACTION(), std::optional<bool>(true));
  H_UNLOCK();
  EXPECT_EQ(all_tables(), tables);
}

// With total 1190, VAT 190 and 595 collected, 595 / 1190 × 190 = 95 becomes due. A 700 collection
// after 95 is already due still gives 95, and with all 190 due it gives 0. A blank state or option
// "1Aa" gives 0, and negative amounts mirror the result.
TEST_F(IncValidTest, VatMadeDueByACollection) {
  struct Case {
    const char* state;
    const char* optva;
    double total, paid, vat, due, amount, result;
  } cases[] = {{"V  ", "1Iz", 1190, 0, 190, 0, 595, 95},       {"V  ", "1Iz", 1190, 595, 190, 95, 595, 95},
               {"V  ", "1Iz", 1190, 595, 190, 95, 700, 95},     {"V  ", "1Iz", 1190, 0, 190, 190, 100, 0},
               {"   ", "1Iz", 1190, 0, 190, 0, 595, 0},         {"V  ", "1Aa", 1190, 0, 190, 0, 595, 0},
               {"V  ", "1Iz", -1190, 0, -190, 0, -595, -95}};
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(CALC_TVAIP(c.state, c.optva, true, c.total, c.paid, c.vat, c.due, c.amount), c.result)
        << c.state << c.optva << c.paid << "+" << c.amount;
  // An excess that rounds away at two decimals does not count: 100.006 exceeds 100, but 100.004
  // does not. Negative values are compared in their own direction.
  EXPECT_TRUE(DEPCUMVAL(100.006, 100));
  EXPECT_FALSE(DEPCUMVAL(100.004, 100));
  EXPECT_TRUE(DEPCUMVAL(-101, -100));
  EXPECT_FALSE(DEPCUMVAL(-99, -100));
}

}  // namespace
}  // namespace vd::incvalidtest
