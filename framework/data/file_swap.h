// The replacement of a table's files by new ones built beside them (a
// restructure, the pack after a consolidation), made so that a station
// killed or a power cut anywhere leaves the table wholly old or wholly new.
//
// Before anything changes, an intent record is written and synced in the
// journal folder: "SWAP" + station code + ".TXT".  It holds the records of
// other tables that were changed for the replacement (a description row),
// with their bytes from before, so that an unfinished change puts them
// back.  Once the new files are whole on disk, the list of moves (each
// table file to its new version, the old one aside) is added and synced,
// then the state byte turns from "B" to "S": from there the replacement is
// finished, never undone.  The station holds a lock on the record for as
// long as it works, so that another station's start leaves a live
// replacement alone.
//
//   VDSWAP B                       state: B begun, S swapping
//   ROW <table> <indexes> <recno> <hex bytes>     (tab-separated)
//   END
//   ASIDE <stem>                   the old files go to stem + their number
//   PAIR <target> <new>            (new empty: the target only goes)
//   DONE
//
// At the next start of any station (finish_interrupted_swaps), a record
// left by a dead station is finished: "S" completes the moves and removes
// the old files; "B" undoes the moves it lists and puts the rows back; a
// record never synced whole had changed nothing.
//
// Putting the rows back is a recovery, as the journal's roll-back is: the
// update that changed a row ends before the swap (see RowChange in
// userfiles/fields/fields.h), so the bytes from before go back outside any
// update and pass the journal's gate for that alone.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/dbf/env/env.h"

namespace vd::swap {

// A record of another table changed for the replacement, as it was.
struct Row {
  std::string table;                 // the DBF
  std::vector<std::string> indexes;  // its index files, kept in step
  uint32_t recno = 0;
  std::string bytes;  // the record as the file held it (deleted flag first)
};

// One file of the table and its new version ("" when it only goes).
struct Pair {
  std::string target;
  std::string fresh;
};

class Replacement {
 public:
  Replacement();
  ~Replacement();
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;

  // The intent record written and synced; false (nothing changed) when it
  // cannot be.
  bool begin(const std::vector<Row>& rows = {});
  bool begun() const { return file_ != nullptr; }
  // The new files (whole on disk) put in place of the old ones, the old
  // ones moved to aside_stem + their number and removed at the end.  A
  // move that fails puts everything back, the rows too: false.
  bool swap(const std::vector<Pair>& pairs, const std::string& aside_stem);
  // The record removed: the change is over (done, or undone by its caller).
  void end();

 private:
  std::string path_;
  std::string aside_;
  std::vector<Row> rows_;
  std::unique_ptr<dbf::File> file_;
  std::unique_ptr<dbf::File> live_;  // holds the lock that says the record is live
};

// Every intent record a dead station left in the journal folder, finished
// or undone.  Run at each start, before any table is used.
void finish_interrupted_swaps();

// This station's own work files left by a run that died: in every folder
// of the catalogue, the files named stem + station code followed by "."
// or "_", whatever their case, for each of stems.  Run after
// finish_interrupted_swaps(), which may still need them.
void remove_station_work_files(const std::vector<std::string>& stems);

// The intent record of this station ("" without a journal folder).
std::string intent_path();

}  // namespace vd::swap
