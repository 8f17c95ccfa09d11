// The automatic posting run ("Contare automata"): the criteria form, the
// posting steps of receipts, issue documents and cash documents into the
// station's work table, the totalling of identical lines into the buffer
// `cexp`, the run's log and its progress display.
//
// The document steps live in higher layers; the run calls them by their
// registered names (TRAN_CONTARE, FAC_CONTARE, INC_CONTARE) and they call
// back the period filters and the progress display registered here.
//
// The buffer is replaced only when the run is sure to finish: a run stopped
// by Esc, a lock not obtained or a failing step leaves the buffer as it was.
// Entries made by hand are dropped only after the user agrees.
#pragma once

#include <string>
#include <vector>

#include "platform/xbase/runtime.h"

namespace vd {

namespace cexprun {

// The run's criteria as the form accepted them (texts trimmed).
struct Criteria {
  xb::Date from, to;
  std::string journal, type, number;
  bool lock = false;
};

// The form's defaults: the working month's first and last day, no journal,
// type or number, and the lock answer lock_default gives.
Criteria default_criteria();
// "D" when the period is exactly the month of the state record's working
// date and no archive date is set or the period ends after it.
bool lock_default(xb::Date from, xb::Date to);
// The form's refusal of the criteria ("" none).
std::string check(const Criteria& c);
// The period spans exactly one calendar month.
bool whole_month(xb::Date from, xb::Date to);
// " --> " + month name and year beside the dates of a whole month, else "".
std::string month_hint(xb::Date from, xb::Date to);
// The form "CONTARE AUTOMATA"; false on Esc.  It stays on screen (the
// progress display writes into it) until close_form.
bool ask(Criteria& c);
void close_form();

// AN and LUNA of the run's entries: the period's year (two digits) and
// month for one whole month of all journals (a criterion of at most two
// characters, no type, no number); else blank.
std::pair<std::string, std::string> entry_month(const Criteria& c);

// What a run did.
struct Outcome {
  bool completed = false;  // the buffer holds the run's entries
  int written = 0, erroneous = 0, eliminated = 0;
  std::string log;  // the log file's path ("" none)
  bool log_has_body = false;    // anything written after the header
  bool log_has_errors = false;  // a line holds "***"
};

// The run after the form: steps, totalling, log; the log is not shown.
Outcome run(const Criteria& c);
// Shows a run's log when anything was written after its header: through
// the general command "RUND" (X_1 the file) when it holds "***", else in
// the text viewer.
void show_log(const Outcome& o);
// The buffer holds entries made or changed by hand (counter not 0).
bool has_manual_entries();

// The criteria of the run in progress; nullptr outside a run.
const Criteria* active();
// Makes c the criteria of the run in progress for its lifetime.
class ActiveRun {
 public:
  explicit ActiveRun(const Criteria& c);
  ~ActiveRun();
  ActiveRun(const ActiveRun&) = delete;
  ActiveRun& operator=(const ActiveRun&) = delete;

 private:
  const Criteria* before_;
};

// --- Totalling (the work table open as "cexp1", the buffer as "cexp") ------------
struct Totals {
  int written = 0, erroneous = 0, eliminated = 0;
  bool stopped = false;  // Esc
  bool failed = false;   // the buffer could not be replaced: it is as it was
};
// Sums the work table's identical lines (every field but VAL) and, when
// not stopped, replaces the buffer's records with the sums under the
// roll-back journal.  with_units: the chart of accounts carries units.
Totals total(const std::string& an, const std::string& luna, bool with_units);

// --- Hooks, progress, filters -------------------------------------------------------
// Finds the general commands whose code begins with "CEXP" (once a run).
void load_hooks();
void forget_hooks();
bool RUN_ACEXP(const std::string& code);
// mode "<", "-" (argument {journal, type, number, date}) or ">".
void CEXP_MONITOR(const std::string& mode, const xb::Value& arg);
// The period ("D") or the journal, type and number criteria (other modes)
// of the current receipt, issue document or cash document.
bool TRAN_FILTER(const std::string& mode);
bool FAC_FILTER(const std::string& mode);
bool INC_FILTER(const std::string& mode);

}  // namespace cexprun

// The posting run with its form; true.
bool CEXP_MARFA();

void register_cexp_run_functions(xb::Registry& r);

}  // namespace vd
