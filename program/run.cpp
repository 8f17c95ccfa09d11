// The road every program runs and the start-up steps they share (see run.h).
#include "program/run.h"

#include "framework/commands/gcmd_hooks.h"
#include "framework/data/disk_status.h"
#include "framework/data/hlog.h"
#include "framework/data/journal_recovery.h"
#include "framework/data/netlib_util.h"
#include "framework/data/update.h"
#include "framework/session/batch.h"
#include "framework/session/hend.h"
#include "framework/session/lockshare.h"
#include "framework/session/state_hold.h"
#include "platform/console/console.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/text.h"
#include "ui/window/messages.h"
#include "ui/window/proginfo.h"
#include "userfiles/model/sal.h"

namespace vd::program {

namespace {

using xb::Value;
using xb::text::trim;

// Drives a program's run along its ProgramRoad and supplies the start-up steps that programs
// share. run_road installs the end lines and then calls run. run does the start and then either
// the interactive part or the unattended work. It closes the background and then takes
// orderly_end: the "9_" commands, the end log entry, and finish, which closes the tables and calls
// H_END. A Stop or break signal thrown on the way is caught in run_road and routed through
// end_after_stop, which also ends in finish. Shared steps such as log_run_start and
// run_unattended_command end a run by calling stop.
[[noreturn]] void finish(int level, const std::string& message) {
  dbf::WorkAreas& w = dbf::WorkAreas::of(nl::rt());
  nl::disk_ok(w.close_all());  // the state table held in troubleshooting mode too
  (void)w.select(1);
  H_END(level, message);
}

[[noreturn]] void orderly_end(const ProgramRoad& road, const UnattendedOutcome& outcome) {
  // The "9_" commands run only on this orderly path; a stop skips them, because end_after_stop
  // goes straight to finish.
  if (road.end_commands) run_end_commands();
  const bool locked = H_LOGLOCK();
  // A log that stays locked ends the run through stop only when the road requires the end entry;
  // otherwise the entry is left out and the end stays orderly.
  if (!locked && road.end_entry_required) stop();
  if (locked) {
    nl::rt().assign("X_OPER", Value(">"));
    H_LOG("<");
    H_LOGCLOSE();
  }
  finish(outcome.level, outcome.message);
}

// The unattended work's report must not stay as a night before left it.
void tell_unattended_stop(const ProgramRoad& road, const Stop& s) {
  // Nothing is reported without a report hook or an unattended question, or when the run is
  // interactive.
  if (!road.unattended_stopped || !road.unattended || !road.unattended()) return;
  try {
    // An empty stop message is replaced by a fixed text, so the report never gets an empty reason.
    road.unattended_stopped(s.message.empty() ? "Executia neasistata a fost oprita !" : s.message);
  } catch (...) {
    // The end goes on: its message still says why.
  }
}

[[noreturn]] void end_after_stop(const ProgramRoad& road, const Stop& s) {
  RunState& st = *road.state;
  tell_unattended_stop(road, s);
  // The message is kept in the run state before H_END, which calls the program's end lines, so
  // those lines can read it.
  st.end_message = s.message;
  // A message the user has already seen is repeated only on the console and H_END gets an empty
  // one; an unseen message goes to H_END instead, so it never appears twice.
  if (s.shown && !s.message.empty()) {
    end_console_line("");
    end_console_line("EROARE: " + s.message);
  }
  finish(kEndConfig, s.shown ? "" : s.message);
}

// The start and the work; a step that ends the run itself (H_END) is told
// to an unattended run's report as a stop is.
UnattendedOutcome start_and_work(const ProgramRoad& road, const std::string& data_dir, const std::string& arg2) {
  try {
    road.start_up(data_dir, arg2);
    UnattendedOutcome outcome;
    // With no unattended work the outcome stays at level 0 with an empty message, which is an
    // orderly end.
    if (!road.unattended()) road.interactive();
    else if (road.unattended_work) outcome = road.unattended_work();
    return outcome;
  } catch (const ProgramEnd& end) {
    // Only an abnormal ProgramEnd is reported; it is then rethrown unchanged, so the end still
    // leaves the road.
    if (end.level != kEndNormal) tell_unattended_stop(road, Stop{end.message});
    throw;
  }
}

[[noreturn]] void run(const ProgramRoad& road, const std::string& data_dir, const std::string& arg2) {
  const UnattendedOutcome outcome = start_and_work(road, data_dir, arg2);
  close_background(*road.state);
  orderly_end(road, outcome);
}

}  // namespace

void stop(std::string message, bool shown) { throw Stop{std::move(message), shown}; }

void run_road(const ProgramRoad& road, const std::string& data_dir, const std::string& arg2) {
  // The end lines are installed first, so even a stop inside start_up ends through them.
  set_program_end(road.end_lines);
  try {
    run(road, data_dir, arg2);
  } catch (const Stop& s) {
    end_after_stop(road, s);
  } catch (const xb::BreakSignal&) {
    // A break is handled as an unshown stop with no message.
    end_after_stop(road, Stop{});
  }
}

void announce_start() {
  nl::rt().assign("X_OPER", Value("<"));
  print_program_start_line();
}

void open_background(RunState& st) {
  const con::Screen& s = con::console().screen();
  // The window spans rows 1 to max_row() - 1; on a screen whose max_row is 24 it covers rows 1 to
  // 23, leaving row 0 free for the status line.
  st.background = H_NEWSCREEN("", 1, s.max_row() - 1, "", Value("BACKGROUND"), "\xB0");
  H_CREATEWINDOW(st.background);
}

void close_background(RunState& st) {
  Window bg = st.background;
  // The handle is cleared before the destroy, so a second call finds nothing to close.
  st.background = Window();
  if (bg && bg.life() == kWinCreated) H_DESTROYWINDOW(bg);
}

const char* const kLogLocked = "Lista evenimente nu a putut fi blocata (o tine alta statie) !";

void log_run_start(const std::string& text, bool unattended) {
  if (!H_LOGLOCK()) {
    // Unattended, nobody saw a question, so the stop carries kLogLocked; stop never returns, so
    // the stop with no message is reached only interactively.
    if (unattended) stop(kLogLocked);
    stop();
  }
  if (text.empty()) H_LOG("<");
  else H_LOG("<", LogKey::kDefault, text);
  H_LOGUNLOCK();
}

void check_database_folder(const std::string& data_dir, bool unattended) {
  const std::vector<std::string> lines = check_database_locks(trim(data_dir));
  if (lines.empty()) return;
  if (unattended) stop(locks_refusal(lines));
  H_OPTIONBOX("Atentie !", lines, {" Continuare "}, 1, "WARNING");
}

bool recover_journals(const std::string& own) {
  bool restored = offer_journal_recovery(own) == RecoveryOutcome::kRestored;
  // Each offer is made even after an earlier restore, because the call sits left of ||.
  if (own == kGoodsJournal)
    restored = offer_journal_recovery(kLinesJournal) == RecoveryOutcome::kRestored || restored;
  // The user files' saves have a journal of their own: left unfinished by
  // a dead station it would refuse every later add of the program's kinds.
  if (!nl::trim(nl::var_text("H_APPLCODE")).empty())
    restored = offer_journal_recovery(sal::transaction_name()) == RecoveryOutcome::kRestored || restored;
  return restored;
}

void close_all_tables() {
  dbf::WorkAreas& w = dbf::WorkAreas::of(nl::rt());
  const int held = held_state_area();
  if (held == 0) {
    nl::disk_ok(w.close_all());
  } else {
    // With a state table held, every other used area from 1 to kMaxArea is closed one at a time.
    for (int n = 1; n <= dbf::WorkAreas::kMaxArea; ++n)
      if (n != held && w.used(n)) nl::disk_ok(w.close(n));
  }
  (void)w.select(1);
}

void run_unattended_command(const std::string& code) {
  if (std::optional<std::string> failure = run_batch_command(code)) stop(*failure);
}

void check_unattended_errors() {
  if (H_ERRBAT() == 1) stop("Executia neasistata a semnalat erori !");
}

}  // namespace vd::program
