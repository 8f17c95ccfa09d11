// The printed issue document: the type's form with its group and page
// sections, the copies of the type, the listing on disk and on the
// screen through the print command, and the documents that cannot be
// printed.
#include <chrono>
#include <ctime>
#include <fstream>
#include <sstream>

#include "framework/commands/htools_dates.h"
#include "reference/partners/tvai.h"
#include "tests/issues/fac/fac_print_fixture.h"
#include "tests/support/golden.h"

namespace vd::facprinttest {
namespace {

using test::slurp;

std::chrono::system_clock::time_point fixed_now() { return test::local_time(2030, 1, 20, 10, 20, 30); }

class FacPrint : public FacPrintTest {
 protected:
  void SetUp() override {
    FacPrintTest::SetUp();
    setenv("STATION", "01", 1);
    set_clock(fixed_now);
  }
  void TearDown() override {
    set_clock(nullptr);
    FacPrintTest::TearDown();
  }

  std::string lists() const { return dir_ + "LISTE"; }
  void clear_lists() { test::remove_listings(lists()); }
  // The listing files written: name to text.
  std::map<std::string, std::string> listings() const { return test::listings_in(lists()); }
};

// Two lots of one article make one group, the third line another; the
// eight-line page ends before the document does.
TEST_F(FacPrint, TheTextFollowsTheGroupsAndThePages) {
  start();
  ASSERT_TRUE(go_document("GRP  000001"));
  rt().make_public("LOK");
  rt().assign("LOK", Value(false));
  rt().make_public("XF_NREX");
  rt().assign("XF_NREX", Value::num(1));
  const Value text = rt().eval("FAC_2STR(@LOK)");
  EXPECT_TRUE(rt().var("LOK")->deref().logical());
  ASSERT_TRUE(text.is_string());
  EXPECT_EQ(text.str(), test::golden_in("issues", "fac_grp_000001.txt", text.str()));
  EXPECT_EQ(fac_activity(), ' ');
}

TEST_F(FacPrint, NoTextWithoutADocument) {
  start();
  rt().make_public("LOK");
  rt().assign("LOK", Value(true));
  dbf::Table* fac = areas().table(areas().area_of("fac"));
  ASSERT_TRUE(fac->go_bottom().ok());
  (void)fac->skip(1);
  EXPECT_EQ(rt().eval("FAC_2STR(@LOK)").str(), "");
  EXPECT_FALSE(rt().var("LOK")->deref().logical());
}

// Through the print command: the print dialog sent to disk, a destination
// given straight, and the screen, each with the type's two copies.
TEST_F(FacPrint, TheDocumentIsListedWithItsCopies) {
  ASSERT_TRUE(each_record(dir_, schema::tdoc(), [](dbf::Table& t) {
    if (text(t, "COD") != "GRP  ") return;
    std::string memo = text(t, "DESCR");
    PageFormat f = tdoc_page_format(H_GETSUBMEMO(memo, "PgDescr:"));
    f.v[10] = 2;
    (void)t.put("DESCR", Value(tdoc_descriptor(memo, 'A', f).value_or("")));
  }));
  struct Case {
    const char* name;
    const char* dest;
    const char* keys;
    const char* file;
    bool viewed;  // shown in the viewer
  } cases[] = {
      {"print dialog to disk", "", "\"DISC\" Enter", "F000001.LST", false},
      {"disk given", "D", "", "F000001.LST", false},
      {"screen", "E", "", "ECRAN01.LST", true},
  };
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_lists();
    ASSERT_TRUE(go_document("GRP  000001"));
    if (*c.keys) keys(c.keys);
    // A wait with no keys left: the screen it shows, then Esc.
    std::string waited_on;
    vb_->set_exhausted_handler([&waited_on](con::VirtualBackend& vb) {
      for (int r = 0; r < con::console().screen().rows(); ++r) waited_on += con::console().screen().row_text(r) + "\n";
      vb.push_script("Esc");
    });
    EXPECT_TRUE(FAC_MODEL(c.dest));
    vb_->set_exhausted_handler(nullptr);
    EXPECT_EQ(waited_on.find("Document 000001 copia  1   activitate M") != std::string::npos, c.viewed) << waited_on;
    const std::map<std::string, std::string> got = listings();
    ASSERT_EQ(got.size(), 1u) << testing::PrintToString(batch_lines());
    EXPECT_EQ(got.begin()->first, c.file);
    const std::string& t = got.begin()->second;
    EXPECT_NE(t.find("Document 000001 copia  1   activitate M"), std::string::npos) << t;
    EXPECT_NE(t.find("Document 000001 copia  2   activitate M"), std::string::npos) << t;
    EXPECT_EQ(fac_activity(), ' ');
  }
}

// The demo's types value and total their documents when validated, the
// notice posts, and the invoice prints its own form through the demo's
// print command.
TEST_F(FacPrint, TheDemoDocumentsValidateWithTheirScriptsAndTheInvoicePrints) {
  start();
  // The company is not under VAT on collection (the demo's periods, read
  // afresh for this database); the client is an active VAT payer.
  reset_tvai_state();
  rt().registry().add("GET_ANAFWSSTATUS", [](xb::Args& a) {
    a.set_ref(3, Value("D"));
    a.set_ref(4, Value("D"));
    a.set_ref(5, Value("N"));
    a.set_ref(7, Value(false));
    return Value(true);
  });
  struct Case {
    const char* doc;
    double delivery, vat, total, sale, book;
  } cases[] = {
      // 20 x 3.20 at 11% and 10 x 6.20 at 21%, sold at 3.55 and 7.50 with
      // VAT; the book values 20 x 2.50 and 10 x 5.00.
      {"FACT 000001", 126.00, 20.06, 146.06, 146.00, 100.00},
      {"RETUR000001", -6.40, -0.70, -7.10, -7.10, -5.00},
      // A notice carries no VAT.
      {"AVIZ 000001", 45.00, 0, 45.00, 45.00, 36.00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.doc);
    H_SETBAT(false);
    H_SETBAT(true);
    ASSERT_TRUE(go_document(c.doc));
    EXPECT_TRUE(FAC_VALID("V  "));
    for (const std::string& l : batch_lines()) EXPECT_NE(l.rfind("***", 0), 0u) << l;
    dbf::Table* fac = areas().table(areas().area_of("fac"));
    ASSERT_TRUE(go_document(c.doc));
    auto number = [&](const char* f) {
      Value v;
      (void)fac->get(f, &v);
      return v.is_number() ? v.n() : -1;
    };
    Value state;
    (void)fac->get("STARE", &state);
    EXPECT_EQ(state.str(), "V  ");
    EXPECT_NEAR(number("VALLIV"), c.delivery, 1e-9);
    EXPECT_NEAR(number("VALICM"), c.vat, 1e-9);
    EXPECT_NEAR(number("VALINC"), c.total, 1e-9);
    EXPECT_NEAR(number("VALVIN"), c.sale, 1e-9);
    EXPECT_NEAR(number("VALINR"), c.book, 1e-9);
  }
  // The notice posts through its own sections: the delivery not yet
  // invoiced, the goods out of the stock at their book value.
  const cexprun::Criteria notices{day(2030, 1, 1), day(2030, 1, 31), "MVI", "", "", false};
  dbf::Table* work = open_work_table(dir_);
  {
    cexprun::ActiveRun running(notices);
    EXPECT_TRUE(FAC_CONTARE(day(2030, 1, 1)));
  }
  EXPECT_EQ(lines_of(work), (std::vector<std::string>{"AVIZ 000001 ALIM002 418 707 45.00",
                                                      "AVIZ 000001 ALIM002 607 371 36.00"}));
  clear_lists();
  ASSERT_TRUE(go_document("FACT 000001"));
  EXPECT_TRUE(FAC_MODEL("D"));
  const std::map<std::string, std::string> got = listings();
  ASSERT_EQ(got.size(), 1u) << testing::PrintToString(batch_lines());
  EXPECT_EQ(got.begin()->second, test::golden_in("issues", "fac_demo_fact_000001.lst", got.begin()->second));
}

TEST_F(FacPrint, ADocumentThatCannotBePrintedSaysWhyAndWritesNothing) {
  change("GRP  000001", {{"STARE", Value("X  ")}});
  struct Case {
    const char* name;
    const char* doc;
    const char* message;
  } cases[] = {
      {"an incomplete document", "GRP  000001", "Factura/doc.iesire incomplet. Nu poate fi listat !"},
      {"a type that does not exist", "LIPS 000001", "Tip document: MVF  LIPS A INEXISTENT !"},
  };
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_lists();
    H_SETBAT(false);
    H_SETBAT(true);
    ASSERT_TRUE(go_document(c.doc));
    keys("\"DISC\" Enter");
    EXPECT_TRUE(FAC_MODEL(""));
    EXPECT_TRUE(listings().empty());
    EXPECT_TRUE(shown(batch_lines(), c.message)) << testing::PrintToString(batch_lines());
  }
}

}  // namespace
}  // namespace vd::facprinttest
