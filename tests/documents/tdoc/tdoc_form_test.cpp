// The document type's form on the virtual console: the refusals of its
// fields, the page format with its computed margins, adding, paging
// through the browse in view and open/close.
#include <functional>
#include <memory>

#include "documents/tdoc/tdoc_rec.h"
#include "framework/data/submemo.h"
#include "tests/documents/tdoc/tdoc_ui_fixture.h"

namespace vd::reftest {

namespace {

using V = xb::Value;

class TdocFormTest : public TdocUiTest {
 protected:
  // Builds three journals and three types; the two "A"/"B" types share a page descriptor kept in a
  // submemo under "PgDescr:". It then appends the partner terms F and G so the partner field has
  // something to accept, and selects tjur before tdoc so tdoc ends up current. The application
  // code is "M" unless a test passes "t" for the reports program.
  void start(const char* application = "M") {
    const std::string page = [] {
      std::string m;
      // Eleven numbers: page length and width, text length and width, top margin, bottom margin,
      // odd and even left margins, odd and even right margins, copies. The bottom and right
      // margins are computed: 62 - 2 - 56 = 4 and 96 - 12 - 78 = 6, as the format test traces with
      // other numbers.
      EXPECT_TRUE(H_PUTSUBMEMO(m, "PgDescr:", " 62 96 56 78  2  4 12 12  6  6  1"));
      return m;
    }();
    ASSERT_NO_FATAL_FAILURE(open({{"MV", "M"}, {"MVF", "M"}, {"MR", "M"}},
                                 {{"MV   ", "FACT ", "A", true, "", page}, {"MVF  ", "AVIZ ", "B", true, "", page},
                                  {"MR   ", "NIR  ", " "}},
                                 false, application));
    register_tdoc_rec_functions(rt().registry());  // the real operations, not the browse tests' fakes
    ASSERT_TRUE(append(dir_, schema::dict(), {term("F"), term("G")}).ok());
    ASSERT_TRUE(H_USEALIAS("tjur"));
    ASSERT_TRUE(H_USEALIAS("tdoc"));
  }
  // A dictionary row under "Tip partener", three characters, upper case; a code outside these rows
  // makes the partner field refuse.
  static std::vector<std::pair<const char*, V>> term(const char* code) {
    return {{"RUB", V("Tip partener")}, {"TERM", V(code)}, {"LUNG", V::num(3)}, {"UPPER", V(true)},
            {"TIP", V("M")},            {"DEN", V(std::string("Partener ") + code)}};
  }
  // Record 1 is MV FACT A and record 2 is MVF AVIZ B, in the order start() writes them.
  void stand_on(uint32_t recno) {
    ASSERT_TRUE(H_USEALIAS("tdoc"));
    ASSERT_TRUE(areas().table()->go_to(recno).ok());
  }
  // Screens seen at each wait once the keys are used up, answered with Esc.
  void watch() {
    seen_.clear();
    idles_ = 0;
    // Each wait adds the whole screen to seen_, so a refusal can be found even after it is gone.
    // Nine Esc presses at most are pushed; at the tenth wait nothing more is typed.
    vb_->set_idle_hook([this](con::VirtualBackend& vb) {
      seen_ += screen();
      if (++idles_ < 10) vb.push_script("Esc");
    });
  }
  // At the first wait: look (fn) and give the keys; then Esc.
  void then_keys(std::function<void()> fn, const char* more) {
    idles_ = 0;
    // The first wait runs fn before typing `more`. The waits after it push up to eight Esc presses
    // to close whatever dialogs remain.
    vb_->set_idle_hook([this, fn, more](con::VirtualBackend& vb) {
      if (idles_++ == 0) {
        fn();
        vb.push_script(more);
      } else if (idles_ < 10) {
        vb.push_script("Esc");
      }
    });
  }
  // A field of the live type of this key (journal + code + model); NIL
  // when there is none.
  V stored_field(const std::string& key, const char* field) {
    std::unique_ptr<dbf::Table> t;
    V v;
    // The table is opened again by file name, so the check reads what was written rather than the
    // work area's buffer.
    if (!dbf::Table::open(dir_ + schema::tdoc().file, {false, true}, &t).ok()) return v;
    for ((void)t->go_top(); !t->eof(); (void)t->skip(1)) {
      std::string k;
      // The key is the three fields joined with their padding, as in "MV   FACT A". A non-string
      // part adds nothing to the key.
      for (const char* f : {"NRJUR", "COD", "MODEL"}) {
        V part;
        (void)t->get(f, &part);
        k += part.is_string() ? part.str() : std::string();
      }
      // Deleted records are skipped, so a removed type reads as NIL here.
      if (k == key && !t->deleted()) {
        (void)t->get(field, &v);
        break;
      }
    }
    (void)t->close();
    return v;
  }
  std::string stored_text(const std::string& key, const char* field) {
    V v = stored_field(key, field);
    return v.is_string() ? v.str() : "<none>";
  }
  double stored_number(const std::string& key, const char* field) {
    V v = stored_field(key, field);
    return v.is_number() ? v.n() : -1;
  }
  bool stored_logical(const std::string& key, const char* field) {
    V v = stored_field(key, field);
    return v.is_logical() && v.logical();
  }
  size_t log_entries() {
    std::unique_ptr<dbf::Table> t;
    if (!dbf::Table::open(dir_ + schema::hlog().file, {false, true}, &t).ok()) return 0;
    size_t n = 0;
    for ((void)t->go_top(); !t->eof(); (void)t->skip(1)) ++n;
    (void)t->close();
    return n;
  }
};

TEST_F(TdocFormTest, EachFieldRefusesWhatItCannotTake) {
  ASSERT_NO_FATAL_FAILURE(start());
  struct Case {
    const char* call;
    const char* keys;
    const char* refusal;
  } cases[] = {
      {"TDOC_ADD(\"creare\")", "\"XX\" Enter", "Tip jurnal INEXISTENT !"},
      {"TDOC_ADD(\"creare\")", "\"MV\" Enter Enter", "Tip document vid !"},
      {"TDOC_ADD(\"creare\")", "\"MV\" Enter \"NIR\" Enter \"1\"",
       "Cod model eronat. Introduceti ' ' sau 'A' ... 'Z'"},
      {"TDOC_ADD(\"creare\")", "\"MV\" Enter \"FACT\" Enter \"A\"", "Tip document EXISTENT !"},
      {"TDOC_ADD(\"creare\")", "\"MV\" Enter \"NIR\" Enter \"A\" \"Nume\" Enter \"Q\" Enter",
       "Tip partener INEXISTENT in DICTIONAR !"},
      {"TDOC_EDIT(\"format\")", "Enter \"0\" Enter", "Eroare interval: 1 - 999"},
      {"TDOC_EDIT(\"format\")", "Enter Enter \"50\" Enter Enter Enter Enter Enter", "Lungime Pagina < Margine Sus + Lungime Text"},
      {"TDOC_EDIT(\"format\")", "Enter Enter Enter \"80\" Enter Enter Enter Enter Enter",
       "Latime Pagina < Marginea Stinga + Latime Text"},
  };
  // Each case starts on MV FACT A with its keys queued; the call still returns true because the
  // remaining dialogs are closed with Esc.
  for (const Case& c : cases) {
    stand_on(1);
    keys(c.keys);
    watch();
    EXPECT_TRUE(rt().eval(c.call).logical()) << c.keys;
    EXPECT_NE(seen_.find(c.refusal), std::string::npos) << c.keys << "\n" << seen_;
  }
  // The "creare" cases are all refused, so MV NIR A was never written. NB_UPD 0 shows that the
  // "format" cases did not store either.
  EXPECT_EQ(stored_text("MV   NIR  A", "COD"), "<none>");  // nothing was added
  EXPECT_EQ(stored_number("MV   FACT A", "NB_UPD"), 0);
}

TEST_F(TdocFormTest, ThePageFormatShowsAndStoresTheComputedMargins) {
  ASSERT_NO_FATAL_FAILURE(start());
  stand_on(1);
  // Copies 2, page length 66, left margin of even pages 10.
  keys("Enter \"2\" Enter \"66\" Enter Enter Enter Enter Enter Enter \"10\" Enter");
  std::string form;
  then_keys([&] { form = screen(); }, "Enter");
  EXPECT_TRUE(rt().eval("TDOC_EDIT(\"format\")").logical());
  EXPECT_NE(form.find("MODIFICARE TIP DOCUMENT"), std::string::npos) << form;
  // 66 - 2 - 56 = 8, with the new page length and the unchanged top margin and text length.
  EXPECT_NE(form.find("- jos:      8"), std::string::npos) << form;        // 66 - 2 - 56
  // Right margins: odd pages 96 - 12 - 78 = 6, even pages 96 - 10 - 78 = 8.
  EXPECT_NE(form.find("- dreapta:  6         8"), std::string::npos) << form;  // 96 - 12 - 78, 96 - 10 - 78
  const std::string descr = stored_text("MV   FACT A", "DESCR");
  // The stored page length, the even left margin and the copies are the typed values; the bottom
  // margin and the even right margin are stored recomputed.
  EXPECT_EQ(H_GETSUBMEMO(descr, "PgDescr:"), " 66 96 56 78  2  8 12 10  6  8  2");
  EXPECT_EQ(stored_number("MV   FACT A", "NB_UPD"), 1);
}

TEST_F(TdocFormTest, AddWritesANewOpenTypeAndLogsItButNotInTheReportsProgram) {
  // The same addition runs in both programs; only the log differs.
  for (const char* app : {"M", "t"}) {
    ASSERT_NO_FATAL_FAILURE(start(app));
    stand_on(1);
    const size_t logged = log_entries();
    keys("\"MV\" Enter \"NIR\" Enter \"B\" \"Nota\" Enter \"F\" Enter Enter Enter Enter");
    watch();
    EXPECT_TRUE(rt().eval("TDOC_ADD(\"creare\")").logical()) << app;
    EXPECT_EQ(stored_text("MV   NIR  B", "DENUM").substr(0, 4), "Nota") << app << seen_;
    EXPECT_EQ(stored_text("MV   NIR  B", "EMIT"), "F  ") << app;
    EXPECT_TRUE(stored_logical("MV   NIR  B", "DESCH")) << app;
    EXPECT_EQ(H_GETSUBMEMO(stored_text("MV   NIR  B", "DESCR"), "PgDescr:"),
              " 62 96 56 78  2  4 12 12  6  6  1")
        << app;
    // The reports program ("t") writes no log entry for an addition.
    EXPECT_EQ(log_entries(), logged + (std::string(app) == "M" ? 1 : 0)) << app;
    // The first program is torn down so the next start() begins afresh; the fixture tears down the
    // second.
    if (std::string(app) == "M") TearDown();  // the last program ends with the test
  }
}

TEST_F(TdocFormTest, CopyTakesTheWholeDescriptorWithANewKey) {
  ASSERT_NO_FATAL_FAILURE(start());
  stand_on(1);  // MV FACT A
  // Journal MVF is typed; Enter keeps the code FACT and the model becomes C.
  keys("\"MVF\" Enter Enter \"C\" Enter Enter Enter Enter Enter");
  watch();
  EXPECT_TRUE(rt().eval("TDOC_ADD(\"copiere\")").logical());
  EXPECT_EQ(stored_text("MVF  FACT C", "DESCR"), stored_text("MV   FACT A", "DESCR")) << seen_;
  // A copy starts with its own update counter at 0, not the source's.
  EXPECT_EQ(stored_number("MVF  FACT C", "NB_UPD"), 0);
}

// "Stergere" shows the type and asks, "N" proposed: "N" keeps the type,
// "D" removes it.
TEST_F(TdocFormTest, DeleteAsksAndRemovesTheTypeOnYes) {
  ASSERT_NO_FATAL_FAILURE(start());
  stand_on(2);  // MVF AVIZ B
  std::string asked;
  // The question screen is captured first; "N" then keeps the type.
  then_keys([&] { asked = screen(); }, "\"N\"");
  EXPECT_TRUE(rt().eval("TDOC_DELETE()").logical());
  EXPECT_EQ(stored_text("MVF  AVIZ B", "COD"), "AVIZ ");
  EXPECT_NE(asked.find("STERGERE TIP DOCUMENT"), std::string::npos) << asked;
  EXPECT_NE(asked.find("Stergeti ?  D  <N>"), std::string::npos) << asked;
  stand_on(2);
  keys("\"D\"");
  watch();
  EXPECT_TRUE(rt().eval("TDOC_DELETE()").logical());
  EXPECT_EQ(stored_text("MVF  AVIZ B", "COD"), "<none>") << seen_;
  EXPECT_EQ(stored_text("MV   FACT A", "COD"), "FACT ");
}

TEST_F(TdocFormTest, ViewPagesThroughTheBrowse) {
  ASSERT_NO_FATAL_FAILURE(start());
  std::vector<std::string> screens;
  steps({"Enter", "Enter", "?", "PgDn", "?", "PgDn", "?", "PgUp", "?", "Esc"});
  EXPECT_TRUE(rt().eval("OP_TDOC()").logical());
  std::vector<size_t> at;
  for (const char* journal : {"--> J MR ", "--> J MV ", "--> J MVF", "--> J MV "}) {
    // Each search starts past the previous match, so the journals must appear in exactly this
    // order.
    const size_t from = at.empty() ? 0 : at.back() + 1;
    at.push_back(seen_.find(journal, from));
    EXPECT_NE(at.back(), std::string::npos) << journal << "\n" << seen_;
  }
}

TEST_F(TdocFormTest, OpenCloseTogglesAndTheReportsProgramKeepsReservedTypes) {
  ASSERT_NO_FATAL_FAILURE(start());
  stand_on(1);
  const size_t logged = log_entries();
  EXPECT_TRUE(rt().eval("TDOC_DESINC()").logical());
  EXPECT_FALSE(stored_logical("MV   FACT A", "DESCH"));
  EXPECT_TRUE(rt().eval("TDOC_DESINC()").logical());
  EXPECT_TRUE(stored_logical("MV   FACT A", "DESCH"));
  // Two toggles raise NB_UPD by two and write two log entries in the "M" program.
  EXPECT_EQ(stored_number("MV   FACT A", "NB_UPD"), 2);
  EXPECT_EQ(log_entries(), logged + 2);
  TearDown();
  ASSERT_NO_FATAL_FAILURE(start("t"));
  rt().make_public("TDOC_LREZ");
  // Reserved types are listed as journal plus code, ten characters each, ending in ";".
  rt().assign("TDOC_LREZ", V("MR   NIR  ;MV   FACT ;"));
  stand_on(1);
  watch();
  EXPECT_TRUE(rt().eval("TDOC_DESINC()").logical());
  EXPECT_NE(seen_.find("MV   FACT  este rezervat, nu poate fi Inchis/Deschis !"), std::string::npos) << seen_;
  EXPECT_TRUE(stored_logical("MV   FACT A", "DESCH"));
  // A type missing from the list toggles; the reports program logs nothing for it.
  stand_on(2);  // MVF AVIZ: not reserved, and no log entry in the reports program
  const size_t before = log_entries();
  EXPECT_TRUE(rt().eval("TDOC_DESINC()").logical());
  EXPECT_FALSE(stored_logical("MVF  AVIZ B", "DESCH"));
  EXPECT_EQ(log_entries(), before);
}

}  // namespace

}  // namespace vd::reftest
