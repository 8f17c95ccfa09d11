// What the files of VDREMT's main module share.  Not for other callers
// (but their tests).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/data/netlib_util.h"
#include "platform/xbase/runtime.h"
#include "program/run.h"
#include "ui/form/block.h"
#include "ui/window/window.h"

namespace vd::vdremt::mainmod {

struct ProgramState : ::vd::program::RunState {
  std::string arg2;              // the second argument, as given
  std::string mode;              // "$" in the troubleshooting mode
  bool notes_open = false;       // the notes are up
};
ProgramState& program();
void reset_program();

// A start step (or the unattended work) that cannot go on (program/run.h).
using ::vd::program::stop;

using nl::rt;
using nl::set_public;
using nl::var_text;
using nl::var_value;

// Step 1's variables; the x-file kinds as X_FISIERE holds them at start.
void create_program_variables();
xb::Value initial_kinds();
// Steps 11 and 12.
void hide_uninstalled_kinds();
void learn_access_modes();
// The kind of a prefix is installed (its prefix not emptied).
bool kind_installed(std::string_view prefix);
// Step 13.
void install_hot_keys();
// Steps 16 to 18.
void main_menu_loop();
// Step 17: DATAAPPL0.
void save_permanent_period();
// After every menu action: the permanent period and catalogue back.
void restore_permanent_period();
using ::vd::program::close_all_tables;

}  // namespace vd::vdremt::mainmod
