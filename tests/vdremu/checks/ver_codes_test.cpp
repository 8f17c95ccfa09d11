// Unique keys and references over the demo's code tables, a fault planted
// in each.
#include "goods/catalog/nomm_schema.h"
#include "reference/pattern/ref_schema.h"
#include "tests/vdremu/checks/checks_fixture.h"

namespace vdtest {
namespace {

using V = std::vector<std::string>;

Value t(const char* s) { return Value(s); }

// One fault is planted on top of the coherent demo in each of the tables checked.
class CodesTest : public ChecksTest {
 protected:
  void SetUp() override {
    ChecksTest::SetUp();
    // Three equal receipt numbers make one run of duplicates.
    add(vd::schema::tran(), {{{"NRTRAN", t("900001")}}, {{"NRTRAN", t("900001")}}, {{"NRTRAN", t("900001")}}});
    // Firm 1001 repeats a demo firm's code, and its locality does not exist.
    add(vd::schema::firm(), {{{"COD", t("1001")}, {"LOCALITATE", t("Nicaieri")}}});
    // ALIM001 repeats a demo article's code, and its unit, group and VAT type are all unknown.
    add(vd::schema::nomm(), {{{"COD", t("ALIM001")}, {"UM", t("ZZ")}, {"GRUPA", t("XXX")}, {"TVAPOZ", t("QQ")}}});
    add(vd::schema::loc(), {{{"DENUM", t("Satu Nou")}, {"TARA", t("RO")}}});
    // The partner type Q names no partner table.
    add(vd::schema::inc(), {{{"NRJUR", t("MIC")}, {"NRFILA", t("900001")}, {"TIPPART", t("Q")}, {"PARTENER", t("1")},
                             {"DATA", Value(day(2030, 1, 5))}}});
  }
};

// A run of three equal receipt numbers is reported once; the ending
// follows the label's first word.
TEST_F(CodesTest, UniqueKeys) {
  // The findings come in table order, receipts first. "Firma" takes the feminine ending
  // "multipla".
  EXPECT_EQ(report_of("VER_COERU"), (V{"Numar receptie: 900001 este multiplu !",
                                       "Cod articol: ALIM001         este multiplu !",
                                       "Firma: 1001    este multipla !"}));
  // The check returns true even with findings.
  EXPECT_TRUE(last_result_.logical());
}

TEST_F(CodesTest, References) {
  EXPECT_EQ(report_of("VER_COERN"),
            (V{"Cod: ALIM001         grupa: XXX    inexistenta !", "Cod: ALIM001         UM: ZZ  inexistenta !",
               "Cod: ALIM001         TipTVA: QQ     inexistent !",
               "Firma: 1001    localitatea: Nicaieri             inexistenta !",
               "Localitatea: Satu Nou             nu are judetul completat !",
               "Incasare/Plata: MIC   900001 2030.01.05 partener: Q-1       inexistent !"}));
  // Each of the six findings counts once.
  EXPECT_EQ(run("ERR_NRRW()", {}).n(), 6);
}

// On the screen: the explanation, each section's heading and closing line.
TEST_F(CodesTest, ReferencesOnTheScreen) {
  // The quoted "D" answers the opening question, and each Enter dismisses one message.
  EXPECT_TRUE(run("VER_COERN()", {"\"D\"", "Enter", "Enter", "Enter", "Enter", "Enter", "Enter", "Enter"}).logical())
      << tail();
  EXPECT_TRUE(saw("Aceasta secventa parcurge toata baza de date:")) << tail();
  EXPECT_TRUE(saw("Verificare Nomenclator de articole")) << tail();
  EXPECT_TRUE(saw("Localitatea: Satu Nou             nu are judetul completat !...")) << tail();
  EXPECT_TRUE(saw("Sfarsit verificare Incasari/Plati")) << tail();
  EXPECT_TRUE(saw("Sfarsit verificare...")) << tail();
  // Esc at the first message interrupts the check: it returns false and shows the interruption
  // line.
  EXPECT_FALSE(run("VER_COERN()", {"\"D\"", "Esc"}).logical());
  EXPECT_NE(screen().find("           Verificare nomenclatoare intrerupta !"), std::string::npos) << screen();
}

// Two-line messages of a stock lot; an excise rate without its position.
TEST_F(ChecksTest, LotAndExciseReferences) {
  add(vd::schema::lotm(), {{{"NRTRAN", t("900009")}, {"CODMAT", t("NIMIC")}, {"GEST", t("ZZ")}, {"GRUPA", t("ALIM")}}});
  // The ACC of 5 is reported as an erroneous excise rate.
  add(vd::schema::nomm(), {{{"COD", t("ACZ0001")}, {"UM", t("BUC")}, {"GRUPA", t("ALIM")}, {"TVAPOZ", t("AR")},
                            {"TVA", Value::num(11, 0)}, {"ACC", Value::num(5, 2)}}});
  EXPECT_EQ(report_of("VER_COERN"),
            (V{"Cod: ACZ0001         Acciza:   5 % eronata !", "Lotul de intrare: 900009 NIMIC           ZZ",
               "       gestiunea: ZZ   inexistenta !", "Lotul de intrare: 900009 NIMIC           ZZ",
               "         articol: NIMIC           inexistent !"}));
  // A two-line lot message counts once, so five lines count three errors.
  EXPECT_EQ(run("ERR_NRRW()", {}).n(), 3);
}

}  // namespace
}  // namespace vdtest
