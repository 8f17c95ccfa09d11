// What the validations of goods receipts and issue documents share: the
// file lock a table is held under for the run, the stamp a run leaves in
// its document and the event log's text of the run.
#pragma once

#include <string>

#include "platform/dbf/table.h"
#include "platform/xbase/value.h"

namespace vd::docvalid {

// The scripts' variables of a run: set assigns a visible variable, else
// makes it private to the running operation; the reads give NIL, "" or 0
// for a variable that is not there or of another type.
void set_var(const std::string& name, xb::Value v);
xb::Value get_var(const std::string& name);
std::string var_text(const std::string& name);
double var_number(const std::string& name);

// Rounding to n decimals, half away from zero.
double round_to(double v, int n);

// A field of the current record as a number (0 when it is not one) or a
// date (empty when it is not one).
double fnum(dbf::Table* t, const char* field);
xb::Date fdate(dbf::Table* t, const char* field);

// A value handed to a routine by reference, and the text a reference
// holds ("" when it holds no text).
xb::Value by_ref(xb::Value v);
std::string ref_text(const xb::Value& v);

// A line of a posting run's list: collected in an unattended run, else
// shown (an error for "***" lines, a warning for the rest).
void posting_line(const std::string& line);
// The posting run's criteria (its function fn called with the mode); every
// document passes when the run does not provide them.
bool posting_filter(const char* fn, const char* mode);
// Shows the document being posted on the run's progress rows, when the run
// provides them (a long run must show that it is moving).
void posting_progress(dbf::Table* t, const char* type, const char* number, const char* date);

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
