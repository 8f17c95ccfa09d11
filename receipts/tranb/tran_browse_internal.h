// What the receipts browse's files share: the state of one browse and the
// menu bar and keys built over it.
#pragma once

#include <memory>
#include <string>

#include "documents/family/doc_browse.h"
#include "receipts/tranb/tran_browse.h"

namespace vd::tran {

struct BrowseState : docbrowse::JournalView<ViewColumn, Col, Journal> {};

// The bar: the full one inside a last-level journal, the reduced one for a
// family.
xb::Value bar_commands(std::shared_ptr<BrowseState> s);
// Esc, Alt L, F2, F3 and F10, on the browse and on its bar alike.
void set_keys(const Window& w);

// Whether tran has fields after NB_UPD (memos excepted).
bool has_supplementary_fields();

// F3: the company status of the current receipt's firm supplier through
// general command HCIF; a beep for any other supplier.
void company_status();

}  // namespace vd::tran
