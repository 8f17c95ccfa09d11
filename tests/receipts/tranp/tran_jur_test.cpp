// The purchase VAT journal printed from the demo company: its rows and
// columns, the journal kinds, the undefined rates, and the errors gathered
// into a file and listed at the end.
#include "tests/receipts/tranp/tranp_fixture.h"

namespace vdtest {
namespace {

using xb::Value;

class TranJournal : public ListingTest {};

TEST_F(TranJournal, TheDemoCompanysJournalMatchesItsGoldenText) {
  const std::string got = print("TRAN_PRJUR('1')", "JRNCUMP1");
  EXPECT_EQ(visible(got), visible(vd::test::golden_in("receipts", "tran_prjur_demo.lst", got)));
  EXPECT_NE(got.find("JURNAL PENTRU CUMPARARI - achizitii destinate operatiunilor CU/FARA drept de deducere"),
            std::string::npos);
  EXPECT_NE(got.find("luna: ianuarie 2030"), std::string::npos);
}

// Only receipts whose list code holds the kind's digit; one receipt can be
// in several journals.
TEST_F(TranJournal, EachKindTakesTheReceiptsMarkedForIt) {
  const std::string none = print("TRAN_PRJUR('2')", "JRNCUMP2");
  EXPECT_NE(none.find("CU  drept de deducere"), std::string::npos);
  EXPECT_EQ(none.find("FFB 10231"), std::string::npos) << none;
  change(vd::schema::tran(), {{"NRDOC", Value("FFB 10231")}}, {{"CODL", Value("F12")}});
  const std::string two = print("TRAN_PRJUR('2')", "JRNCUMP2");
  EXPECT_NE(two.find("FFB 10231"), std::string::npos) << two;
  EXPECT_EQ(two.find("FFB 10275"), std::string::npos) << two;
  EXPECT_NE(print("TRAN_PRJUR('1')", "JRNCUMP1").find("FFB 10231"), std::string::npos);
}

// The import receipt cleared by a customs firm: under the default FAC_EXT
// the customs row carries the goods; with "DA" the supplier's document is
// a row of its own.
TEST_F(TranJournal, AnImportWithItsCustomsDocument) {
  change(vd::schema::tran(), {{"NRTRAN", Value("I00001")}},
         {{"FURVAMA", Value("1001")},
          {"NRVAMA", Value("DV 77")},
          {"DATAVAMA", Value(day(2030, 1, 4))},
          {"VALVAMA", Value::num(218.90, 2)},
          {"TVAVAMA", Value::num(218.90, 2)}});
  auto line_of = [](const std::string& text, const std::string& what) {
    const size_t at = text.find(what);
    if (at == std::string::npos) return std::string();
    const size_t begin = text.rfind('\n', at) + 1;
    return text.substr(begin, text.find('\r', at) - begin);
  };
  const std::string one = print("TRAN_PRJUR('1')", "JRNCUMP1");
  EXPECT_EQ(one.find("FINV-2291/I00001"), std::string::npos) << visible(one);
  const std::string customs = line_of(one, "DV 77/I00001");
  EXPECT_NE(customs.find("2208.90"), std::string::npos) << customs;
  EXPECT_NE(customs.find("1990.00"), std::string::npos) << customs;
  EXPECT_NE(customs.find("218.90"), std::string::npos) << customs;
  parameters("JURNAL_CUMPARARI", "FAC_EXT = \"DA\"");
  const std::string two = print("TRAN_PRJUR('1')", "JRNCUMP1");
  EXPECT_NE(two.find("FINV-2291/I00001"), std::string::npos) << visible(two);
  EXPECT_NE(line_of(two, "DV 77/I00001").find("218.90"), std::string::npos);
  EXPECT_EQ(line_of(two, "DV 77/I00001").find("2208.90"), std::string::npos);
}

// Scripts allocate a document of the current receipt by name; the second
// receipt's lots are all at 21%, so a VAT that fits no rate goes to the
// standard columns by them, and the difference is reported.
TEST_F(TranJournal, ScriptsAllocateADocumentOfTheCurrentReceipt) {
  auto& r = vd::reftest::rt();
  for (const char* alias : {"tran", "lotm", "nomm"}) ASSERT_TRUE(vd::H_USEALIAS(alias, Value(), "S")) << alias;
  const struct {
    const char* receipt;
    const char* call;
    std::vector<double> want;
  } cases[] = {
      {"300001", "TRAN_COTECALC('F', '1', 477.30, 430, 47.30)", {477.30, 0, 0, 0, 430, 47.30}},
      {"300002", "TRAN_COTECALC('F', '1', 726, 726, 0)", {726, 726, 0, 0, 0, 0}},
      {"300002", "TRAN_COTECALC('F', '1', 846, 726, 120)", {846, 0, 726, 120, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    ASSERT_TRUE(r.eval("DBSELECTAREA('tran'), DBSETORDER(1), DBSEEK('" + std::string(c.receipt) + "')").logical());
    const Value got = run(c.call, {"Enter", "Enter"});
    ASSERT_TRUE(got.is_array());
    std::vector<double> values;
    for (const Value& v : got.arr()) values.push_back(v.n());
    EXPECT_EQ(values, c.want);
  }
  EXPECT_TRUE(saw("Receptia:300002 TVA/doc: 120.00 # suma TVA/rinduri: 152.46")) << tail();
}

TEST_F(TranJournal, RefusedWithoutTheTwoRates) {
  vd::reftest::rt().assign("DATAMARFA", Value(day(2010, 1, 1)));
  clear_listings();
  EXPECT_TRUE(run("TRAN_PRJUR('1')", {"Enter"}).logical());
  EXPECT_TRUE(saw("Cota redusa AR sau cota standard As nedefinita !")) << tail();
  EXPECT_EQ(listing("JRNCUMP1"), "");
}

// A lot of an article whose VAT position is not a journal's: the error is
// gathered, counted in the question and listed; its file is erased.
TEST_F(TranJournal, ErrorsGatheredInAFileAreListedAtTheEnd) {
  parameters("JURNAL_CUMPARARI", "LISTA_ERR = \"DA\"");
  change(vd::schema::nomm(), {{"COD", Value("BIRO002")}}, {{"TVAPOZ", Value("X9")}});
  // Receipt 2: a VAT of 21% on part of its base does not fit the rate,
  // so the lots decide.
  change(vd::schema::tran(), {{"NRDOC", Value("FFB 10275")}}, {{"TVA", Value::num(120.96, 2)}});
  // The question takes the Enter after the journal's dialog; the errors'
  // dialog gets its destination.
  const std::string journal = print("TRAN_PRJUR('1')", "JRNCUMP1", {}, {"\"DISC\" Enter"});
  EXPECT_NE(journal.find("FFB 10275"), std::string::npos);
  EXPECT_TRUE(saw("Nr.erori in jurnal cumparari:   ")) << tail();
  const std::string errors = listing("ERRJC1");
  if (errors.empty()) ADD_FAILURE() << tail();
  EXPECT_NE(errors.find("lotul:BIRO002 pozitia TVA X9 eronata"), std::string::npos) << visible(errors);
  EXPECT_NE(errors.find("ERORI"), std::string::npos);
  EXPECT_NE(errors.find("luna: ianuarie 2030"), std::string::npos);
  for (const auto& e : std::filesystem::directory_iterator(vd::catalog_path(vd::catalog_entry("tmp"))))
    EXPECT_EQ(e.path().filename().string().rfind("ERRJC", 0), std::string::npos) << e.path();
}

}  // namespace
}  // namespace vdtest
