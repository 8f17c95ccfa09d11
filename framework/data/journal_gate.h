// Which changes the roll-back journal must hold, and what becomes of a
// change of a shared table made outside any update.
//
// A table is shared when it is the table of a catalogue entry, opened from
// the entry's file: every station reaches it the same way.  Inside an
// update each change of a shared table is journaled as the engine makes
// it; outside one, a change of a shared table is a write a dead station
// could leave half made with nothing to undo it, and the policy says what
// happens to it.  A station's own tables (scratch, work, exports: files no
// catalogue entry names) are no other station's business and pass.
//
// A few catalogued tables are written outside updates on purpose: each
// carries a mark saying why (mark_unjournaled), set by the module that
// owns the table.
#pragma once

#include <string>
#include <vector>

#include "platform/dbf/table.h"

namespace vd::gate {

// The catalogue alias of a shared table, "" for any other (a station's own
// table, or one marked unjournaled).
std::string shared_alias(dbf::Table& t);

// The catalogued table of alias is written outside updates on purpose;
// why is the reason, for the reader of the code and of the gate's log.
void mark_unjournaled(const std::string& alias, const std::string& why);
// The reason given for alias, or nullptr when it carries no mark.
const std::string* unjournaled_reason(const std::string& alias);

// While one stands, changes of shared tables outside updates pass: the
// database is being laid out (the demo maker, a test's fixture) before any
// station opens it, so there is no other station to protect and nothing a
// roll-back should undo; or a recovery puts back what a dead run left (an
// unfinished table swap), as the journal's roll-back does.  why says so,
// for the reader and the gate's log.
class Unjournaled {
 public:
  explicit Unjournaled(const char* why);
  ~Unjournaled();
  Unjournaled(const Unjournaled&) = delete;
  Unjournaled& operator=(const Unjournaled&) = delete;
};
bool unjournaled_scope();

// What a change of a shared table outside an update meets.
//   kAllow   passes
//   kLog     passes, with a line in the gate's log (the file named when
//            the policy was set): the count of what is still to bring in
//   kRefuse  is refused, naming the file: the engine's call fails and
//            nothing changes
// From the environment variable VDREM_JOURNAL_GATE at the first change:
// refused unless it says "log:<file>" or "allow" (a site that must run a
// road not yet brought inside an update, at its own risk).
enum class Policy { kAllow, kLog, kRefuse };
void set_policy(Policy p, const std::string& log_file = "");
// Back to what the environment says (a case that set its own policy).
void reset_policy();
Policy policy();

// The changes of shared tables outside updates since the policy was last
// set (each "path op"), under the policies that look at them.
const std::vector<std::string>& unjournaled_changes();

// The gate for a change of the shared table t (alias) outside an update;
// op as the engine's change hook gives it.
dbf::Status outside_update(dbf::Table& t, const std::string& alias, char op);

}  // namespace vd::gate
