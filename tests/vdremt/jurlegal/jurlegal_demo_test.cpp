// The demo's legal journals: lists 02 and 03 of T1 and T2 run the general
// commands that print the journal and its summary, the demo's own journal
// columns on the wide paper that holds them.
#include <map>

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

}  // namespace
}  // namespace vdtest
