// Script adaptors of the calculator.
#include "output/view/calculator.h"
#include "ui/input/script_args.h"

namespace vd {

namespace {

using ui_args::coord;

// The script's first argument is the value for the accumulator.
xb::Value s_H_CALCULATOR(xb::Args& a) { return H_CALCULATOR(a[1]); }

xb::Value s_H_NEWCALCULATOR(xb::Args& a) {
  // The type defaults to "c"; arguments 2 to 5 are coordinates and 6 to 9 are the title, palette,
  // items and params.
  return H_NEWCALCULATOR(a.str(1, "c"), coord(a, 2), coord(a, 3), coord(a, 4), coord(a, 5), a[6], a[7], a[8], a[9])
      .value();
}

// Argument 1 must be a window.
xb::Value s_H_RUNCALCULATOR(xb::Args& a) { return run_calculator(ui_args::need_win(a, 1)); }

const xb::FunctionEntry kFunctions[] = {
    {"H_CALCULATOR", s_H_CALCULATOR},
    {"H_NEWCALCULATOR", s_H_NEWCALCULATOR},
    {"H_RUNCALCULATOR", s_H_RUNCALCULATOR},
};

}  // namespace

XB_REGISTRATION void register_calculator_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
