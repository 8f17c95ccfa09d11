// VDREMI's own variant and the variant of the running program.
#include "vdremi/variant.h"

#include "vdremi/vdremi.h"
#include "vdremi/vdremi_internal.h"

namespace vd {

namespace vdremi {

const ProgramVariant*& running_variant() {
  // Set by run_program; while it is null, current_variant falls back to the goods variant.
  static const ProgramVariant* v = nullptr;
  return v;
}

}  // namespace vdremi

const ProgramVariant& goods_program_variant() {
  // Built once, on the first call.
  static const ProgramVariant v = [] {
    ProgramVariant g;
    g.product_name = kProductName;
    g.kinds = {"Q1", "C3", "F3", "C5", "F5", "N4", "N5", "N6", "N9", "X1", "X2", "X3", "J_",
               "U1", "U2", "U3", "U4", "U5"};
    g.kinds_to_name = "C3;F3;C5;F5;N4;N5;N6;N9;X1;X2;X3;J_;U1;U2;U3;U4;U5;Q1;";
    g.main_menu = [] { return MainMenuSpec{kMainMenuTitle, main_menu_bars(), 1}; };
    g.unattended_work = [] {
      vdremi::run_batch();
      // Always a default outcome; a failing batch ends through stop instead.
      return UnattendedOutcome{};
    };
    return g;
  }();
  return v;
}

const ProgramVariant& current_variant() {
  const ProgramVariant* v = vdremi::running_variant();
  // Null before any run, hence the goods variant.
  return v ? *v : goods_program_variant();
}

bool unattended_run() { return vdremi::program().unattended; }

}  // namespace vd
