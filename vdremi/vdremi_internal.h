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
#include "ui/form/block.h"
#include "ui/window/window.h"

namespace vd {
struct ProgramVariant;
}

namespace vd::vdremi {

struct ProgramState {
  std::string mode_arg;             // "$" in the troubleshooting mode, else ""
  bool started_with_dollar = false; // the second argument was "$"
  std::string batch_code;           // upper case; "" when none
  bool unattended = false;          // the second argument asked for the unattended work
  bool info_open = false;           // F7's window is up
  bool rates_open = false;          // F5's exchange rates are up
  bool at_main_menu = false;        // the main menu waits for a choice
  int stock_card_layout = 0;        // 1: stock cards keyed by CHEIE
  int status_palette = 0;           // X_INFGEN's palette, 0 before its first drawing
  Window background;                // the screen background of the run
  std::string end_message;          // what a stop ended the run with
};
ProgramState& program();
// The variant run_program runs (null before any run).
const ProgramVariant*& running_variant();
void reset_program();

// A start step (or the unattended work) that cannot go on.  message is
// what the end shows and logs; shown: the user has already seen it (it is
// only printed on the console).
struct Stop {
  std::string message;
  bool shown = false;
};
[[noreturn]] void stop(std::string message = "", bool shown = false);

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
// Closes every table and selects work area 1.
void close_all_tables();

}  // namespace vd::vdremi
