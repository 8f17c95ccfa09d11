// PR_JTVA against golden listings: the detail and summary modes of a small
// sales journal, carried-forward sums across short pages (compact headings
// on the later ones), the error count, the argument refusals, and the
// journal's filter and record kept.
#include <algorithm>
#include <sstream>

#include "tests/vdremt/jurlegal/jurlegal_fixture.h"
#include "vdremt/jurlist/jur_period.h"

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

// Prints kLines in detail mode (second argument 0, third .F.); listing() clears the listing folder
// first, so the text holds only what this call wrote.
TEST_F(LegalJournalTest, DetailListingMatchesItsGoldenText) {
  add_lines(kLines);
  open_journal();
  bool printed = false;
  // printed turns true only when PR_JTVA's result is a logical true, so a refusal or a non-logical
  // result leaves it false.
  const std::string text = listing("PR_JTVA('JV', 0, .F.)", &printed);
  EXPECT_TRUE(printed);
  expect_golden("jtva_detail.txt", text);
  EXPECT_EQ(text.find("000105"), std::string::npos) << "a row out of the journal is not printed";
  EXPECT_NE(text.find(" deducere "), std::string::npos) << "a heading wider than its column goes on below";
  EXPECT_NE(seen_.find("Numar erori:    2 Vezi coloana Err !"), std::string::npos) << seen_;
}

// The same rows with .T. as third argument give the summary mode, whose golden text holds group
// lines rather than document lines.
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

namespace vdtest {
namespace {

// Fourteen documents of one group: several short pages.
std::vector<JournalLine> many_lines() {
  // JournalLine keeps its number as a bare pointer, so the texts sit in a static array of literals
  // that outlives the returned rows.
  static const char* numbers[] = {"000201", "000202", "000203", "000204", "000205", "000206", "000207",
                                  "000208", "000209", "000210", "000211", "000212", "000213", "000214"};
  std::vector<JournalLine> out;
  // Row i gets day i+1, base 10*(i+1) and VAT 1.9*(i+1): i = 2 gives day 3, base 30 and VAT 5.7,
  // and the last row has base 140 and VAT 26.6.
  for (int i = 0; i < 14; ++i)
    out.push_back({.number = numbers[i], .day = 1 + i, .base = 10.0 * (i + 1), .vat = 1.9 * (i + 1)});
  return out;
}

// Splits on '\n' and drops a trailing '\r'; only text ended by a newline becomes a line, so any
// tail after the last '\n' is left out.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  size_t from = 0;
  for (size_t at; (at = text.find('\n', from)) != std::string::npos; from = at + 1) {
    std::string l = text.substr(from, at - from);
    if (!l.empty() && l.back() == '\r') l.pop_back();
    out.push_back(l);
  }
  return out;
}

// The figures of the lines that begin (after the margin) with a label.
std::vector<std::string> figures_after(const std::string& text, const std::string& label) {
  std::vector<std::string> out;
  for (const std::string& l : lines_of(text)) {
    const size_t at = l.find(label);
    if (at == std::string::npos) continue;
    // The margins of odd and even pages differ: only the figures count.
    std::istringstream rest(l.substr(at + label.size()));
    std::string figures, f;
    while (rest >> f) figures += (figures.empty() ? "" : " ") + f;
    out.push_back(figures);
  }
  return out;
}

// The search restarts one character after each hit, so overlapping matches are counted too; an
// empty text gives 0.
size_t count_of(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST_F(LegalJournalTest, FullPagesCarryTheirSumsToTheNextPage) {
  // Shortening the wide paper to 36 lines per page makes the fourteen rows spread over several
  // pages.
  page_length(36);
  add_lines(many_lines());
  open_journal();
  const std::string text = listing("PR_JTVA('JV', 0, .F.)");
  expect_golden("jtva_carried.txt", text);
  const std::vector<std::string> foot = figures_after(text, "Suma de reportat:");
  const std::vector<std::string> head = figures_after(text, "Suma reportata:");
  ASSERT_GE(foot.size(), 2u) << "several pages";
  EXPECT_EQ(foot, head) << "each page starts with what the previous one carried";
  // A form feed ends each page but the last, so matching the feeds to the carried sums means no
  // page break happens without one.
  EXPECT_EQ(count_of(text, "\f"), foot.size()) << "a carried sum ends every full page";
  EXPECT_EQ(count_of(text, "01 (continuare)"), foot.size());
  // The first page's rows: 10 + 20 + ... carried as bases and 1.9 + ... as VAT.
  EXPECT_NE(foot[0].find(".00"), std::string::npos) << foot[0];
  // One full heading per page: the carried-sum count plus the last page.
  EXPECT_EQ(count_of(text, "Client/beneficiar"), foot.size() + 1) << "full headings on every page";
  EXPECT_NE(text.find("Total VZ1"), std::string::npos);
}

// Same rows and short paper, but the second argument 40 makes the pages after the first print only
// their last heading lines.
TEST_F(LegalJournalTest, CompactPagesRepeatOnlyTheLastHeadingLines) {
  page_length(36);
  add_lines(many_lines());
  open_journal();
  const std::string text = listing("PR_JTVA('JV', 40, .F.)");
  expect_golden("jtva_compact.txt", text);
  EXPECT_EQ(count_of(text, "Client/beneficiar"), 1u) << "full headings on the first page only";
  // The last page has no form feed after it, hence the added one.
  const size_t pages = count_of(text, "\f") + 1;
  EXPECT_EQ(count_of(text, "B1,B2"), pages) << "the letters on every page";
  // The second listing() call removes the first listing from the folder, which is safe because its
  // text is already held; printing with 35 must need more pages than with 40.
  EXPECT_LT(pages, count_of(listing("PR_JTVA('JV', 35, .F.)"), "\f") + 1) << "a longer page is not compact";
}

// The total labels printed: each line's text up to the first wide gap,
// without the printer's escape pairs (bold on and off).
std::vector<std::string> total_labels(const std::string& text) {
  std::vector<std::string> out;
  for (const std::string& line : lines_of(text)) {
    std::string l;
    // Each ESC is skipped together with the byte after it, removing the bold on and off pairs
    // before the label is looked for.
    for (size_t i = 0; i < line.size(); ++i) (line[i] == '\x1B') ? void(++i) : l.push_back(line[i]);
    const size_t at = l.find_first_not_of(' ');
    // A line counts only if its first non-blank text starts with "Total" or "TOTAL".
    if (at == std::string::npos || (l.compare(at, 5, "Total") != 0 && l.compare(at, 5, "TOTAL") != 0)) continue;
    const size_t gap = l.find("  ", at);
    // The label ends at the first double space: "  Total VZ1     300.00" gives "Total VZ1".
    out.push_back(l.substr(at, gap == std::string::npos ? std::string::npos : gap - at));
  }
  return out;
}

// The longest run of empty lines between the heading and the last total.
size_t blank_run(const std::string& text) {
  const std::vector<std::string> lines = lines_of(text);
  size_t run = 0, longest = 0, from = 0;
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find("B1,B2") != std::string::npos) from = i + 2;
  for (size_t i = from; i < lines.size(); ++i) {
    // A line that is empty or all spaces lengthens the run and any other line resets it; runs are
    // counted to the end of the text.
    run = lines[i].find_first_not_of(' ') == std::string::npos ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

// Rows the site's formulas left ungrouped print under the enclosing group:
// no empty heading line, no bare "Total".
TEST_F(LegalJournalTest, GroupsWithAnEmptyKeyHaveNoHeadingNorTotal) {
  // Each case empties tr1, the group or both, and lists the totals expected in printed order.
  struct Case {
    const char *tr1, *group, *call;
    std::vector<std::string> totals;
  };
  const std::vector<Case> cases = {
      {"", "", "PR_JTVA('JV', 0, .F.)", {"TOTAL GENERAL"}},
      {"01", "", "PR_JTVA('JV', 0, .F.)", {"Total 01", "TOTAL GENERAL"}},
      {"", "VZ1", "PR_JTVA('JV', 0, .F.)", {"Total VZ1", "TOTAL GENERAL"}},
      {"", "", "PR_JTVA('JV', 0, .T.)", {"TOTAL GENERAL"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tr1) + "/" + c.group + " " + c.call);
    // The journal area is closed before its file is emptied, so each case starts with only its own
    // two rows, and open_journal makes it current again.
    vd::H_CLOSEALIAS("t2");
    erase_all(vdinit::uf::layout_of(vdinit::uf::journal_kind("T2")));
    add_lines({{.number = "000501", .day = 2, .base = 100, .vat = 19, .group = c.group, .tr1 = c.tr1},
               {.number = "000502", .day = 3, .base = 200, .vat = 38, .group = c.group, .tr1 = c.tr1}});
    open_journal();
    const std::string text = listing(c.call);
    ASSERT_FALSE(text.empty()) << seen_;
    EXPECT_EQ(total_labels(text), c.totals) << vd::test::visible(text);
    EXPECT_LE(blank_run(text), 1u) << vd::test::visible(text);
    EXPECT_EQ(count_of(text, "(continuare)"), 0u);
    // In detail mode the second document number must print; in summary mode the group's bases 100
    // + 200 must show as 300.00.
    EXPECT_NE(text.find(std::string(c.call).find(".T.") == std::string::npos ? "000502" : "300.00"),
              std::string::npos);
  }
}

TEST_F(LegalJournalTest, WrongArgumentsPrintNothing) {
  add_lines(kLines);
  open_journal();
  // Refused calls: an unknown journal code, a single argument, a text where a number is expected,
  // a number where a logical is expected, and the purchase journal code while the sales journal T2
  // is current.
  for (const char* call : {"PR_JTVA('JX', 0, .F.)", "PR_JTVA(1)", "PR_JTVA('JV', 'a', .F.)", "PR_JTVA('JV', 0, 1)",
                           "PR_JTVA('JC', 0, .F.)"}) {
    // printed starts true so that the check proves the call turned it false, and no keys are
    // queued since no dialog is expected.
    bool printed = true;
    EXPECT_EQ(listing(call, &printed, {}), "") << call;
    EXPECT_FALSE(printed) << call;
    EXPECT_NE(seen_.find("pr_jTVA() - Parametru eronat !"), std::string::npos) << call << seen_;
  }
}

TEST_F(LegalJournalTest, TheBrowsesFilterStaysAndTheJournalComesBackAsItWas) {
  add_lines(kLines);
  open_journal();
  // A browse filter dropping 000107 and a record pointer on record 2 are set, so the test can
  // check both survive the print.
  ASSERT_TRUE(journal()->set_filter("ST2A2<>\"000107\"").ok());
  ASSERT_TRUE(journal()->go_to(2).ok());
  const std::string filter = journal()->filter_text();
  const int order = journal()->order();
  const std::string text = listing("PR_JTVA('JV', 0, .F.)");
  EXPECT_NE(text.find("000106"), std::string::npos);
  EXPECT_EQ(text.find("000107"), std::string::npos) << "the browse's filter kept";
  // Row 000105 has a blank in-journal mark, so it stays out even under the browse's filter.
  EXPECT_EQ(text.find("000105"), std::string::npos) << "and the journal's own";
  ASSERT_NE(journal(), nullptr);
  EXPECT_EQ(journal()->filter_text(), filter);
  EXPECT_EQ(journal()->order(), order);
  EXPECT_EQ(journal()->recno(), 2u);
  // The temporary index for t2 must be gone from disk after printing.
  EXPECT_FALSE(std::filesystem::exists(vd::vdremt::jurlist::temporary_index_path("t2"))) << "index erased";
}

}  // namespace
}  // namespace vdtest

namespace vdtest {
namespace {

TEST_F(LegalJournalTest, AnArchivePrintsThePeriodAsked) {
  // The archive journal T4 is emptied like T2, then given rows from three periods.
  erase_all(vdinit::uf::layout_of(vdinit::uf::journal_kind("T4")));
  add_lines({{.number = "000401", .day = 2, .base = 100, .vat = 19, .period = "2024.02"},
             {.number = "000402", .day = 3, .base = 200, .vat = 38, .period = "2024.03"},
             {.number = "000403", .day = 4, .base = 300, .vat = 57, .period = "2024.04"}},
            "T4");
  open_journal("T4");
  // The keys answer, in order, the period prompt, the destination and the final confirmation.
  const std::string text = listing("PR_JTVA('JV', 0, .F.)", nullptr, {"\"2024.03\" Enter", "\"DISC\" Enter", "Enter"});
  EXPECT_NE(seen_.find("Perioada"), std::string::npos) << seen_;
  EXPECT_NE(text.find("JURNAL PENTRU VANZARI - 2024.03"), std::string::npos) << seen_;
  EXPECT_NE(text.find("000402"), std::string::npos);
  EXPECT_EQ(text.find("000401"), std::string::npos) << "the period before";
  EXPECT_EQ(text.find("000403"), std::string::npos) << "the period after";
  EXPECT_NE(text.find("TOTAL GENERAL"), std::string::npos);
}

}  // namespace
}  // namespace vdtest
