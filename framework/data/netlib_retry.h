// The retry engine behind every open, lock, append and erase of the table
// access module (see netlib.h for the budgets and notices).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/dbf/table.h"

namespace vd::nl {

// What one attempt gave: done, refused by another station (try again) or
// failed for good (an error was reported; the call returns false).
enum class Try { kDone, kRefused, kFailed };

enum class Pace {
  kSeconds,      // 1 s pauses, the budget counts attempts (opens)
  kHalfSeconds,  // 0.5 s pauses, 2n + 1 attempts (locks, appends, erases)
};

// Runs attempt under the budget of wait; the notice goes to the last row
// from the first refusal.  true when an attempt succeeded.
bool with_retries(int wait, Pace pace, const std::string& notice, const std::function<Try()>& attempt);

// The attempt's verdict on an engine status: Locked is a refusal; any
// other failure is raised through the error handler (gencode, operation,
// file) and ends the attempts.
Try judge(const dbf::Status& s, int gencode, const std::string& operation, const std::string& file);

// Attaches index files to t, each with the open retries, and sets order 1.
bool attach_indexes(dbf::Table& t, const std::vector<std::string>& files, int wait);

// A table shorter than its header's count is refused by name (an error
// message, collected in an unattended run) to a shared writer; read-only
// and exclusive opens (the reindex's way) pass.  True for a whole table.
bool accept_short_table(const dbf::Table& t, const std::string& shown);

// An index file found damaged (its header unreadable, the file empty):
// under an exclusive open, the repair road, it is built again from its
// key in the table layouts and attached (true); otherwise, or with no
// layout for it, it is refused by name (an error message) and false.
bool rebuild_damaged_index(dbf::Table& t, const std::string& file, const dbf::Status& damage);
// The refusal of a damaged file the engine met (a Corrupt status, which
// names the file first): an index is refused as a damaged index header is,
// with the reindex as its remedy; a table or memo file by its name.
std::string damaged_file_text(const dbf::Status& damage);

// Tells of a table whose reindex wrote back the count of its whole
// records: an entry in the event log and an error message.  Nothing when
// the handle repaired nothing.
void report_count_repair(const std::optional<dbf::CountRepair>& r, const std::string& alias, const std::string& shown);

// H_ADDREC, except that a refusal of the disk (a write failed) is handed
// back in *refused instead of going to the error handler, for an add whose
// caller ends the run in its own words.  Another station's lock is waited
// for as H_ADDREC waits.
bool add_record(dbf::Status* refused, int wait);

// Whether a retry question may be asked now.
bool questions_allowed();
void reset_quiet_retries();

}  // namespace vd::nl
