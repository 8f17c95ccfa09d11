// The posting of issue documents: the type's posting sections over the
// validated documents of the period into the run's work table, a return
// through its invoice's type, the lines whose lot or article is missing
// and the documents not validated listed, Esc.
#include "tests/issues/fac/fac_print_fixture.h"

namespace vd::facprinttest {
namespace {

// January of every journal: the validated documents posted, the others
// listed; January of the returns' journal: only the return.
TEST_F(FacContare, ValidatedDocumentsArePostedAndTheOthersListed) {
  start();
  dbf::Table* work = open_work_table(dir_);
  ASSERT_NE(work, nullptr);
  {
    const cexprun::Criteria january{day(2030, 1, 1), day(2030, 1, 31), "", "", "", false};
    cexprun::ActiveRun running(january);
    bool result = false;
    const std::vector<std::string> listed = post(day(2030, 1, 1), &result);
    EXPECT_TRUE(result);
    EXPECT_EQ(lines_of(work), (std::vector<std::string>{
                                  "FACT 000001 MV-I/C1 4111 707 146.06",
                                  "FACT 000001 MV-R/L1/ALIM001 607 371 50.00",
                                  "FACT 000001 MV-R/C1/BAUT003 607 371 50.00",
                                  "FACT 000001 MV-S 4111 4427 20.06",
                                  "FACT 000002 MV-I/ 4111 707 561.11",
                                  "FACT 000002 MV-R//ALIM006 607 371 298.50",
                                  "FACT 000002 MV-R//BIRO002 607 371 37.50",
                                  "FACT 000002 MV-S 4111 4427 61.01",
                                  // The return has no posting of its own: its invoice's type posts it.
                                  "RETUR 000001 MV-I/ 4111 707 -7.10",
                                  "RETUR 000001 MV-R/L1/ALIM001 607 371 -5.00",
                                  "RETUR 000001 MV-S 4111 4427 -0.70",
                              }))
        << testing::PrintToString(listed);
    EXPECT_TRUE(shown(listed, "Contare iesiri:")) << testing::PrintToString(listed);
    EXPECT_TRUE(shown(listed, "*   Factura/iesirea : MVF  /000003 nu este validata"));
    EXPECT_TRUE(shown(listed, "*   Factura/iesirea : MVF  /000001 nu este validata"));  // GRP 000001
    EXPECT_TRUE(shown(listed, "*   Factura/iesirea : MVI  /000001 nu este validata"));
    EXPECT_TRUE(shown(listed, "*   Documente de iesire nevalidate/anulate:  3")) << testing::PrintToString(listed);
  }
  (void)work->zap();
  const cexprun::Criteria returns{day(2030, 1, 1), day(2030, 1, 31), "MVR", "", "", false};
  cexprun::ActiveRun running(returns);
  bool result = false;
  const std::vector<std::string> listed = post(day(2030, 1, 1), &result);
  EXPECT_TRUE(result);
  EXPECT_EQ(lines_of(work), (std::vector<std::string>{"RETUR 000001 MV-I/ 4111 707 -7.10",
                                                      "RETUR 000001 MV-R/L1/ALIM001 607 371 -5.00",
                                                      "RETUR 000001 MV-S 4111 4427 -0.70"}))
      << testing::PrintToString(listed);
  EXPECT_FALSE(shown(listed, "nu este validata")) << testing::PrintToString(listed);
}

// A line on a lot that does not exist and one on an article the catalogue
// does not hold are listed and left out; the document's other line posts.
TEST_F(FacContare, LinesWithoutLotOrArticleAreListedAndSkipped) {
  start();
  dbf::Table* work = open_work_table(dir_);
  bool result = false;
  const std::vector<std::string> listed = post(day(2030, 2, 1), &result);
  EXPECT_TRUE(result);
  EXPECT_EQ(lines_of(work), (std::vector<std::string>{"FACT 000009 MV-I/C1 4111 707 100.00",
                                                      "FACT 000009 MV-R/L1/ALIM001 607 371 5.00",
                                                      "FACT 000009 MV-S 4111 4427 11.00"}));
  EXPECT_TRUE(shown(listed, "*** Lotul: NOLOT1/ALIM001        /D1   NU EXISTA !")) << testing::PrintToString(listed);
  EXPECT_TRUE(shown(listed, "*** Articolul: X999            NU EXISTA in Nomenclator !"));
  EXPECT_TRUE(shown(listed, "*   Factura/iesirea : MVF  /000001 nu este validata"));  // LIPS 000001
}

// Esc typed during the run stops it before the next document.
TEST_F(FacContare, EscStopsThePosting) {
  start();
  dbf::Table* work = open_work_table(dir_);
  keys("Esc");
  bool result = true;
  const std::vector<std::string> listed = post(day(2030, 1, 1), &result);
  EXPECT_FALSE(result);
  EXPECT_TRUE(shown(listed, "*   ESC apasat => Abandon")) << testing::PrintToString(listed);
  EXPECT_TRUE(lines_of(work).empty());
}

}  // namespace
}  // namespace vd::facprinttest
