// OP_FAC, the issue documents' entry, and FAC_ALL, their browse: the
// tables, the start position, the screens and the run of the browse with
// its menu bar.
#include <memory>

#include "documents/family/doc_browse.h"
#include "framework/session/access.h"
#include "framework/data/netlib.h"
#include "framework/session/vsolbeg.h"
#include "framework/session/xparam.h"
#include "goods/stock/stock.h"
#include "goods/stock/tvai.h"
#include "issues/fac/fac_browse.h"
#include "issues/fac/fac_browse_internal.h"
#include "platform/dbf/workareas.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/browse/browse.h"
#include "ui/window/menu.h"
#include "ui/window/messages.h"

namespace vd::fac {

namespace {

using xb::Value;
using namespace ref::detail;

// In this order; a table that cannot be opened abandons the entry.  The
// user files (c5 the transport state, u3 the customs codes at risk) are
// an installation's choice: one the catalogue does not name is not there
// to open, as everywhere else in the program.
const char* const kTables[] = {"fac", "grm", "facr", "tjur", "tdoc", "nomm", "tran", "lotm",
                               "x2",  "dict", "csch", "cf",  "funi", "icm",  "stat", "c5"};
const char* const kShared[] = {"firm", "loc", "jud", "tari", "per", "um", "u3"};

bool user_file(std::string_view alias) { return alias == "c5" || alias == "u3"; }

bool open_one(const char* alias, const Value& save, std::string_view mode) {
  if (user_file(alias) && !catalogued(alias)) return true;
  return H_USEALIAS(alias, save, mode);
}

bool open_tables(const Value& save) {
  for (const char* a : kTables)
    if (!open_one(a, save, "")) return false;
  for (const char* a : kShared)
    if (!open_one(a, save, "S")) return false;
  return true;
}

void run_if_registered(const char* function, std::vector<Value> args) {
  if (registered(function)) call_named(function, std::move(args));
}

}  // namespace

Window current_browse() { return docbrowse::current_browse(); }

bool simplified_mode() {
  if (!registered("X_FSIMPL")) return false;
  const Value on = call_named("X_FSIMPL", {});
  return on.is_logical() && on.logical();
}

bool OP_FAC(const std::string& mode) {
  xb::Runtime& r = xb::Runtime::current();
  xb::Runtime::PrivateScope scope(r);
  auto& wa = dbf::WorkAreas::of(r);
  const int area = wa.current();
  // Reading the parameters may select the state table: the caller's area
  // comes back however the entry ends.
  Value atvai = BLD_AVTVAI();
  if (docbrowse::empty_list(atvai)) return (void)wa.select(area), true;
  make_private("ATVAI", atvai);
  make_private("H_DOCUTIL", Value("fac"));
  Value save = Value::array();
  if (open_tables(save) && X_INIZISARB()) {
    docbrowse::filter_application_journals();
    if (select_alias("fac") && X_ACCESTEST()) {
      if (mode == "V") {
        if (function_available("FAC_VIEW")) call_named("FAC_VIEW", {});
      } else {
        FAC_ALL(mode);
      }
    }
  }
  run_if_registered("RUN_FACRD", {Value(">")});
  H_CLOSEALIAS({}, save);
  (void)wa.select(area);
  return true;
}

namespace {

// The last document by date, then order 1 from there.
void start_position(dbf::Table* t) {
  (void)t->set_order(2);
  (void)t->go_bottom();
  const uint32_t here = t->recno();
  (void)t->set_order(1);
  (void)t->go_to(here);
}

// Filters typed survive a change of screen on the columns both show; the
// state starts afresh on each screen.
bool kept(Col c) { return c != Col::kSupl && c != Col::kStare && c != Col::kFacSt; }

Value columns_of(BrowseState& s) {
  Value supl = s.screen == Screen::kSupl ? docbrowse::supplementary_columns("fac", has_supplementary_fields())
                                         : Value::array();
  LayoutInputs in;
  in.screen_cols = docbrowse::screen_cols();
  in.nrcmd_width = docbrowse::order_number_width("fac");
  in.supl_widths = docbrowse::heading_widths(supl);
  in.simplified = simplified_mode();
  s.layout = screen_layout(s.screen, in);
  Value cols = browse_columns(s.screen, s.layout, supl);
  docbrowse::restore_filters(s.layout, cols, 0, s.filters);
  return cols;
}

std::string title_of(const BrowseState& s) { return "Facturi/iesiri [" + screen_text(s.screen) + "]"; }

// One run of the browse and its bar on the screen chosen; true when
// another screen was chosen.
bool run_screen(std::shared_ptr<BrowseState> s) {
  return docbrowse::run_state({.alias = "fac",
                               .columns = columns_of(*s),
                               .column = 5,
                               .rows = docbrowse::screen_rows() - 13,
                               .title = title_of(*s),
                               .bar = {},
                               .keys = set_keys},
                              s, bar_commands, 0, kept);
}

}  // namespace

bool FAC_ALL(const std::string&) {
  dbf::Table* t = table_of("fac");
  if (!t || !select_alias("fac")) return false;
  xb::Runtime& r = xb::Runtime::current();
  xb::Runtime::PrivateScope scope(r);
  make_private("X_WFILE", Value());
  make_private("X_FLGECRAN", Value::num(1));
  auto s = std::make_shared<BrowseState>();
  start_position(t);
  docbrowse::run_views("fac", t, s, run_screen);
  run_if_registered("FAC_GCMD_BEGIN", {Value(">")});
  return true;
}

}  // namespace vd::fac
