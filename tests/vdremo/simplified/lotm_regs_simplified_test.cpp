// The stock-lot register in the real program, on a station in the
// simplified mode and on one outside it: the demo keeps station 02 to the
// shop's location M1 and switches the simplified mode on for it.  The
// register leaves out the prices the lot form hides: the book price and
// the listings of purchase and book values, and with LOTM_PU "NU" the
// delivery prices too.
#include "tests/vdremo/main/vdremo_fixture.h"

namespace vd::test {
namespace {

TEST_F(VdremoTest, TheStockRegisterOfASimplifiedStation) {
  struct Case {
    const char* station;
    const char* params;
    const char* keys;  // the register, its listings, back to the menu and "Terminare"
    bool simplified;
    bool delivery;  // the delivery prices' catalogue listed
  };
  const char* const simplified_keys =
      "Left Enter Wait 1 Snap Right Right Right Right Enter Wait 1 Snap Esc Wait 1 Esc Wait 1 Right Right Enter";
  const std::vector<Case> cases = {
      {"01", "", "Right Right Enter Wait 1 Snap Right Right Right Right Right Enter Wait 1 Snap Esc Wait 1 Esc Wait 1 "
                 "Left Left Left Enter", false, true},
      {"02", "", simplified_keys, true, true},
      {"02", "LOTM_PU = \"NU\"\r\n", simplified_keys, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.station) + " " + c.params);
    build();
    if (*c.params) add_vdremo_params(c.params);
    Outcome r = run(c.keys, "", {{"STATION", c.station}});
    EXPECT_EQ(r.code, 0) << r.err << r.screens;
    std::vector<std::string> screens = screens_of(r.screens);
    ASSERT_EQ(screens.size(), 2u) << r.screens;
    EXPECT_TRUE(shows(screens[0], "Loturi de stoc [1. Loturi de stoc]")) << screens[0];
    EXPECT_TRUE(shows(screens[0], "│M1   BAUT003  ")) << screens[0];
    EXPECT_EQ(shows(screens[0], "│D1   ALIM001  "), !c.simplified) << "other locations" << screens[0];
    EXPECT_EQ(shows(screens[0], "│Modificari sel│"), !c.simplified) << screens[0];
    EXPECT_EQ(shows(screens[0], "Pret contab."), !c.simplified) << screens[0];
    EXPECT_TRUE(shows(screens[1], "Stocuri")) << screens[1];
    EXPECT_EQ(shows(screens[1], "Catalog preturi"), c.delivery) << screens[1];
    for (const char* item : {"Valori stocuri/1", "Valori stocuri/2", "Loturi de stoc  "})
      EXPECT_EQ(shows(screens[1], item), !c.simplified) << item << screens[1];
    EXPECT_EQ(shows(screens[1], "Liste utilizator"), !c.simplified) << screens[1];
    EXPECT_EQ(shows(screens[1], "Export in Excel"), !c.simplified) << screens[1];
  }
}

}  // namespace
}  // namespace vd::test
