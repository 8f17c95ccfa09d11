// The trip sheets' field editor reached from the main menu of the demo in
// the troubleshooting mode: a field's form and, with Tab, the formulas
// window under it, whose keys change the formulas.
#include <algorithm>

#include "tests/userfiles/filewin/answered_waits.h"
#include "tests/userfiles/filewin/main_menu_fixture.h"
#include "ui/form/block.h"
#include "userfiles/fields/fields.h"

namespace vd::test {
namespace {

using V = xb::Value;

class TripFieldsTest : public MainMenuTest {
 protected:
  std::vector<std::string> walk(std::vector<std::string> steps) {
    shots_.clear();
    answer_waits(*vb_, &shots_, std::move(steps), 60);
    const V action = item_action("Foi de parcurs");
    EXPECT_TRUE(action.is_block());
    if (action.is_block()) (void)eval_action(action);
    return shots_;
  }
  bool shown(const std::string& text) const {
    return std::any_of(shots_.begin(), shots_.end(), [&](const std::string& s) { return s.find(text) != std::string::npos; });
  }
  std::vector<std::string> shots_;
};

// The calculation formulas of a field as "condition = formula", trimmed.
std::vector<std::string> formulas_of(const std::string& code) {
  std::vector<std::string> out;
  (void)cmps::each_row("cmpf", "R", [&](dbf::Table& t) {
    if (nl::trim(cmps::column_text(t, "COMP")) == code && nl::trim(cmps::column_text(t, "FEXP")).empty())
      out.push_back(nl::trim(cmps::column_text(t, "TIPF")) + " = " + nl::trim(cmps::column_text(t, "FCALC")));
    return true;
  });
  return out;
}

TEST_F(TripFieldsTest, TabShowsTheFieldsFormulasAndAltAAddsOne) {
  (void)call("X_SETDELDOL", {V("<"), V(true)});
  const std::vector<std::string> before = formulas_of("N6A8");
  ASSERT_EQ(before.size(), 2u);
  walk({"Up Up Enter",                              // "Descriere: cimpuri"
        "Down Down Down Down Down Down Down Down",  // N6A8, the ninth field
        "Right Right Enter", "Enter",               // Modificare > Cimp
        "Tab",                                      // the form saved, the formulas shown
        "Alt-A", "\"MOT\"", "\"ROUND(N6A6 * 7 / 100, 2)\" Ctrl-W",
        "Esc", "Esc", "Esc", "Esc", "Esc"});
  EXPECT_TRUE(shown("MODIFICARE CIMP / Foi de parcurs"));
  const auto window = std::find_if(shots_.begin(), shots_.end(), [](const std::string& s) {
    return s.find("Formula calcul") != std::string::npos && s.find("ADAUGARE FORMULA") == std::string::npos;
  });
  ASSERT_NE(window, shots_.end()) << "Tab did not show the formulas\n" << (shots_.empty() ? "" : shots_.back());
  EXPECT_NE(window->find("ELE             0"), std::string::npos) << *window;
  EXPECT_NE(window->find("ROUND(N6A6 * N5A4 / 100, 2)"), std::string::npos) << *window;
  EXPECT_TRUE(shown("ADAUGARE FORMULA"));
  const std::vector<std::string> after = formulas_of("N6A8");
  ASSERT_EQ(after.size(), 3u) << (shots_.empty() ? "" : shots_.back());
  EXPECT_NE(std::find(after.begin(), after.end(), "MOT = ROUND(N6A6 * 7 / 100, 2)"), after.end()) << after[2];
}

}  // namespace
}  // namespace vd::test
