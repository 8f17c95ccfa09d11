// PR_LD against golden listings: the grouped and framed layout, the
// summary layout, the archive's period question, wrong arguments, and the
// journal left as the browse had it.
#include "tests/vdremt/jurlist/jurlist_fixture.h"

namespace vdtest {
namespace {

class PrLdTest : public JurListTest {};

TEST_F(PrLdTest, GroupsByOperationWithABoxedHeadingAndTotals) {
  open_journal("T2", "Jurnal de vanzari");
  print("PR_LD('JV', '3')");
  const std::string got = listed();
  ASSERT_FALSE(got.empty());
  // The number and date share the heading "Document"; the amounts "Valori".
  EXPECT_NE(got.find("Document"), std::string::npos);
  for (const char* line : {" Operatie TVA: 1Ax", " Total 1Ax: ", " Operatie TVA: 2Sb", " TOTAL:"})
    EXPECT_NE(got.find(line), std::string::npos) << line;
  // XOFF is in layout 3 and 4 but not in use, so its heading never prints.
  EXPECT_EQ(got.find("Nefolosit"), std::string::npos) << "a column not in use";
  EXPECT_EQ(vd::test::visible(got), vd::test::visible(golden("t2_layout3.lst", got)));
}

TEST_F(PrLdTest, TheLastLevelOnTheFirstColumnPrintsTotalsOnly) {
  open_journal("T2", "Jurnal de vanzari");
  print("PR_LD('JV', '4', {2, 3, 0, 1})");
  const std::string got = listed();
  ASSERT_FALSE(got.empty());
  // Document number 000101 must not appear, only totals.
  EXPECT_EQ(got.find("000101"), std::string::npos) << "no document lines";
  EXPECT_EQ(vd::test::visible(got), vd::test::visible(golden("t2_layout4.lst", got)));
}

TEST_F(PrLdTest, ALabelThatWouldHideTheFirstTotalLeavesItsLineToTheTotals) {
  // Columns of "JC" over the sales journal: the total comes first, so
  // every label runs over it.
  const PRow rows[] = {{"YCLI", "S", "3", "5", "", false, "TxD2", "Client", "", ""},
                       {"YTOT", "N", "3", "10", "2", true, "TxH3", "Total", "", ""},
                       {"YNR", "C", "3", "8", "", false, "TxA2", "Numar", "", ""}};
  std::vector<vdinit::Record> p;
  int order = 950;
  for (const PRow& r : rows) p.push_back(p_row(r, order += 10, "JC"));
  ASSERT_TRUE(vdinit::add_records(dir_, vdinit::uf::layout_of(vdinit::uf::p_kind()), p).ok());
  open_journal("T2", "Jurnal de vanzari");
  print("PR_LD('JC', '3')");
  const std::string got = listed();
  ASSERT_FALSE(got.empty());
  // The client label runs over the first total, so the total line carries the client's name.
  EXPECT_NE(got.find(" Total Alfa Comert SRL: "), std::string::npos);
  EXPECT_EQ(vd::test::visible(got), vd::test::visible(golden("t2_first_total.lst", got)));
}

TEST_F(PrLdTest, AnArchiveAsksItsPeriodAndListsOnlyThatOne) {
  open_journal("T4", "Arhiva jurnal de vanzari");
  // Answers the archive's period question with October, queued ahead of the print dialog's answer.
  keys("\"2026.10\" Enter");
  print("PR_LD('JV', '3')");
  const std::string got = listed();
  ASSERT_FALSE(got.empty());
  // October's name and its one document appear, and no November row does.
  EXPECT_NE(got.find("octombrie 2026"), std::string::npos) << got;
  EXPECT_NE(got.find("000090"), std::string::npos);
  EXPECT_NE(got.find("Document"), std::string::npos) << "the headings";
  EXPECT_EQ(got.find("000101"), std::string::npos) << "November's rows stay out";
}

TEST_F(PrLdTest, AnUnknownPeriodIsRefusedAndEscapePrintsNothing) {
  open_journal("T4", "Arhiva jurnal de vanzari");
  vd::H_SETBAT(true);
  // The keys answer the period with one not defined, then Esc leaves the question, so nothing is
  // printed.
  keys("Ctrl-Y \"2031.01\" Enter Esc");
  run("PR_LD('JV', '3')");
  EXPECT_EQ(listed(), "");
  ASSERT_FALSE(messages().empty());
  // The refusal of the period is the first message collected.
  EXPECT_NE(messages().front().find("Perioada nedefinita !"), std::string::npos) << messages().front();
}

TEST_F(PrLdTest, WrongArgumentsPrintNothing) {
  open_journal("T2", "Jurnal de vanzari");
  vd::H_SETBAT(true);
  // The calls are: an undefined layout, an unknown journal code, a numeric layout, a two-digit
  // layout, a third argument of the wrong type, and no arguments at all.
  for (const char* call : {"PR_LD('JV', '5')", "PR_LD('JX', '1')", "PR_LD('JV', 1)", "PR_LD('JV', '12')",
                           "PR_LD('JV', '1', 'x')", "PR_LD()"}) {
    run(call);
    EXPECT_EQ(listed(), "") << call;
    ASSERT_FALSE(messages().empty()) << call;
    EXPECT_NE(messages().back().find("Functia pr_ld() -argumente eronate!"), std::string::npos) << call;
  }
}

// The refusal stays on the screen until a key, as the legal journal's does.
TEST_F(PrLdTest, TheArgumentMessagesWaitForAKey) {
  open_journal("T2", "Jurnal de vanzari");
  for (const char* call : {"PR_LD('JV', '5')", "EXP_LD('JV', '5')"}) {
    std::string waited;
    // With no idle hook, the script running out means the program is waiting for a key: the
    // handler takes the screen then and presses Esc.
    vb_->set_idle_hook(nullptr);
    vb_->set_exhausted_handler([&](con::VirtualBackend& v) {
      waited = screen();
      v.push_script("Esc");
    });
    // The functions still return .T. after refusing.
    EXPECT_TRUE(rt().eval(call).logical()) << call;
    vb_->set_exhausted_handler(nullptr);
    EXPECT_NE(waited.find("-argumente eronate!"), std::string::npos) << call << "\n" << waited;
  }
}

// The listing's code: the journal's prefix and the list number.
TEST_F(PrLdTest, TheListingIsNamedByTheJournalAndItsListNumber) {
  open_journal("T2", "Jurnal de vanzari");
  rt().make_public("NRLIST");
  // An empty NRLIST gives "__" after the prefix; "04" gives "T204.LST".
  for (const auto& [number, file] : {std::pair{"", "T2__.LST"}, std::pair{"04", "T204.LST"}}) {
    vd::test::remove_listings(lists());
    rt().assign("NRLIST", Value(number));
    print("PR_LD('JV', '3')");
    std::vector<std::string> names;
    for (const auto& [name, text] : vd::test::listings_in(lists())) names.push_back(name);
    EXPECT_EQ(names, std::vector<std::string>{file});
  }
}

TEST_F(PrLdTest, TheJournalComesBackWithItsFilterOrderAndRecordAndNoIndex) {
  open_journal("T2", "Jurnal de vanzari");
  // The browse state set here (filter, order 2, record 2) must be the same after printing.
  ASSERT_TRUE(table()->set_filter("ST2H3 > 200").ok());
  ASSERT_TRUE(table()->set_order(2).ok());
  ASSERT_TRUE(table()->go_to(2).ok());
  print("PR_LD('JV', '3')");
  EXPECT_NE(listed().find("000102"), std::string::npos) << listed();
  EXPECT_EQ(listed().find("000101"), std::string::npos) << "the browse's filter holds";
  ASSERT_NE(table(), nullptr);
  EXPECT_EQ(table()->filter_text(), "ST2H3 > 200");
  EXPECT_EQ(table()->order(), 2);
  EXPECT_EQ(table()->recno(), 2u);
  // The temporary index is named by the prefix and the station id in the tmp folder, and it must
  // be gone after the listing.
  const std::string index = temporary("T2_" + vd::H_STATID() + ".NTX");
  EXPECT_EQ(vd::vdremt::jurlist::temporary_index_path("t2"), index);
  EXPECT_FALSE(std::filesystem::exists(index)) << "the temporary index is erased";
}

}  // namespace
}  // namespace vdtest
