// A journaled update of shared tables, as one object: what a save of any
// layer opens around its writes, so that a station that dies halfway
// leaves the tables as they were (once the next start has rolled back) or
// as they are after.  Inside an update already open it is part of that
// one, whose end decides.
//
// The order every update takes its locks in: the journal's semaphore
// first (this object), then the tables' locks.  Two updates that took
// them the other way round could each hold what the other waits for: a
// station that holds a lock of a shared table when it begins one waits for
// the journal only its usual time and gives way, named (journal.h), and a
// lock let go inside an update goes only at its end.
#pragma once

#include <cstdint>
#include <vector>

namespace dbf {
class Table;
}

namespace vd {

// The goods programs' journal, whose roll-back their start offers.
inline constexpr const char* kGoodsJournal = "JURMARFA";
// The journal of the documents' lines and lots, a name of its own so that
// a line typed on one station does not wait for another station's
// validation to end.  The start offers its roll-back beside the other.
inline constexpr const char* kLinesJournal = "JURLINII";

class Update {
 public:
  // `word` names the operation a journal an earlier run left unfinished
  // refuses, in the message the user reads ("Tranzactie JURMARFA
  // neterminata ! <word> ABANDONATA").
  explicit Update(const char* word = "ADAUGARE", const char* journal = kGoodsJournal);
  // Ends the update, unless an error is unwinding the run: then the
  // journal stays for the next start to roll back.  An end the disk
  // refuses ends the program, from here too.
  ~Update() noexcept(false);
  Update(const Update&) = delete;
  Update& operator=(const Update&) = delete;

  // false: no update could be begun (the user abandoned the wait for the
  // journal; or an earlier run left it unfinished, or this station held
  // locks of shared tables and gave the journal up after its wait - each
  // said: "Tranzactie <journal> ocupata de alt utilizator ! <word>
  // ABANDONATA").
  bool ok() const { return ok_; }
  // Whether this object began the update (false inside an outer one).
  bool began() const { return began_; }
  // Every table written in it committed and on disk, the journal erased.
  void end();
  // Every change since the start put back, on disk, and the journal
  // erased; a roll-back that cannot lock a table ends the program, the
  // journal left for the next start.  Inside an outer update, nothing:
  // the outer one's end decides.
  void roll_back();
  // end() when done, else roll_back().
  void finish(bool done);
  // A record of t appended in this update and not written goes: with the
  // update when this object began it, else at once, inside the outer
  // update.  A disk that refuses the delete ends the run ("Eroare DOS"),
  // the outer journal taking the record back at the next start.
  void take_back(dbf::Table& t, uint32_t recno);

 private:
  bool ok_ = false;
  bool began_ = false;
};

// The locks of one save, taken inside its journaled update: when it goes,
// the tables it locked are committed, the update ended (or rolled back
// when the save failed()), and only then are the locks let go - a journal
// still open when they go could, rolled back after a crash, undo what
// another station wrote meanwhile.  The area of the first table locked is
// selected again at the end.
class SaveUpdate {
 public:
  explicit SaveUpdate(const char* word = "ADAUGARE", const char* journal = kGoodsJournal) : update_(word, journal) {}
  ~SaveUpdate() noexcept(false);
  SaveUpdate(const SaveUpdate&) = delete;
  SaveUpdate& operator=(const SaveUpdate&) = delete;

  bool ok() const { return update_.ok(); }
  // The current record of alias's table locked; false when it was not.
  bool lock_record(const char* alias);
  // A blank record appended to alias's table (locked, current).
  bool append(const char* alias);
  // The save did not complete: what it wrote goes back.
  void failed() { done_ = false; }

 private:
  Update update_;
  std::vector<const char*> held_;
  bool done_ = true;
};

}  // namespace vd
