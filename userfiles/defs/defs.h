// The definitions editor's parts: the rules of each kind of definition,
// the edited row (one private variable TFL_<FIELD> per column of tfl), the
// counts of fields and widths, the saves, the copy, move and clear of a
// definition with its field flags, the browse, the form, the pick list and
// the printed list.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/data/netlib_util.h"
#include "platform/dbf/table.h"
#include "platform/xbase/runtime.h"
#include "platform/xbase/value.h"
#include "ui/window/window.h"
#include "userfiles/model/sal.h"
#include "userfiles/model/tfl_defs.h"

namespace vd::defs {

using nl::rt;

// --- Kinds -------------------------------------------------------------------
// The kinds in the order the editor offers them: ' ', '0', '1', '2', '3', '5', '7'.
const std::string& kinds();
// TIP: the kind's name in eight characters ("OPERATIE"), blanks for none.
std::string kind_name(char kind);
// The numbers a kind allows, and the message naming them ("" none).
bool number_allowed(char kind, std::string_view nr);
std::string numbers_message(char kind);
// "1" typed for "01".
std::string normal_number(std::string_view nr);
// A number's value: its digits, 0 when it has others ("0A").
int number_value(std::string_view nr);
// Whether the kind's definitions mark fields by number (file windows,
// record windows, lists): their flags follow the definition.
bool has_flags(char kind);
// The refusal of the letters of an operation or a record window ("" when
// they pass).
std::string operation_letters_error(std::string_view letters);
std::string record_letters_error(std::string_view letters);

// TFL_AFNCOL, TFL_AFLAT: four characters ("   -" for 0), " ?" after a count
// or width past what the kind can show.
std::string TFL_AFNCOL(char kind, int value);
std::string TFL_AFLAT(char kind, int value);

// --- The edited row ---------------------------------------------------------------
// tfl's open table (nullptr when not open) and its work area selected.
dbf::Table* tfl();
bool select_tfl();
// The buffer's variable of a column ("DENUM" -> TFL_DENUM).
std::string var_name(std::string_view field);
// A text column of the current row as stored, blanks kept ("" when absent).
std::string raw_text(dbf::Table& t, std::string_view field);
std::string text_of(std::string_view field);  // as the buffer holds it (padded)
// Creates the buffer's variables from the current record of tfl, or with
// the initial values of a new definition of that key.
void read_buffer();
void init_buffer(std::string_view prefix, char kind, std::string_view nr);
// Writes the buffer into the current record (the key columns only when
// with_key); false when the engine refused a column (told, the rest not
// written).
bool write_buffer(bool with_key);
// The initial values of every column but the key (the emptied definition);
// false as write_buffer.
bool clear_record();
// The value formula and filter field pair, counts and counter excluded:
// the columns a definition's content is made of.
bool is_key(std::string_view field);

// --- Counts ------------------------------------------------------------------
// TFL_REFR: recounts NCOL and LAT of the current kind's definitions.
bool TFL_REFR();

// --- Saves (the buffer filled; for edit and delete the record current) ----
bool save_edit();
// copy_from: the number whose field flags the new definition takes ("" none).
bool save_add(const std::string& copy_from);
bool save_delete();
// Runs CMPS_OPER by name (the field editor's); false when it is missing
// or refuses.
bool flags_operation(char action, char kind, int from, int to);

// --- Copy, move and clear -------------------------------------------------------
// TFL_OPER: the window of the operation ("C", "M", "G") on the current
// definition; true when done.
bool TFL_OPER(char action);
// The operation itself, without the window (tests and TFL_OPER).
bool copy_definition(char action, const std::string& to);

// --- Screens --------------------------------------------------------------------------
bool OP_TFL(const std::string& op);
bool TFL_ALL();
// The form of the running operation ("V", "E", "A", "D"); true when
// confirmed (edit and add).
bool TFL_GETS(const std::string& op);
bool VF_TFL(std::string_view key, std::string* name, int* nb_upd);
bool HLP_TFL(std::optional<int> top, std::optional<int> left, std::optional<int> bottom, bool mark, char kind);
bool TFL_PRINT();

// The record operations the browse runs (the row current in tfl).
bool tfl_view();
bool tfl_edit();
bool tfl_add(char kind, bool copy);
bool tfl_delete();

// The list name of the current kind.
std::string list_name();
std::string current_prefix();

}  // namespace vd::defs
