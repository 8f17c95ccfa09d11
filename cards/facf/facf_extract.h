// The extraction of the partner cards (FACF_EXTRAGE's run, FURF_EXTRAGE's).
#pragma once

#include <functional>
#include <string>

#include "cards/facf/facf.h"

namespace vd::facf {

struct ExtractOptions {
  // Shows a progress line ("Jurnal: ... Document: ... Data: ...", "Fisa: ...").
  std::function<void(const std::string&)> progress;
  // Whether the user asked to stop (Esc); looked at every so many documents.
  std::function<bool()> stop;
  // Show the error list when a flagged line was written.
  bool show_errors = true;
};

enum class ExtractResult { kDone, kAbandoned, kSequenceError };

// Rebuilds the side's card table from the documents and cash documents
// open in their work areas (fac or tran, inc, the partners' tables).  The
// card table must be open under its alias.  The log entry brackets the
// run; an abandoned run leaves the table empty.
ExtractResult extract(Side side, const Criteria& c, const ExtractOptions& o = {});

// The error list file of the last extraction on this station.
std::string error_list_path(Side side);

}  // namespace vd::facf
