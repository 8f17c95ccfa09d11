// The demo's legal journals: lists 02 and 03 of T1 and T2 run the general
// commands that print the journal and its summary, the demo's own journal
// columns on the wide paper that holds them.
#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>

#include "tests/vdremt/jurlegal/jurlegal_fixture.h"

namespace vdtest {
namespace {

class DemoLegalJournal : public LegalJournalTest {
 protected:
  void SetUp() override {
    LegalJournalTest::SetUp();
    if (HasFatalFailure()) return;
    erase_all(vdinit::uf::layout_of(vdinit::uf::p_kind()));
    ASSERT_TRUE(vdinit::add_records(dir_, vdinit::uf::layout_of(vdinit::uf::p_kind()), vdinit::uf::p_records()).ok());
  }
};

// The trimmed texts of some fields of every live record of a table.
std::vector<std::vector<std::string>> rows_of(const std::string& path, const std::vector<const char*>& fields) {
  std::vector<std::vector<std::string>> out;
  std::unique_ptr<dbf::Table> t;
  if (!dbf::Table::open(path, {false, true}, &t).ok()) return out;
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
    if (t->deleted()) continue;
    std::vector<std::string> row;
    for (const char* f : fields) {
      Value v;
      row.push_back(t->get(f, &v).ok() && v.is_string() ? xb::text::trim(v.str()) : "");
    }
    out.push_back(std::move(row));
  }
  (void)t->close();
  return out;
}

TEST_F(DemoLegalJournal, TheJournalsListsRunTheirCommands) {
  std::vector<std::string> lists;
  for (const auto& r : rows_of(dir_ + vd::schema::tfl().file, {"FIS", "ORD", "NR", "TIPL"}))
    if (r[1] == "5" && r[3] == "P") lists.push_back(r[0] + r[2]);
  for (const char* l : {"T102", "T103", "T202", "T203"})
    EXPECT_NE(std::find(lists.begin(), lists.end(), l), lists.end()) << l;
  std::map<std::string, std::string> scripts;
  for (const auto& r : rows_of(dir_ + vd::schema::gcmd().file, {"COD", "CMD"})) scripts[r[0]] = r[1];
  EXPECT_EQ(scripts["T1L02"], "PR_JTVA(\"JC\", 0, .F.)\r\n");
  EXPECT_EQ(scripts["T2L03"], "PR_JTVA(\"JV\", 0, .T.)\r\n");
}

TEST_F(DemoLegalJournal, TheSalesJournalPrintsOnTheWidePaper) {
  add_lines({{.number = "000301", .day = 2, .base = 100, .vat = 19},
             {.number = "000302", .day = 3, .op = "2Sb", .exempt = 40}});
  open_journal();
  // The reports program's own commands.
  rt().make_public("H_APPLCODE");
  rt().assign("H_APPLCODE", Value("t"));
  const std::string text = listing("GCMD_EXEC('T2L02')");
  EXPECT_NE(text.find("JURNAL PENTRU VANZARI - 2024.03"), std::string::npos) << seen_;
  for (const char* letter : {"L1IB", "L1IT", "LIT", "E1"}) EXPECT_NE(text.find(letter), std::string::npos) << letter;
  EXPECT_NE(text.find("000301"), std::string::npos);
  EXPECT_EQ(seen_.find("Lat.pagina"), std::string::npos) << "the paper holds it";
  EXPECT_EQ(seen_.find("Numar erori"), std::string::npos) << "every amount in a column";
}

// The columns a printed line takes: the printer's escape sequences (ESC and
// one letter, ESC "(" up to its closing letter) and control codes take none.
size_t printed_width(const std::string& line) {
  size_t width = 0, shown = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    if (c == 0x1B && i + 1 < line.size() && line[i + 1] == '(') {
      for (i += 2; i < line.size() && !std::isalpha(static_cast<unsigned char>(line[i])); ++i) {}
    } else if (c == 0x1B) {
      ++i;
    } else if (c >= 0x20) {
      ++width;
      if (c != ' ') shown = width;
    }
  }
  return shown;
}

// Both journals, in detail and summarised, on the demo's columns: the
// print dialog proposes the A3 pair (the destination is typed straight
// away) and every line fits its 330 columns.
TEST_F(DemoLegalJournal, BothJournalsFitThePaperTheDialogProposes) {
  add_lines({{.number = "000301", .day = 2, .base = 100, .vat = 19}});
  const Value march(xb::Date::from_ymd(2024, 3, 3));
  ASSERT_TRUE(vdinit::add_records(dir_, vdinit::uf::layout_of(vdinit::uf::journal_kind("T1")),
                                  {{{"ST100", Value("2024.03")}, {"ST1A2", Value("240001")}, {"ST1A3", march},
                                    {"ST1A32", Value("FB 1")}, {"ST1B3", march}, {"ST1D2", Value("Furnizor Beta SRL")},
                                    {"ST1E", Value("1Ax")}, {"ST1E11", Value("CU1")}, {"ST1TR1", Value("01")},
                                    {"ST1H1", Value::num(100, 2)}, {"ST1H2", Value::num(21, 2)},
                                    {"ST1H3", Value::num(121, 2)}, {"ST1P11", Value::num(100, 2)},
                                    {"ST1P12", Value::num(21, 2)}, {"ST1TJ", Value("D")}, {"NB_UPD", Value::num(0)}}})
                  .ok());
  rt().make_public("H_APPLCODE");
  rt().assign("H_APPLCODE", Value("t"));
  for (const char* journal : {"T1", "T2"})
    for (const char* list : {"02", "03"}) {
      SCOPED_TRACE(std::string(journal) + " " + list);
      open_journal(journal);
      const std::string text = listing(std::string("GCMD_EXEC('") + journal + "L" + list + "')");
      ASSERT_FALSE(text.empty()) << seen_;
      EXPECT_EQ(seen_.find("INEXISTENTA"), std::string::npos) << seen_;
      EXPECT_EQ(seen_.find("Lat.pagina"), std::string::npos) << seen_;
      size_t widest = 0;
      std::istringstream lines(text);
      for (std::string l; std::getline(lines, l);) widest = std::max(widest, printed_width(l));
      EXPECT_LE(widest, 330u);
      EXPECT_GT(widest, 250u) << "the journal's columns are there";
    }
}

}  // namespace
}  // namespace vdtest
