// What the cash register browse's files share: the state of one browse
// and the menu bar and keys built over it.
#pragma once

#include <memory>
#include <string>

#include "documents/family/doc_browse.h"
#include "payments/incb/inc_browse.h"

namespace vd::inc {

struct BrowseState : docbrowse::JournalView<ViewColumn, Col, Journal> {};

// The bar: the full one inside a last-level journal, the reduced one for a
// family.
xb::Value bar_commands(std::shared_ptr<BrowseState> s);
// Esc, Alt L, F2 and F10, on the browse and on its bar alike.
void set_keys(const Window& w);

// Whether inc has fields after NB_UPD (memos excepted).
bool has_supplementary_fields();

// The journal currency the browse keeps (X_MONEDA), blank for lei.
std::string journal_currency();

}  // namespace vd::inc
