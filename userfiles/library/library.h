// What the formula library's files share: the program end on a wrong
// argument, outside tables reached by catalogue alias, the key-or-condition
// search, the {target, formula} lists, and the record buffer kept around a
// walk of the current user file.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "framework/data/netlib_util.h"
#include "platform/dbf/table.h"
#include "platform/xbase/runtime.h"
#include "platform/xbase/value.h"

namespace vd::lib {

using xb::Value;

// A wrong argument or an impossible state ends the program (level 1).
[[noreturn]] void fail(const std::string& message);

// --- Outside tables ------------------------------------------------------------------
// The catalogue entry of an alias (which is also its work area); ends the
// program with "fisier inexistent " + alias when there is none.
int outside_entry(const Value& alias);
// The entry's table, opened (exclusively when asked) when it is not open.
dbf::Table& outside_open(int entry, bool exclusive);
// The entry's user name, the alias when it has none.
std::string outside_name(int entry);
// The program's own tables (the catalogue, event log, applications,
// general commands, journals, parameters, and the user files' descriptions
// outside the troubleshooting mode): a formula that would write the table
// an area reaches ends with a message naming it.
void refuse_system_write(int area);
// The table of the passwords is not read from formulas.
void refuse_password_read(int area);
// A text evaluated with the area selected (the current area comes back).
Value eval_in(int area, const std::string& text);

// A key or condition argument, checked: a text that compiles, else the
// program ends with "parametru cheie/conditie din <fn>() !".
std::string key_text(const Value& v, const std::string& fn);
// What it gave in the table's context: a condition or a key.
struct Search {
  bool condition = false;
  Value key;               // the key sought (when not a condition)
  std::string text;        // the argument's text
};
Search search_of(int entry, const std::string& text);
// Positions the table on the record found (the current record when it meets
// a condition, else the first from the top; a key by the catalogue key);
// on none the table stands at its end.  True when found.
bool find(int entry, const Search& s);
// Whether the current record (not deleted) matches: a condition holding or
// the record's key beginning with the key sought.
bool matches(int entry, const Search& s);

// --- {target, formula} lists ---------------------------------------------------------
struct Pair {
  std::string target;  // "" when the list gives no name
  std::string formula;
};
// The list at argument i: an array of pairs or a target and a formula as
// two arguments; *next receives the argument after it.  Anything else ends
// the program with the message.
std::vector<Pair> pairs_at(std::span<const Value> args, size_t i, const std::string& message, size_t* next,
                           bool name_optional = false);

// A formula over field codes of the current kind, compiled (implicit
// lookups rewritten) and run on the buffer; a condition text that is empty
// holds.
Value run_code_formula(const std::string& text);
bool holds(const Value& v);  // a logical .T.; anything else is false

// The field variables of the current kind, put back when the scope ends.
class KeepBuffer {
 public:
  KeepBuffer();
  ~KeepBuffer();
  KeepBuffer(const KeepBuffer&) = delete;
  KeepBuffer& operator=(const KeepBuffer&) = delete;

 private:
  std::vector<std::pair<std::string, Value>> saved_;
};

// Deleted records visible (SET DELETED OFF) while the scope lives.
class ShowDeleted {
 public:
  ShowDeleted();
  ~ShowDeleted();
  ShowDeleted(const ShowDeleted&) = delete;
  ShowDeleted& operator=(const ShowDeleted&) = delete;

 private:
  bool was_;
};

// Every column of the current record blank (a reused record starts clean);
// false when the disk refused (told).
bool blank_record(dbf::Table& t);

// The current kind's table and list name; the program ends when no kind is
// current or its table is not open.
dbf::Table& current_or_end();
// The same for a function that writes it: not a table of the program's own.
dbf::Table& current_for_writing();
std::string list_name();

// Closes the current kind's table and opens it again in the same mode with
// its filter and order (temporary indexes go); between the two,
// exclusive_work (when given) runs on it opened exclusively.  Ends the
// program with "Fisierul " + list name + " nu poate fi deschis !" when an
// open fails.
void reopen_current(const std::function<void(dbf::Table&)>& exclusive_work = {});

// The temporary index of this station: "MAN" + station code in the
// temporary folder.
std::string temporary_index();
// Builds the temporary index on the current kind's table (beside its own
// indexes) and selects it; false when it cannot be built.
bool order_by_temporary(dbf::Table& t, const std::string& key);
// A record's key against the key sought: a text by its beginning, numbers
// and dates equal.
bool key_matches(const Value& record, const Value& sought);
// Equal values of the same type (texts as stored).
bool same_value(const Value& a, const Value& b);
// The elapsed years and months (with fractions) from start to end; false
// and 0, 0 when a date is empty or the end comes before the start.
bool DIFDATEYM(xb::Date end, xb::Date start, double& years, double& months);

// The hint of a long whole-file run.
void hint_wait();

// A library function that writes shared tables, run inside a journaled
// update of the user files' journal (part of the caller's when one is
// open, an operation's run): what it wrote goes back whole when the disk
// refused any of it, told where it happened.  Its answer when the update
// could not begin: .F.  The table it writes - the current user file, or
// the outside table its first argument names - is refused first when it is
// one of the program's own, before the journal is taken.  A script that
// holds a lock of a shared table when it calls one goes against the order
// of every update (the journal first): the journal is then waited for only
// the usual time, without the " Reluare " question, and refused by name
// (H_BEGTRANSACTION), and what the function unlocks inside the update is
// let go at its end.
enum class Writes { kCurrentFile, kOutsideTable };
Value journaled(xb::Args& a, Value (*f)(xb::Args&), Writes target);
template <Value (*F)(xb::Args&), Writes target = Writes::kCurrentFile>
Value journaled(xb::Args& a) {
  return journaled(a, F, target);
}
// Every record of t gone (t locked or exclusive): zapped when no update
// could be asked to undo that - a table of this station's own, opened
// exclusively - else deleted one by one, which the journal undoes (shared,
// only the records its filter shows).  false when the disk refused (told).
bool empty_records(dbf::Table& t);

}  // namespace vd::lib
