// The road every program runs (VDREMI, VDREMO, VDREMU and VDREMT): its own
// start-up steps, then either the unattended work or the interactive part,
// then the end road.  A program gives its steps as a ProgramRoad.
//
//   start-up steps ─▶ unattended?  ── yes ─▶ unattended work ──┐
//                                  └─ no ──▶ interactive part ─┤
//   "9_" commands ◀────────────────────────────────────────────┘
//   ─▶ event log ">" end entry ─▶ H_END (the outcome's level)
//
// A step that cannot go on calls stop(): the "9_" commands and the end
// entry are skipped and the run ends through H_END at level 1, so a failed
// start or a failed unattended run never reports success.  Every end,
// orderly or fatal, leaves the road as vd::ProgramEnd (hend.h).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/window/window.h"

namespace vd::program {

// What the road and the shared screens keep of a run; each program's own
// state extends it.
struct RunState {
  bool info_open = false;     // F7's window is up
  bool at_main_menu = false;  // the main menu waits for a choice
  int status_palette = 0;     // the status line's palette, 0 before its first drawing
  Window background;          // the screen background of the run
  std::string end_message;    // what a stop ended the run with
};

// A step (or the unattended work) that cannot go on.  message is what the
// end shows and logs; shown: the user has already seen it (it is only
// printed on the console).
struct Stop {
  std::string message;
  bool shown = false;
};
[[noreturn]] void stop(std::string message = "", bool shown = false);

// How the unattended work ended: the level and message H_END gets after
// the end entry of the event log (level 0: an orderly end).
struct UnattendedOutcome {
  int level = 0;
  std::string message;
};

struct ProgramRoad {
  RunState* state = nullptr;  // the program's run state (required)
  // The program's last step, called by H_END (required).
  std::function<void()> end_lines;
  // The start-up steps (required).
  std::function<void(const std::string& data_dir, const std::string& arg2)> start_up;
  // Asked after the start: the run does the unattended work (required).
  std::function<bool()> unattended;
  // The unattended work (may be empty: nothing to do).
  std::function<UnattendedOutcome()> unattended_work;
  // An unattended run that stops, before its work or inside it, leaves
  // word of why where its work reports (may be empty); why: the stop's
  // message.
  std::function<void(const std::string& why)> unattended_stopped;
  // The interactive part: the main menu and what comes before it (required).
  std::function<void()> interactive;
  // The general commands "9_" run at the orderly end.
  bool end_commands = true;
  // An event log that cannot be locked for the end entry stops the run
  // (false: the end entry is left out and the end is orderly).
  bool end_entry_required = false;
};

// Runs the road.  Never returns: ends by throwing ProgramEnd.
[[noreturn]] void run_road(const ProgramRoad& road, const std::string& data_dir, const std::string& arg2);

// --- Steps every program's start-up uses --------------------------------------------
// The start's operation mark and the start line on the console.
void announce_start();
// The screen background (rows 1 to the last but one).
void open_background(RunState& st);
void close_background(RunState& st);
// The run's first event-log entry (text: "" for none); a log that cannot
// be locked stops the run (unattended, saying why: nobody saw the question).
void log_run_start(const std::string& text = "", bool unattended = false);
// The stop of an unattended run whose event log stays locked.
extern const char* const kLogLocked;
// A database folder whose locks stay on this machine is said before any
// update; unattended, the run ends there.
void check_database_folder(const std::string& data_dir, bool unattended);
// Closes every table and selects work area 1.
void close_all_tables();
// Offers to roll back what a dead station of this program left half done:
// the program's own journaled update (own) and its user files' record
// saves.  true when something was rolled back, so that what the start has
// already read from the tables is read again.
bool recover_journals(const std::string& own);

// --- The unattended mode ---------------------------------------------------------
// Runs the general command of that code; a failure stops the run.
void run_unattended_command(const std::string& code);
// Any error the unattended work signalled stops the run.
void check_unattended_errors();

}  // namespace vd::program
