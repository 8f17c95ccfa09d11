// OP_TRAN, the receipts' entry, and TRAN_ALL, their browse: the journal
// pick, the start position, the views and the run of the browse with its
// menu bar.
#include <memory>

#include "documents/family/doc_browse.h"
#include "documents/journals/tjur.h"
#include "framework/data/disk_status.h"
#include "framework/session/access.h"
#include "framework/data/netlib.h"
#include "framework/session/vsolbeg.h"
#include "goods/stock/stock.h"
#include "goods/stock/tvai.h"
#include "platform/dbf/workareas.h"
#include "receipts/tranb/tran_browse.h"
#include "receipts/tranb/tran_browse_internal.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/browse/browse.h"
#include "ui/input/keys.h"
#include "ui/window/menu.h"
#include "ui/window/messages.h"

namespace vd::tran {

namespace {

using xb::Value;
using namespace ref::detail;

// Opened with tran when the catalogue names them: a table that is not
// installed leaves its lookups off.
const char* const kAround[] = {"nomm", "lotm", "tjur", "inc", "tdoc", "csch", "cf", "funi", "dict", "stat", "icm", "p1", "f5"};
const char* const kShared[] = {"firm", "loc", "tari", "jud", "per", "gest", "um", "u3"};

bool open_tables(const Value& save) {
  if (!H_USEALIAS("tran", save)) return false;
  (void)CENT_HLPKEY(Value(""), Value(""), Value("s"));
  if (!nl::use_catalogued(kAround, save) || !nl::use_catalogued(kShared, save, "S")) return false;
  return true;
}

}  // namespace

Window current_browse() { return docbrowse::current_browse(); }

bool OP_TRAN(const std::string& mode) {
  xb::Runtime& r = xb::Runtime::current();
  xb::Runtime::PrivateScope scope(r);
  auto& wa = dbf::WorkAreas::of(r);
  const int area = wa.current();
  // Reading the parameters may select the state table: the caller's area
  // comes back however the entry ends.
  Value atvai = BLD_AVTVAI();
  if (docbrowse::empty_list(atvai)) return (void)wa.select(area), true;
  make_private("ATVAI", atvai);
  make_private("H_DOCUTIL", Value("tran"));
  Value save = Value::array();
  if (open_tables(save)) {
    docbrowse::filter_application_journals();
    if (select_alias("tran") && X_ACCESTEST()) {
      if (mode == "V") call_named("TRAN_VIEW", {});
      else TRAN_ALL(mode);
    }
  }
  if (registered("VAL_TDOCFURN")) call_named("VAL_TDOCFURN", {Value(">")});
  H_CLOSEALIAS({}, save);
  (void)wa.select(area);
  return true;
}

namespace {

// --- Start ---------------------------------------------------------------------------------

bool pick_journal(Journal* j) {
  if (!HLP_TJURSEL({}, {}, {}, "MR", "")) return false;
  dbf::Table* t = table_of("tjur");
  if (!t || t->eof()) return false;
  j->code = xb::text::trim(text_of(t, "NRJUR"));
  j->name = xb::text::trim(text_of(t, "DENUM"));
  j->last_level = TJUR_UNIVEL(j->code);
  return true;
}

// The last receipt of a journal (order 5), or the latest date of a
// family's receipts (order 2); the browse then shows order 1 from there.
void start_position(dbf::Table* t, const Journal& j) {
  if (j.last_level) {
    const std::string key = tjur_key(j.code);
    (void)t->set_order(5);
    bool& soft = xb::Runtime::current().settings().softseek;
    const bool before = soft;
    soft = true;
    (void)t->seek(Value(H_NEXTSTR(key)), true);
    soft = before;
    vd::nl::disk_ok(t->eof() ? t->go_bottom() : t->skip(-1));
    if (t->eof() || t->bof() || text_of(t, "NRJUR") != key) (void)t->go_top();
  } else {
    (void)t->set_order(2);
    (void)t->go_bottom();
    while (!t->bof() && !t->eof() && text_of(t, "NRJUR").rfind(j.code, 0) != 0)
      if (!t->skip(-1).ok()) break;
    if (t->bof() || t->eof()) (void)t->go_top();
  }
  const uint32_t here = t->recno();
  (void)t->set_order(1);
  (void)t->go_to(here);
}

// --- Views ---------------------------------------------------------------------------------

// Filters typed survive a change of view on the columns both views show.
bool kept(Col c) { return c != Col::kSupl && c != Col::kJur; }

Value columns_of(BrowseState& s) {
  Value supl = s.view == 13 ? docbrowse::supplementary_columns("tran", has_supplementary_fields()) : Value::array();
  s.layout = view_layout(s.view, docbrowse::screen_cols(), docbrowse::order_number_width("tran"),
                         docbrowse::heading_widths(supl));
  Value cols = browse_columns(s.layout, supl, s.journal);
  docbrowse::restore_filters(s.layout, cols, 0, s.filters);
  return cols;
}

std::string title_of(const BrowseState& s) {
  std::string title = "Receptii si intrari";
  if (s.journal.last_level) title += " / " + s.journal.name;
  return title + " [" + rtrim(view_text(s.view)) + "]";
}

// One run of the browse and its bar in the view chosen; true when another
// view was chosen.
bool run_view(std::shared_ptr<BrowseState> s) {
  return docbrowse::run_state({.alias = "tran",
                               .columns = columns_of(*s),
                               .column = start_column(s->view, s->journal.last_level, s->layout),
                               .rows = docbrowse::screen_rows(),
                               .title = title_of(*s),
                               .bar = {},
                               .keys = set_keys},
                              s, bar_commands, 0, kept);
}

}  // namespace

bool TRAN_ALL(const std::string&) {
  dbf::Table* t = table_of("tran");
  if (!t || !select_alias("tran")) return false;
  xb::Runtime& r = xb::Runtime::current();
  xb::Runtime::PrivateScope scope(r);
  make_private("X_JUR", Value(""));
  make_private("X_JURDENUM", Value(""));
  make_private("X_WFILE", Value());
  make_private("X_FLGECRAN", Value::num(1));
  auto s = std::make_shared<BrowseState>();
  if (!pick_journal(&s->journal)) return true;
  r.assign("X_JUR", Value(tjur_key(s->journal.code)));
  r.assign("X_JURDENUM", Value(s->journal.name));
  (void)select_alias("tran");
  start_position(t, s->journal);
  docbrowse::run_views("tran", t, s, run_view);
  return true;
}

}  // namespace vd::tran
