// Invoices and returns typed from the issues' entry to their stored lines,
// with every module the program has (no stand-ins), on the demo database
// seen through a 25 x 80 virtual console.
#include <gtest/gtest.h>

#include <map>

#include "framework/data/journal_gate.h"
#include "issues/fac/fac_schema.h"
#include "receipts/lotm/lotm_schema.h"
#include "platform/xbase/text.h"
#include "tests/support/demo_e2e.h"
#include "tests/support/number_race.h"

namespace vd::issuee2e {
namespace {

using reftest::rt;
using xb::Value;

using vdtest::day;
using vdtest::number_of;
using vdtest::Row;
using vdtest::stored;
using vdtest::text_of;

// The lines of one document (TIP + NRFAC).
std::vector<Row> lines_of(const std::string& dir, const std::string& doc) {
  std::vector<Row> out;
  for (Row& r : stored(dir, schema::facr()))
    if (text_of(r, "TIP") + text_of(r, "NRFAC") == doc) out.push_back(std::move(r));
  return out;
}

class IssueE2E : public vdtest::DemoE2E {
 protected:
  // Marks a stored document validated final, as the validation leaves it.
  void validate(const std::string& doc) {
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    std::unique_ptr<dbf::Table> t;
    ASSERT_TRUE(dbf::Table::open(dir_ + schema::fac().file, {true, false}, &t).ok());
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      Value tip, nr;
      (void)t->get("TIP", &tip);
      (void)t->get("NRFAC", &nr);
      if (tip.str() + nr.str() == doc) {
        ASSERT_TRUE(t->put("STARE", Value("V  ")).ok());
      }
    }
    ASSERT_TRUE(t->close().ok());
  }
};

// Journal MVF, type FACT (with the lot split): 150 kg of flour asked from
// the first lot of the warehouse, which holds 100, are split over the
// warehouse's two lots of flour in receipt order; the lines window shows
// both lines and the numbering command gave the invoice its numbers.
TEST_F(IssueE2E, AnInvoiceOverSeveralLotsIsSplitIntoTheirLines) {
  // The form takes one key a wait: a step a key.
  run("OP_FAC()", {"Right Right Right Enter",   // Adaugare
                   "Up Up Up Up Enter",         // from the return the browse stands on up to FACT A
                   "Enter", "Enter", "Enter", "Enter", "Enter",  // series, number, date, due date, model
                   "\"1001\" Enter",           // the client
                   "Enter",                     // the VAT operation: saves, into the free text
                   "Tab",                       // to the lines: a line is started
                   "\"ALIM001\" Enter", "Enter",  // article, description: the lot picker opens
                   "Enter",                     // the first lot of flour in the warehouse
                   "Enter", "\"150\" Enter", "Enter",  // to the quantity, 150 asked, the price
                   "Esc",                       // no more lines
                   "Esc", "Esc"});              // leave the lines and the validation menu
  const std::vector<Row> docs = stored(dir_, schema::fac());
  ASSERT_FALSE(docs.empty());
  const Row& doc = docs.back();
  EXPECT_EQ(text_of(doc, "NRJUR"), "MVF  ");
  EXPECT_EQ(text_of(doc, "TIP") + text_of(doc, "NRFAC"), "FACT 000004") << tail();
  EXPECT_EQ(text_of(doc, "NRRS"), "ALF000000000004");
  EXPECT_EQ(text_of(doc, "CODBENEF"), "1001   ");

  const std::vector<Row> lines = lines_of(dir_, "FACT 000004");
  ASSERT_EQ(lines.size(), 2u) << tail();
  struct Want {
    const char* lot;
    double quantity;
  } want[] = {{"300001", 100}, {"P00001", 50}};
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(want[i].lot);
    EXPECT_EQ(text_of(lines[i], "NRTRAN"), want[i].lot);
    EXPECT_EQ(text_of(lines[i], "GEST"), "D1  ");
    EXPECT_DOUBLE_EQ(number_of(lines[i], "CANT"), want[i].quantity);
    // One split: one mark on both lines.
    EXPECT_EQ(text_of(lines[i], "SPLIT"), text_of(lines[0], "SPLIT"));
  }
  EXPECT_NE(xb::text::trim(text_of(lines[0], "SPLIT")), "");
  EXPECT_TRUE(saw("ALIM001         ALIM   D1   300001      100.000")) << tail();
  EXPECT_TRUE(saw("ALIM001         ALIM   D1   P00001       50.000")) << tail();
}

// A second station stores an invoice under the numbers this form was
// offered while its user types the client: the save gives the form the
// next free numbers and says so, and what was typed is stored with them.
TEST_F(IssueE2E, AnInvoiceWhoseNumbersAnotherStationTookIsSavedUnderTheNextOnes) {
  vdtest::Stations other(FAC_STATION, 1, dir_);
  ASSERT_TRUE(other.ready());
  std::string answer;
  run("OP_FAC()",
      {"Right Right Right Enter",                    // Adaugare
       "Up Up Up Up Enter",                          // FACT A
       "Enter", "Enter", "Enter", "Enter", "Enter",  // series, number, date, due date, model
       "\"1002\" Enter",                             // the client
       "Enter",                                      // the VAT operation: saves
       "Esc", "Esc", "Esc"},
      [&] { answer = other.all_at_once("add 1 MVF FACT").front(); }, 7);
  EXPECT_EQ(answer, "OK 000004");
  std::map<std::string, Row> by_number;
  for (Row& r : stored(dir_, schema::fac())) by_number[text_of(r, "TIP") + text_of(r, "NRFAC")] = r;
  ASSERT_TRUE(by_number.count("FACT 000005")) << tail();
  EXPECT_EQ(text_of(by_number["FACT 000005"], "CODBENEF"), "1002   ");
  EXPECT_EQ(text_of(by_number["FACT 000005"], "NRRS"), "ALF000000000005");
  EXPECT_EQ(text_of(by_number["FACT 000004"], "CODBENEF"), "1001   ");
  EXPECT_TRUE(saw("Nr.factura 000004 ocupat de alt utilizator -> 000005")) << tail();
  // The header shows both new numbers, not the special-regime one offered.
  EXPECT_TRUE(saw("Nr.regim sp.: ALF-000000000005 Nr.fac: 000005")) << tail();
}

// A return of a final invoice: its lines are offered, the one chosen is
// copied with the quantity given back onto the return.
TEST_F(IssueE2E, AReturnTakesItsLineFromTheInvoiceItRefersTo) {
  validate("FACT 000002");
  run("OP_FAC()", {"Right Right Right Enter",   // Adaugare
                   "Enter",                     // the type the browse stands on: RETUR of MVR
                   "\"000002\" Enter",          // the invoice referred to gives the client
                   "Enter", "Enter", "Enter",   // number, date, model: saved, the lines start
                   "Enter",                     // the invoice's first line
                   "Enter", "Enter", "Enter", "Enter",  // its form accepted as copied
                   "Esc",                       // no more lines
                   "Esc", "Esc"});
  EXPECT_TRUE(saw("Factura: FACT 000002")) << tail();
  const std::vector<Row> docs = stored(dir_, schema::fac());
  ASSERT_FALSE(docs.empty());
  const Row& doc = docs.back();
  EXPECT_EQ(text_of(doc, "NRJUR"), "MVR  ") << tail();
  EXPECT_EQ(text_of(doc, "NRSEC"), "000002");
  EXPECT_EQ(text_of(doc, "CODBENEF"), "1002   ");
  // The invoice's VAT operation, its lower-case letters kept.
  EXPECT_EQ(text_of(doc, "OPTVA"), "1Ax  ");
  const std::vector<Row> lines = lines_of(dir_, text_of(doc, "TIP") + text_of(doc, "NRFAC"));
  ASSERT_EQ(lines.size(), 1u) << tail();
  EXPECT_EQ(xb::text::trim(text_of(lines[0], "CODMAT")), "BIRO002");
  EXPECT_EQ(text_of(lines[0], "GEST"), "M1  ");
  EXPECT_DOUBLE_EQ(number_of(lines[0], "CANT"), -50);
}

// What has gone out of each lot: receipt + article + location -> IESIRI.
std::map<std::string, double> issued(const std::string& dir) {
  std::map<std::string, double> out;
  for (const Row& r : stored(dir, schema::lotm()))
    out[text_of(r, "NRTRAN") + xb::text::trim(text_of(r, "CODMAT")) + "/" + xb::text::trim(text_of(r, "GEST"))] =
        number_of(r, "IESIRI");
  return out;
}

// Invoice 000002 validated final from its form: the type's script prices
// it, the totals window is accepted, the lots give out what it sells; its
// cancellation puts every quantity back.
TEST_F(IssueE2E, AnInvoiceValidatedTakesItsQuantitiesOutOfTheLotsAndItsCancellationPutsThemBack) {
  const std::map<std::string, double> before = issued(dir_);
  const std::vector<std::string> edit_and_choose = {"Up Up",              // from the return up to FACT 000002
                                                    "Right Right Enter",  // Modificare
                                                    "Ctrl-W",             // the header as it is
                                                    "Ctrl-W", "Enter",    // the free text and the lines as they are
                                                    "Enter"};             // the first choice of the pull-down
  std::vector<std::string> validate = edit_and_choose;
  validate.insert(validate.end(), {"Ctrl-W", "\"D\"", "Esc"});  // the totals as computed, saved
  run("OP_FAC()", validate);
  EXPECT_TRUE(saw("Validare finala")) << tail();
  EXPECT_TRUE(saw("Total livrare:                    500.10")) << tail();
  Row doc;
  for (Row& r : stored(dir_, schema::fac()))
    if (text_of(r, "TIP") + text_of(r, "NRFAC") == "FACT 000002") doc = std::move(r);
  EXPECT_EQ(text_of(doc, "STARE"), "V  ") << tail();
  EXPECT_DOUBLE_EQ(number_of(doc, "VALINC"), 561.11);
  EXPECT_DOUBLE_EQ(number_of(doc, "VALLIV"), 500.10);
  std::map<std::string, double> after = issued(dir_);
  std::map<std::string, double> expected = before;
  for (const Row& l : lines_of(dir_, "FACT 000002"))
    expected[text_of(l, "NRTRAN") + xb::text::trim(text_of(l, "CODMAT")) + "/" + xb::text::trim(text_of(l, "GEST"))] +=
        number_of(l, "CANT");
  EXPECT_EQ(after, expected);
  EXPECT_EQ(expected["I00001ALIM006/D1"], 30);  // the invoice's coffee

  std::vector<std::string> cancel = edit_and_choose;  // "Anulare" is the only choice
  cancel.push_back("Esc");
  run("OP_FAC()", cancel);
  EXPECT_TRUE(saw("Anulare")) << tail();
  EXPECT_EQ(issued(dir_), before) << tail();
}

}  // namespace
}  // namespace vd::issuee2e
