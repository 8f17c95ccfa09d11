// What the record window's files share: the window being run (its tfl
// definition and the counts of its fields), the calculation of fields, the
// messages a record leaves, the generated form and the saves.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/data/netlib_util.h"
#include "platform/dbf/table.h"
#include "platform/xbase/runtime.h"
#include "platform/xbase/value.h"
#include "framework/data/tables.h"
#include "reference/pattern/refpattern_internal.h"
#include "framework/data/tables.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/window/window.h"
#include "userfiles/model/sal.h"
#include "userfiles/model/tfl_defs.h"

namespace vd::salrec {

using nl::rt;
using nl::var_text;

// The record window of the current kind being run.
struct RecWindow {
  sal::Definition def;  // the tfl row (kind "3")
  int number = 0;       // 1-20
  std::string nr;       // "01"
  int memo = 0;         // position in sal::fields() of the window's memo, 0 none
  int count = 0;        // fields of the window other than the memo
  int formulas = 0;     // of them, formula-type (F) fields
  int editable = 0;     // of them, flagged "M" or "C"
  bool memo_editable = false;  // the memo flagged "M" or "C"
};

// The definition of the window number of the current kind, ending the
// program when the window is not defined.
RecWindow window_or_end(std::string_view nr);
// The singular name of the current kind.
std::string singular();
// The last row and column of the screen.
int last_row();
int last_col();
// Makes the current kind's work area the current one again (a lookup, a
// command or a formula may have left another selected).
void select_kind_area();
// Creates a variable private to the running operation.
void make_private(const std::string& name, xb::Value v);
using nl::call_named;

// --- Calculation -------------------------------------------------------------
// The value a formula gave fitted to a field: nullopt (after telling the
// user code + " - tip cimp # tip valoare") when its type does not fit.
// pad: C and T texts padded to the width (calculation, not initialisation).
std::optional<xb::Value> fit_value(const sal::Field& f, const xb::Value& v, bool pad);
// SAL_CALC1: mode 'C' from after the field code (first field when empty),
// 'R' every field.
void SAL_CALC1(char mode, std::string_view code);
bool ART_INIT();
// The fields without a suitable formula (positions), and its operations.
void no_formula_reset(size_t fields);
void no_formula_add(int position);
void no_formula_del(int position);
std::string no_formula_text();
// MESAJEROARE as a list: the record's messages, errors first.
std::vector<std::string> record_messages(bool first_level);
// X_STRLINE: the text up to the first ";", the rest left in text.
std::string cut_line(std::string& text);

// --- The form ------------------------------------------------------------------
// A form and its memo window (none when the window has no memo).
struct Form {
  Window form;
  Window memo;
  int memo_height = 0;
};
// SAL_GETS: the form of the window for the operation letter (V E A D).
Form SAL_GETS(const RecWindow& w, const std::string& op, const std::string& title);
// VAL_GET: recalculation and the checks of the field being left.
bool VAL_GET(const xb::Value& builtin, const std::string& join, const xb::Value& user);
std::string SAL_SAY(int position);
// The record-operations menu of the form (F10), and the key that opens it.
xb::Value record_operations_menu();
void add_operations_key(const Window& form);

// --- Reading and saving ------------------------------------------------------
// X_READ: the form read until its record leaves no error; true accepted.
bool X_READ(const RecWindow& w, Form& f);
// The before-form general command of the window, when it exists.
void before_form(const RecWindow& w);
enum class SaveOp { kEdit, kAdd, kDelete };
// The saves: true written.  The caller has the buffer filled and the
// record (edit, delete) current.
bool save_record(const RecWindow& w, SaveOp op);
// The save of an edit or an add read in `form`: its fields whose rule keeps
// a key unique are judged again under the table lock, since another
// station may have saved the key since the field was left.  One refused,
// nothing is written and the form stands on that field again, its rule's
// message its error, shown as the form is read again (kFieldRefused).
enum class Saved { kWritten, kRefused, kFieldRefused };
Saved save_form(const RecWindow& w, SaveOp op, const Window& form);
// The form's fields whose rule keeps a key unique, their rules run again as
// the form runs them: true when all pass; else the form is put back on the
// first refused, its status invalid.
bool keys_judged_again(const Window& form);

}  // namespace vd::salrec
