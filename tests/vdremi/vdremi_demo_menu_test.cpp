// VDREMI's main-menu items on the demo database: the items reach the
// operations and the parameter readers by their registered names, and what
// they do shows on the screen and in the values read.
#include "framework/data/schema.h"
#include "framework/session/xparam.h"
#include "tests/support/demo_e2e.h"
#include "ui/input/keys.h"
#include "vdremi/vdremi.h"
#include "vdremi/vdremi_internal.h"
#include "vdremi/vdremi_menu.h"

namespace vdtest {
namespace {

using xb::Value;

class VdremiDemoMenu : public DemoE2E {
 protected:
  void SetUp() override {
    DemoE2E::SetUp();
    vd::FUNCTIIEXTERNE(vd::reftest::rt().registry());
  }
  void TearDown() override {
    vd::vdremi::reset_program();
    DemoE2E::TearDown();
  }

  // Runs the item's action as the menu does, with the steps given.
  Value choose(int bar, int item, std::vector<std::string> steps) {
    xb::Runtime& rt = vd::reftest::rt();
    rt.make_public("MENU_ACTION");
    rt.assign("MENU_ACTION", vd::main_menu_action(vd::main_menu_bars(), bar, item));
    return run("EVAL(MENU_ACTION)", std::move(steps));
  }

  // The values the parameter readers hold: the exits' cost-centre rubric,
  // the cash register's receipt type, the suppliers' and the customers'
  // revaluation methods.
  static std::string read_parameters() {
    return vd::reftest::rt()
        .eval("GET_CENTRU('CENTRU_V') + '|' + GET_BONF() + '|' + XR_REEVTIP() + '|' + XF_REEVTIP()")
        .str();
  }

  // Saves the parameters with each replacement made, as another station's
  // editor would.
  void save_parameters(const std::vector<std::pair<std::string, std::string>>& replacements,
                       const std::string& added) {
    std::optional<std::string> text = vd::XPARAM_SGM(vd::kParamSubmemo);
    ASSERT_TRUE(text);
    for (const auto& [from, to] : replacements) {
      const size_t at = text->find(from);
      ASSERT_NE(at, std::string::npos) << from << "\n" << *text;
      text->replace(at, from.size(), to);
    }
    std::unique_ptr<dbf::Table> state;
    ASSERT_TRUE(dbf::Table::open(dir_ + vd::schema::stat().file, {false, true}, &state).ok());
    Value nb_upd;
    ASSERT_TRUE(state->go_top().ok() && state->get("NB_UPD", &nb_upd).ok());
    (void)state->close();
    ASSERT_EQ(vd::xparam_save(vd::kParamSubmemo, *text + added, static_cast<int>(nb_upd.n())), "");
  }
};

// F5 opens the exchange rates' picker; F5 again while it is up does not
// open a second one (Esc once closes it), and after it F5 opens it again.
TEST_F(VdremiDemoMenu, TheExchangeRatesOpenOnceFromF5) {
  vd::vdremi::install_hot_keys();
  Value key;
  ASSERT_TRUE(vd::H_ISGLOBALKEY(-4, &key));
  xb::Runtime& rt = vd::reftest::rt();
  rt.make_public("F5_ACTION");
  rt.assign("F5_ACTION", vd::key_action(key));
  auto waits = [this] {
    size_t n = 0;
    for (size_t at = 0; (at = seen_.find("---- ", at)) != std::string::npos; ++at) ++n;
    return n;
  };
  EXPECT_TRUE(run("EVAL(F5_ACTION)", {"F5", "Esc"}).logical()) << tail();
  EXPECT_TRUE(saw("Cursuri de schimb")) << tail();
  EXPECT_EQ(waits(), 2u) << tail();
  EXPECT_FALSE(vd::vdremi::program().rates_open);
  EXPECT_TRUE(run("EVAL(F5_ACTION)", {"Esc"}).logical()) << tail();
  EXPECT_TRUE(saw("Cursuri de schimb")) << tail();
  EXPECT_EQ(waits(), 1u) << tail();
}

// What was read stays until the parameter editor is left: "Parametri"
// then reads every value that depends on parameters again.
TEST_F(VdremiDemoMenu, ParametriReadsAgainWhatDependsOnParameters) {
  EXPECT_EQ(read_parameters(), "Centru      |BONF |1|1");
  save_parameters({{"\"Centru\"", "\"Sectie\""}, {"\"BONF\"", "\"BONF2\""}},
                  "[FISE_CLIENTI]\r\nREEV_TIP = \"2\"\r\n[FISE_FURNIZORI]\r\nREEV_TIP = \"2\"\r\n");
  EXPECT_EQ(read_parameters(), "Centru      |BONF |1|1");
  std::vector<vd::MainMenuBar> bars = vd::main_menu_bars();
  ASSERT_EQ(bars[7].items[4].text, "Parametri");
  // The demo's developer password, then the editor left.
  EXPECT_TRUE(choose(8, 5, {"\"DEMO\" Enter", "Esc"}).logical()) << tail();
  EXPECT_TRUE(saw("Parametri")) << tail();
  EXPECT_EQ(read_parameters(), "Sectie      |BONF2|2|2");
}

// "Fise de magazie" opens the stock cards of the layout the database keeps
// (the demo's are keyed).
TEST_F(VdremiDemoMenu, TheStockCardsItemOpensTheCardsOfTheLayout) {
  struct Case {
    int layout;
    const char* shown;
  } cases[] = {
      {1, "\xB3    Cont   \xB3Gest\xB3Grupa \xB3"},  // keyed by account
      {0, "\xB3Gest\xB3Grupa \xB3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    vd::vdremi::program().stock_card_layout = c.layout;
    EXPECT_TRUE(choose(3, 3, {"Esc", "Esc"}).logical()) << tail();
    EXPECT_TRUE(saw(c.shown)) << tail();
    EXPECT_TRUE(saw("Golire fise de magazie ?")) << tail();
  }
}

}  // namespace
}  // namespace vdtest
