// Stations of the real program adding whole documents to one journal of the
// demo at the same moment, each clerk typing every key ahead at a quarter
// of a second a key without waiting for the screen: the header, its lines
// or lots, the end of the document, then the next document the same way.
// Every station opens its first form while the journal's next number is
// free, so all are offered the same one; the first types at once, the
// others pause at the form until it has saved and then type, so their
// saves move the number on and say so.  That notice takes none of the keys
// typed ahead: every document typed is stored, under a number of the
// journal's sequence and none twice, with every line or lot typed for it.
// A bank statement's document number is the bank's, typed by the clerk
// (each station its own): every one is stored under the number typed.
#include <set>

#include "framework/data/docnum.h"
#include "tests/support/number_race.h"
#include "tests/vdremi/typed_ahead_stations.h"
#include "tools/vdinit/demo_db.h"

namespace vd::test {
namespace {

constexpr int kDocuments = 2;  // each station's, one after the other

struct Family {
  const char* name;
  const char *table, *journal, *field, *alias;  // the documents' file, journal, number and log alias
  const char *lines_table, *lines_field;         // where a document's lines or lots are ("" none)
  int lines;                                     // typed per document
  std::string to_form;                           // from the main menu to the first document's form
  std::string (*document)(int station, int k);   // one whole document, ending on the next one's form
  double head_start;                             // how long the first station's first header takes
  std::string (*typed_number)(int station, int k) = nullptr;  // the clerk's own, or the journal's sequence
};

// Invoice of type FACT: series, number, date, due date and model kept,
// client 1001, VAT operation 1Ax; two lines of flour from its first lot;
// Esc ends the lines (its message read, a second), Shift-Tab Ctrl-W keeps
// the free text, Esc leaves the validation's menu, and "Adaugare" with
// Home and Enter on the type opens the next invoice.
std::string invoice(int, int) {
  const std::string line = "\"ALIM001\" Enter Enter Enter Enter \"1\" Enter Enter ";
  return typed_ahead("Enter Enter Enter Enter Enter \"1001\" Enter \"1Ax\" Enter " + line + line + "Esc") +
         "Wait 1.5 " + typed_ahead("Shift-Tab Ctrl-W Esc Enter Home Enter");
}

// Receipt of type NIRC: number, model and date kept, location D1, supplier
// 1002, its document (each station's own), VAT operation, total and VAT,
// through the expenses rows; lots of flour and of sugar; Esc ends the
// lots, then as an invoice (the type offered is the receipt's).
std::string receipt(int station, int k) {
  const auto lot = [](const std::string& article) {
    return "\"" + article + "\" Enter \"5\" Enter \"2.6\" Enter Enter Enter \"20\" Enter Enter Enter Enter ";
  };
  return typed_ahead("Enter Enter Enter \"D1\" Enter Enter \"1002\" Enter Enter \"FB" +
                     std::to_string(10400 + 10 * station + k) +
                     "\" Enter Enter Enter \"1Ax\" Enter \"26\" Enter \"4.5\" Enter Enter Enter Enter Enter Enter "
                     "Enter Enter Enter Enter " +
                     lot("ALIM001") + lot("ALIM002") + "Esc") +
         "Wait 1.5 " + typed_ahead("Shift-Tab Ctrl-W Esc Enter Enter");
}

// Cash-desk collection of type INCN: sheet, number, model and dates kept,
// the demo's invoice 000001 and 10 lei collected; Esc on the save's menu
// saves it unvalidated, and "Adaugare" with Enter on the type opens the
// next one.
std::string collection(int, int) {
  return typed_ahead("Enter Enter Enter Enter Enter \"000001\" Enter Enter Enter Enter Enter Enter \"10\" Enter Esc "
                     "Enter Enter");
}

// The number station i types for its document k at the bank.
std::string bank_number(int station, int k) { return "B" + std::to_string(1000 + 10 * station + k); }

// The working month's first day as the date field takes it typed: ddmmyy.
std::string first_of_month_typed() {
  int y = 0, m = 0, d = 0;
  vdinit::Options::first_of_this_month().to_ymd(y, m, d);
  const auto two = [](int n) { return std::string(1, static_cast<char>('0' + n / 10 % 10)) + static_cast<char>('0' + n % 10); };
  return "01" + two(m) + two(y);
}

// Bank collection of type OPI: sheet, its date and model kept, the number
// the bank gave (each station's own), the first of the month, an
// explanation, a firm paying with its own explanation, no corresponding
// account, 10 lei collected; Enter on the amount saves it, and "Adaugare"
// with End and Enter on the types opens the next one.
std::string bank_collection(int station, int k) {
  return typed_ahead("Enter Enter Enter \"" + bank_number(station, k) + "\" Enter \"" + first_of_month_typed() +
                     "\" Enter \"Avans\" Enter Enter \"F\" Enter \"x\" Enter Enter \"10\" Enter Enter End Enter");
}

const std::vector<Family>& families() {
  static const std::vector<Family> all = {
      {"invoices", "FAC.DBF", "MVF", "NRFAC", "fac", "FACR.DBF", "NRFAC", 2,
       // Iesiri > Facturi/Iesiri > Adaugare, type FACT A.
       "Right Right Right Enter Wait 0.5 Right Right Right Enter Wait 0.5 Home Wait 0.5 Enter Wait 0.5", invoice, 8},
      {"receipts", "TRAN.DBF", "MRF", "NRTRAN", "tran", "LOTM.DBF", "NRTRAN", 2,
       // Intrari > Receptii/Intrari, journal MRF, Adaugare, type NIRC.
       "Right Down Up Enter Wait 0.5 Enter Wait 0.5 Right Right Right Enter Wait 0.5 Enter Wait 0.5", receipt, 14},
      {"collections", "INC.DBF", "MIC", "NRDOC", "inc", "", "", 0,
       // Incasari/Plati, journal MIC, Adaugare, type INCN.
       "Right Right Right Right Enter Wait 0.5 Enter Wait 0.5 Right Right Right Enter Wait 0.5 Enter Wait 0.5",
       collection, 6},
      {"bank", "INC.DBF", "MIBRO", "NRDOC", "inc", "", "", 0,
       // Incasari/Plati, journal MIBRO, Adaugare, type OPI (the last).
       "Right Right Right Right Enter Wait 0.5 Up Wait 0.5 Enter Wait 0.5 Right Right Right Enter Wait 0.5 End Enter "
       "Wait 0.5",
       bank_collection, 9, bank_number},
  };
  return all;
}

struct Race {
  const Family* family;
  int stations;
};
void PrintTo(const Race& r, std::ostream* os) { *os << r.family->name << " at " << r.stations << " stations"; }

class TypedAheadDocuments : public TypedAheadStationsBase, public ::testing::WithParamInterface<Race> {
 protected:
  // What each station typed: the first at once, the others once it saved.
  std::string keys(const Family& f, int i) {
    std::string out = f.to_form + " ";
    if (i > 0) out += "Wait " + std::to_string(f.head_start) + " ";
    for (int k = 0; k < kDocuments; ++k) out += f.document(i, k);
    // The screen once the last document is on; then the script has run out,
    // and the program ends.
    return out + "Wait 1 Snap";
  }

  // The added documents' numbers, each with how many lines or lots it has.
  std::map<std::string, int> lines_of(const Family& f, const std::set<std::string>& added) {
    std::map<std::string, int> out;
    for (const std::string& n : added) out[n] = 0;
    if (!*f.lines_table) return out;
    for (const auto& rec : live_records(f.lines_table, {f.lines_field})) {
      auto it = out.find(trimmed(rec.at(f.lines_field)));
      if (it != out.end()) ++it->second;
    }
    return out;
  }

  // The numbers the documents typed are to be stored under.
  static std::set<std::string> typed_numbers(const Family& f, int count, const std::string& last) {
    if (!f.typed_number) return vdtest::numbers_from(H_INCNRDOC(last), static_cast<size_t>(count * kDocuments));
    std::set<std::string> out;
    for (int i = 0; i < count; ++i)
      for (int k = 0; k < kDocuments; ++k) out.insert(f.typed_number(i, k));
    return out;
  }

  // The documents each station's adds wrote, from the event log.
  std::map<std::string, int> added_by_station(const Family& f) {
    std::map<std::string, int> out;
    for (const auto& rec : live_records("HLOG.DBF", {"SB01", "SC01", "SD01"}))
      if (trimmed(rec.at("SC01")) == f.alias && trimmed(rec.at("SD01")) == "A") ++out[trimmed(rec.at("SB01"))];
    return out;
  }
};

TEST_P(TypedAheadDocuments, StationsOfferedOneNumberStoreEveryDocumentAndLineTypedAhead) {
  const Family& f = *GetParam().family;
  const int count = GetParam().stations;
  ASSERT_NO_FATAL_FAILURE(build());
  const std::multiset<std::string> before = numbers(f.table, f.journal, f.field);
  ASSERT_FALSE(before.empty());
  std::vector<std::string> scripts;
  for (int i = 0; i < count; ++i) scripts.push_back(keys(f, i));
  const std::string screens = race(scripts);
  const std::multiset<std::string> after = numbers(f.table, f.journal, f.field);
  // Every document typed stored, each under the journal's next numbers (or
  // the number typed for it), none twice.
  const std::set<std::string> added = typed_numbers(f, count, *before.rbegin());
  std::multiset<std::string> want = before;
  want.insert(added.begin(), added.end());
  EXPECT_EQ(after, want) << screens;
  // Each with every line or lot typed for it.
  for (const auto& [nr, lines] : lines_of(f, added)) EXPECT_EQ(lines, f.lines) << "document " << nr << "\n" << screens;
  // Each station's documents, as the event log has them.
  std::map<std::string, int> stored_by;
  for (int i = 0; i < count; ++i) stored_by[std::to_string(10 + i)] = kDocuments;
  EXPECT_EQ(added_by_station(f), stored_by) << screens;
}

std::vector<Race> races() {
  std::vector<Race> out;
  for (const Family& f : families())
    for (int count : {2, 4, 8}) out.push_back({&f, count});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Families, TypedAheadDocuments, ::testing::ValuesIn(races()),
                         [](const ::testing::TestParamInfo<Race>& i) {
                           return std::string(i.param.family->name) + "_at_" + std::to_string(i.param.stations);
                         });

}  // namespace
}  // namespace vd::test
