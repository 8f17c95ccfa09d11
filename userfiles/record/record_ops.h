// The record window's operations and the steps they share: moving through
// the window's records, its filters, logging views, showing the form with
// its memo.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "userfiles/record/record_internal.h"

namespace vd::salrec {

bool SAL_VIEW(const std::string& nr, const std::string& title);
bool SAL_EDIT(int mode, const std::string& nr, const std::string& title);
bool SAL_ADD(int mode, const std::string& nr, const std::string& title);
bool SAL_DELETE(const std::string& nr, const std::string& title);

// --- record_nav.cpp ----------------------------------------------------------
// A phase of a view's log entry, when views are logged.
void log_view_phase(const char* phase);
// Moves by one record (1 next, -1 previous) to the next record of the
// window's filter; false (the record left as it was) when there is none.
bool move_in_window(const RecWindow& w, dbf::Table* t, int step);
// The value of the window's cycling key (FILT) for the buffer; NIL none.
xb::Value cycling_key(const RecWindow& w);
// A new record takes the window's filter value in the filter field.
void set_filter_value(const RecWindow& w);
// The "C" fields of the window with their values in the buffer.
std::vector<std::pair<std::string, xb::Value>> copied_fields(const RecWindow& w);
// The period file's current period cannot be deleted (told): true.
bool current_period_refused();

// --- record_read.cpp ---------------------------------------------------------
// The form (and memo) shown until a key; the key that ended the view.
// paging: the page keys move through the records (the hint says so).
int show_and_wait(const RecWindow& w, Form& f, bool paging);
// The memo of the delete question, shown below the form; false when it
// was left with Esc.
bool show_for_delete(const RecWindow& w, Form& f);

}  // namespace vd::salrec
