// The start-up offer to roll back an update that a crash interrupted.
//
// A goods program's main module calls offer_journal_recovery("JURMARFA")
// once its event log is ready.  When the journal exists, a warning names
// the station, date and time of the interrupted update and asks " DA " /
// " NU ".  DA logs the recovery (operation "O"), rolls the journal back and
// completes the log entry; a roll-back that fails, or a log lock that is
// refused, asks again.  NU or Esc goes on without recovery: the journal
// stays, and every later begin of that transaction answers false.
//
// The question is an option box (prompt::option_box) for now; its
// full-screen form (rows 1 to the last but one, palette "WARNING") waits
// for the window system.
#pragma once

#include <string>
#include <vector>

#include "framework/data/journal.h"

namespace vd {

enum class RecoveryOutcome {
  kNoJournal,  // nothing to recover
  kBusy,       // another station is inside an update of that name right now
  kRestored,   // rolled back and logged
  kDeclined,   // NU or Esc: the journal stays
};

RecoveryOutcome offer_journal_recovery(const std::string& name = "JURMARFA");

// The window's lines for a journal header; with failed, the question that
// follows a roll-back that did not complete.
std::vector<std::string> journal_recovery_lines(const TransactionHead& head, const std::string& name,
                                                bool failed);

}  // namespace vd
