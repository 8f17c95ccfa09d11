// VDREMO's variant of the goods program's main module and its entry.
#include "vdremo/vdremo.h"

#include "vdremi/vdremi.h"
#include "vdremo/functions.h"

namespace vd::vdremo {

const ProgramVariant& vdremo_variant() {
  // The variant is built once, on first use, and is shared for the rest of the process.
  static const ProgramVariant v = [] {
    ProgramVariant p;
    p.product_name = kProductName;
    p.log_text = "VDREMO";
    // There are 13 kinds; X_FISIERE gives Q1 a sixth slot.
    p.kinds = {"Q1", "U1", "U2", "U3", "U4", "U5", "N5", "N6", "N9", "X1", "X2", "X3", "J_"};
    p.kinds_to_name = "N5;N6;N9;X1;J_;";
    p.developer_keys = false;
    p.second_argument = SecondArgument::kApplicationCode;
    p.note_stock_card_layout = false;
    p.main_menu = vdremo_main_menu;
    p.own_functions = [](xb::Registry& r) {
      // The switches are cleared before the own versions replace the goods program's, so each run
      // reads [VDREMO] again.
      reset_switches();
      register_vdremo_own_versions(r);
    };
    return p;
  }();
  return v;
}

// Hands the variant, data folder and second argument to the shared run; VDREMO is declared never
// to return.
void VDREMO(const std::string& data_dir, const std::string& arg2) { run_program(vdremo_variant(), data_dir, arg2); }

}  // namespace vd::vdremo
