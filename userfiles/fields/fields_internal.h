// What the field editor's screens share: the form's helpers of the
// formulas that go with a field, and calls into other families by name.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/xbase/value.h"
#include "framework/data/tables.h"
#include "reference/pattern/refpattern_internal.h"
#include "framework/data/tables.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/window/window.h"

namespace vd::cmps {

using nl::call_named;

// The type and reference kind the form last saw (a change resets the
// inputs that depend on them).
std::string& last_type();
std::string& last_kind();
// The condition input is open while the field has no formula of the
// current export (or calculation) or a single one for any value ("~").
bool condition_editable();
// A single formula for any value follows a new condition field: its
// condition value takes the new field's width.
void follow_condition(const std::string& condition);
// F1 on the rubric or alias input.
void reference_help();
// F1 on a title input: the name cut to fit (the list titles split in four).
void fill_titles(const std::string& column, char kind);

}  // namespace vd::cmps

namespace vd::cmps {

// A form's display item: a text, or the text an action gives each time.
xb::Value say_action(int row, int col, xb::Value action);
xb::Value say(int row, int col, const std::string& text);
// A field code's input keeps the kind's prefix: the prefix stands before
// it as text and the input edits only the rest of the variable's code.
constexpr size_t kCodeWidth = 6;
xb::Value code_rest_block(const std::string& var, const std::string& prefix);
std::string code_rest_picture(const std::string& prefix);


// The window of a new code for the current cmps row; nullopt on Esc.
std::optional<std::string> ask_new_code(dbf::Table& cmps);
// HLP_CMPS: the pick list of fields; prefix "" the current kind's.
bool HLP_CMPS(int top, int left, int bottom, const xb::Value& enter, const std::string& prefix);
bool CMPS_ALL();
bool OP_CMPS();

}  // namespace vd::cmps
