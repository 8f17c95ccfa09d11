// VDREMU's variant of the goods program's main module, its unattended
// global check, the recommendation windows and the report viewer.
#include "vdremu/vdremu.h"

#include <unistd.h>

#include "framework/data/catalog.h"
#include "framework/data/netlib_util.h"
#include "output/view/editor.h"
#include "platform/console/console.h"
#include "platform/xbase/format.h"
#include "ui/form/block.h"
#include "ui/window/messages.h"
#include "ui/window/palette.h"
#include "ui/window/window.h"
#include "vdremi/vdremi.h"
#include "vdremi/vdremi_internal.h"
#include "vdremu/checks/report.h"
#include "vdremu/functions.h"
#include "vdremu/update/update.h"

namespace vd::vdremu {

namespace {

using xb::Value;

constexpr const char* kKindsToName = "C3;F3;N4;N5;N6;N9;X1;X2;X3;J_;U1;U2;U3;U4;U5;Q1;";

int error_count() {
  std::optional<Value> n = call_if_present("ERR_NRRW");
  return n && n->is_number() ? static_cast<int>(n->n()) : 0;
}

std::string report_path() {
  const int lst = catalog_entry("lst");
  return lst == 0 ? "" : catalog_path(lst) + "COER.LST";
}

// A check writes its messages over the whole screen: the background and
// the status line come back before the menu does.
void redraw_screen() {
  Window& bg = vdremi::program().background;
  if (bg && bg.life() == kWinCreated) {
    H_DESTROYWINDOW(bg);
    const con::Screen& s = con::console().screen();
    bg = H_NEWSCREEN("", 1, s.max_row() - 1, "", Value("BACKGROUND"), "\xB0");
    H_CREATEWINDOW(bg);
  }
  X_INFGEN();
}

ProgramVariant make_variant() {
  ProgramVariant v = goods_program_variant();
  v.product_name = kProductName;
  v.kinds_to_name = kKindsToName;
  v.second_argument = SecondArgument::kUtility;
  v.read_archive_date = false;
  v.end_commands = false;
  v.pending_journal_message = kPendingJournal;
  v.main_menu = utility_main_menu;
  v.after_menu_action = redraw_screen;
  v.unattended_work = global_check_outcome;
  v.unattended_stopped = report_not_checked;
  v.own_functions = [](xb::Registry& r) { register_vdremu_functions(r); };
  v.tidy_at_start = remove_dead_fetches;
  return v;
}

}  // namespace

const ProgramVariant& utility_program_variant() {
  static const ProgramVariant v = make_variant();
  return v;
}

void MAIN(const std::string& data_dir, const std::string& arg2) {
  run_program(utility_program_variant(), data_dir, arg2);
}

UnattendedOutcome global_check_outcome() {
  nl::set_public("APELBAT", Value(true));
  if (int menu = H_PALETTENUMBER("MENU")) H_SETPALETTE(menu);
  (void)call_if_present("ERR_NRRW", {Value("d")});
  std::optional<Value> done = call_if_present("VER_COER", {Value(false)});
  if (!done) return {1, "VER_COER - functie inexistenta !"};
  const int errors = error_count();
  if (errors > 0) return {1, "Verif.globala terminata cu erori.Nr.erori: " + xb::str_number(errors, 6, 0)};
  // A check that stopped without an error counted has not found the
  // database sound: it must not end as if it had.
  if (done->is_logical() && !done->logical()) return {1, "Verificare coerenta globala intrerupta !"};
  return {};
}

// The reindexing is a utility of this program's " Utilitare " bar (the
// general command the installation gives it).
std::vector<std::string> recommendation_lines(int n) {
  const std::string tail1 = "- reindexarea bazei de date, cu celelalte statii oprite:   ";
  const std::string tail2 = "  Utilitare / Reindexare baza de date                      ";
  if (n == 1) return {"", "Inainte de VERIFICARI executati:", tail1, tail2, ""};
  return {"", "Inainte de MODIFICARI/UPDATE executati:", tail1, tail2,
          "- si o copie de siguranta a bazei de date                  ", ""};
}

void MES_REC(int n, const std::string& palette) {
  Window w = H_NEWMESSAGE("", std::nullopt, std::nullopt, Value("RECOMANDARI"), Value(palette.empty() ? "W" : palette),
                          recommendation_lines(n));
  (void)H_POPUPWINDOW(w);
}

bool show_coherence_report() {
  const std::string path = report_path();
  if (path.empty() || ::access(path.c_str(), R_OK) != 0) {
    H_MESERR("Nu exista fisierul \"erori de coerenta globala\" ! ", 0);
    return true;
  }
  (void)H_VIEWFILE(path, kReportTitle, 150, 66, "L");
  return true;
}

// --- Script adaptors -------------------------------------------------------------

namespace {

Value s_mes_rec(xb::Args& a) {
  MES_REC(static_cast<int>(a.integer(1, 1)), a.str(2, "W"));
  return Value();
}
Value s_cb_util(xb::Args& a) { return CB_UTIL(a.str(1, "")); }

const xb::FunctionEntry kFunctions[] = {{"MES_REC", s_mes_rec}, {"CB_UTIL", s_cb_util}};

}  // namespace

XB_REGISTRATION void register_utility_main_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd::vdremu
