// C++ actions as xBase code blocks, so that windows, keys and menu commands
// keep one kind of action whatever wrote them: a script's {|w| ...} or a
// native function of the program.
#pragma once

#include <functional>
#include <optional>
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

// Calls a script-callable function by name when it is registered; nullopt
// when it is not (a program's action stays inert until its module is in).
std::optional<xb::Value> call_if_present(std::string_view name, std::vector<xb::Value> args = {});
// A block that makes that call; while the function is missing it does
// nothing and returns inert.
xb::Value late_action(std::string name, std::vector<xb::Value> args = {}, xb::Value inert = xb::Value(true));
// A block that runs fn and gives its result.
xb::Value plain_block(bool (*fn)(), const char* text);

// Raises a flag for as long as it lives, so that a hot key's window is not
// opened again from inside itself, however the scope is left.
class FlagGuard {
 public:
  explicit FlagGuard(bool& flag) : flag_(flag) { flag_ = true; }
  ~FlagGuard() { flag_ = false; }
  FlagGuard(const FlagGuard&) = delete;
  FlagGuard& operator=(const FlagGuard&) = delete;

 private:
  bool& flag_;
};

}  // namespace vd
