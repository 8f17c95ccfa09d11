// Forms (window kind "g"): display-only Say items and editable fields run
// by the program's own data-entry loop, H_READ.
//
// A field is an array that scripts index (GetSlot below); its cargo (the
// eight-slot GetCargo) carries what the form needs beyond the editor: the
// help text, the F1 action, the error text validators leave, the status
// (1 not validated, 2 invalid, 3 validated, 4 locked), the blind flag, the
// dependents and the init action.  A Say item is an array of exactly four
// elements {row, column, value action, picture}.  Coordinates of both are
// relative to the form's contents.
//
// A form cannot end while a field is in status 1 or 2; leaving an invalid
// field with a move keeps it invalid, Enter or an ending key keeps the
// cursor in it with its error text.  Forms nest: a field's action may run
// another form, whose end puts the outer one's state back.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/xbase/runtime.h"
#include "platform/xbase/value.h"
#include "ui/window/window.h"

namespace vd {

enum GetSlot : size_t {
  G_ROW = 1, G_COL, G_NAME, G_PICTURE, G_BLOCK,  // block: {|x| x == NIL ? v : v := x}
  G_PREBLOCK, G_POSTBLOCK, G_COLOR, G_CARGO, G_SLOTS = G_CARGO
};
enum CargoSlot : size_t {
  GC_MESSAGE = 1, GC_F1HELP, GC_ERROR, GC_STATUS, GC_BLIND, GC_DEPENDENTS, GC_INIT, GC_RESERVED
};
enum GetStatus : int { kNotValidated = 1, kInvalid = 2, kValidated = 3, kLocked = 4 };

// A field with the usual cargo {help, F1, none, 1, .F., {}, none, none}.
xb::Value GETNEW(int row, int col, const xb::Value& block, const std::string& name,
                 const std::string& picture = "", const xb::Value& pre = {},
                 const xb::Value& post = {}, const std::string& message = "",
                 const xb::Value& f1 = {});
bool is_field(const xb::Value& item);
bool is_say(const xb::Value& item);
xb::Value field_value(const xb::Value& field);
void set_field_value(const xb::Value& field, const xb::Value& v);

Window H_NEWGETWINDOW(const std::string& type, Coord top, Coord left, Coord bottom, Coord right,
                      const xb::Value& title, const xb::Value& palette, const xb::Value& items,
                      int start = 1);
xb::Value H_READ(const Window& w);

int H_SETGETSTATUS(const xb::Value& field = {}, std::optional<int> status = {},
                   bool no_display = false, bool force = false);
xb::Value H_SETNEXTGET(const xb::Value& field);
xb::Value GETACTIVE(const xb::Value& field = {});
bool UPDATED();
bool READEXIT(std::optional<bool> on = {});
bool READINSERT(std::optional<bool> on = {});
void KILLREAD();
// Moves every field of a form (Say items stay); true.
bool GET_MOVE_RC(const Window& w, int rows, int cols);
// __SETFORMAT: an action run at the start of every form; gives the old one.
xb::Value SETFORMAT(const xb::Value& action);

// Validators: they read the field being edited and leave their message
// as its error text when they refuse.
bool H_VALID(bool condition, const std::string& message);
bool H_VALDATE(std::optional<xb::Date> date = {});
bool H_VALRANGE(const xb::Value& low, const xb::Value& high);
bool H_VALNAME(std::optional<std::string> name = {});

// Re-runs the post-validation of fields already visited (status 2 or 3).
bool X_REVALID(const std::vector<xb::Value>& fields);
// Redisplays Say items and fields (fields take their init value first).
bool X_REFRESH(const std::vector<xb::Value>& items);

// The post-validation of a D/N field that opens a memo: the field is
// validated; with run "D" the memo window (created) runs, run becomes "N"
// and the field is edited next.  True.
bool X_RUNMEMOINGET(const Window& memo, std::string& run, const xb::Value& field);

// One value in a small form; true when accepted, value receives it.
// Bad arguments end the program (H_END level 1) naming the one at fault.
bool H_GETPARAM(xb::Value& value, const xb::Value& title = {}, const xb::Value& label = {},
                const std::string& help_expr = "", const std::string& valid_expr = "",
                const xb::Value& picture = {}, Coord top = {}, Coord left = {});

void reset_forms();  // tests
// The first word of a record form's title for the operation letter:
// "MODIFICARE ", "ADAUGARE ", "STERGERE ", else "VIZUALIZARE ".
std::string form_operation_word(const std::string& op);

void register_form_functions(xb::Registry& r);

}  // namespace vd
