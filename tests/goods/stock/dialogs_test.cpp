// The dialogs on the virtual console: the due-date calculator, the
// unpaid/uncollected listings' dialog, the print destination and the
// payment types of a sale.
#include "framework/commands/htools_dates.h"
#include "platform/console/keys.h"
#include "tests/goods/stock/stock_fixture.h"
#include "ui/input/keys.h"

namespace vd::test {
namespace {

class DialogsTest : public StockTest {
 protected:
  void SetUp() override {
    StockTest::SetUp();
    append_rows("cf", {{{"COD", Value("SCADENTA-C")}, {"TIP", Value("C")}, {"VALOARE", N(30)}},
                       {{"COD", Value("SCADENTA-F")}, {"TIP", Value("C")}, {"VALOARE", N(45)}}});
  }
  std::string screen_text() {
    std::string out;
    for (int r = 0; r < 25; ++r) out += trimmed_row(r) + "\n";
    return out;
  }
  // The screen row holding the label, "" when none does.
  std::string row_with(const std::string& label) {
    for (int r = 0; r < 25; ++r)
      if (row(r).find(label) != std::string::npos) return trimmed_row(r);
    return "";
  }
  // At each wait the screen is kept and the next keys are given.
  void at_waits(std::vector<std::string> more) {
    for (std::string k : more)
      then([this, k] {
        seen += screen_text();
        keys(k);
      });
  }
  // The keys the last dialog left in the type-ahead buffer.
  std::string typed() {
    std::string out;
    for (int k = H_INKEY(); k > 0; k = H_INKEY()) out += static_cast<char>(k);
    return out;
  }
  std::string seen;
};

TEST_F(DialogsTest, DueDateCalculator) {
  struct Case {
    const char* kind;
    Value due;
    const char* keys;
    Value result;
    const char* typed;
  } cases[] = {
      // An empty due date starts from the legal term of the kind.
      {"F", Value(xb::Date{}), "Enter Enter Enter", D(2024, 3, 31), "310324"},
      {"R", Value(xb::Date{}), "Enter Enter Enter", D(2024, 4, 15), "150424"},
      {"F", D(2024, 3, 20), "Enter Enter Enter", D(2024, 3, 20), "200324"},
      // The days set the due date; the due date sets the days.
      {"F", Value(xb::Date{}), "Enter \"10\" Enter Enter", D(2024, 3, 11), "110324"},
      {"F", Value(xb::Date{}), "Enter Enter \"25032024\" Enter", D(2024, 3, 25), "250324"},
      // A due date before the reference is refused: the days would be
      // negative, and the form goes back to them.
      {"F", Value(xb::Date{}), "Enter Enter \"25022024\" Enter Wait 2 \"24\" Enter Enter", D(2024, 3, 25), "250324"},
      {"F", Value(xb::Date{}), "Esc", Value(xb::Date{}), ""},
  };
  for (const Case& c : cases) {
    keys(c.keys);
    Value got = call("CALC_SCADENTA", {Value(c.kind), D(2024, 3, 1), c.due});
    EXPECT_EQ(show(got), show(c.result)) << c.kind << " " << c.keys;
    EXPECT_EQ(typed(), c.typed) << c.kind << " " << c.keys;
  }
}

TEST_F(DialogsTest, DueDateCalculatorShowsTheDaysOfATypedDueDate) {
  keys("Enter Enter \"25032024\" Up");
  at_waits({"Esc"});
  call("CALC_SCADENTA", {Value("F"), D(2024, 3, 1), Value(xb::Date{}), N(2), N(10)});
  EXPECT_NE(seen.find("Calculator scadenta"), std::string::npos) << seen;
  EXPECT_NE(seen.find("Numar zile:"), std::string::npos) << seen;
  EXPECT_NE(seen.find("Numar zile:           24 "), std::string::npos) << seen;
}

class UnpaidDialogTest : public DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    append_rows("tran", {{{"NRTRAN", Value("000001")}, {"DATAINT", D(2024, 3, 5)}}});
    append_rows("fac", {{{"TIP", Value("FACT ")}, {"NRFAC", Value("000001")}, {"DATAFAC", D(2024, 3, 18)}}});
    auto cash = [](const char* kind, const char* state, Value date) {
      return FieldRow{{"TIPIP", Value(kind)}, {"STARE", Value(state)}, {"DATA", date}};
    };
    append_rows("inc", {cash("P", "V", D(2024, 3, 10)), cash("P", " ", D(2024, 3, 20)), cash("I", "VF", D(2024, 3, 15)),
                        cash("I", "", D(2024, 3, 25))});
  }
};

TEST_F(UnpaidDialogTest, LastPaymentOrDocumentDate) {
  EXPECT_EQ(show(Value(last_document_date("R"))), show(D(2024, 3, 10)));
  EXPECT_EQ(show(Value(last_document_date("F"))), show(D(2024, 3, 18)));
}

TEST_F(UnpaidDialogTest, TypeAndDateOfTheListing) {
  struct Case {
    const char* kind;
    Value date;
    std::vector<std::string> keys;  // at each wait
    bool accepted;
    Value date_out;
    const char* type_out;
    const char* shown;
  } cases[] = {
      {"R", D(2024, 3, 31), {"Enter Enter"}, true, D(2024, 3, 31), "2", "1 - lista pe baza de receptii si plati"},
      {"R", D(2024, 3, 9), {"Enter Enter"}, true, D(2024, 3, 9), "1",
       "2 - lista rapida pe baza sumelor neplatite din receptii"},
      {"F", D(2024, 3, 17), {"Enter Enter"}, true, D(2024, 3, 17), "1", "1 - lista pe baza de facturi si incasari"},
      {"F", D(2024, 3, 18), {"Enter Enter"}, true, D(2024, 3, 18), "2",
       "2 - lista rapida pe baza sumelor neincasate din facturi"},
      // Moving to the type is free; the type then judges the date.
      {"R", D(2024, 3, 31), {"\"09032024\" Enter Enter", "\"1\" Enter"}, true, D(2024, 3, 9), "1",
       "Tip lista 2 admis pt.o data >= data ultimei receptie/plata (10/03/2024)"},
      {"F", D(2024, 3, 31), {"\"01032024\" Enter Enter", "\"1\" Enter"}, true, D(2024, 3, 1), "1",
       "Tip lista 2 admis pt.o data >= data ultimei factura/incasare (18/03/2024)"},
      {"R", D(2024, 3, 31), {"Enter \"3\" Enter", "\"2\" Enter"}, true, D(2024, 3, 31), "2",
       "Tip lista eronata. Introduceti 1 sau 2 !"},
      {"R", D(2024, 3, 31), {"Esc"}, false, D(2024, 3, 31), "?", "Situatie neplatite"},
  };
  for (const Case& c : cases) {
    seen.clear();
    at_waits(c.keys);
    xb::Ref date, type;
    Value ok = call("GETDATATIPL", {Value(c.kind), Value("Situatie neplatite"), ref(date, c.date), ref(type, Value("?"))});
    seen += screen_text();
    steps.clear();
    EXPECT_EQ(ok.logical(), c.accepted) << c.kind << " " << c.keys[0];
    EXPECT_EQ(show(*date), show(c.date_out)) << c.kind << " " << c.keys[0];
    EXPECT_EQ(type->str(), c.type_out) << c.kind << " " << c.keys[0];
    EXPECT_NE(seen.find(c.shown), std::string::npos) << c.kind << " " << c.keys[0] << "\n" << seen;
  }
}

TEST_F(DialogsTest, PrintDestination) {
  set_public("FAC_TIP", Value("FACT "));
  set_public("FAC_NRFAC", Value("000123"));
  set_public("PRT_DEST", Value("P"));
  EXPECT_EQ(call("DOC_PRINTW").str(), "IMPRIMANTA");  // no window at all
  rt.assign("PRT_DEST", Value("E"));
  struct Case {
    std::vector<std::string> keys;  // at each wait; the list is open at the first
    const char* result;
    const char* shown;
  } cases[] = {
      {{"Down Enter Enter"}, "ECRAN", "FACT 000123"},
      {{"Enter Enter"}, "IMPRIMANTA", "Destinatie"},
      {{"Esc \"ecran\" Enter"}, "ECRAN", "IMPRIMANTA"},
      {{"Esc \"altceva\" Enter", "Esc"}, "", "Destinatie eronata !"},
      {{"Esc Esc"}, "", "IMPRIMANTA"},
  };
  for (const Case& c : cases) {
    seen.clear();
    at_waits(c.keys);
    EXPECT_EQ(call("DOC_PRINTW").str(), c.result) << c.keys[0];
    steps.clear();
    EXPECT_NE(seen.find(c.shown), std::string::npos) << c.keys[0] << "\n" << seen;
  }
  rt.release("PRT_DEST");
  rt.release("FAC_TIP");
  rt.release("FAC_NRFAC");
}

TEST_F(DialogsTest, PaymentTypesOfASale) {
  struct Case {
    double total, cash, card, ticket;
    std::vector<std::string> keys;  // at each wait
    bool accepted;
    const char* amounts;  // cash, card, ticket, change
    const char* shown;
  } cases[] = {
      // Cash proposed as what card and tickets leave; too little keeps the
      // window; more gives change.
      {100, 0, 30, 20, {"\"40\" Enter Enter Enter", "\"70\" Enter Enter Enter"}, true, "{70,30,20,20}",
       "Nu a fost incasata toata suma !"},
      {100, 0, 30, 20, {"Enter Enter Enter"}, true, "{50,30,20,0}", "Numerar:        50.00"},
      // Card and tickets may not pass the total, judged when the tickets are left.
      {100, 0, 0, 0, {"Enter \"90\" Enter \"20\" Enter", "\"10\" Enter"}, true, "{100,90,10,100}",
       "Suma card + tichet > total de plata!"},
      // Given so, they must be entered again; Up from the tickets is free.
      {100, 0, 80, 40, {"Enter Enter Enter", "Up \"60\" Enter \"10\" Enter", "\"30\" Enter Enter Enter"}, true,
       "{30,60,10,0}",
       "Suma card + tichet > total de plata!"},
      // Cash as given; a negative card counts as none.
      {100, 5, -5, 0, {"Enter Enter Enter", "\"100\" Enter Enter Enter"}, true, "{100,0,0,0}",
       "Nu a fost incasata toata suma !"},
      {100, 0, 30, 20, {"Esc"}, false, "{0,0,0,0}", "Tipuri de incasare"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys[0]);
    seen.clear();
    at_waits(c.keys);
    xb::Ref cash, card, ticket, change;
    Value ok = call("DOC_TIPINC", {Value(), N(c.total), ref(cash, N(c.cash)), ref(card, N(c.card)),
                                   ref(ticket, N(c.ticket)), ref(change, N(-1))});
    seen += screen_text();
    steps.clear();
    EXPECT_EQ(ok.logical(), c.accepted) << c.keys[0];
    EXPECT_EQ(show(A({*cash, *card, *ticket, *change})), c.amounts) << c.keys[0];
    EXPECT_NE(seen.find(c.shown), std::string::npos) << c.keys[0] << "\n" << seen;
  }
  // Nothing to pay: no window, nothing changed.
  xb::Ref cash;
  EXPECT_FALSE(call("DOC_TIPINC", {Value("T"), N(0), ref(cash, N(5))}).logical());
  EXPECT_EQ(show(*cash), "5");
}

}  // namespace
}  // namespace vd::test
