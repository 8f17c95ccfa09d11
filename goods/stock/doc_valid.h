// What the validations of goods receipts and issue documents share: the
// file lock a table is held under for the run, the stamp a run leaves in
// its document and the event log's text of the run.
#pragma once

#include <string>

namespace vd::docvalid {

// Locks the table open under alias for the run, unless it is locked
// already (an outer update holds it); *locked says whether this call took
// the lock.  false when the lock was refused.  A table not open: true.
bool lock_alias(const char* alias, bool* locked);
// Commits and unlocks a table this run locked.
void unlock_alias(const char* alias, bool locked);

// The run's stamp: letter, five blanks, "-", the date "aaaa.ll.zz", "-",
// the time, "-", the station code (2), "-", journal, "-", number, "-".
std::string update_id(char letter, const std::string& journal, const std::string& number);

// "Anulare", "Calcul", "Validare finala" or "Validare proforma" for the
// state the run stores, with " -cu consultare stare pe ANAF" after a
// partner status query.
std::string log_text(const std::string& state, bool queried);

}  // namespace vd::docvalid
