// TDOC_CREDPR: the current record's document built once, handed to the
// caller's decision and printed only when it agrees; and the refusals of
// both entry points.
#include "tests/vdremt/tdocprint/tdocprint_fixture.h"

namespace vdtest {
namespace {

class TDocBuild : public TDocPrintTest {
 protected:
  void SetUp() override {
    TDocPrintTest::SetUp();
    for (const char* v : {"CR_MODE", "CR_RES", "CR_TEXT"}) rt().make_public(v);
  }
  // TDOC_CREDPR from T6's record 2 (invoice 000101) with a decision that
  // notes what it was given (and the file's text while it is there) and
  // answers.
  std::string credpr(const std::string& mode, const std::string& answer, const std::string& file = "") {
    current_t6(2);
    const std::string decision =
        answer.empty() ? "NIL"
                       : "{|m, r| CR_MODE := m, CR_RES := r, CR_TEXT := IIF('F' $ m, MEMOREAD(r), r), " + answer + "}";
    return printed([&] {
      run("TDOC_CREDPR('" + std::string(kTypeKey) + "', 'T601_A', '" + mode + "', " + decision + ", '" + file + "')");
    });
  }
  std::string text(const char* name) { return var(name).is_string() ? var(name).str() : "<" + std::string(name) + ">"; }
};

// The document is the record's whole invoice, built through list 01 (its
// grouping), whichever line of it the table stands on.
TEST_F(TDocBuild, ARefusedDocumentIsBuiltButNotPrinted) {
  struct Case {
    const char* mode;
    std::string file;
    bool kept;  // the file is there afterwards
  } cases[] = {{"M", "", false}, {"F", "", false}, {"MF", "", false}, {"F", "DOC.TXT", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + c.file);
    const std::string file = c.file.empty() ? "" : tmp_ + c.file;
    EXPECT_EQ(credpr(c.mode, ".F.", file), "");
    EXPECT_EQ(text("CR_MODE"), c.mode);
    const bool in_file = std::string(c.mode).find('F') != std::string::npos;
    const std::string built = text("CR_TEXT");
    if (in_file) {
      EXPECT_EQ(text("CR_RES"), file.empty() ? tmp_ + "MANDOC01.TXT" : file);
    }
    for (const char* line : {"FACTURA ADITIONALA nr. 000101", "Paleti lemn", "Manipulare", "Factura anterioara 000077",
                             "Total factura:         680.00"})
      EXPECT_NE(built.find(line), std::string::npos) << line;
    if (in_file) {
      EXPECT_EQ(std::filesystem::exists(text("CR_RES")), c.kept);
    }
    EXPECT_EQ(table()->recno(), 2u);
    std::filesystem::remove(tmp_ + "DOC.TXT");
  }
}

TEST_F(TDocBuild, AnAgreedDocumentPrintsOncePerCopy) {
  edit_type("T601", [](TypeEdit& e) { e.page.v[10] = 2; });
  struct Case {
    const char* mode;
    const char* answer;
  } cases[] = {{"M", ""}, {"M", ".T."}, {"F", ".T."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + c.answer);
    const std::string got = credpr(c.mode, c.answer);
    EXPECT_EQ(count(got, "FACTURA ADITIONALA nr. 000101"), 2u);
    EXPECT_EQ(count(got, "Exemplar  1"), 2u) << "a document built once";
    EXPECT_FALSE(std::filesystem::exists(tmp_ + "MANDOC01.TXT"));
  }
}

// Each refusal tells the user and prints nothing.
TEST_F(TDocBuild, RefusalsTellTheUserAndPrintNothing) {
  copy_type("T603 ");
  struct Case {
    const char* name;
    std::function<void()> prepare;
    std::function<void()> call;
    std::string message;
  } cases[] = {
      {"no document types", [&] { rt().assign("TDOC_MODE", Value(false)); },
       [&] { (void)vd::vdremt::TDOC_CREDPR(kTypeKey, "T601_A", "M", Value(), ""); },
       "Optiunea: Gestionare tipuri de documente - nu este activa"},
      {"type missing", [] {}, [&] { (void)vd::vdremt::TDOC_CREDPR("MT   T699 A", "T699_A", "M", Value(), ""); },
       "Tip document: MT   T699 A INEXISTENT !"},
      {"list missing", [] {}, [&] { (void)vd::vdremt::TDOC_CREDPR("MT   T603 A", "T603_A", "M", Value(), ""); },
       "Lista nr. 03 nu este definita pentru fisierul T6 !"},
      {"listing: type missing", [] {}, [&] { (void)vd::vdremt::TDOC_PDHM2("MT   T699 A", "T699_A", "M", Value()); },
       "Tip document: MT   T699 A INEXISTENT/INCHIS !"},
      {"listing: type closed", [&] { edit_type("T601", [](TypeEdit& e) { e.open = false; }); },
       [&] { (void)vd::vdremt::TDOC_PDHM2(kTypeKey, "T601_A", "M", Value()); },
       "Tip document: MT   T601 A INEXISTENT/INCHIS !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vd::H_SETBAT(true);
    rt().assign("TDOC_MODE", Value(true));
    c.prepare();
    current_t6(2);
    vd::test::remove_listings(lists_);
    c.call();
    EXPECT_NE(last_message().find(c.message), std::string::npos) << last_message();
    EXPECT_TRUE(vd::test::listings_in(lists_).empty());
    EXPECT_EQ(table()->recno(), 2u);
  }
}

// The station's work file cannot be made (a folder holds its name): the
// document is abandoned and nothing of it printed.
TEST_F(TDocBuild, AWorkFileThatCannotBeCreatedAbandonsTheDocument) {
  std::filesystem::create_directories(tmp_ + "MANDOC01.TXT");
  vd::H_SETBAT(true);
  current_t6(1);
  const std::string got = pdhm2("F");
  EXPECT_EQ(got.find("FACTURA"), std::string::npos);
  EXPECT_EQ(last_message(), "*** Eroare creare fis.man.: " + tmp_ + "MANDOC01.TXT");
}

// A document list whose list row has no first grouping level ends the
// program.
TEST_F(TDocBuild, AGroupSectionWithoutItsGroupingEndsTheProgram) {
  copy_type("T602 ");
  expect_end_ = true;
  current_t6(1);
  (void)printed([&] { (void)vd::vdremt::TDOC_PDHM2("MT   T602 A", "T602_A", "M", Value()); });
  EXPECT_NE(ended_.find(" lista: T6/02 -Grupa1 nu este completata"), std::string::npos) << ended_;
}

}  // namespace
}  // namespace vdtest
