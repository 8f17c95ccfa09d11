// The article pick lists: HLP_NOMM over the catalogue (code, name, group,
// the price columns asked and the supplementary fields the parameter
// HLP_COL names) and HLP_NOMME over the current article's equivalents.
// Both type the chosen code into the caller's field or browse filter.
#pragma once

#include <optional>
#include <string>

namespace vd::nomm {

struct PickArgs {
  std::optional<int> top, left, bottom;
  bool enter = false;      // Enter follows the code typed
  std::string price_cols;  // letters "l" (delivery) and "v" (sale), in order
};

// true when an article was chosen.
bool HLP_NOMM(const PickArgs& a);
bool HLP_NOMME(const PickArgs& a);

// The price columns of the letters that fit a screen `screen_cols` wide
// after columns ending at `used` (headings " Pu.livrare " / " Pu.vanzare ").
std::string fitting_price_columns(const std::string& letters, int used, int screen_cols);

}  // namespace vd::nomm
