// The stock-lot register in the real program, on a station in the
// simplified mode and on one outside it: the demo keeps station 02 to the
// shop's location M1 and switches the simplified mode on for it.
#include "tests/vdremo/main/vdremo_fixture.h"

namespace vd::test {
namespace {

TEST_F(VdremoTest, TheStockRegisterOfASimplifiedStation) {
  struct Case {
    const char* station;
    const char* keys;  // the register, its listings, back to the menu and "Terminare"
    bool simplified;
  };
  const std::vector<Case> cases = {
      {"01", "Right Right Enter Wait 1 Snap Right Right Right Right Right Enter Wait 1 Snap Esc Wait 1 Esc Wait 1 "
             "Left Left Left Enter", false},
      {"02", "Left Enter Wait 1 Snap Right Right Right Right Enter Wait 1 Snap Esc Wait 1 Esc Wait 1 "
             "Right Right Enter", true},
  };
  build();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.station);
    Outcome r = run(c.keys, "", {{"STATION", c.station}});
    EXPECT_EQ(r.code, 0) << r.err << r.screens;
    std::vector<std::string> screens = screens_of(r.screens);
    ASSERT_EQ(screens.size(), 2u) << r.screens;
    EXPECT_TRUE(shows(screens[0], "Loturi de stoc [1. Loturi de stoc]")) << screens[0];
    EXPECT_TRUE(shows(screens[0], "│M1   BAUT003  ")) << screens[0];
    EXPECT_EQ(shows(screens[0], "│D1   ALIM001  "), !c.simplified) << "other locations" << screens[0];
    EXPECT_EQ(shows(screens[0], "│Modificari sel│"), !c.simplified) << screens[0];
    EXPECT_TRUE(shows(screens[1], "Valori stocuri/2")) << screens[1];
    EXPECT_EQ(shows(screens[1], "Liste utilizator"), !c.simplified) << screens[1];
    EXPECT_EQ(shows(screens[1], "Export in Excel"), !c.simplified) << screens[1];
  }
}

}  // namespace
}  // namespace vd::test
