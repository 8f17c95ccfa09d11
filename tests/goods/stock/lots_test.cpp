// Lookups over small receipt and lot tables: prices over the lots of one
// stock location and article (only lots of validated receipts that meet
// the condition count), and a supplier document entered twice.
#include "tests/goods/stock/stock_fixture.h"

namespace vd::test {
namespace {

// Seeds five receipts and six lots on top of the base tables, and every test below reads these
// rows.
class LotsTest : public StockTest {
 protected:
  // The base SetUp must run first, because it creates the catalogued tran and lotm tables that
  // append_rows fills.
  void SetUp() override {
    StockTest::SetUp();
    // Every receipt is of supplier kind F and entered on 2024-03-05; only the number, state,
    // supplier, document number and document date vary.
    auto receipt = [](const char* nr, const char* state, const char* code, const char* doc, Value date) {
      return FieldRow{{"NRTRAN", Value(nr)},   {"STARE", Value(state)}, {"TIPFURN", Value("F")},
                      {"FURNIZOR", Value(code)}, {"NRDOC", Value(doc)},   {"DATADOC", date},
                      {"DATAINT", D(2024, 3, 5)}};
    };
    // 000002 is the only receipt not validated (blank state). 000003 carries the longer document
    // F1234 on another day, 000004 belongs to another supplier, and 000005 repeats 000001 so it
    // can stand as the receipt being entered.
    append_rows("tran", {receipt("000001", "V", "1001", "F123", D(2024, 3, 1)),
                         receipt("000002", " ", "1001", "F123", D(2024, 3, 1)),
                         receipt("000003", "V", "1001", "F1234", D(2024, 3, 2)),
                         receipt("000004", "V", "2002", "F123", D(2024, 3, 1)),
                         receipt("000005", "V", "1001", "F123", D(2024, 3, 1))});
    // A lot's stock left is STOCI - IESIRI, and PVIN keeps four decimals.
    auto lot = [](const char* nr, const char* gest, const char* art, double price, double in, double out) {
      return FieldRow{{"NRTRAN", Value(nr)}, {"GEST", Value(gest)}, {"CODMAT", Value(art)},
                      {"PVIN", Value::num(price, 4)}, {"STOCI", Value::num(in, 3)}, {"IESIRI", Value::num(out, 3)}};
    };
    // The first lot of D1/ART1 belongs to a receipt not validated and has
    // the lowest price of all.
    append_rows("lotm", {lot("000002", "D1", "ART1", 5, 8, 0), lot("000001", "D1", "ART1", 12, 10, 10),
                         lot("000003", "D1", "ART1", 10, 5, 0), lot("000004", "D1", "ART1", 15, 2, 0),
                         lot("000001", "D1", "ART2", 100, 1, 0), lot("000001", "D2", "ART1", 50, 1, 0)});
  }
};

// The counting lots of D1/ART1 are those of 000001 (price 12, left 0), 000003 (10, left 5) and
// 000004 (15, left 2). So the stock left sums to 0 + 5 + 2 = 7, the first is 12, and tS sums the
// prices to 37. The key matches as a prefix: D1 alone counts four lots. When no lot counts, the
// result is 0.
TEST_F(LotsTest, PricesOverTheLotsOfOneKey) {
  // key is the location padded to four characters, then the article. A nil or empty cond counts
  // every lot of a validated receipt, as the M and S rows show.
  struct Case {
    const char* key;
    Value cond;
    const char* mode;
    const char* value;
    double expected;
  } cases[] = {
      // The minimum never comes from a lot that does not count.
      {"D1  ART1", Value(".T."), "m", "PVIN", 10},
      {"D1  ART1", Value("STOCI - IESIRI > 0"), "m", "PVIN", 10},
      {"D1  ART1", Value("PVIN > 11"), "m", "PVIN", 12},
      {"D1  ART1", Value(), "M", "PVIN", 15},
      {"D1  ART1", Value(""), "S", "STOCI - IESIRI", 7},
      {"D1  ART1", Value(".T."), "t", "PVIN", 12},
      {"D1  ART1", Value(".T."), "", "PVIN", 15},
      {"D1  ART1", Value("STOCI > IESIRI"), "", "PVIN", 15},
      {"D1  ART1", Value("PVIN > 100"), "m", "PVIN", 0},
      // Several letters: minimum, then maximum, then sum, then first.
      {"D1  ART1", Value(".T."), "tSMm", "PVIN", 10},
      {"D1  ART1", Value(".T."), "tSM", "PVIN", 15},
      {"D1  ART1", Value(".T."), "tS", "PVIN", 37},
      {"D1  ART2", Value(".T."), "t", "PVIN * 2", 200},
      {"D1  ", Value(".T."), "S", "1", 4},
      {"D9  ART1", Value(".T."), "m", "PVIN", 0},
  };
  // Both sides go through show, so the result must render the same as N(expected).
  for (const Case& c : cases)
    EXPECT_EQ(show(call("LOTM_PRET", {Value(c.key), c.cond, Value(c.mode), Value(c.value)})), show(N(c.expected)))
        << c.key << " " << show(c.cond) << " " << c.mode;
}

// A numeric or nil key ends the program. A syntax error in either the condition or the value, and
// a nil value, all end it with the same value message.
TEST_F(LotsTest, BadKeyOrExpressionEndsTheProgram) {
  struct Case {
    Value key, cond, value;
    const char* message;
  } cases[] = {
      {Value::num(1), Value(".T."), Value("PVIN"), "cheia incorecta/netransmisa in lotmPvin()"},
      {Value(), Value(".T."), Value("PVIN"), "cheia incorecta/netransmisa in lotmPvin()"},
      {Value("D1  ART1"), Value("PVIN >"), Value("PVIN"), "de sintaxa in parametrul valoare din lotmPvin()"},
      {Value("D1  ART1"), Value(".T."), Value("((PVIN"), "de sintaxa in parametrul valoare din lotmPvin()"},
      {Value("D1  ART1"), Value(".T."), Value(), "de sintaxa in parametrul valoare din lotmPvin()"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ends("LOTM_PRET", {c.key, c.cond, Value("m"), c.value}), c.message) << show(c.key) << show(c.cond);
}

// The lookup must leave the selected work area and the lots table's record and order as the caller
// had them.
TEST_F(LotsTest, TheCallersAreaAndTheLotsPlaceAreKept) {
  ASSERT_TRUE(H_USEALIAS("lotm", Value(), "", 0));
  dbf::Table* lots = work_areas().table(catalog_entry("lotm"));
  // Record 5 is the D1/ART2 lot, away from the D1/ART1 lots the lookup reads.
  ASSERT_TRUE(lots->go_to(5).ok());
  ASSERT_TRUE(work_areas().select(1).ok());
  EXPECT_EQ(call("LOTM_PRET", {Value("D1  ART1"), Value(".T."), Value("M"), Value("PVIN")}).n(), 15);
  EXPECT_EQ(work_areas().current(), 1);
  EXPECT_EQ(lots->recno(), 5u);
  EXPECT_EQ(lots->order(), 1);
  // Closing the alias leaves no open lotm for later tests.
  H_CLOSEALIAS("lotm");
}

// 000005 is marked as the receipt being entered, so it never reports itself even though it
// duplicates 000001. With kind F and number 123, the documents F123 and F1234 of supplier 1001
// match; the blank-state 000002 does not. A date, given as a date or as text, narrows the result
// to receipts of that document date.
TEST_F(LotsTest, SupplierDocumentEnteredTwice) {
  set_public("TRAN_NRTRAN", Value("000005"));
  struct Case {
    const char* kind;
    const char* number;
    Value date;
    const char* partner;
    const char* expected;
  } cases[] = {
      // Other validated receipts of the supplier whose number begins so.
      {"F", "123", Value(), "F-1001", R"({"000001","000003"})"},
      {"F", "123                ", Value(), "F-1001   ", R"({"000001","000003"})"},
      {"F", "123", D(2024, 3, 1), "F-1001", R"({"000001"})"},
      {"F", "123", Value("2024.03.02"), "F-1001", R"({"000003"})"},
      {"F", "123", Value(), "F-2002", R"({"000004"})"},
      {"F", "999", Value(), "F-1001", "{}"},
      {"F", "", Value(), "F-1001", "{}"},
      {"R", "123", Value(), "F-1001", "{}"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(show(call("GET_TRANDOC", {Value(c.kind), Value(c.number), c.date, Value(c.partner)})), c.expected)
        << c.kind << " " << c.number << " " << show(c.date) << " " << c.partner;
}

}  // namespace
}  // namespace vd::test
