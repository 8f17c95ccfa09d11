// The header saves of the document families (receipts, issues, cash):
// every write sits inside the event log's bracket, an edit raises the
// record's update counter (NB_UPD), a failed write leaves nothing behind,
// and the locks go only after a commit, so no station reads a half-done
// save.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/data/logged_delete.h"
#include "framework/data/update.h"

namespace dbf {
class Status;
class Table;
}

namespace vd::docsave {

using Write = bool (*)();

// The refusals of a save another station's change got in before.
inline constexpr const char* kEditAbandoned = "Modificari de alt utilizator. MODIFICARE ABANDONATA !";
inline constexpr const char* kAddAbandoned = "Modificari de alt utilizator. ADAUGARE ABANDONATA !";
inline constexpr const char* kDeleteAbandoned = "Modificari de alt Utilizator. STERGERE ABANDONATA !";
// The refusals of an operation on a record another station changed since
// it was shown.
inline constexpr const char* kViewRefused = "Modificari de alt Utilizator. VIZUALIZARE NEPERMISA !";
inline constexpr const char* kAddRefused = "Modificari de alt Utilizator. ADAUGARE NEPERMISA !";
inline constexpr const char* kEditRefused = "Modificari de alt Utilizator. MODIFICARE NEPERMISA !";
inline constexpr const char* kDeleteRefused = "Modificari de alt Utilizator. STERGERE NEPERMISA !";

// The live record of a document: the first one not deleted from `key`
// in order 1 while `key_of` the record still equals it (0 when there is
// none).
uint32_t live_record(dbf::Table* tb, const std::string& key, std::string (*key_of)(dbf::Table*));

// Commits `alias`'s table and lets its locks go.  False when the disk
// refused the commit (a write or a sync failed): the user is told, and the
// save is no success.
[[nodiscard]] bool release(const std::string& alias, dbf::Table* tb);

// The record still is the live one the buffer was read from: its counter
// equals the buffer's (variable `counter`).
bool unchanged(dbf::Table* tb, uint32_t recno, const std::string& counter);

// The buffer written over record `recno` with its counter raised; a write
// that fails puts the record's image and the buffer's counter back.
bool logged_edit(const std::string& alias, dbf::Table* tb, uint32_t recno, const std::string& counter, Write write);

// The buffer written to record `recno` between the event log's marks,
// under the log's lock; `stand` puts the work area on the record before
// each mark.  False, the record as it was, when the lock was abandoned or
// the disk refused the log's opening (nothing is written then), when the
// write failed, or when the disk refused the log's closing, which commits
// the record: the record's image goes back and is committed again.
bool logged_write(dbf::Table* tb, const std::function<void()>& stand, const std::function<bool()>& write);

// The journaled update a document's add is: begun before the table lock
// (the order of every journaled update: the journal, then the tables) and
// ended under it, so that a station that dies anywhere in the add leaves
// either nothing to undo or a journal the next start rolls back - the
// document then wholly gone from its table and from every index, and its
// number free for the next add.  Inside an update already open the add
// is part of that one.  A journal an earlier run left unfinished refuses
// the add, named to the user.
using AddUpdate = Update;

// H_ADDREC in the current work area, the new record's number journaled
// before the append when a journaled update is open.  With `refused`, a
// write the disk refused is handed back there (false) instead of going to
// the error handler, for a caller that ends the run in its own words.
bool journaled_append(dbf::Status* refused = nullptr);

// journaled_append into `tb`, the blank record and its blank keys then
// committed before anything moves on the table (a move would write them
// with no one to hear the disk).  The disk's refusal of either ends the
// run naming its answer ("Eroare DOS <n>: ..."): keys half written cannot
// be mended in this run, and the next start takes the record back whole
// from the journal.  False when the append was abandoned.
bool append_on_disk(dbf::Table* tb);

// A record appended and the buffer written to it; a write that fails
// deletes the record again.  Inside a journaled update the append is
// journaled first (journaled_append).
bool logged_add(const std::string& alias, dbf::Table* tb, Write write);

// What an edit judges under the record lock, the table on the record:
// "" to write, else the refusal (a partner another station deleted since
// its field), told once the lock is gone.
using EditJudge = std::function<std::string()>;

// The edit of the buffer's record (`find` gives it, 0 when it is gone)
// under the record lock, the table's order kept and the table left on the
// record; another station's change or delete meanwhile refuses it with
// `refused`, and `judge`, when given, may refuse it with its own words.
// A refused edit writes nothing and ends its update.
bool save_edit(const std::string& alias, dbf::Table* tb, const std::function<uint32_t()>& find,
               const std::string& counter, Write write, const char* refused, const EditJudge& judge = {});

// How a family judges, under its table lock, the number of a document
// it adds.  The number the program proposed when the form opened may have
// been taken by another station since: the document then takes the
// journal's next free number and the user is told.  A number the user
// typed is the user's choice: when it is taken the save is refused naming
// it, and the user stays in the form with what was typed.
struct Numbering {
  std::string typed;     // the buffer's number
  std::string proposed;  // the number proposed (blank: none)
  std::function<bool(const std::string&)> taken;
  std::function<std::string()> next_free;  // blank when none is left
  std::string label;   // the number's name in the warning: "Nr.receptie"
  std::string empty;   // the refusal of a blank number ("" allows it)
  std::string none_left;  // the refusal when no free number is left
  std::function<std::string(const std::string&)> typed_taken;  // its refusal
};

// What the add stores: `number` ("" refused with `error`); `warning` is
// shown once the lock is gone.
struct NumberChoice {
  std::string number, error, warning;
};
NumberChoice judge_number(const Numbering& n);

// The first number after `from` (same width, last digit group stepped)
// that `taken` does not hold and `allowed` admits; blank when the steps
// run out or wrap around.
std::string step_past_taken(const std::string& from, const std::function<bool(const std::string&)>& taken,
                            const std::function<bool(const std::string&)>& allowed = {});

// Record `recno` deleted and committed.
bool logged_delete(const std::string& alias, dbf::Table* tb, uint32_t recno);

using vd::logged_mark_deleted;

// What an add judged under the table lock: a refusal, or the warnings
// shown once the record is written and the lock gone, as notices that
// take no key from the clerk's type-ahead.
struct AddJudged {
  std::string error;
  std::vector<std::string> warnings;
};

// The add of the buffer's document under the table lock, the table left
// on the new record: `judge` decides (and puts the numbers in the
// buffer) before the record is appended and written; messages wait until
// the lock is gone.
bool locked_add(const std::string& alias, dbf::Table* tb, const std::function<AddJudged()>& judge, Write write);

// The delete of the buffer's document (`find` gives it, 0 when it is
// gone) under the record lock, refused with what `refusal` says ("" none)
// of the locked record.
bool save_delete(const std::string& alias, dbf::Table* tb, const std::function<uint32_t()>& find,
                 const std::function<std::string(uint32_t)>& refusal);

// The save of the operation the form ran (X_OPER): an edit, an add or a
// delete; any other saves nothing.
struct Saves {
  bool (*edit)();
  bool (*add)();
  bool (*remove)();
};
bool save_operation(const Saves& s);

}  // namespace vd::docsave
