// What the partner-card browse's files share: the state of one browse, its
// columns and its menu bar.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "cards/facf/facf.h"
#include "ui/window/window.h"

namespace vd::facf {

struct BrowseState {
  Side side = Side::kClient;
  int screen = 1;
  Criteria stored;            // of the table's first row
  bool rebuild = false;       // another screen was chosen, or a new extraction ran
  bool extracted = false;     // the screen follows the new extraction's currency kind
  uint32_t recno = 0;         // the record the last screen ended on
  std::string last_levels() const { return level_letters(stored.levels); }
  bool last_f() const {
    const std::string l = last_levels();
    return !l.empty() && l.back() == 'F';
  }
};

// The screen being shown (the browse filter reads it).
int& current_screen();
// The first screen of an extraction: "L" 2, "V" 3, otherwise 1.
int screen_of(const Criteria& c);
// The screens' menu texts.
std::string screen_text(Side s, int screen);

// FColumns of a screen over the open card table.
xb::Value screen_columns(Side s, int screen, const Criteria& stored);
// The menu bar and the browse's keys.
xb::Value bar_commands(std::shared_ptr<BrowseState> s);
void set_keys(const Window& w, Side s);
// The browse running now (X_WFILE), none outside it.
Window current_browse();
// Whether the provisions are kept (parameter REEV_TIP "2", fac with COD_PRV).
bool provisions_kept();

}  // namespace vd::facf
