// VDREMI's entry point: the start-up road, the choice between the
// unattended work and the main menu, and the end road (see vdremi.h).
#include "vdremi/vdremi.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "documents/journals/month.h"
#include "framework/session/access.h"
#include "framework/data/catalog.h"
#include "framework/commands/gcmd_hooks.h"
#include "framework/session/hend.h"
#include "framework/session/lockshare.h"
#include "framework/session/mapw.h"
#include "framework/data/hlog.h"
#include "framework/commands/htools_dates.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "framework/session/vsolbeg.h"
#include "framework/commands/xsales.h"
#include "framework/data/journal.h"
#include "program/run.h"
#include "vdremi/vdremi_internal.h"
#include "vdremi/variant.h"
#include "platform/xbase/text.h"
#include "platform/console/console.h"
#include "platform/dbf/workareas.h"
#include "ui/window/messages.h"
#include "ui/window/proginfo.h"
#include "ui/input/mouse.h"
#include "ui/window/window.h"
#include "userfiles/fields/fields.h"

namespace vd {

namespace prog = ::vd::program;

namespace vdremi {

namespace {

using xb::Value;

std::string trim(std::string_view s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return "";
  return std::string(s.substr(b, s.find_last_not_of(" \t") - b + 1));
}

const ProgramVariant& variant() { return current_variant(); }

bool unattended_argument(const std::string& arg2) {
  switch (variant().second_argument) {
    case SecondArgument::kGoods: return !trim(arg2).empty() && arg2 != "$";
    case SecondArgument::kApplicationCode: return false;
    case SecondArgument::kUtility: return xb::text::upper_ascii(trim(arg2)) == "/COER_GL";
  }
  return false;
}

// Step 1.  A one-character application code is in place before the
// framework start, so the start selects that application's catalogue
// entries and record.
void prepare_run(const std::string& arg2) {
  create_program_variables();
  set_insert_mode(false);
  dbf::WorkAreas::of(rt()).default_exclusive = false;
  set_public("ApelBat", Value(false));
  program().unattended = unattended_argument(arg2);
  if (program().unattended) H_SETBAT(true);
  if (variant().second_argument == SecondArgument::kApplicationCode && arg2.size() == 1)
    rt().assign("H_APPLCODE", Value(arg2));
}

// Step 4.
void open_background() {
  prog::open_background(program());
  rt().settings().set_century(false);
}

// Why X_CITESTE refused, when it is the version (its own message is
// already on the screen).
std::string identity_failure() {
  std::string db = X_VERDB();
  if (db.empty() || version_matches(program_identity(3), db)) return "";
  return "Programul: " + program_identity(3) + ", iar baza de date: " + db;
}

void set_period_dates() {
  const xb::Date month = var_date("DATAMARFA");
  rt().assign("DATAAPPL", Value(month));
  int y = 0, m = 0, d = 0;
  month.to_ymd(y, m, d);
  rt().assign("DATA_INC", Value(xb::Date::from_ymd(y, m, 1)));
  rt().assign("DATA_SF", Value(H_LDOM(month)));
  if (std::optional<Value> today = call_if_present("DATACURENTA"); today && today->is_date())
    rt().assign("DATACURENTA", *today);
}

// Steps 5 and 6.
void read_identity() {
  StateRecord st;
  if (!X_CITESTE(st)) stop(identity_failure(), true);
  rt().assign("DATAMARFA", Value(st.working_date));
  if (variant().read_archive_date) rt().assign("DATAARHIVA", Value(st.archive_date));
  // Another station may close a month while this one runs.
  keep_archive_date_current(variant().read_archive_date);
  set_period_dates();
}

// Step 7.
void take_second_argument(const std::string& arg2) {
  const SecondArgument kind = variant().second_argument;
  if (kind == SecondArgument::kApplicationCode || (kind == SecondArgument::kUtility && program().unattended)) return;
  if (arg2 != "$" && !trim(arg2).empty()) {
    M_IMPEXPC(trim(arg2));
    return;
  }
  program().mode_arg = arg2 == "$" ? "$" : "";
  program().started_with_dollar = arg2 == "$";
}

// Step 10: the log is learned with shared opening, whatever the default.
void require_event_log() {
  const int n = catalog_entry("hlog");
  if (n == 0) H_END(kEndConfig, "Jurnal operatii nedefinit !");
  if (H_SETACCESMODE() != "W") return;
  dbf::WorkAreas& w = dbf::WorkAreas::of(rt());
  const bool exclusive = w.default_exclusive;
  w.default_exclusive = false;
  H_GETACCESMODE({n});
  w.default_exclusive = exclusive;
  if (catalog_access_mode(n) == "R") stop("Fisierul Lista evenimente NU este accesibil in regim de scriere !");
}

// Steps 12 to 14.
void prepare_tables_and_access() {
  if (int n = catalog_entry("csch")) set_catalog_log_key(n, rt().eval("{|| MONEDA + DTOS(DATAC)}"));
  H_MSTART();
  (void)H_MPRESENT();
  rt().assign("H_CAMPSUPL", Value(true));
  X_INFGEN();
  if (!X_ACCESTEST()) stop("ACCES INTERZIS", true);
}

// Step 16: a missing or malformed station code is only a warning.
void check_station() {
  const char* env = std::getenv("STATION");
  const std::string station = trim(env ? env : "");
  const std::string id = trim(H_STATID());
  if (!id.empty() && id == station) return;
  H_OPTIONBOX("Atentie !",
              {id.empty() ? "Identificatorul statiei de lucru nu este definit !"
                          : "Identificatorul statiei de lucru nu este definit corespunzator !",
               "Pentru fiecare statie de lucru incarcati variabila de context", "STATION cu codul statiei. ",
               "Cititi specificatiile: \"Configurare sisteme de operare pentru",
               "rularea programelor Quelb Soft\", accesibile din vTRIK"},
              {" Continuare "}, 1, "WARNING");
}

// Step 18: stock cards keyed by CHEIE have the second layout.
int stock_card_layout() {
  const int n = catalog_entry("lotf");
  if (n == 0) return 0;
  std::string key = trim(catalog_key(n));
  std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::toupper(c); });
  return key.rfind("CHEIE", 0) == 0 ? 1 : 0;
}

// Step 19.
void require_working_month() {
  if (!var_date("DATAMARFA").empty()) return;
  call_if_present("OP_STAT", {Value(false)});
  if (var_date("DATAMARFA").empty()) stop("Relansati programul si initializati baza de date !");
  set_period_dates();
}

// Step 20: the accounting product's tables, attached read-only from its own
// database.
void attach_accounting() {
  if (!attach_accounting_database()) H_END(kEndConfig, "Conexiune nereusita la BD vPLAX !");
}

// The troubleshooting mode opens tables exclusive by default and holds the
// state table alone, so that no other station starts meanwhile; when
// another station has it open the mode is not set ("Setare abandonata!").
void enter_troubleshooting() {
  std::string mode = "$";
  X_SETDELDOL("<", true, mode);
  program().mode_arg = mode;
}

// Step 23.
void prepare_interactive() {
  {
    AliasGuard dict({"dict"}, "RS");
    if (!dict.ok()) stop();
    call_if_present("INC_LOBSFAC");
  }
  if (program().mode_arg == "$") enter_troubleshooting();
  rt().assign("NUMEPERIOADA", Value(H_DTOC(var_date("DATAMARFA"), "l..l aaaa")));
}

// Step 17: unattended, a program may refuse to work over the journal of
// an interrupted update rather than ask.  An update another station is
// inside right now is no incident: the work goes on.
void recover_journal() {
  const std::string& refusal = variant().pending_journal_message;
  if (program().unattended && !refusal.empty()) {
    std::optional<bool> pending = H_EXISTTRANSACTION("JURMARFA");
    if (pending && *pending) stop(refusal);
  }
  (void)prog::recover_journals("JURMARFA");
}

void start_up(const std::string& data_dir, const std::string& arg2) {
  prepare_run(arg2);
  prog::announce_start();
  H_BEGIN(data_dir);
  open_background();
  read_identity();
  take_second_argument(arg2);
  install_hot_keys();
  set_public("XB_BON", Value());
  require_event_log();
  prog::log_run_start(variant().log_text, program().unattended);  // step 11: the run's first entry
  prog::check_database_folder(data_dir, program().unattended);
  prepare_tables_and_access();
  run_start_commands();
  check_station();
  cmps::finish_restructures_at_start();
  recover_journal();
  if (variant().tidy_at_start) variant().tidy_at_start();
  if (variant().note_stock_card_layout) program().stock_card_layout = stock_card_layout();
  require_working_month();
  attach_accounting();
  run_init_command();
}

void interactive() {
  prepare_interactive();
  configure_user_file_kinds();
  main_menu_loop();
}

}  // namespace

}  // namespace vdremi

void MAIN(const std::string& data_dir, const std::string& arg2) {
  run_program(goods_program_variant(), data_dir, arg2);
}

void run_program(const ProgramVariant& variant, const std::string& data_dir, const std::string& arg2) {
  vdremi::running_variant() = &variant;
  FUNCTIIEXTERNE(vdremi::rt().registry());
  if (variant.own_functions) variant.own_functions(vdremi::rt().registry());
  vdremi::reset_program();
  prog::ProgramRoad road;
  road.state = &vdremi::program();
  road.end_lines = X_END;
  road.start_up = vdremi::start_up;
  road.unattended = [] { return vdremi::program().unattended; };
  road.unattended_work = variant.unattended_work;
  road.unattended_stopped = variant.unattended_stopped;
  road.interactive = vdremi::interactive;
  road.end_commands = variant.end_commands;
  prog::run_road(road, data_dir, arg2);
}

int GET_LOTFV() { return vdremi::stock_card_layout(); }

void X_END() { print_program_end_lines(vdremi::program().end_message); }

}  // namespace vd
