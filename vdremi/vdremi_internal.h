// What the files of the VDREMI main module share: the run's module state,
// the stop of a start step, and calls into modules that come later.
// Not for callers outside vdremi/ (and their tests).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/data/netlib_util.h"
#include "platform/xbase/runtime.h"
#include "platform/xbase/value.h"
#include "program/run.h"
#include "ui/form/block.h"
#include "ui/window/window.h"

namespace vd {
struct ProgramVariant;
}

namespace vd::vdremi {

struct ProgramState : ::vd::program::RunState {
  std::string mode_arg;             // "$" in the troubleshooting mode, else ""
  bool started_with_dollar = false; // the second argument was "$"
  std::string batch_code;           // upper case; "" when none
  bool unattended = false;          // the second argument asked for the unattended work
  bool rates_open = false;          // F5's exchange rates are up
  int stock_card_layout = 0;        // 1: stock cards keyed by CHEIE
};
ProgramState& program();
// The variant run_program runs (null before any run).
const ProgramVariant*& running_variant();
void reset_program();

// A start step (or the unattended work) that cannot go on (program/run.h).
using ::vd::program::stop;

// --- Named variables ------------------------------------------------------------
using nl::rt;
using nl::set_public;
using nl::var_date;
using nl::var_text;
using nl::var_value;
// Step 1: every named variable the program creates before the start.
void create_program_variables();
// The catalogue aliases that get a FIL_ variable before the start.
const std::vector<std::string>& program_aliases();

// --- User-file kinds (X_FISIERE) ---------------------------------------------------
struct UserFileKind {
  int position = 0;  // in X_FISIERE, 1-based
  std::string code;  // "C3", "J_" ...
  std::string name;  // the list name (slot 2)
};
// The kind of that code when it is on (its code not emptied).
std::optional<UserFileKind> active_kind(std::string_view code);

// --- Steps shared between the files ------------------------------------------------
void install_hot_keys();           // step 8
void configure_user_file_kinds();  // step 24
void main_menu_loop();             // step 25
void run_batch();                  // step 22
using ::vd::program::close_all_tables;

}  // namespace vd::vdremi
