// The event log (alias hlog) and the update protocol's bracket.
//
// One log entry per logged operation: opened at its start (phase "<") and
// completed at its end (phase ">").  Entries are written under the log's
// table lock, which is therefore the system-wide mutex of updates: every
// update of every station holds it from "<" to ">", so sequence numbers are
// unique and increasing.  An entry left at "<" marks an operation that did
// not finish.
//
// Record layout (field widths are the installed table's; see schema.h):
//
//   FIELD   CONTENT
//   SA00    sequence number, zero-padded digits of the field's full width
//   SA01    application code (H_APPLCODE)
//   SA021   program version (H_APPLIDNT[3])
//   SA022   the application's period date (DATAAPPL), empty when undefined
//   SA03    date of the entry      } read as a consistent pair
//   SA04    time "hh:mm:ss"        }
//   SB01    station code (H_STATID)
//   SB02    environment variable USERNAME
//   SB03    environment variable COMPUTERNAME
//   SC01    alias of the table concerned, lower case
//   SC011   the table's user-facing name
//   SC02    key of the record concerned
//   SC03    NRFER (V E A D), NRLIST (P) or X_NROPER (O), when text
//   SC04    the record's NB_UPD: at "<", replaced by its value at ">"
//   SD01    operation letter (X_OPER); a deletion "D" is stored as "S"
//   SD02    "<" while running, ">" once completed (V P E A D I O only)
//   SD03    free text
//
// Logging is off until the start-up switches it on; it is never switched
// off again.  The log stays open (on the last entry this station wrote)
// from the first lock until H_LOGCLOSE.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/xbase/runtime.h"

namespace vd {

// The update counter after a save: n + 1, and after 999 back to 0.
int next_nb_upd(int n);

// The sequence number a SA00 text holds when it is well formed: exactly
// width characters, all digits.  std::nullopt otherwise.
std::optional<long long> parse_log_sequence(std::string_view sa00, size_t width);
// n as zero-padded digits of the width ("" when it does not fit).
std::string format_log_sequence(long long n, size_t width);

// Opens the log (shared; read-write unless its catalogue mode is "R") and
// takes its table lock, or with mode "R" a lock on the entry this station
// wrote last (to complete it).  true at once while logging is inactive.
// wait is the retry argument of the locks (10 by default; zero or
// negative: no question at the end).  false when abandoned.
bool H_LOGLOCK(const std::string& mode = "", int wait = 10);
// Releases the log's locks (logging on and the log open).
void H_LOGUNLOCK();

// Key argument of H_LOG: take the record's key by the operation's rule
// (kDefault), always (kYes) or never (kNo).
enum class LogKey { kDefault, kYes, kNo };

// phase "<": a new entry; ">": complete it; "-": replace its text; "?": is
// an operation of this station in progress.  The log must have been opened
// by H_LOGLOCK: an entry written outside the bracket, or a completion of an
// entry this station did not write last, ends the program (level 1).  Works on the caller's current
// work area as the record concerned and reselects it on return.  alias and
// user_name, when given, name the table instead of the current area.
bool H_LOG(const std::string& phase, LogKey key = LogKey::kDefault,
           const std::optional<std::string>& text = std::nullopt,
           const std::optional<std::string>& alias = std::nullopt,
           const std::optional<std::string>& user_name = std::nullopt);
// Closes the log (when logging is on).
void H_LOGCLOSE();

// The entry this station wrote last.  An operation that runs others
// writing entries of their own (an unattended batch around a package)
// takes its mark after its "<" and resumes it before its ">", so that it
// completes its own entry rather than the one written last.
struct LogEntryMark {
  long long sequence = 0;
  uint32_t recno = 0;
};
LogEntryMark log_entry_mark();
void resume_log_entry(const LogEntryMark& mark);

// Whether logging was on; on == true switches it on (never off);
// view_print sets whether views and prints are logged.
bool H_LOGSTATE(std::optional<bool> on = std::nullopt, std::optional<bool> view_print = std::nullopt);
bool H_LOGVPSTATE();

// The fatal end's entry: lock without any question, H_LOG("<", message),
// close the log.  Never throws and never ends the program: a failure on
// the way is swallowed and reported as false, so an orderly end that logs
// cannot recurse into itself.
bool log_fatal_end(const std::string& message) noexcept;

// Holds the log lock for a scope (the "<" .. ">" bracket of a save).
class LogLock {
 public:
  explicit LogLock(const std::string& mode = "", int wait = 10) : ok_(H_LOGLOCK(mode, wait)) {}
  // The unlock flushes, and inside an update the journal's pending images
  // go to disk first: a disk that fails there ends the run through the
  // error exit, from here too (the journal then stays for the next start).
  // While another error unwinds, that one is the run's.
  ~LogLock() noexcept(false);
  LogLock(const LogLock&) = delete;
  LogLock& operator=(const LogLock&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_;
};

// Forgets the module state (tests; a new program run in the same process).
void reset_log_state();

void register_hlog_functions(xb::Registry& r);

}  // namespace vd
