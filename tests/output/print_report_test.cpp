// Grouped reports written to listing files and compared with golden
// listings: groups with titles and totals, page breaks, a new page per
// group, wrapped columns and summary reports.
#include "output/print/print_internal.h"
#include "tests/output/print_fixture.h"

namespace vd::test {
namespace {

// Five articles in two groups: G1 sums to 10.5 + 4.25 = 14.75, and all five to 30.50, the totals
// checked further down.
const std::vector<Article> kArticles = {
    {"G1", "A001", "Surub M6 zincat", 10.5},
    {"G1", "A002", "Piulita M6", 4.25},
    {"G2", "B001", "Saiba plata din otel inoxidabil", 3},
    {"G2", "B002", "Diblu 8 mm", 12},
    {"G2", "B003", "Diblu 10 mm", 0.75},
};

// One report run: golden file, listing code, page length and shape options; the listing is written
// to LISTE/<code>.LST.
struct ReportCase {
  const char* golden;
  const char* code;
  int page_len;
  bool new_page;  // a new page after each inner group
  bool wrap;      // the name column wraps at 12
  bool summary;
  bool framed = false;  // a rule of "=" closes the detail rows
};

class ReportTest : public PrintTest {
 protected:
  xb::Value make_job(const ReportCase& c) {
    // XW and XNP are privates that the column and group expressions read when they are evaluated.
    rt.make_private("XW", xb::Value(c.wrap));
    // With XW the name column is 12 wide, matching its header, and takes the trimmed name so it
    // can wrap; otherwise it cuts the name to 23 characters. Quantity has a two-line header and
    // the picture 99999.99.
    xb::Value cols = eval(
        "{H_NEWPCOLUMN(' Cod ', {|| ART->COD}),"
        " H_NEWPCOLUMN(IIF(XW, ' Denumire   ', ' Denumire              '),"
        "   {|| IIF(XW, TRIM(ART->DEN), LEFT(ART->DEN, 23))}, '', IIF(XW, ' ', NIL)),"
        " H_NEWPCOLUMN('Gr ', {|| ART->GRUPA}), H_NEWPCOLUMN({'Cantitate', '   (buc)'}, {|| ART->CANT}, '99999.99')}");
    rt.make_private("XNP", xb::Value(c.new_page));
    // The outer group's key is always .T., so it spans the whole report and only totals it; the
    // inner group, keyed on ART->GRUPA, titles each group and adds " (continuare)" when its first
    // argument is false, and starts a new page when XNP is set.
    xb::Value groups = eval(
        "{H_NEWGROUP(NIL, {|| 'Total general:'}, {|| .T.}, .F., {NIL, NIL, 'A', 0}),"
        " H_NEWGROUP({|f, k| 'Grupa ' + k + IIF(f, '', ' (continuare)')}, {|x, k| 'Total grupa ' + k},"
        " {|| ART->GRUPA}, XNP, {NIL, 'B', 'A', 0})}");
    NewPrintArgs a;
    a.header = xb::Value("FIRMA TEST");
    a.titles = eval("{'', 'Lista articolelor', ''}");
    a.columns = cols;
    a.groups = groups;
    a.page_len = xb::Value::num(c.page_len);
    // Odd pages get a left margin of 2 and even pages one of 4, which is why the frame checks
    // strip leading blanks.
    a.left_odd = xb::Value::num(2);
    a.left_even = xb::Value::num(4);
    xb::Value job = H_NEWPRINT("D", c.code, "Articole", a);
    // The summary flag goes into the job after H_NEWPRINT, and run_report passes it back to
    // H_REPORT.
    if (c.summary) job_slot(job, PJ_SUMMARY) = xb::Value(true);
    if (c.framed) {
      // The bottom rule has one run of '=' per column, each as wide as its column.
      std::vector<std::string> bottom;
      for (const xb::Value& col : job_slot(job, PJ_COLUMNS).arr())
        bottom.push_back(std::string(static_cast<size_t>(print::as_int(print::at(col, PC_WIDTH))), '='));
      frame_detail_rows(job, bottom);
    }
    return job;
  }

  std::string run_report(const ReportCase& c) {
    add_articles(kArticles);
    xb::Value job = make_job(c);
    EXPECT_TRUE(H_BEGPRINT(job));
    (void)work_areas().select(catalog_entry("art"));
    EXPECT_TRUE(H_REPORT(job, job_slot(job, PJ_SUMMARY)));
    H_ENDPRINT(job);
    return listing(c.code);
  }
};

TEST_F(ReportTest, GroupedListingsMatchTheirGoldenFiles) {
  const ReportCase cases[] = {
      {"grouped.lst", "GRUP1", 60, false, false, false},
      {"page_breaks.lst", "GRUP2", 14, false, false, false},
      {"new_page_wrap.lst", "GRUP3", 40, true, true, false},
      {"summary.lst", "GRUP4", 60, false, false, true},
  };
  for (const ReportCase& c : cases) {
    SCOPED_TRACE(c.golden);
    (void)work_areas().close_all();
    ASSERT_TRUE(schema::create_table(articles_layout(), dir).ok());
    const std::string got = run_report(c);
    // golden gives "" for a missing file, which fails this check unless VDREM_UPDATE_GOLDEN writes
    // it first.
    EXPECT_EQ(visible(got), visible(golden(c.golden, got)));
  }
}

TEST_F(ReportTest, PageBreaksKeepTheBottomLinesAndNumberThePages) {
  const std::string got = run_report({"", "GRUP5", 14, false, false, false});
  // One page plus one per form feed.
  size_t pages = 1;
  for (size_t at = 0; (at = got.find('\f', at)) != std::string::npos; ++at) ++pages;
  EXPECT_GE(pages, 2u);
  std::stringstream in(got);
  std::string line;
  int rows = 0;
  // Lines are split on '\n', and a line holding a form feed starts a new count, so at most 13
  // lines fit on a 14-line page.
  while (std::getline(in, line, '\n')) {
    if (line.find('\f') != std::string::npos) rows = 0;
    EXPECT_LE(++rows, 14 - 1) << "a page holds at most its length less the bottom lines";
  }
  EXPECT_NE(got.find("Pag.  2"), std::string::npos);
}

// A framed report closes every run of detail rows under its last row,
// before the totals and at each page end, and the rule keeps within the
// page.  Pages of 13 lines break inside both groups' rows (G2's twice
// closed), longer pages only between the groups.
TEST_F(ReportTest, AFramedReportClosesItsRowsBeforeTotalsAndAtEveryPageEnd) {
  // Each pair is a page length and the number of '=' rules expected.
  for (auto [len, closed] : {std::pair{13, 3}, {14, 2}, {15, 2}, {16, 2}, {60, 2}}) {
    SCOPED_TRACE(len);
    (void)work_areas().close_all();
    ASSERT_TRUE(schema::create_table(articles_layout(), dir).ok());
    const std::string got = run_report({"", "FRAME", len, false, false, false, true});
    std::vector<std::string> lines;
    std::vector<bool> page_start;
    for (size_t from = 0; from < got.size();) {
      // The last line may have no CRLF; find then gives npos, which is clamped to the end of the
      // text.
      const size_t end = std::min(got.find("\r\n", from), got.size());
      const std::string line = got.substr(from, end - from);
      page_start.push_back(line.starts_with("\f"));
      // Margins and form feeds are stripped, so article codes and rules can be recognised by their
      // start.
      lines.push_back(line.substr(std::min(line.find_first_not_of(" \f"), line.size())));
      from = end + 2;
    }
    auto detail = [](const std::string& l) { return l.starts_with("A00") || l.starts_with("B00"); };
    // Only a line of more than 30 '=' counts as a rule, so short '=' runs are not counted.
    auto rule = [](const std::string& l) { return l.size() > 30 && l.find_first_not_of('=') == std::string::npos; };
    int rows = 0, rules = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
      // rows counts the lines of the current page, starting at 1 on a line that begins with a form
      // feed.
      rows = page_start[i] ? 1 : rows + 1;
      EXPECT_LE(rows, len - 1) << "the rule keeps within the page";
      if (rule(lines[i])) ++rules;
      // A detail row must be followed by another detail row or by a rule; anything else means the
      // frame was left open.
      if (detail(lines[i]) && i + 1 < lines.size()) {
        EXPECT_TRUE(detail(lines[i + 1]) || rule(lines[i + 1])) << "open after " << lines[i] << "\n" << visible(got);
      }
    }
    EXPECT_EQ(rules, closed) << visible(got);
  }
}

// A framed summary has no detail rows: its total lines are the framed
// rows, so a rule comes only under a total line, never before one, and the
// last closes under the report's own total (on short pages the frame also
// closes at a page end).
TEST_F(ReportTest, AFramedSummaryClosesItsFrameUnderTheReportsTotal) {
  // At 60 lines the summary fits on one page with a single rule; at 12 it breaks, and rules may
  // also close page ends.
  for (auto [len, one_page] : {std::pair{60, true}, {12, false}}) {
    SCOPED_TRACE(len);
    (void)work_areas().close_all();
    ASSERT_TRUE(schema::create_table(articles_layout(), dir).ok());
    const std::string got = run_report({"", "FRSUM", len, false, false, true, true});
    std::vector<std::string> lines;
    for (size_t from = 0; from < got.size();) {
      const size_t end = std::min(got.find("\r\n", from), got.size());
      const std::string line = got.substr(from, end - from);
      lines.push_back(line.substr(std::min(line.find_first_not_of(" \f"), line.size())));
      from = end + 2;
    }
    auto rule = [](const std::string& l) { return l.size() > 30 && l.find_first_not_of('=') == std::string::npos; };
    auto total = [](const std::string& l) { return l.starts_with("Total"); };
    int rules = 0;
    size_t last_rule = 0, grand_total = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].starts_with("Total general:")) grand_total = i;
      if (!rule(lines[i])) continue;
      ++rules, last_rule = i;
      EXPECT_TRUE(i > 0 && total(lines[i - 1])) << "a rule under something else\n" << visible(got);
      // The two lines after a rule must not be totals, so no rule comes just before a total line.
      for (size_t k = i + 1; k < lines.size() && k <= i + 2; ++k)
        EXPECT_FALSE(total(lines[k])) << "a rule before a total line\n" << visible(got);
    }
    if (one_page) {
      EXPECT_EQ(rules, 1) << visible(got);
    }
    ASSERT_GT(grand_total, 0u) << visible(got);
    // The last rule must sit directly under "Total general:".
    EXPECT_EQ(last_rule, grand_total + 1) << visible(got);
  }
}

TEST_F(ReportTest, CharacterTotalsKeepOnlyAgreeingValues) {
  // Each group's G1 or G2 code agrees within the group and is shown; over the whole report the
  // codes differ, so the grand total leaves that column blank and shows only 30.50.
  const std::string got = run_report({"", "GRUP6", 60, false, false, false});
  // Within a group the group code agrees and shows; over the whole
  // report it differs and the total stays empty.
  EXPECT_NE(got.find("Total grupa G1              G1    14.75"), std::string::npos) << visible(got);
  EXPECT_NE(got.find("Total general:                    30.50"), std::string::npos) << visible(got);
  EXPECT_NE(got.find("   30.50"), std::string::npos) << visible(got);
}

// --- Page control and output translation ------------------------------------------------------

class PageTest : public PrintTest {
 protected:
  // A job with no margins, no header and the given page length, written to LISTE/<code>.LST.
  xb::Value plain_job(const char* code, int page_len) {
    NewPrintArgs a;
    a.page_len = xb::Value::num(page_len);
    a.left_odd = a.left_even = xb::Value::num(0);
    a.header = xb::Value(false);
    return H_NEWPRINT("D", code, "Test", a);
  }
  // Writes n pages, each with one line "page n".
  void pages(const xb::Value& job, int n) {
    for (int p = 1; p <= n; ++p) {
      H_NEWPG(job, std::nullopt, false, xb::Value(false));
      print::new_row(0);
      // Each page holds one line, "page n".
      H_PDEVOUT(xb::Value("page " + std::to_string(p)));
    }
  }
};

TEST_F(PageTest, FirstAndLastPagesLimitWhatIsWritten) {
  xb::Value job = plain_job("RANGE", 5);
  // The init string is written once, before the first page that is kept.
  job_slot(job, PJ_INIT) = xb::Value("<INIT>");
  job_slot(job, PJ_FIRSTPAGE) = xb::Value::num(3);
  job_slot(job, PJ_LASTPAGE) = xb::Value::num(4);
  ASSERT_TRUE(H_BEGPRINT(job));
  bool abandoned = false;
  try {
    pages(job, 6);
  } catch (const xb::BreakSignal&) {
    abandoned = true;
  }
  H_ENDPRINT(job);
  EXPECT_TRUE(abandoned) << "the listing stops before page 5";
  // Pages 1, 2 and 6 never appear; asking for page 5 ends the job, so page 4 ends with CRLF and no
  // form feed.
  EXPECT_EQ(visible(listing("RANGE")), visible("<INIT>page 3\r\n\fpage 4\r\n"));
}

// A header too long for a narrow page gives way to the list code, date and
// page number at its right, a blank apart.
TEST_F(PageTest, ANarrowPageKeepsThePageNumberAfterTheCutHeader) {
  struct Case {
    const char* header;
    int width;
    const char* line;
  };
  // Each line is 30 or 20 wide: "FIRMA" plus a blank, the code, the fixed date 05/03/26 and "Pag.
  // 1". A long header is cut to FIRMAT; at width 20 even the code loses its start, leaving "ROW".
  const Case cases[] = {{"FIRMA", 30, "FIRMA  NARROW 05/03/26 Pag.  1"},
                        {"FIRMATESTDECOMERT", 30, "FIRMAT NARROW 05/03/26 Pag.  1"},
                        {"FIRMA", 20, "ROW 05/03/26 Pag.  1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    xb::Value job = plain_job("NARROW", 60);
    job_slot(job, PJ_HEADER) = xb::Value(c.header);
    job_slot(job, PJ_WIDTH) = xb::Value::num(c.width);
    ASSERT_TRUE(H_BEGPRINT(job));
    job_slot(job, PJ_WIDTH) = xb::Value::num(c.width);
    H_NEWPG(job, std::nullopt, false, xb::Value());
    H_ENDPRINT(job);
    const std::string got = listing("NARROW");
    EXPECT_EQ(got.substr(0, got.find('\r')), c.line) << visible(got);
  }
}

TEST_F(PageTest, ControlBytesBecomeThePrintersSequences) {
  xb::Value job = plain_job("CTRL", 60);
  // Each slot's first element holds the current state, here off, and the strings are the sequences
  // that turn it on and off.
  job_slot(job, PJ_BOLD) = eval("{.F., '[B]', '[b]'}");
  job_slot(job, PJ_ITALIC) = eval("{.F., '[I]', '[i]'}");
  // The leading 2 makes [F2] the font written at the start; byte 15 followed by a digit selects
  // that font, and the next 15 returns to font 2.
  job_slot(job, PJ_FONTS) = eval("{2, '[F1]', '[F2]', '[F3]', '[F4]'}");
  // Bytes from 0x80 on index this table: 0x80 becomes 'a' and 0x82 'c', while 0xFF, past the end
  // of the table, is written unchanged.
  job_slot(job, PJ_CONVTABLE) = xb::Value(std::string("abc"));
  ASSERT_TRUE(H_BEGPRINT(job));
  H_NEWPG(job, std::nullopt, false, xb::Value(false));
  print::new_row(0);
  H_PDEVOUT(xb::Value(std::string("x\x0Fy\x0Fz \x0E" "i\x0E \x15" "3f\x15g \x80\x82\xFF")));
  // The 12 columns are the visible characters x, y, z, i, f, g, three blanks, a, c and the 0xFF
  // byte.
  EXPECT_EQ(PCOL(), 12) << "sequences take no columns";
  H_ENDPRINT(job);
  EXPECT_EQ(visible(listing("CTRL")), visible("[F2]x[B]y[b]z [I]i[i] [F3]f[F2]g ac\xFF\r\n"));
  EXPECT_FALSE(job_slot(job, PJ_BOLD).arr()[0].logical()) << "0F twice leaves bold off";
}

TEST_F(PageTest, PageEndRules) {
  struct Case {
    const char* name;
    xb::Value rule;
    std::string expected;
  };
  // Pages are 4 lines long: no rule gives a form feed, 2 gives two blank lines, false fills the
  // page to 4 lines, and {.F., .T.} fills the first page of each sheet and ends the second with a
  // form feed.
  const Case cases[] = {
      {"form feed", xb::Value(), "page 1\r\n\fpage 2\r\n"},
      {"line feeds", xb::Value::num(2), "page 1\r\n\r\n\r\npage 2\r\n"},
      {"fill the page", xb::Value(false), "page 1\r\n\r\n\r\n\r\npage 2\r\n"},
      {"two pages a sheet", eval("{.F., .T.}"), "page 1\r\n\r\n\r\n\r\npage 2\r\n\fpage 3\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    xb::Value job = plain_job("EJECT", 4);
    job_slot(job, PJ_EJECT) = c.rule;
    ASSERT_TRUE(H_BEGPRINT(job));
    // The two-to-a-sheet rule needs a third page to show the form feed after the second.
    pages(job, c.rule.is_array() ? 3 : 2);
    H_ENDPRINT(job);
    EXPECT_EQ(visible(listing("EJECT")), visible(c.expected));
  }
}

TEST_F(PageTest, EscStopsTheListing) {
  xb::Value job = plain_job("ESC", 5);
  ASSERT_TRUE(H_BEGPRINT(job));
  // Esc is queued before any page, so the listing stops while the pages are written and leaves its
  // notice in the file.
  keys("Esc");
  bool abandoned = false;
  try {
    pages(job, 3);
  } catch (const xb::BreakSignal&) {
    abandoned = true;
  }
  H_ENDPRINT(job);
  EXPECT_TRUE(abandoned);
  EXPECT_NE(listing("ESC").find("Listare intrerupta !"), std::string::npos);
}

TEST(StrLineTest, WrapsAtBreaksLineEndsOrTheWidth) {
  struct Case {
    std::string text;
    int width;
    std::vector<std::string> lines;
  };
  // A line breaks after a blank or after one of ",;.", or else at the width; CRLF ends a line and
  // is dropped.
  const Case cases[] = {
      {"Saiba plata din otel inoxid", 10, {"Saiba ", "plata din ", "otel ", "inoxid"}},
      {"abcdefghijklmnopqrstuvwxy", 10, {"abcdefghij", "klmnopqrst", "uvwxy"}},
      {"doua\r\nrinduri", 10, {"doua", "rinduri"}},
      {"a,b;c.d efghijklmnop", 6, {"a,b;c.", "d ", "efghij", "klmnop"}},
      {"scurt", 10, {"scurt"}},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    std::vector<std::string> got;
    while (!text.empty()) got.push_back(H_STRLINE(text, c.width));
    EXPECT_EQ(got, c.lines) << c.text;
  }
}

TEST_F(PrintTest, DeviceTemplatesTakeTheListCodeTimeAndStation) {
  struct Case {
    const char* path;
    const char* code;
    std::string device;
  };
  // ccccc takes the last five letters of ARTICOL and the .LST suffix becomes .~~~, while ten c's
  // keep the whole code. ss becomes station 01, the x suffix the application code M, and aaaallzz
  // the fixed date 20260305. A fixed name or a command is left as it is.
  const Case cases[] = {
      {"SPOOL/ccccc.LST", "ARTICOL", "SPOOL/TICOL.~~~"},
      {"SPOOL/cccccccccc.PRN", "ARTICOL", "SPOOL/ARTICOL.PRN"},
      {"SPOOL/Ltttttss.x", "A", "SPOOL/L2030t01.M"},
      {"SPOOL/aaaallzz.PRN", "A", "SPOOL/20260305.PRN"},
      {"SPOOL/FIX.PRN", "A", "SPOOL/FIX.PRN"},
      {"|lp -d cc", "ARTICOL", "|lp -d cc"},
  };
  for (const Case& c : cases) {
    catalog_reset();
    catalog_append({"file", dir, dir + "FILES", "CATALOG", std::vector<std::string>(kIndexSlots), "", "W", {}});
    set_printer_device(c.path);
    xb::Value job = H_NEWPRINT("P", c.code, "T");
    H_PDEVICE("-");
    EXPECT_EQ(H_PDEVICE("", "", job), c.device) << c.path;
    H_PDEVICE("-");
  }
}

}  // namespace
}  // namespace vd::test
