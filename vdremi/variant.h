// What differs between the programs that stand on the goods program's
// main module (VDREMI, VDREMO, VDREMU): one ProgramVariant per program,
// handed to run_program, which runs the goods start-up steps, the menu or
// the unattended work on the road every program shares (program/run.h),
// VDREMT's included.
//
// Everything not said here is the same for all of them: the named
// variables, the identity's version and application code, the access test,
// the "1_" commands, the journal recovery window (a successful roll-back
// completes its event-log entry in every program), INIT, the status line,
// the end question and the notes.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/xbase/runtime.h"
#include "program/run.h"
#include "vdremi/vdremi_menu.h"

namespace vd {

// The main menu as a program builds it, once its user-file kinds are
// configured.
struct MainMenuSpec {
  std::string title;                // the bar window's title
  std::vector<MainMenuBar> bars;
  int first_bar = 1;                // the bar highlighted when the menu opens
};

// How the second argument of the command line is taken.
enum class SecondArgument {
  kGoods,            // "$": troubleshooting mode; anything else: a batch code, run unattended
  kApplicationCode,  // one character: H_APPLCODE before H_BEGIN; anything else ignored
  kUtility,          // "/coer_gl" (any case): unattended work; "$": troubleshooting;
                     // anything else: stored as a batch code, the menu runs
};

// How the unattended work ended (program/run.h).
using UnattendedOutcome = program::UnattendedOutcome;

struct ProgramVariant {
  // H_APPLIDNT's product, the status line's name and the notes file's
  // name ("<product>.NOT").
  std::string product_name;
  // The text of the run's start entry in the event log ("": none).
  std::string log_text;
  // X_FISIERE's kinds in their order, and the kinds whose names are read
  // from the definitions ("C3;F3;...;").
  std::vector<std::string> kinds;
  std::string kinds_to_name;
  // Ctrl F4 (field viewer) and Ctrl F5 (developer tools).
  bool developer_keys = true;
  SecondArgument second_argument = SecondArgument::kGoods;
  bool read_archive_date = true;
  // The stock-card layout is noted at the start (GET_LOTFV).
  bool note_stock_card_layout = true;
  // The general commands "9_" run at the orderly end.
  bool end_commands = true;
  // Unattended: the journal of an interrupted update ends the run at
  // level 1 with this message before any work ("": the recovery window
  // as interactively).
  std::string pending_journal_message;
  // Builds the main menu (required).
  std::function<MainMenuSpec()> main_menu;
  // Runs after every menu action (may be empty).
  std::function<void()> after_menu_action;
  // The unattended work in place of the menu (kUtility's "/coer_gl"; for
  // kGoods the batch code's import/export or general command).
  std::function<UnattendedOutcome()> unattended_work;
  // An unattended run stopped before or inside its work: where that work
  // reports, why (may be empty).
  std::function<void(const std::string& why)> unattended_stopped;
  // Tidies what a dead run of this station left behind, once the database
  // is open at start (may be empty).
  std::function<void()> tidy_at_start;
  // Registers the program's own functions after FUNCTIIEXTERNE (replacing
  // names the goods program defines); may be empty.
  std::function<void(xb::Registry&)> own_functions;
};

// VDREMI's own variant.
const ProgramVariant& goods_program_variant();
// The variant of the running program (VDREMI's before any run).
const ProgramVariant& current_variant();

// The program.  data_dir goes to H_BEGIN; arg2 as variant.second_argument
// says.  Never returns: ends by throwing ProgramEnd.
[[noreturn]] void run_program(const ProgramVariant& variant, const std::string& data_dir, const std::string& arg2);

// The unattended mode of this run (a batch code in VDREMI, "/coer_gl" in
// VDREMU).
bool unattended_run();

}  // namespace vd
