// The field editor over cmps: the editor's buffer (privates CMPS_ + column),
// the saves of one field, its deletion, closing and renaming, the
// restructuring of a kind's table after a change of its fields and the
// bulk moves of window and list flags.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/data/file_swap.h"
#include "framework/data/update.h"
#include "platform/dbf/table.h"
#include "platform/xbase/value.h"

namespace vd::cmps {

// --- The buffer ------------------------------------------------------------
// Creates the buffer's privates of the running operation (blank).
void make_buffer();
// make_buffer() unless an enclosing operation has the buffer.
void ensure_buffer();
// A new field of the kind: prefix + four blanks, type N 12.0, open.
void blank_buffer(const std::string& prefix);
// The current row of cmps into the buffer (REZ, REZL read as "N").
void read_buffer(dbf::Table& t);
// The buffer into the current row (the reference kind fills RUBR or FISN);
// false when the engine refused a column (told, the rest not written).
bool write_buffer(dbf::Table& t);
std::string buf_text(std::string_view column);  // CMPS_<column> as text
int buf_number(std::string_view column);
void set_buf(std::string_view column, xb::Value v);

// Makes the work area of cmps the current one.
void select_cmps();
// The access test of a change to the descriptions (op "A", "E", "D"):
// outside the troubleshooting mode they are read-only and it says so.
bool may_change(const char* op);
// The open table of an alias, nullptr when it is not open.
dbf::Table* open_table(std::string_view alias);
// The current kind's prefix ("" when none).
std::string kind_prefix();
// Text of a column of a table's current row, right-trimmed ("" when absent).
std::string column_text(dbf::Table& t, std::string_view name);

// Runs fn on every row of a catalogued table (not deleted), in record
// order, the table opened in mode for the scope; fn false stops.  false
// when the table cannot be opened.
bool each_row(std::string_view alias, std::string_view mode, const std::function<bool(dbf::Table&)>& fn);
// Whether cmpf holds a formula (calculation or export) of the code.
bool has_formulas(const std::string& code);

// --- Saves -------------------------------------------------------------------
// CMPS_RECOP: the buffer saved (cmps open, on the row when editing); true
// written.  A refusal is told on the bottom row.
bool CMPS_RECOP(bool adding);
// CMPS_DELETE without the questions: the current row's references and
// formulas checked, then deleted with its column.  confirm asks the user.
bool CMPS_DELETE(bool confirm);
// CMPS_REFERIT: "" when nothing refers to the code, else the message.
std::string CMPS_REFERIT(const std::string& code);
// CMPS_DESCH: the current row opened or closed.
bool CMPS_DESCH();
// The rename of the current row's field to new_code (checked, locked,
// logged); ask_user: the window and its questions first.
bool rename_field(const std::string& new_code);
bool CMPS_CHNGFLDN();
// Whether the field is part of a key of the kind: its catalogue row's or
// one of the open table's index orders.  Such a column can neither go nor
// change its name: the table's indexes would no longer open.
bool in_index_key(const std::string& code);
// Why a field's code cannot change ("" when it can).
std::string rename_refusal(dbf::Table& cmps_row);

// --- The restructure ---------------------------------------------------------
struct Column {
  std::string code;  // trimmed field code
  char type = 'C';
  int width = 0, decimals = 0;
};
// CMPS_SALSTR: the current kind's table rebuilt from its cmps rows (plus
// extra when given); false (nothing touched) when it cannot be done.
bool CMPS_SALSTR(const std::optional<Column>& extra = std::nullopt);
// The table of a catalogued alias rebuilt beside itself with these fields
// (records copied by field name, deleted ones too when keep_deleted, its
// index orders built again) and put in its place through an intent record
// (framework/data/file_swap.h), so that a station killed on the way leaves
// it old or new.  Open before, it is opened again in mode_after.  false
// when nothing changed.
bool rebuild_table(const std::string& alias, const std::vector<dbf::Field>& fields, bool keep_deleted,
                   const std::string& mode_after);
// At a station's start: the restructures and consolidations a dead station
// left half done are finished or undone, and this station's own work files
// of them are removed.  (A description row a field's add appended and
// left blank goes with the add's update, rolled back by the start next.)
void finish_restructures_at_start();
// A cmps row about to change for a restructure, inside update: its bytes
// from before go into the restructure's intent record first, so that the
// row and the table always agree.  The update that changes the row ends
// once the new table is whole beside the old one, before the swap: from
// there the intent record alone puts the row back - a station killed
// before the new table stands gets the row back at the next start, one
// killed after keeps both new.  An update still open across the swap
// would, rolled back after it, take the row back from a table already
// new.  added: the row was appended for the change (it goes again).
// Change nothing when not ok().
class RowChange {
 public:
  RowChange(dbf::Table& cmps, Update& update, bool added = false);
  ~RowChange();
  RowChange(const RowChange&) = delete;
  RowChange& operator=(const RowChange&) = delete;
  bool ok() const { return ok_; }
  // Whether the update ended for the swap: a failure after it was put
  // back by the intent record, nothing is left to roll back.
  bool handed_over() const { return handed_over_; }
  // The update ended, before the swap of the files.
  void hand_over();
  swap::Replacement& replacement() { return replacement_; }

 private:
  swap::Replacement replacement_;
  Update& update_;
  bool ok_ = false;
  bool handed_over_ = false;
};
// Runs fn on the current kind's table opened exclusively (closed first
// when open, opened shared again afterwards); false when it cannot be
// opened so or fn fails.
bool with_exclusive_table(const std::function<bool(dbf::Table&)>& fn);
// The table column a field takes.
dbf::Field table_column(const Column& c);

// --- Flags -----------------------------------------------------------------
bool CMPS_OPER(char action, char kind, int from, int to);
// The flag string after one action (M move, C copy, G clear).
std::string flag_action(std::string flags, char action, int from, int to);

// VF_CMPS: a cmps row whose COMP begins with the text made current.
bool VF_CMPS(std::string_view code, std::string* name, int* nb_upd);

}  // namespace vd::cmps
