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
// An empty log_text logs no text.
bool tdoc_save(std::string_view log_text);

// The other protocols on the buffer; each returns "" when done, "-" when
// a lock was not obtained (the user chose to give up) or the refusal to
// show.  Adding appends the buffer as a new type with counter 0 (refused
// when its key or its journal record changed meanwhile); deleting removes
// the current type (refused while receipts, issues or cash documents use a
// model "A" type, or when its counter changed); open/close is refused in
// the reports program for the types listed in TDOC_LREZ.
std::string tdoc_save_add();
std::string tdoc_save_delete();
std::string tdoc_desinc_refusal();

// The record operations the browse calls by name.  kind "format" shows
// the page format instead of the partner types; how is "creare" (an empty
// type) or "copiere" (the current type with counter 0).  False when
// `tdoc` is not open (or, but for adding, stands on no type).
bool TDOC_VIEW(const std::string& kind);
bool TDOC_EDIT(const std::string& kind);
bool TDOC_ADD(const std::string& how);
bool TDOC_DELETE();
// Toggles DESCH, logged as "Deschidere" / "Inchidere".
bool TDOC_DESINC();

void register_tdoc_rec_functions(xb::Registry& r);

}  // namespace vd
