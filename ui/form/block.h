// C++ actions as xBase code blocks, so that windows, keys and menu commands
// keep one kind of action whatever wrote them: a script's {|w| ...} or a
// native function of the program.
#pragma once

#include <functional>
#include <span>
#include <string>

#include "platform/xbase/runtime.h"
#include "platform/xbase/value.h"

namespace vd {

using NativeAction = std::function<xb::Value(xb::Runtime&, std::span<xb::Value>)>;

// A block that runs fn; text is what listings and error reports show.
xb::Value native_block(NativeAction fn, std::string text = "{||...}");

// A block that ignores its arguments and returns v ({|| .F.}).
xb::Value constant_block(xb::Value v);

// A block over a named variable, as a form field's {|x| x == NIL ? v : v := x}:
// called with a value it assigns the variable, and it gives the value.
xb::Value variable_block(const std::string& var);
// Evaluates a block (or anything EVAL accepts) with arguments; NIL when the
// action is not a block.
xb::Value eval_action(const xb::Value& action, std::vector<xb::Value> args = {});

}  // namespace vd
