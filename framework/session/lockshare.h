// The start's check that the database folder carries this station's locks
// to the other stations (see platform/dbf/sharing.h).  A folder that does
// not is a station that could lose updates without a word: the program
// says so before its menu, the event log keeps it, and an unattended run
// ends instead of working.
#pragma once

#include <string>
#include <vector>

namespace vd {

// Checks the folder ("" the current one).  Empty when its locks reach the
// other stations; otherwise the lines of the warning, the second of them
// the reason in brackets, after writing the reason in the event log (an
// entry of the current operation, begun and completed).
std::vector<std::string> check_database_locks(const std::string& folder);
// The warning as one message that stands alone (an unattended run's end):
// its first line and the reason.
std::string locks_refusal(const std::vector<std::string>& lines);

// Why the folder's locks stay on this machine, "" when they do not.
std::string why_locks_stay_local(const std::string& folder);

// Replaces why_locks_stay_local in check_database_locks (nullptr: the real
// one again), for the programs the tests build to see the warning.
using LockSharingCheck = std::string (*)(const std::string& folder);
void set_lock_sharing_check(LockSharingCheck check);

}  // namespace vd
