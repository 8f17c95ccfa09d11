// VDREMT's entry point: the start-up road, the unattended general command
// or the main menu, and the end road (see vdremt.h).
#include "vdremt/vdremt.h"

#include <algorithm>
#include <iostream>

#include "framework/commands/gcmd.h"
#include "framework/commands/gcmd_hooks.h"
#include "framework/commands/htools_dates.h"
#include "framework/commands/xsales.h"
#include "framework/data/catalog.h"
#include "framework/data/hlog.h"
#include "framework/data/netlib.h"
#include "framework/session/access.h"
#include "framework/session/access_hook.h"
#include "framework/session/batch.h"
#include "framework/session/hend.h"
#include "framework/session/lockshare.h"
#include "framework/session/mapw.h"
#include "framework/session/vsolbeg.h"
#include "platform/console/console.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/text.h"
#include "ui/input/mouse.h"
#include "ui/window/messages.h"
#include "ui/window/proginfo.h"
#include "ui/window/window.h"
#include "userfiles/fields/fields.h"
#include "program/run.h"
#include "vdremt/functions.h"
#include "vdremt/periods/periods.h"
#include "vdremt/vdremt_internal.h"

namespace vd::vdremt {

namespace prog = ::vd::program;
using namespace mainmod;

namespace {

using xb::Value;
using xb::text::trim;

// True only when the trimmed argument is not blank and the argument is not exactly "$": "" and "
// " give false, "$" gives false, and a command code such as "EXP1" gives true.
bool unattended(const std::string& arg2) { return !trim(arg2).empty() && arg2 != "$"; }

// Step 1.
void prepare_run(const std::string& arg2) {
  create_program_variables();
  // Tables open shared by default; X_OPTLOC("R") later reports true as long as this flag stays
  // false.
  dbf::WorkAreas::of(rt()).default_exclusive = false;
  // Batch mode is switched on before H_BEGIN, so every later step already runs without questions
  // when a general command is given.
  if (unattended(arg2)) H_SETBAT(true);
  prog::announce_start();
}

// Step 2.
void begin(const std::string& data_dir) {
  H_BEGIN(data_dir);
  // TDOC_MODE is true only when the catalogue has a "tjur" entry; the Configurare pad reads it to
  // enable "Tipuri de documente".
  rt().assign("TDOC_MODE", Value(catalog_entry("tjur") != 0));
  rt().settings().set_century(true);
  prog::open_background(program());
}

// Step 3.
void read_identity() {
  StateRecord st;
  // When X_CITESTE cannot fill the state record, start-up stops here.
  if (!X_CITESTE(st)) stop("", true);
  // DATAAPPL is the working date that read_current_period matches against each period's first day.
  rt().assign("DATAAPPL", Value(st.working_date));
  set_public("X_CONFIGHS", Value(st.config));
}

// Step 4.
void require_event_log() {
  const int n = catalog_entry("hlog");
  // Without a catalogue entry for the event log the program ends with the configuration exit.
  if (n == 0) H_END(kEndConfig, "Fisierul lista de evenimente nedefinita !");
  H_GETACCESMODE({n});
  // Both the global access mode and the table's own mode must allow writing.
  if (H_SETACCESMODE() == "R" || catalog_access_mode(n) == "R")
    stop("Fisierul Lista evenimente NU este accesibil in regim de scriere !");
  prog::log_run_start();
}

// Step 5.
void take_second_argument(const std::string& arg2) {
  H_MSTART();
  (void)H_MPRESENT();
  rt().assign("H_CAMPSUPL", Value(true));
  program().arg2 = arg2;
  // Only an argument of exactly "$" sets the troubleshooting mode; a command code leaves the mode
  // empty.
  program().mode = arg2 == "$" ? "$" : "";
  // Exclusive opening by default, and the state table held alone so that
  // no other station starts meanwhile ("Setare abandonata!" when another
  // station has it open: the mode is not set).
  if (X_OPTLOC("$")) X_SETDELDOL("<", true, program().mode);
}

// Step 6.
void open_state() {
  {
    // The braces confine the guard to this check, before the configuration is read.
    AliasGuard stat({"stat"}, "R");
    if (!stat.ok()) stop();
  }
  const std::string config = var_text("X_CONFIGHS");
  // The epoch is taken only when the first four characters are all digits: "1950..." sets 1950,
  // while "19A0..." leaves the epoch unchanged.
  if (config.size() >= 4 && std::all_of(config.begin(), config.begin() + 4, [](char c) { return c >= '0' && c <= '9'; }))
    rt().settings().epoch = std::stoi(config.substr(0, 4));
}

Value field(dbf::Table& t, const char* name) {
  Value v;
  // A failed read gives an empty Value, so callers test the type rather than a status.
  return t.get(name, &v).ok() ? v : Value();
}

std::string field_trim(dbf::Table& t, const char* name) {
  Value v = field(t, name);
  return v.is_string() ? trim(v.str()) : "";
}

// A period initialisation a dead station left half done is rolled back
// here, before the period is read: the state's date read at step 3 may
// have gone back with it.
void recover_journals() {
  if (catalog_entry("jrn") == 0) return;
  // The state is read again only when recovery reports that it rolled something back.
  if (prog::recover_journals(kPeriodJournal)) read_identity();
}

// Step 7: the period whose first day is the state's date.
void read_current_period() {
  const Value day = var_value("DATAAPPL");
  // Without a date, or without a periods table, no period variables are set and start-up goes on.
  if (!day.is_date() || day.date().empty() || catalog_entry("l_") == 0) return;
  AliasGuard periods({"l_"}, "R");
  dbf::Table* t = periods.ok() ? dbf::WorkAreas::of(rt()).table(catalog_entry("l_")) : nullptr;
  if (!t) return;
  uint32_t last = 0;
  (void)t->lastrec(&last);
  // Records are scanned in physical order and deleted ones are skipped; the first period whose
  // SL_08 equals DATAAPPL is taken.
  for (uint32_t r = 1; r <= last; ++r) {
    if (!t->go_to(r).ok() || t->deleted()) continue;
    const Value first = field(*t, "SL_08");
    if (!first.is_date() || first.date() != day.date()) continue;
    rt().assign("PERIOADA", field(*t, "SL_00"));
    rt().assign("NUMEPERIOADA", Value(field_trim(*t, "SL_01")));
    rt().assign("DATA_INC", first);
    rt().assign("DATA_SF", field(*t, "SL_081"));
    rt().assign("TRIMESTRU", field(*t, "SL_30"));
    rt().assign("SEMESTRU", field(*t, "SL_60"));
    return;
  }
  // Reached only when no live record matched, so a missing current period stops the start.
  stop("Perioada curenta lipseste din Perioade !");
}

// A start-up statement that does not compile is left out, but said.
void report_bad_declaration(const std::string& statement) {
  const std::string line = "Declaratie eronata, ignorata: " + statement;
  if (H_LOGLOCK()) {
    // The log gets at most 200 characters and only when its lock is obtained; the console line
    // below is always written in full.
    H_LOG("<", LogKey::kDefault, line.substr(0, 200));
    H_LOGUNLOCK();
  }
  end_console_line(line);
}

// Step 14.
void save_period_entries() {
  xb::Array aliases;
  // Only catalogued aliases are passed to SALV_PER.
  for (const char* a : {"t1", "t2", "e3", "e3d"})
    if (catalog_entry(a)) aliases.push_back(Value(a));
  call_if_present("SALV_PER", {Value::array(std::move(aliases))});
}

void start_up(const std::string& data_dir, const std::string& arg2) {
  prepare_run(arg2);
  begin(data_dir);
  read_identity();
  require_event_log();
  take_second_argument(arg2);
  prog::check_database_folder(data_dir, unattended(arg2) && !X_OPTLOC("$"));
  open_state();
  cmps::finish_restructures_at_start();
  // Recovery runs before the period is read, because it may reread DATAAPPL.
  recover_journals();
  read_current_period();
  X_INFGEN();
  // The shared modules (document types, lists) ask this program's test.
  set_access_test([](const std::string& op, const std::string& detail) { return vdremt::X_ACCESTEST(op, detail); });
  if (!X_ACCESTEST()) stop("ACCES INTERZIS", true);
  run_start_commands_reporting(report_bad_declaration);
  if (!attach_accounting_database()) H_END(kEndConfig, "Conexiune nereusita la BD vPLAX !");
  hide_uninstalled_kinds();
  if (H_SETACCESMODE() != "R") learn_access_modes();
  install_hot_keys();
  save_period_entries();
}

// Step 15.
prog::UnattendedOutcome run_unattended() {
  // APELBAT is set before the command runs.
  rt().assign("APELBAT", Value(true));
  prog::run_unattended_command(trim(program().arg2));
  prog::check_unattended_errors();
  return {};
}

void interactive() {
  // DATAAPPL0 must exist before the loop, since restore_permanent_period reads it after every
  // action.
  save_permanent_period();
  main_menu_loop();
}

}  // namespace

std::vector<std::string> uncompiled_declarations(const std::string& text) {
  std::vector<std::string> out;
  // Each statement for which check reports true is collected, in the order the text gives them.
  for (const std::string& s : declaration_statements(text))
    if (rt().check(s, true)) out.push_back(s);
  return out;
}

void MAIN(const std::string& data_dir, const std::string& arg2) {
  // The state is cleared first, so the unattended test below sees only what this run's start_up
  // stores.
  reset_program();
  prog::ProgramRoad road;
  road.state = &program();
  road.end_lines = X_END;
  road.start_up = start_up;
  // This reads program().arg2, which start_up fills at step 5, so it is meaningful only after
  // start_up.
  road.unattended = [] { return unattended(program().arg2) && !X_OPTLOC("$"); };
  road.unattended_work = run_unattended;
  road.interactive = interactive;
  road.end_entry_required = true;
  prog::run_road(road, data_dir, arg2);
}

// The end lines use whatever end message the run left in the program state.
void X_END() { print_program_end_lines(program().end_message); }

}  // namespace vd::vdremt
