// The calculator (window kind "c", key F9): four operations, a percentage,
// a memory and a key that reads a number off the screen.  One calculator
// serves the whole program: it stays where the user moved it and keeps its
// accumulator and memory between uses.  Called from a numeric form field,
// a browse filter or a touch-window field, Enter types the accumulator
// into it.
#pragma once

#include "platform/xbase/runtime.h"
#include "platform/xbase/value.h"
#include "ui/window/window.h"

namespace vd {

// xParams {accumulator (a number or NIL), pending operation ("" or one of
// "+-*/%"), input (the digits typed), memory}; xState {Enter returns the
// accumulator}.  Size 22 by 27.
Window H_NEWCALCULATOR(const std::string& type, Coord top, Coord left, Coord bottom, Coord right,
                       const xb::Value& title, const xb::Value& palette, const xb::Value& items,
                       const xb::Value& params);
// The run loop; the figures are stored in the window when it ends.
xb::Value run_calculator(const Window& w);
// Runs the program's calculator; value, when a number, becomes the
// accumulator.  The accumulator (NIL when empty, or when a calculator runs
// already).
xb::Value H_CALCULATOR(const xb::Value& value);

// Forgets the program's calculator (tests).
void reset_calculator();

void register_calculator_functions(xb::Registry& r);

}  // namespace vd
