// Listings of document types printed to a listing file through the print
// dialog: one type's full description, the contents and the posting
// formulas of the types shown.
#include "documents/functions.h"
#include "documents/tdoc/tdoc.h"
#include "documents/tdoc/tdoc_ui.h"
#include "documents/journals/tjur.h"
#include "framework/session/access.h"
#include "framework/data/submemo.h"
#include "tests/output/print_fixture.h"

namespace vd::test {
namespace {

using xb::Value;

// Fixture for the listing tests. SetUp fills application M, the journal "MV   " of that
// application, one printer TXT and A4 paper 136 columns wide and 66 lines long. The tests then add
// document types and print them through the dialog.
class TdocPrintTest : public PrintTest {
 protected:
  // The journal code "MV   " keeps its trailing blanks, so every type row and every seek key in
  // print must carry the same padded width.
  void SetUp() override {
    register_documents_functions(rt.registry());
    add_table(schema::apl(), "");
    add_rows("apl", {{{"CODE", Value("M")}, {"NAME", Value("Gestiune marfa")}}});
    add_table(schema::tjur(), "");
    add_table(schema::tdoc(), "");
    add_rows("tjur", {{{"NRJUR", Value("MV   ")}, {"DENUM", Value("Iesiri")}, {"APLIC", Value("M")}}});
    add_rows("prts", {{{"CODE", Value("TXT")}, {"NAME", Value("Text")}, {"USED", Value("U1")},
                       {"S6LPI", Value("1B,32,")}, {"S10CPI", Value("1B,50,")}, {"S17CPI", Value("0F,")},
                       {"S20CPI", Value("1B,4D,0F,")}}});
    add_rows("paps", {{{"CODE", Value("A4")}, {"NAME", Value("A4")}, {"USED", Value("U1")},
                       {"WIDTH", Value::num(136)}, {"LEN", Value::num(66)}}});
  }
  // Clears the access state left by the test, so the next test object starts without it.
  ~TdocPrintTest() override { reset_access_state(); }

  // Builds the descriptor memo by putting each named section in the order given. A section that
  // H_PUTSUBMEMO refuses fails the test, but the memo built up to that point is still returned.
  static std::string descriptor(const std::vector<std::pair<const char*, std::string>>& sections) {
    std::string memo;
    for (const auto& [name, text] : sections) EXPECT_TRUE(H_PUTSUBMEMO(memo, name, text));
    return memo;
  }

  // Each type added here belongs to journal "MV   " and is marked open (DESCH true). Its name is
  // "Tip " followed by the code, so the code "FACT " gives "Tip FACT " with its trailing blank.
  void add_type(const char* code, const char* model, const std::string& descr) {
    add_rows("tdoc", {{{"NRJUR", Value("MV   ")}, {"COD", Value(code)}, {"MODEL", Value(model)},
                       {"DENUM", Value(std::string("Tip ") + code)}, {"DESCH", Value(true)},
                       {"DESCR", Value(descr)}}});
  }

  // Runs a listing with tdoc open on the type of that code, answering the
  // dialog with a listing on disk; the listing file's text.
  std::string print(bool (*listing)(), const char* code = "FACT ") {
    // Opens tjur and tdoc before seeking. The seek key joins the padded journal and the code, for
    // example "MV   FACT ", and the test fails with that code if no row is found.
    EXPECT_TRUE(H_USEALIAS({"tjur", "tdoc"}, Value(), "", 0));
    dbf::Table* t = work_areas().table(catalog_entry("tdoc"));
    EXPECT_TRUE(t->seek(Value(std::string("MV   ") + code), false).ok() && t->found()) << code;
    // The keys are queued before the listing runs, so its print dialog reads "DISC" and Enter and
    // writes the listing to disk.
    keys("\"DISC\" Enter");
    EXPECT_TRUE(listing());
    // Returns the text of the first .LST file the iterator meets in LISTE.
    for (const auto& e : fs::directory_iterator(dir + "LISTE"))
      if (e.path().extension() == ".LST") return slurp(e.path().string());
    ADD_FAILURE() << "no listing file";
    return "";
  }
};

// The sections are stored in an order other than the one the listing prints them in, so the golden
// file checks the listing's own order. The model's 90-character rule line checks the form against
// the page description. Both sides pass through visible() so control bytes can be compared and
// read.
TEST_F(TdocPrintTest, ATypeListsItsSectionsInOrderAndItsFormAtItsMargins) {
  add_type("FACT ", "A",
           descriptor({{"CONTARE", "#RIND\r\n4111 = 707 : TOTAL\r\n"},
                       {"VALIDARE", "X := 1\r\n"},
                       {"TXTLIBER", "Va multumim !"},
                       {"PgDescr:", " 66 80 60 70  2  4  5  7  5  3  2"},
                       {"MODEL", "FACTURA {NR  }\r\n" + std::string(90, '=') + "\r\n"},
                       {"FORMULE", "NR = FAC->NRFAC\r\n"}}));
  const std::string got = print(tdoc_print_type);
  EXPECT_EQ(visible(got), visible(golden("tdoc_type.lst", got, "documents")));
}

// A blank model holding only CONTARE: the header shows the blank model between "/" and "-". Page
// format, formulas and free text must not appear at all.
TEST_F(TdocPrintTest, APostingModelListsOnlyWhatItHolds) {
  add_type("NIR  ", " ", descriptor({{"CONTARE", "371 = 401 : VAL"}}));
  const std::string got = print(tdoc_print_type, "NIR  ");
  for (const char* part : {"JURNAL:MV    DOCUMENT:NIR  /  - Tip NIR", "FORMULE DE CONTARE:", "371 = 401 : VAL"})
    EXPECT_NE(got.find(part), std::string::npos) << part << "\n" << visible(got);
  for (const char* part : {"FORMAT PAGINA:", "FORMULE:", "TEXT LIBER:"})
    EXPECT_EQ(got.find(part), std::string::npos) << part << "\n" << visible(got);
}

// Three types: two models of FACT, the second with an empty descriptor, and a blank-model NIR.
class TdocSelectionTest : public TdocPrintTest {
 protected:
  void SetUp() override {
    TdocPrintTest::SetUp();
    add_type("FACT ", "A", descriptor({{"CONTARE", "4111 = 707"}}));
    add_type("FACT ", "B", "");
    add_type("NIR  ", " ", descriptor({{"CONTARE", "371 = 401"}}));
  }
};

// " TOTAL:   3" counts all three rows, the two FACT models included.
TEST_F(TdocSelectionTest, TheContentsListEveryTypeAndTheirCount) {
  const std::string got = print(tdoc_print_contents);
  for (const char* part : {"Jurn.", " Tip ", "Model", "Denumire", "Tip FACT", "Tip NIR", " TOTAL:   3"})
    EXPECT_NE(got.find(part), std::string::npos) << part << "\n" << visible(got);
}

// Only types whose descriptor holds posting formulas get a header, so FACT/B, with an empty
// descriptor, must not appear.
TEST_F(TdocSelectionTest, ThePostingsListTheFormulasOfEachTypeUnderItsHeader) {
  const std::string got = print(tdoc_print_postings);
  for (const char* part : {"FORMULE DE CONTARE", "JURNAL:MV    DOCUMENT:FACT /A - Tip FACT", "4111 = 707",
                           "JURNAL:MV    DOCUMENT:NIR  /  - Tip NIR", "371 = 401"})
    EXPECT_NE(got.find(part), std::string::npos) << part << "\n" << visible(got);
  // A printed-form model has no posting formulas.
  EXPECT_EQ(got.find("DOCUMENT:FACT /B"), std::string::npos) << visible(got);
}

}  // namespace
}  // namespace vd::test
