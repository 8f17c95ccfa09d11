// The confirmation form of a generated cash document: what the user
// confirms, corrects or refuses is what is written, each field checked as
// the form is accepted; and the form met inside an invoice's validation.
#include <functional>
#include <memory>

#include "tests/payments/inc_ext_fixture.h"

namespace vd::incexttest {
namespace {

// Beside the fixture's journal: a payment type of MIC, a split collection
// "CH 5/01" of another day in the open sheet, and two invoices' generated
// documents cancelled earlier (state "F", nothing collected).
class IncExtFormTest : public IncExtTest {
 protected:
  void SetUp() override {
    IncExtTest::SetUp();
    ASSERT_TRUE(vdinit::add_records(dir_, schema::tdoc(), {type_record("MIC", "PLAT ", type_descr("", ""))}).ok());
    ASSERT_TRUE(vdinit::add_records(cash_dir(), schema::inc(),
                                    {cash_record("260002", "I", "CHIT ", "CH 5/01", "", "V  ", 5, day(2026, 3, 5)),
                                     cash_record("260002", "I", "CHIT ", "CH 7", "000005", "F  ", 0, day(2026, 3, 6)),
                                     cash_record("260002", "I", "CHIT ", "CH 8", "000006", "F  ", 0, day(2026, 3, 6))})
                    .ok());
  }

  // Runs the call typing one answer each time the program waits for a key
  // (Esc once they are used); the screens seen at every wait, timed
  // messages among them.
  std::string answering(std::vector<std::string> answers, const std::function<void()>& call) {
    auto pending = std::make_shared<std::vector<std::string>>(std::move(answers));
    auto seen = std::make_shared<std::string>();
    vb_->set_idle_hook([seen](con::VirtualBackend& vb) { *seen += vb.dump() + "\n"; });
    vb_->set_exhausted_handler([pending](con::VirtualBackend& vb) {
      const std::string next = pending->empty() ? "Esc" : pending->front();
      if (!pending->empty()) pending->erase(pending->begin());
      vb.push_script(next);
    });
    call();
    vb_->set_exhausted_handler(nullptr);
    vb_->set_idle_hook(nullptr);
    return *seen;
  }

  // The live record of a settled invoice, or NIL.
  Value settled(const char* nrfac, const char* name) { return cash({{"NRFAC", nrfac}}, name); }
};

IncExt asked(const char* nrfac, const char* number, double sum) {
  IncExt d = collection(nrfac, "260002", number, sum);
  d.date = Value(day(2026, 3, 10));
  return d;
}

// From the sheet the cursor reaches the amount past date, number and
// document date.
const char* const kToAmount = "Down Down Down Down Ctrl-Y";

// New collections: the user accepts, corrects or leaves the form; a field
// refused keeps the cursor until it is put right.
TEST_F(IncExtFormTest, TheUserConfirmsCorrectsOrDropsANewDocument) {
  struct Case {
    const char* name;
    const char* nrfac;
    const char* number;
    std::vector<std::string> keys;
    double sum;             // given back and stored; 0: nothing stored
    const char* stored_nr;  // the number written
    const char* message;    // shown on the way, "" none
  };
  const std::string amount45 = std::string(kToAmount) + " \"45\" Ctrl-W";
  const Case cases[] = {
      {"accepted as proposed", "000011", "CH 11", {"Ctrl-W"}, 50, "CH 11", ""},
      {"amount corrected", "000012", "CH 12", {amount45}, 45, "CH 12", ""},
      {"left with Esc", "000013", "CH 13", {"Esc"}, 0, "", ""},
      {"amount cleared", "000014", "CH 14", {std::string(kToAmount) + " Ctrl-W"}, 0, "", ""},
      {"sheet emptied", "000015", "CH 15", {"Ctrl-Y Ctrl-W", "\"260002\" Ctrl-W"}, 50, "CH 15",
       "Nr.fila este vid !"},
      // A full field moves on by itself, the refused one marked.
      {"a closed sheet", "000016", "CH 16", {"Ctrl-Y \"260001\"", "Up Ctrl-Y \"260002\" Ctrl-W"}, 50, "CH 16",
       "Fila este inchisa !"},
      {"a date outside the working month", "000017", "CH 17",
       {"Down Ctrl-Y \"10042026\"", "Up Ctrl-Y \"11032026\" Ctrl-W"}, 50, "CH 17",
       "Data nu este in luna curenta, F6 - modificare luna curenta"},
      {"a number the cash desk has used", "000018", "CH 18", {"Down Down Ctrl-Y \"C 1\" Ctrl-W", "Ctrl-Y \"CH 18\" Ctrl-W"},
       50, "CH 18", "Numar document existent !"},
      {"a number emptied", "000019", "CH 19", {"Down Down Ctrl-Y Ctrl-W", "\"CH 19\" Ctrl-W"}, 50, "CH 19",
       "Nr.document absent !"},
      {"no number given: the cursor starts on it", "000021", "", {"\"CH 21\" Ctrl-W"}, 50, "CH 21", ""},
      // A split number passes the field but not the acceptance: its base's
      // other part is of another day.  The form resumes on the number.
      {"a split number of another day", "000020", "CH 20", {"Down Down Ctrl-Y \"CH 5/02\" Ctrl-W", "Ctrl-Y \"CH 20\" Ctrl-W"},
       50, "CH 20", "Numar document existent !"},
  };
  start_cash(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IncExt d = asked(c.nrfac, c.number, 50);
    Value result;
    const std::string screens = answering(c.keys, [&] { result = validating([&] { return INC_ADDEXT(d); }); });
    EXPECT_EQ(outcome(result), "T") << d.err;
    EXPECT_DOUBLE_EQ(d.sum, c.sum);
    EXPECT_NE(screens.find("INCASARE IN NUMERAR / "), std::string::npos) << screens;
    EXPECT_NE(screens.find("SUMA INCASATA:"), std::string::npos);
    if (*c.message) {
      EXPECT_NE(screens.find(c.message), std::string::npos) << screens;
    }
    if (c.sum == 0) {
      EXPECT_TRUE(settled(c.nrfac, "STARE").is_nil());
      continue;
    }
    EXPECT_EQ(d.number, padr_text(c.stored_nr, 20));
    EXPECT_EQ(d.sheet, "260002");
    EXPECT_EQ(text(settled(c.nrfac, "NRDOC")), padr_text(c.stored_nr, 20));
    EXPECT_EQ(text(settled(c.nrfac, "NRFILA")), "260002");
    EXPECT_EQ(text(settled(c.nrfac, "STARE")), "VF ");
    EXPECT_DOUBLE_EQ(num(settled(c.nrfac, "SUMA")), c.sum);
    EXPECT_DOUBLE_EQ(num(settled(c.nrfac, "SUMAFAC")), c.sum);
  }
}

// The generated document found again keeps its number and document date;
// its amount is confirmed anew, and leaving the form removes it.
TEST_F(IncExtFormTest, AFoundDocumentKeepsItsNumberOrGoes) {
  start_cash(false);
  IncExt again = asked("000005", "OTHER", 50);
  Value result;
  // Sheet, date, then the amount: number and document date are shown only.
  std::string screens = answering({"Down Down Ctrl-Y \"70\" Ctrl-W"},
                                  [&] { result = validating([&] { return INC_ADDEXT(again); }); });
  ASSERT_EQ(outcome(result), "T") << again.err;
  EXPECT_EQ(again.number, padr_text("CH 7", 20));
  EXPECT_DOUBLE_EQ(again.sum, 70);
  EXPECT_NE(screens.find("CH 7"), std::string::npos) << screens;
  EXPECT_EQ(text(settled("000005", "STARE")), "VF ");
  EXPECT_DOUBLE_EQ(num(settled("000005", "SUMA")), 70);

  const size_t rows = live_rows().size();
  IncExt dropped = asked("000006", "CH 8", 50);
  screens = answering({"Esc"}, [&] { result = validating([&] { return INC_ADDEXT(dropped); }); });
  ASSERT_EQ(outcome(result), "T") << dropped.err;
  EXPECT_DOUBLE_EQ(dropped.sum, 0);
  EXPECT_TRUE(settled("000006", "STARE").is_nil());
  EXPECT_EQ(live_rows().size(), rows - 1);
}

// A goods receipt's payment is confirmed in its own words.
TEST_F(IncExtFormTest, APaymentIsConfirmedAsPaid) {
  start_cash(false);
  IncExt d = asked("250009", "PL 1", 20);
  d.type = "PLAT ";
  d.tipfact = "F";
  Value result;
  const std::string screens = answering({"Ctrl-W"}, [&] { result = validating([&] { return INC_ADDEXT(d); }); });
  ASSERT_EQ(outcome(result), "T") << d.err;
  EXPECT_NE(screens.find("PLATA IN NUMERAR / "), std::string::npos) << screens;
  EXPECT_NE(screens.find("SUMA PLATITA:"), std::string::npos);
  EXPECT_EQ(text(cash({{"NRFAC", "250009"}, {"TIPFACT", "F"}}, "TIPIP")), "P");
  EXPECT_DOUBLE_EQ(num(cash({{"NRFAC", "250009"}, {"TIPFACT", "F"}}, "SUMA")), 20);
}

// Inside an invoice's validation the amount the user confirms is the one
// the invoice counts as collected.
TEST_F(IncExtFormTest, TheInvoiceCountsTheAmountConfirmed) {
  start_cash(false);
  // The totals window accepted and saved first.
  const std::string screens = answering({"Ctrl-W", "D", std::string(kToAmount) + " \"80\" Ctrl-W"}, [&] {
    ASSERT_TRUE(go_doc("CASH", "000008"));
    EXPECT_TRUE(FAC_VALID("V  ", Value()));
  });
  stop();
  EXPECT_NE(screens.find("INCASARE IN NUMERAR / "), std::string::npos) << screens;
  EXPECT_EQ(text(invoice(dir_, "STARE")), "V  ") << screens;
  EXPECT_NEAR(num(invoice(dir_, "VALPLA")), 80, 1e-9);
  EXPECT_NEAR(num(cash({{"NRFAC", "000008"}}, "SUMA")), 80, 1e-9);
}

}  // namespace
}  // namespace vd::incexttest
