// What the dictionary's files share: its table, the record operations the
// pickers and the browse run, the refusal line.
#pragma once

#include <string>
#include <vector>

#include "framework/data/tables.h"
#include "platform/dbf/table.h"
#include "platform/xbase/value.h"
#include "ui/window/window.h"

namespace vd {

// The pickers (script names HELP_DICT and HLP_DICTR).
bool HELP_DICT(const xb::Value& par);
bool HLP_DICTR(Coord top, Coord left, Coord bottom, bool with_enter, const xb::Value& filter);
// The entry and the browse (script names OP_DICT and DICT_ALL).
bool OP_DICT(const std::string& op, const xb::Value& par, const std::string& sub);
bool DICT_ALL();

// The term form (mode with "C": called from the browse, centred; else at
// column 3) or with "R" the rubric form, for the operation letter.
Window DICT_GETS(const std::string& mode, const std::string& op);

namespace dict {

// The dict table open in its work area, nullptr when none.
dbf::Table* table();
// A refusal on the bottom row, waiting for a key.
void refuse(const std::string& text);
// A function called by its script name (NIL when nobody registered it).
using nl::call_named;
// The product name (H_APPLIDNT[2]).
std::string product_name();
// Whether the current row's TIP holds the running application's code.
bool row_of_this_application();

// The buffer DICT_<FIELD> (with DICT_CDTXT "C" or "T"): the current row
// (its term cut to the rubric's width), a new term with the current row's
// rubric settings, a new rubric, and the write into the current row.
void dict_read();
void dict_init();
void dict_initr();
bool dict_write();

// The record operations on the current row ("V", "E", "A" with sub "o"
// to copy or "r" for a new rubric, "D"); true when something was saved.
bool run_operation(const std::string& op, const std::string& sub = "");
// The same from the browse, which a view moves with PgUp and PgDn.
bool run_operation(const std::string& op, const std::string& sub, const Window& browse);
// DICT_ADDR: the question, then the running application's code added to
// every row of the rubric in the buffer (DICT_RUB); true when done.
bool include_rubric();
// The F10 menu of the term picker: "V", "E", "A", "Ao", "D" or "".
std::string operations_menu(bool rows);

}  // namespace dict
}  // namespace vd
