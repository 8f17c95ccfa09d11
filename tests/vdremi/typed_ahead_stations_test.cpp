// Stations of the real program adding documents to one journal of the demo
// at the same moment, each clerk typing the whole header ahead at a quarter
// of a second a key without waiting for the screen.  Every station opens
// its form while the journal's next number is free, so all are offered the
// same one; the first types at once and saves it, the others pause at the
// form and then type, so the number they hold is taken before they leave
// its field.  The field lets it pass and the save moves it on: every
// document is stored, each under a number of the journal's sequence, none
// twice, and none under a text typed for a later field.
#include <set>

#include "framework/data/docnum.h"
#include "tests/support/number_race.h"
#include "tests/vdremi/typed_ahead_stations.h"

namespace vd::test {
namespace {

struct Family {
  const char* name;
  const char* table;            // file of the data directory
  const char *journal, *field;  // the journal added to, the number's field
  std::string to_form;          // from the main menu to the new document's form
  std::string (*header)(int station);
  double header_seconds;  // how long the header takes to type, and a margin
};

// Invoice of type FACT: series, number, date, due date and model kept,
// client 1001, VAT operation 1Ax; the header is saved and a line begins.
std::string invoice_header(int) { return typed_ahead("Enter Enter Enter Enter Enter \"1001\" Enter \"1Ax\" Enter"); }

// Receipt of type NIRC: number, model and date kept, location D1, supplier
// 1002, its document (one of each station's own), VAT operation, total and
// VAT, then through the expenses rows: the header is saved.
std::string receipt_header(int station) {
  return typed_ahead("Enter Enter Enter \"D1\" Enter Enter \"1002\" Enter Enter \"FB" + std::to_string(10400 + station) +
                     "\" Enter Enter Enter \"1Ax\" Enter \"1596.3\" Enter \"266.3\" Enter Enter Enter Enter Enter Enter "
                     "Enter Enter Enter Enter");
}

const std::vector<Family>& families() {
  static const std::vector<Family> all = {
      {"invoices", "FAC.DBF", "MVF", "NRFAC",
       // Iesiri > Facturi/Iesiri > Adaugare, type FACT A.
       "Right Right Right Enter Wait 0.5 Right Right Right Enter Wait 0.5 Home Wait 0.5 Enter Wait 0.5",
       invoice_header, 8},
      {"receipts", "TRAN.DBF", "MRF", "NRTRAN",
       // Intrari > Receptii/Intrari, journal MRF, Adaugare, type NIRC.
       "Right Down Up Enter Wait 0.5 Enter Wait 0.5 Right Right Right Enter Wait 0.5 Enter Wait 0.5", receipt_header,
       18},
  };
  return all;
}

class TypedAheadStations : public TypedAheadStationsBase {
 protected:
  std::multiset<std::string> numbers(const Family& f) { return TypedAheadStationsBase::numbers(f.table, f.journal, f.field); }

  // `count` stations add one document each; what their screens showed.
  std::string race(const Family& f, int count) {
    std::vector<std::string> scripts;
    for (int i = 0; i < count; ++i) {
      // The first types at once; the others pause at the form until it
      // has saved, then type as fast as it did.
      const std::string pause = i == 0 ? "" : "Wait " + std::to_string(f.header_seconds) + " ";
      // The screen once the header is saved; then the script has run out,
      // and the program ends with the document stored.
      scripts.push_back(f.to_form + " " + pause + f.header(i) + "Wait 0.5 Snap");
    }
    return TypedAheadStationsBase::race(scripts);
  }

  // Two, four and eight stations in turn on one demo, each race going on
  // from the journal's number the one before left.
  void expect_races(const Family& f) {
    ASSERT_NO_FATAL_FAILURE(build());
    for (int count : {2, 4, 8}) {
      SCOPED_TRACE(std::string(f.name) + " at " + std::to_string(count) + " stations");
      const std::multiset<std::string> before = numbers(f);
      ASSERT_FALSE(before.empty());
      const std::string next = H_INCNRDOC(*before.rbegin());
      const std::string screens = race(f, count);
      const std::multiset<std::string> after = numbers(f);
      // Every document stored, none twice, each the journal's next number.
      ASSERT_EQ(after.size(), before.size() + static_cast<size_t>(count)) << screens;
      std::set<std::string> added;
      for (const std::string& n : after) {
        EXPECT_EQ(after.count(n), 1u) << n << " stored twice";
        if (!before.count(n)) added.insert(n);
      }
      EXPECT_EQ(added, vdtest::numbers_from(next, static_cast<size_t>(count))) << screens;
    }
  }
};

TEST_F(TypedAheadStations, StationsOfferedOneInvoiceNumberStoreEveryHeaderTypedAheadUnderTheNextNumbers) {
  expect_races(families()[0]);
}

TEST_F(TypedAheadStations, StationsOfferedOneReceiptNumberStoreEveryHeaderTypedAheadUnderTheNextNumbers) {
  expect_races(families()[1]);
}

}  // namespace
}  // namespace vd::test
