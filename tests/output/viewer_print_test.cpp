// Printing texts into a begun job: files by name or open handle, texts in
// memory, page breaks with the page-number footer, and Esc.
#include <fcntl.h>
#include <unistd.h>

#include "output/print/print.h"
#include "output/view/viewer.h"
#include "tests/output/print_fixture.h"

namespace vd::test {
namespace {

class TextPrint : public PrintTest {
 protected:
  // Pages of page_len rows with 3 bottom lines, no header.
  xb::Value job(const char* code, int page_len) {
    NewPrintArgs a;
    a.page_len = xb::Value::num(page_len);
    a.bottom_lines = xb::Value::num(3);
    // No left margin on odd or even pages, so printed lines start at the first column.
    a.left_odd = a.left_even = xb::Value::num(0);
    a.header = xb::Value(false);
    return H_NEWPRINT("D", code, "Text", a);
  }
  // Written in binary so carriage returns and tabs reach the printing code as given; the full path
  // is returned.
  std::string file(const std::string& name, const std::string& text) {
    const std::string p = dir + name;
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
  // from and to are both included: lines(1, 12) gives 12 rows, "rind 1" to "rind 12".
  static std::string lines(int from, int to) {
    std::string s;
    for (int i = from; i <= to; ++i) s += "rind " + std::to_string(i) + "\n";
    return s;
  }
};

TEST_F(TextPrint, AOnePageTextHasNoFooter) {
  // Lines end in CRLF, in a lone CR and at end of text; the tab line also has trailing blanks.
  const std::string f = file("one.txt", "unu\r\ndoi\tx  \rtrei");
  xb::Value j = job("ONE", 20);
  ASSERT_TRUE(H_BEGPRINT(j));
  EXPECT_TRUE(H_PRINTTEXT(j, xb::Value("file:" + f)));
  H_ENDPRINT(j);
  const std::string got = listing("ONE");
  // Every line end is printed as CRLF, the tab became one space here and the trailing blanks were
  // dropped.
  EXPECT_NE(got.find("unu\r\ndoi x\r\ntrei"), std::string::npos) << visible(got);
  // A text that fits on one page gets no page-number footer.
  EXPECT_EQ(got.find("- 1. -"), std::string::npos) << visible(got);
}

TEST_F(TextPrint, LongTextsBreakIntoNumberedPages) {
  const std::string f = file("many.txt", lines(1, 12));
  xb::Value j = job("MANY", 10);
  ASSERT_TRUE(H_BEGPRINT(j));
  EXPECT_TRUE(H_PRINTTEXT(j, xb::Value("FILE:" + f), 4, false, xb::Value::num(20)));
  // 12 rows on pages of 10 with 3 bottom lines take two pages.
  EXPECT_EQ(job_int(j, PJ_PAGE), 2);
  H_ENDPRINT(j);
  const std::string got = listing("MANY");
  // Seven rows fit above the three bottom lines; the footer is centred.
  const size_t p1 = got.find("rind 7\r\n"), foot1 = got.find("       - 1. -"), r8 = got.find("rind 8");
  ASSERT_NE(foot1, std::string::npos) << visible(got);
  EXPECT_LT(p1, foot1);
  EXPECT_LT(foot1, r8);
  EXPECT_NE(got.find("- 2. -", r8), std::string::npos) << visible(got);
}

TEST_F(TextPrint, AnOpenHandleKeepsItsPositionAndBadSourcesAreRefused) {
  const std::string f = file("h.txt", "alfa\nbeta\n");
  const int fd = ::open(f.c_str(), O_RDONLY);
  // Above 0, since the refused case below uses handle 0.
  ASSERT_GT(fd, 0);
  ::lseek(fd, 3, SEEK_SET);
  xb::Value j = job("HANDLE", 20);
  ASSERT_TRUE(H_BEGPRINT(j));
  // The whole file is printed from its start, yet the handle is left at offset 3, where it was.
  EXPECT_TRUE(H_PRINTTEXT(j, xb::Value("handle:" + std::to_string(fd))));
  EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), 3);
  ::close(fd);
  struct Case {
    xb::Value source;
    std::string message;
  } cases[] = {{xb::Value("HANDLE:0"), "Eroare numar handle !"},
               {xb::Value("FILE:" + dir + "nu.txt"), "Fisier inexistent: " + dir + "nu.txt !"},
               {xb::Value::num(3), "Eroare parametru h_PrintText(): nu s-a transmis un nume de fisier !"}};
  // Each bad source makes H_PRINTTEXT return false with its message on row 24; the job stays begun
  // and is ended afterwards.
  for (const Case& c : cases) {
    EXPECT_FALSE(H_PRINTTEXT(j, c.source));
    EXPECT_NE(row(24).find(c.message), std::string::npos) << c.message;
  }
  H_ENDPRINT(j);
  EXPECT_NE(listing("HANDLE").find("alfa\r\nbeta"), std::string::npos) << visible(listing("HANDLE"));
}

TEST_F(TextPrint, MemosAreWrappedAtTheWidthWithSoftEndsMadeHard) {
  // Words wrap at 9 columns: "trei patru" is 10 long and breaks after "trei", the soft end before
  // "cinci" becomes a hard one, and the blank lines at the end are dropped.
  EXPECT_EQ(memo_print_lines("unu doi trei patru\x8D\ncinci\tx\r\n\r\n  \r\n", 2, 9),
            (std::vector<std::string>{"unu doi", "trei", "patru", "cinci  x"}));
  // A word longer than the width is cut every 5 columns.
  EXPECT_EQ(memo_print_lines("abcdefghijkl", 0, 5), (std::vector<std::string>{"abcde", "fghij", "kl"}));
  xb::Value j = job("MEMO", 20);
  ASSERT_TRUE(H_BEGPRINT(j));
  EXPECT_TRUE(H_PRINTMEMO(j, "primul rind lung\x8D\nal doilea", 4, false, xb::Value::num(10)));
  H_ENDPRINT(j);
  // At width 10 "primul rind lung" breaks after "primul" (6), leaving "rind lung" (9) whole.
  EXPECT_NE(listing("MEMO").find("primul\r\nrind lung\r\nal doilea"), std::string::npos) << visible(listing("MEMO"));
}

TEST_F(TextPrint, EscStopsThePrintingAfterTheCurrentLine) {
  const std::string f = file("esc.txt", lines(1, 5));
  xb::Value j = job("ESC", 60);
  ASSERT_TRUE(H_BEGPRINT(j));
  // Esc is queued before printing, so it is read while the first line goes out.
  keys("Esc");
  EXPECT_FALSE(H_PRINTTEXT(j, xb::Value("FILE:" + f)));
  H_ENDPRINT(j);
  const std::string got = listing("ESC");
  EXPECT_NE(got.find("Listare intrerupta !"), std::string::npos) << visible(got);
  // Only "rind 1" reaches the listing before it stops, and the stop is written into the listing.
  EXPECT_EQ(got.find("rind 2"), std::string::npos) << visible(got);
}

// The job shows "Asteptati !" on the last row while it runs and gives the
// row back at its end, also when a second job begins before the first ends.
TEST_F(TextPrint, TheLastRowIsGivenBackWhenTheJobEnds) {
  paint_background();
  // The background is painted first so the last row has content to compare with after the jobs
  // end.
  const int last = con::console().screen().max_row();
  const std::string before = row(last);
  xb::Value first = job("FIRST", 20), second = job("SECOND", 20);
  ASSERT_TRUE(H_BEGPRINT(first));
  EXPECT_NE(row(last).find("Asteptati !"), std::string::npos) << row(last);
  H_ENDPRINT(first);
  EXPECT_EQ(row(last), before);
  ASSERT_TRUE(H_BEGPRINT(first));
  ASSERT_TRUE(H_BEGPRINT(second));
  EXPECT_NE(row(last).find("Asteptati !"), std::string::npos) << row(last);
  H_ENDPRINT(second);
  EXPECT_EQ(row(last), before) << "the row kept is the one from before the first job";
}

}  // namespace
}  // namespace vd::test
