// The walk a new user takes through VDREMT on the demo: extract the sales
// and purchase journals of the working month, run the declaration 300 and
// read its rows, then initialise the next period.  The real program runs
// on a fresh demo whose invoices are validated (the demo leaves them to be
// validated in VDREMI); keys go in, the snapped screens are read.
#include <cmath>
#include <set>

#include "tests/vdremt/vdremt_fixture.h"

namespace vd::test {
namespace {

// One step: keys, then the screen is taken; the texts it must show and
// one it must not.
struct Step {
  const char* name;
  std::string keys;
  std::vector<std::string> shown;
  std::string absent = "";
};

class DeclarationWalk : public VdremtRunTest {
 protected:
  void build_demo() {
    vdinit::Options o;
    o.working_month = xb::Date::from_ymd(2025, 3, 1);
    ASSERT_NO_FATAL_FAILURE(build(o));
    std::unique_ptr<dbf::Table> t;
    ASSERT_TRUE(dbf::Table::open(dir_ + "FAC.DBF", {true, false}, &t).ok());
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1))
      ASSERT_TRUE(t->put("STARE", xb::Value("V  ")).ok());
    ASSERT_TRUE(t->close().ok());
  }
};

// From the main menu: Sit.TVA, a journal's menu, its operation 01 (Da),
// its window; Esc twice leaves the window and the journal's menu.
// clang-format off
const Step kSteps[] = {
    {"the main menu in the working month", "Wait 0.3 Snap",
     {"DEMO COMERT / martie 2025", "│Init.│Sit.TVA│Declaratii│"}},
    {"the sales journal's extraction asks", "Right Enter Wait 0.3 Down Enter Wait 0.3 Snap",
     {"Extragere jurnal vanzari", "Executati ?"}},
    {"the sales journal holds the month's invoices", "Enter Wait 1 Up Enter Wait 0.5 Snap",
     {"2025.03  000001 2025.03.10 FACT", "2025.03  000001 2025.03.15 RETUR"}},
    {"the purchase journal holds the month's receipts",
     "Esc Wait 0.3 Esc Wait 0.3 Down Enter Wait 0.3 Down Enter Wait 0.3 Enter Wait 1 Up Enter Wait 0.5 Snap",
     {"2025.03  250001 F 2025.03.03 NIRC", "2025.03  P00002 F 2025.03.09 SERV"}},
    {"the declaration's operation asks",
     "Esc Wait 0.3 Esc Wait 0.3 Right Enter Wait 0.3 Down Enter Wait 0.5 Snap",
     {"Calcul decont 300 din jurnale", "Executati ?"}},
    {"the declaration's sales rows", "Enter Wait 1 Up Enter Wait 0.5 Snap",
     {"│2025.03  09          2          122.00           25.62 Livrari de bunuri si pr│",
      "│2025.03  10          4          522.20           57.45 Livrari de bunuri si pr│",
      "│2025.03  17          6          644.20           83.07 Total taxa colectata (r│"}},
    {"the declaration's purchase rows", "PgDn Wait 0.3 Snap",
     {"│2025.03  20A         1         1990.00          179.10 Importuri de bunuri tax│",
      "│2025.03  22          3         1550.00          294.50 Achizitii de bunuri si │",
      "│2025.03  23          1          430.00           38.70 Achizitii de bunuri si │",
      "│2025.03  27          5         3970.00          512.30 Total taxa dedusa (rd. │"}},
    {"the closing check of the period",
     "Esc Wait 0.3 Esc Wait 0.3 Left Left Wait 0.3 Down Enter Wait 0.5 Snap",
     {"Verificare inchidere perioada", "Ati inchis perioada martie 2025 si"}},
    {"the confirmation names both periods", "Left Enter Wait 0.5 Snap",
     {"Perioada curenta   : martie 2025", "Perioada urmatoare : aprilie 2025", "Initializati ?"}},
    {"the next period is current", "Left Enter Wait 1 Snap",
     {"DEMO COMERT / aprilie 2025"}, "nereusita"},
};
// clang-format on

TEST_F(DeclarationWalk, JournalsDeclarationAndTheNextPeriod) {
  ASSERT_NO_FATAL_FAILURE(build_demo());
  std::string keys;
  for (const Step& s : kSteps) keys += s.keys + "\n";
  const Outcome r = run(keys + "Esc Wait 0.5 Enter");
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  const std::vector<std::string> screens = screens_of(r.screens);
  ASSERT_GE(screens.size(), std::size(kSteps)) << r.screens;
  for (size_t i = 0; i < std::size(kSteps); ++i) {
    const Step& s = kSteps[i];
    for (const std::string& text : s.shown)
      EXPECT_NE(screens[i].find(text), std::string::npos) << s.name << ": " << text << "\n" << screens[i];
    if (!s.absent.empty()) {
      EXPECT_EQ(screens[i].find(s.absent), std::string::npos) << s.name << "\n" << screens[i];
    }
  }
}


// Every live record of a table, by field name.
using Rec = std::map<std::string, xb::Value>;
std::vector<Rec> records(const std::string& path) {
  std::vector<Rec> out;
  std::unique_ptr<dbf::Table> t;
  if (!dbf::Table::open(path, {false, true}, &t).ok()) return out;
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
    if (t->deleted()) continue;
    Rec r;
    for (const dbf::Field& f : t->fields()) (void)t->get(f.name, &r[f.name]);
    out.push_back(std::move(r));
  }
  (void)t->close();
  return out;
}

std::string str(const Rec& r, const char* f) {
  const auto it = r.find(f);
  return it != r.end() && it->second.is_string() ? xb::text::trim(it->second.str()) : "";
}
double num(const Rec& r, const char* f) {
  const auto it = r.find(f);
  return it != r.end() && it->second.is_number() ? it->second.n() : 0;
}
double cents(double v) { return std::round(v * 100) / 100; }

struct Sum {
  double base = 0, vat = 0;
};

// The declaration's rows as the documents give them: the validated
// invoices' lines by their VAT type, the validated receipts' lots by their
// article's VAT type at the rate in force (March 2025: 19% and 9%), domestic
// receipts to 22/23, imports to 20/20A.
std::map<std::string, Sum> from_documents(const std::string& dir) {
  std::map<std::string, Sum> rows;
  std::map<std::string, std::string> invoices;  // TIP+NRFAC of the month's declared invoices
  for (const Rec& f : records(dir + "FAC.DBF"))
    if (str(f, "STARE") == "V" && !str(f, "OPTVA").empty()) invoices[str(f, "TIP") + "/" + str(f, "NRFAC")] = str(f, "OPTVA");
  for (const Rec& l : records(dir + "FACR.DBF")) {
    if (!invoices.count(str(l, "TIP") + "/" + str(l, "NRFAC"))) continue;
    Sum& s = rows[str(l, "TVAPOZ") == "AS" ? "09" : "10"];
    s.base += num(l, "VBAZA"), s.vat += num(l, "VTVA");
  }
  std::map<std::string, std::string> receipts;  // NRTRAN -> its operation code
  for (const Rec& r : records(dir + "TRAN.DBF"))
    if (str(r, "STARE") == "V" && !str(r, "OPTVA").empty()) receipts[str(r, "NRTRAN")] = str(r, "OPTVA");
  std::map<std::string, std::string> types;  // article -> VAT type
  for (const Rec& a : records(dir + "NOMM.DBF")) types[str(a, "COD")] = str(a, "TVAPOZ");
  for (const Rec& l : records(dir + "LOTM.DBF")) {
    const auto r = receipts.find(str(l, "NRTRAN"));
    if (r == receipts.end()) continue;
    const bool standard = types[str(l, "CODMAT")] == "AS", import = r->second[0] == '2';
    const double value = cents(num(l, "STOCI") * num(l, "PINR"));
    Sum& s = rows[import ? (standard ? "20" : "20A") : (standard ? "22" : "23")];
    s.base += value, s.vat += cents(value * (standard ? 19 : 9) / 100);
  }
  for (const auto& [total, parts] : std::map<std::string, std::vector<std::string>>{
           {"17", {"09", "10"}}, {"27", {"20", "20A", "21", "22", "23", "26"}}})
    for (const std::string& p : parts) rows[total].base += rows[p].base, rows[total].vat += rows[p].vat;
  return rows;
}

// After the walk: each row of the declaration filed for March equals what
// its documents say, and no journal row of the month is left unplaced.
TEST_F(DeclarationWalk, TheDeclarationEqualsItsDocuments) {
  ASSERT_NO_FATAL_FAILURE(build_demo());
  std::string keys;
  for (size_t i = 0; i < 7; ++i) keys += std::string(kSteps[i].keys) + "\n";
  const Outcome r = run(keys + "Esc Wait 0.3 Esc Wait 0.3 Esc Wait 0.5 Enter");
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  std::map<std::string, Sum> filed;
  for (const Rec& row : records(dir_ + "E3.DBF"))
    if (str(row, "SE300") == "2025.03") filed[str(row, "SE305")] = {num(row, "SE3VB"), num(row, "SE3VT")};
  const std::map<std::string, Sum> expected = from_documents(dir_);
  for (const char* code : {"09", "10", "17", "20", "20A", "21", "22", "23", "26", "27"}) {
    SCOPED_TRACE(code);
    const Sum want = expected.count(code) ? expected.at(code) : Sum{};
    EXPECT_NEAR(filed[code].base, cents(want.base), 0.005);
    EXPECT_NEAR(filed[code].vat, cents(want.vat), 0.005);
  }
  EXPECT_GT(expected.at("10").base, 0) << "the month has documents at both rates";
  EXPECT_GT(expected.at("20A").base, 0) << "and an import";
  EXPECT_EQ(filed.count(""), 0u) << "no row outside the declaration";
  for (const char* journal : {"T1.DBF", "T2.DBF"})
    for (const Rec& row : records(dir_ + journal)) EXPECT_EQ(str(row, journal[1] == '1' ? "ST1ZA" : "ST2ZA"), "") << journal;
}

// The close of March copied its journals' rows into the archives.
TEST_F(DeclarationWalk, TheCloseArchivesTheJournals) {
  ASSERT_NO_FATAL_FAILURE(build_demo());
  std::string keys;
  for (const Step& s : kSteps) keys += s.keys + "\n";
  const Outcome r = run(keys + "Esc Wait 0.5 Enter");
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  for (const auto& [journal, archive] : {std::pair{"T1", "T3"}, std::pair{"T2", "T4"}}) {
    SCOPED_TRACE(archive);
    std::multiset<std::string> kept, archived;
    for (const Rec& row : records(dir_ + journal + ".DBF"))
      kept.insert(str(row, ("S" + std::string(journal) + "00").c_str()) + " " + str(row, ("S" + std::string(journal) + "A2").c_str()));
    for (const Rec& row : records(dir_ + archive + ".DBF"))
      archived.insert(str(row, ("S" + std::string(archive) + "00").c_str()) + " " + str(row, ("S" + std::string(archive) + "A2").c_str()));
    EXPECT_FALSE(kept.empty());
    EXPECT_EQ(archived, kept);
  }
}

// The legal sales journal of March written to disk before the close, and
// again from the archive after it ("Listare selectiva" > "02 Jurnal legal",
// the closed period asked): the reprint is the listing the month had.
TEST_F(DeclarationWalk, TheClosedMonthReprintsFromTheArchive) {
  ASSERT_NO_FATAL_FAILURE(build_demo());
  const std::string listing = dir_ + "LISTE/JTVAV.LST";
  const std::string to_disk = "Wait 0.5 \"DISC\" Enter Wait 1 Snap\n";
  const std::string lists = "Enter Wait 0.5 Esc Wait 0.5 Right Right Enter Wait 0.5 Enter Wait 0.5 Enter Wait 0.5";
  const std::string leave = "Esc Wait 0.3 Esc Wait 0.3 Esc Wait 0.3 Esc Wait 0.5 Enter";  // the lists, the window, the kind
  const Outcome before = run(kSteps[1].keys + "\n" + kSteps[2].keys + "\n" + lists + "\n" + to_disk + leave);
  EXPECT_EQ(before.code, 0) << before.out << before.err;
  const std::string march = read_file(listing);
  for (const char* text : {"JURNAL PENTRU VANZARI - 2025.03", "ALFA COM SRL", "TOTAL GENERAL", "727.27"})
    EXPECT_NE(march.find(text), std::string::npos) << text << "\n" << march;
  EXPECT_NE(before.screens.find("Lista scrisa in " + listing), std::string::npos) << before.screens;
  fs::remove(listing);

  const Outcome after = run(
      "Wait 0.3 Down Enter Wait 0.5 Left Enter Wait 0.5 Left Enter Wait 1 Snap\n"
      "Right Wait 0.3 Down Down Down Enter Wait 0.5 Enter Wait 0.8 " + lists + " Snap\n"
      "Enter " + to_disk + leave);
  EXPECT_EQ(after.code, 0) << after.out << after.err;
  const std::vector<std::string> screens = screens_of(after.screens);
  ASSERT_GE(screens.size(), 3u) << after.screens;
  EXPECT_NE(screens[0].find("DEMO COMERT / aprilie 2025"), std::string::npos) << "the month closed\n" << screens[0];
  for (const char* text : {"Arhiva jurnal de vanzari", "Perioada: 2025.03"})
    EXPECT_NE(screens[1].find(text), std::string::npos) << text << "\n" << screens[1];
  EXPECT_NE(screens[2].find("Lista scrisa in " + listing), std::string::npos) << screens[2];
  EXPECT_EQ(read_file(listing), march) << "the archive's reprint of the closed month";
}

// "Init." > "Perioade" lists every period, not only the working one.
TEST_F(DeclarationWalk, ThePeriodsWindowListsEveryPeriod) {
  ASSERT_NO_FATAL_FAILURE(build_demo());
  const Outcome r = run("Wait 0.3 Enter Wait 0.3 Enter Wait 0.5 Snap\nEsc Wait 0.3 Esc Wait 0.3 Esc Wait 0.5 Enter");
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  const std::vector<std::string> screens = screens_of(r.screens);
  ASSERT_GE(screens.size(), 1u) << r.screens;
  for (const char* period : {"2020.01", "2020.02", "2020.12"})
    EXPECT_NE(screens[0].find(period), std::string::npos) << period << "\n" << screens[0];
}

}  // namespace
}  // namespace vd::test
