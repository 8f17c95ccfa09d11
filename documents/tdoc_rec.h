// The document type's record buffer (TDOC_* variables) and the protocols
// that store it: every path that changes a type (forms, the section
// editor, imports, open/close) saves through tdoc_save so that the record
// lock, the journal's lock and both update counters are checked alike.
#pragma once

#include <string>
#include <string_view>

#include "platform/xbase/runtime.h"

namespace vd {

// Empty / load / store the buffer (named variables TDOC_NRJUR ... TDOC_NREX,
// TJUR_DENUM, TJUR_NB_UPD).  TDOC_READ works on the current `tdoc` record;
// TDOC_WRITE writes the buffer into it (the caller holds the lock) and
// returns false after "Depasire lungime sir descriptor" (nothing written).
void TDOC_INIT();
void TDOC_READ();
bool TDOC_WRITE();

// Saves the buffer over the current `tdoc` record with the edit protocol:
// locks the record and the journal record, refuses with "Modificari de alt
// utilizator. MODIFICARE ABANDONATA !" when the record was deleted or its
// counter (or the journal record) changed since TDOC_READ, otherwise
// raises the counter, logs log_text between "<" and ">" (no log entries in
// the reports program), writes, unlocks and commits.  Returns false when
// refused or a lock was not obtained (the user has been told).
bool tdoc_save(std::string_view log_text);

}  // namespace vd
