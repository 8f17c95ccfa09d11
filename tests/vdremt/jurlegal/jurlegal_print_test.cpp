// PR_JTVA against golden listings: the detail and summary modes of a small
// sales journal, carried-forward sums across short pages (compact headings
// on the later ones), the error count, the argument refusals, and the
// journal's filter and record kept.
#include <algorithm>

#include "tests/vdremt/jurlegal/jurlegal_fixture.h"

namespace vdtest {
namespace {

// Two groups; a document paid in two lines (the second payment-only), a
// row left out of the journal, a code without correspondence and an
// amount no printed column takes: two rows marked.
const std::vector<JournalLine> kLines = {
    {.number = "000101", .day = 2, .base = 100, .vat = 19},
    {.number = "000102", .day = 3, .exempt = 50, .partner = "Beta Export SA"},
    {.number = "000103", .day = 4, .base = 200, .vat = 38, .m0 = "1", .m1 = "F12", .m2 = 10, .m3 = "OP 55", .m5 = 138},
    {.number = "000103", .day = 4, .m0 = "2", .m1 = "F13", .m2 = 20, .m3 = "OP 56", .m5 = 100},
    {.number = "000104", .day = 5, .exempt_no_deduction = 30},
    {.number = "000105", .day = 6, .base = 999, .vat = 1, .in_journal = " "},
    {.number = "000106", .day = 7, .op = "9Zz", .base = 10, .group = "VZ2"},
    {.number = "000107", .day = 8, .base = 300, .vat = 57, .group = "VZ2"},
};

TEST_F(LegalJournalTest, DetailListingMatchesItsGoldenText) {
  add_lines(kLines);
  open_journal();
  bool printed = false;
  const std::string text = listing("PR_JTVA('JV', 0, .F.)", &printed);
  EXPECT_TRUE(printed);
  expect_golden("jtva_detail.txt", text);
  EXPECT_EQ(text.find("000105"), std::string::npos) << "a row out of the journal is not printed";
  EXPECT_NE(seen_.find("Numar erori:    2 Vezi coloana Err !"), std::string::npos) << seen_;
}

TEST_F(LegalJournalTest, SummaryListingPrintsOneLinePerGroup) {
  add_lines(kLines);
  open_journal();
  const std::string text = listing("PR_JTVA('JV', 0, .T.)");
  expect_golden("jtva_summary.txt", text);
  EXPECT_EQ(text.find("000101"), std::string::npos) << "no document lines";
  EXPECT_NE(seen_.find("Numar erori:    2 !"), std::string::npos) << seen_;
}

}  // namespace
}  // namespace vdtest
