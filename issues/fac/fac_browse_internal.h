// What the issue documents browse's files share: the state of one browse
// and the menu bar and keys built over it.
#pragma once

#include <memory>
#include <string>

#include "documents/family/doc_browse.h"
#include "issues/fac/fac_browse.h"
#include "ui/window/window.h"

namespace vd::fac {

struct BrowseState : docbrowse::KeptView<ScreenColumn, Col> {
  Screen screen = Screen::kLei;
};

// The browse running now (X_WFILE), none outside it.
Window current_browse();

// The second program's simplified mode.
bool simplified_mode();

// Whether fac has fields after NB_UPD (memos excepted).
bool has_supplementary_fields();

// The bar: screens, record operations, listings, packages, Esc.
xb::Value bar_commands(std::shared_ptr<BrowseState> s);
// Esc, Alt L, F2, F3 and F10, on the browse and on its bar alike.
void set_keys(const Window& w);

}  // namespace vd::fac
