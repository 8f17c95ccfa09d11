// The issue line form on the virtual console: a line added by picking a
// lot, the refusals of the article and lot fields, a return line taken
// from the client's earlier lines, and the VAT-type mode.
#include <gtest/gtest.h>

#include "framework/data/journal_gate.h"
#include "issues/facr/facr_form_internal.h"
#include "issues/functions.h"
#include "tests/issues/facr/facr_fixture.h"
#include "ui/form/form.h"

namespace vd::facrtest {
namespace {

// The refusal a field was left with, or the one shown.
std::string error_of(const std::string& field) {
  const Value* f = rt().var("GETN_" + field);
  if (!f || !f->deref().is_array()) return "";
  const Value& e = f->deref().arr()[G_CARGO - 1].arr()[GC_ERROR - 1];
  return e.is_string() ? e.str() : "";
}

TEST_F(LineTest, ALineAddedByPickingALotTakesTheLotsPrices) {
  header("lv");
  FACR_INIT();
  // Article and description, then the lot picker opens on the empty
  // location: the first lot is chosen, the quantity typed.
  ASSERT_TRUE(form("A", "\"A1\" Enter", {"Enter", "Enter", "Enter Ctrl-Y \"5\" Enter Ctrl-W"})) << seen_;
  EXPECT_EQ(str("GEST"), "D1  ");
  EXPECT_EQ(str("NRTRAN"), "000001");
  EXPECT_EQ(str("GRUPA"), "ALIM  ");
  EXPECT_EQ(str("DESCR").substr(0, 15), "Apa minerala 1L");
  EXPECT_EQ(num("CANT"), 5);
  EXPECT_EQ(num("PUCONT"), 7);
  EXPECT_EQ(num("PUINI"), 8);
  EXPECT_NEAR(num("PULIV"), 10, 1e-9);
  EXPECT_NEAR(num("PUVIN"), 11.9, 1e-9);
  EXPECT_NEAR(num("VLIV"), 50, 1e-9);
  EXPECT_NEAR(num("VVIN"), 59.5, 1e-9);
  EXPECT_EQ(num("STOC"), 6);
  EXPECT_EQ(str("TVAPOZ"), "AS ");
  for (const char* text : {"ADAUGARE LOT DE IESIRE", "Numar rind:   1", "LOT:     Gestiunea:", "RIDICATA:",
                           "LIVRARE:", "VINZARE:", "CANTITATE:", "--> Apa minerala"})
    EXPECT_NE(seen_.find(text), std::string::npos) << text << "\n" << seen_;
}

TEST_F(LineTest, TheArticleAndLotFieldsRefuseWhatTheyCannotFind) {
  struct Case {
    std::vector<std::string> more;  // after the article, at the description
    const char* field;
    const char* message;
    double delivery;  // the delivery price left
  };
  // The lot picker opens on the empty location and is left with Esc.
  const Case cases[] = {
      {{"Up Ctrl-Y \"ZZ\" Enter"}, "CODMAT", "Articol INEXISTENT !", 10},
      {{"Enter", "Esc Ctrl-Y \"Z9\" Enter"}, "GEST", "Gestiune INEXISTENTA !", 10},
      {{"Enter", "Esc Ctrl-Y \"D1\" Enter Ctrl-Y \"999999\""}, "NRTRAN", "Receptie INEXISTENTA !", 0},
      {{"Enter", "Esc Ctrl-Y \"M1\" Enter Ctrl-Y \"000001\""}, "NRTRAN", "Lot de stoc INEXISTENT !", 0},
  };
  for (const Case& c : cases) {
    header("lv");
    FACR_INIT();
    EXPECT_FALSE(form("A", "\"A1\" Enter", c.more)) << c.message;
    EXPECT_EQ(error_of(c.field), c.message) << seen_;
    EXPECT_EQ(num("PULIV"), c.delivery) << c.message;
  }
}

TEST_F(LineTest, TitlesFollowTheOperation) {
  const std::pair<const char*, const char*> cases[] = {{"V", "VIZUALIZARE LOT DE IESIRE"},
                                                       {"D", "STERGERE LOT DE IESIRE"},
                                                       {"E", "MODIFICARE LOT DE IESIRE"},
                                                       {"R", "ADAUGARE LOT DE IESIRE - RETUR"}};
  for (const auto& [op, title] : cases) {
    header("lv");
    FACR_INIT();
    (void)form(op, "");
    EXPECT_NE(seen_.find(title), std::string::npos) << op << "\n" << seen_;
  }
}

// The client's earlier invoice FACT 000001, validated, with a line of A1:
// 2 of lot D1/000001 under type AS at the rate given.
class ReturnLineTest : public LineTest {
 protected:
  void SetUp() override {
    LineTest::SetUp();
    register_issues_functions(rt().registry());
    ASSERT_TRUE(H_USEALIAS(AliasList{"fac"}));
    ASSERT_NO_FATAL_FAILURE(append("fac", {{"NRJUR", Value("MVF  ")}, {"TIP", Value("FACT ")},
                                           {"NRFAC", Value("000001")}, {"DATAFAC", Value(day(2026, 7, 20))},
                                           {"STARE", Value("V  ")}, {"TIPBENEF", Value("F")},
                                           {"CODBENEF", Value("0000001")}}));
    ASSERT_NO_FATAL_FAILURE(append("facr", {{"TIP", Value("FACT ")}, {"NRFAC", Value("000001")},
                                            {"CODMAT", Value("A1")}, {"GEST", Value("D1")},
                                            {"NRTRAN", Value("000001")}, {"GRUPA", Value("ALIM")},
                                            {"CANT", Value::num(2, 3)}, {"TVAPOZ", Value("AS ")},
                                            {"PULIV", Value::num(10, 5)}, {"PUVIN", Value::num(11.9, 4)},
                                            {"PUINI", Value::num(8, 4)}}));
    // The client's lines go back a few months from the working month.
    rt().make_public("DATAMARFA");
    rt().assign("DATAMARFA", Value(day(2026, 9, 1)));
    // After the rate of AS went up to 21 %.
    header("lv", day(2026, 9, 10));
    FACR_INIT();
  }
  void TearDown() override {
    (void)rt().eval("FACRR_EXTCLIENT('>')");
    LineTest::TearDown();
  }

  void append(const char* alias, const Row& row) {
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    dbf::Table* t = table(alias);
    ASSERT_TRUE(t && t->append_blank().ok());
    for (const auto& [f, v] : row) ASSERT_TRUE(t->put(f, v).ok()) << f;
    ASSERT_TRUE(t->commit().ok() && t->unlock().ok());
  }

  // The rate of the earlier line; the client's lines are gathered again.
  void earlier_rate(double rate) {
    (void)rt().eval("FACRR_EXTCLIENT('>')");
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    dbf::Table* t = table("facr");
    ASSERT_TRUE(t->go_top().ok() && t->lock_record().ok());
    ASSERT_TRUE(t->put("TVAN", Value::num(rate, 2)).ok() && t->put("ICM", Value::num(rate, 2)).ok());
    ASSERT_TRUE(t->commit().ok() && t->unlock().ok());
  }
};

TEST_F(ReturnLineTest, TheLineTakenBackComesNegativeAndChecksItsRate) {
  struct Case {
    double rate;
    const char* type;
    const char* warning;
    std::vector<std::string> more;
  };
  const Case cases[] = {
      // The description, then the client's lines open on the empty location: Enter takes the line.
      {19, "ASV", nullptr, {"Enter", "Enter", "Enter Ctrl-W"}},  // the twin type still at the old rate
      {21, "AS ", nullptr, {"Enter", "Enter", "Enter Ctrl-W"}},
      {5, "AS ", "AS  5% inexistent, corectati TipTVA !", {"Enter", "Enter", "Enter Enter Ctrl-W"}},
  };
  for (const Case& c : cases) {
    ASSERT_NO_FATAL_FAILURE(earlier_rate(c.rate));
    FACR_INIT();
    ASSERT_TRUE(form("R", "\"A1\" Enter", c.more)) << c.rate << "\n" << seen_;
    EXPECT_EQ(str("TIP"), "FACT ");
    EXPECT_EQ(str("NRFAC"), "000010");
    EXPECT_NE(seen_.find("Loturi de iesire pentru: F-0000001/A1"), std::string::npos) << seen_;
    EXPECT_EQ(num("CANT"), -2) << c.rate;
    EXPECT_EQ(str("TVAPOZ"), c.type) << c.rate;
    EXPECT_EQ(num("STOC"), 6);
    EXPECT_NEAR(num("VLIV"), -20, 1e-9);
    if (c.warning) EXPECT_NE(seen_.find(c.warning), std::string::npos) << seen_;
    else EXPECT_EQ(seen_.find("inexistent, corectati TipTVA"), std::string::npos) << seen_;
  }
}

TEST_F(ReturnLineTest, ALotTheClientNeverTookIsRefused) {
  // The client's lines are left with Esc.
  EXPECT_FALSE(form("R", "\"A1\" Enter", {"Enter", "Esc Ctrl-Y \"D1\" Enter Ctrl-Y \"000009\""})) << seen_;
  EXPECT_EQ(error_of("NRTRAN"), "Lot inexistent !") << seen_;
  EXPECT_EQ(str("CODMAT").substr(0, 2), "A1");
  EXPECT_EQ(str("GEST"), "D1  ");
  EXPECT_EQ(num("PULIV"), 0);
}

TEST_F(LineTest, TheVatTypeModeTakesTheTypeOnlyFromItsList) {
  header("lvt");
  FACR_INIT();
  put("TVAPOZ", Value("AS "));
  put("PULIV", Value::num(10, 5));
  put("CANT", Value::num(1, 3));
  EXPECT_FALSE(form("t", "Ctrl-Y \"XX\" Enter")) << seen_;
  EXPECT_NE(seen_.find("TipTVA este modificabil doar prin fereastra de ajutor !"), std::string::npos) << seen_;
  EXPECT_NE(seen_.find("MODIFICARE LOT DE IESIRE"), std::string::npos) << seen_;
}

TEST_F(LineTest, TheVatTypeModeNeedsTheTypesVatLine) {
  header("lv");
  FACR_INIT();
  EXPECT_FALSE(form("t", ""));
  for (const char* text : {"Modificare TVA", "Poate fi executata doar pentru tipurile de documente",
                           "pentru care este activata linia de TVA (\"t\" in Parametri)", "Continuare"})
    EXPECT_NE(seen_.find(text), std::string::npos) << text << "\n" << seen_;
}

}  // namespace
}  // namespace vd::facrtest

namespace vd::facrtest {
namespace {

TEST_F(LineTest, TheVatTypeChosenFromItsListSetsTheRates) {
  struct Case {
    const char* type;  // the list starts on it and takes it
    double icm, sale;
  };
  const Case cases[] = {{"AS ", 21, 12.1}, {"ASV", 19, 11.9}};
  for (const Case& c : cases) {
    header("lvt", day(2026, 9, 10));
    FACR_INIT();
    put("TVAPOZ", Value(c.type));
    put("PULIV", Value::num(10, 5));
    put("PUVIN", Value::num(10, 4));
    put("CANT", Value::num(1, 3));
    (void)form("t", "F1", {"Enter", "Ctrl-W"});
    const Value* f = rt().var("GETN_TVAPOZ");
    ASSERT_TRUE(f && f->deref().is_array());
    const Value& e = f->deref().arr()[G_CARGO - 1].arr()[GC_ERROR - 1];
    EXPECT_EQ(e.is_string() ? e.str() : "", "") << seen_;
    EXPECT_EQ(str("TVAPOZ"), c.type) << seen_;
    EXPECT_EQ(num("ICM"), c.icm) << seen_;
    EXPECT_NEAR(num("PUVIN"), c.sale, 1e-9);
  }
}

}  // namespace
}  // namespace vd::facrtest

namespace vd::facrtest {
namespace {

// What the list may hand back that is no type to take.
TEST_F(LineTest, AChosenVatTypeMustBeATypeOfTheList) {
  const std::tuple<const char*, bool, const char*, double> cases[] = {
      {"A", true, "Ati ales un capitol !", 0},
      {"ZZ", true, "TipTVA inexistent !", 0},
      {"ASV", true, "", 19},
      {"ASV", false, "TipTVA este modificabil doar prin fereastra de ajutor !", 0},
  };
  for (const auto& [type, picked, refusal, icm] : cases) {
    header("lvt", day(2026, 9, 10));
    FACR_INIT();
    put("PULIV", Value::num(10, 5));
    facr::form::current().h = facr::header();
    facr::form::current().vat_by_pick = picked;
    EXPECT_EQ(facr::form::vat_type_rule(type, true), refusal) << type;
    EXPECT_EQ(num("ICM"), icm) << type;
  }
}

}  // namespace
}  // namespace vd::facrtest

namespace vd::facrtest {
namespace {

TEST_F(LineTest, APriceTypedOnTheFormMovesTheOthers) {
  struct Case {
    const char* layout;
    int enters;  // from the description to the field
    const char* typed;
    double delivery, sale, value;
  };
  const Case cases[] = {
      {"lv", 2, "20", 20, 23.8, 40},     // delivery: VAT and sale follow
      {"lv", 3, "23.80", 20, 23.8, 40},  // sale: delivery comes back
      {"lv", 3, "", 10, 11.9, 0},        // passed over: nothing moves
      {"LRV", 3, "20", 10, 12.5, 20},    // discount % on a delivery-led type
  };
  for (const Case& c : cases) {
    header(c.layout);
    FACR_INIT();
    const std::pair<const char*, Value> line[] = {
        {"CODMAT", Value("A1")},         {"GEST", Value("D1  ")},         {"NRTRAN", Value("000001")},
        {"CANT", Value::num(2, 3)},      {"PUINI", Value::num(8, 4)},     {"PULIV", Value::num(10, 5)},
        {"PUVIN", Value::num(11.9, 4)},  {"TVAN", Value::num(19, 2)},     {"ICM", Value::num(19, 2)}};
    for (const auto& [name, v] : line) put(name, v);
    std::string keys;
    for (int i = 0; i < c.enters; ++i) keys += "Enter ";
    if (*c.typed) keys += std::string("Ctrl-Y \"") + c.typed + "\" ";
    // Enter on the last field ends the form by itself.
    EXPECT_TRUE(form("E", keys + "Enter", {"Ctrl-W"})) << c.layout << " " << c.typed << "\n" << seen_;
    EXPECT_NEAR(num("PULIV"), c.delivery, 1e-9) << c.layout << " " << c.typed;
    EXPECT_NEAR(num("PUVIN"), c.sale, 1e-9) << c.layout << " " << c.typed;
    EXPECT_NEAR(num("VLIV"), c.value, 1e-9) << c.layout << " " << c.typed;
  }
}

TEST_F(LineTest, DeleteAsksAndViewWaits) {
  header("lv");
  FACR_INIT();
  EXPECT_TRUE(form("D", "", {"D"}));
  EXPECT_NE(seen_.find("Stergeti ?"), std::string::npos) << seen_;
  EXPECT_FALSE(form("D", "N"));
  EXPECT_FALSE(form("V", "", {"Enter"}));
}

}  // namespace
}  // namespace vd::facrtest
