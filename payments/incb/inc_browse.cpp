// OP_INC, the cash documents' entry, and the register browse: the tables,
// the journal pick, the journal currency, the start position, the views
// and the run of the browse with its menu bar.
#include <memory>

#include "documents/accounts/account.h"
#include "documents/family/doc_browse.h"
#include "documents/journals/tjur.h"
#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "framework/session/access.h"
#include "framework/session/vsolbeg.h"
#include "payments/incb/inc_browse.h"
#include "payments/incb/inc_browse_internal.h"
#include "platform/dbf/workareas.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/browse/browse.h"
#include "ui/window/menu.h"

namespace vd::inc {

namespace {

using xb::Value;
using namespace ref::detail;

const char* const kAround[] = {"tjur", "tdoc", "dict", "cf", "stat"};
const char* const kShared[] = {"cont", "firm", "loc", "tari", "per", "jud"};
// Installed or not as the catalogue says: the settled documents and the
// exchange rates.
const char* const kOptional[] = {"fac", "tran", "csch"};

bool open_tables(const Value& save) {
  if (!H_USEALIAS("inc", save)) return false;
  for (const char* a : kAround)
    if (!H_USEALIAS(a, save)) return false;
  for (const char* a : kShared)
    if (!H_USEALIAS(a, save, "S")) return false;
  if (!nl::use_catalogued(kOptional, save)) return false;
  return VPLAXVER();
}

}  // namespace

Window current_browse() { return docbrowse::current_browse(); }

std::string journal_currency() {
  const Value* v = xb::Runtime::current().var("X_MONEDA");
  return v && v->deref().is_string() ? v->deref().str() : "";
}

bool OP_INC(const std::string& mode) {
  xb::Runtime& r = xb::Runtime::current();
  xb::Runtime::PrivateScope scope(r);
  auto& wa = dbf::WorkAreas::of(r);
  const int area = wa.current();
  make_private("H_DOCUTIL", Value("inc"));
  Value save = Value::array();
  if (open_tables(save)) {
    docbrowse::filter_application_journals();
    if (select_alias("inc") && X_ACCESTEST()) {
      if (mode == "V") INC_VIEW();
      else inc_register(mode);
    }
  }
  H_CLOSEALIAS({}, save);
  (void)wa.select(area);
  return true;
}

namespace {

// --- Start ---------------------------------------------------------------------------------

bool pick_journal(Journal* j) {
  if (!HLP_TJURSEL({}, {}, {}, "MI", "MIC")) return false;
  dbf::Table* t = table_of("tjur");
  if (!t || t->eof()) return false;
  j->code = tjur_key(text_of(t, "NRJUR"));
  j->name = xb::text::trim(text_of(t, "DENUM"));
  j->last_level = TJUR_UNIVEL(j->trimmed());
  return true;
}

// A journal's currency is that of its first record, its opening balance;
// a family has none.
std::string first_currency(dbf::Table* t, const Journal& j) {
  if (!j.last_level) return "";
  (void)t->set_order(1);
  if (!t->seek(Value(j.code), true).ok() || t->eof() || text_of(t, "NRJUR") != j.code) return "";
  return text_of(t, "MONEDA");
}

// The last record of the journal or family: a soft seek past every code
// that begins with it, then one record back.
void start_position(dbf::Table* t, const Journal& j) {
  std::string key = j.trimmed();
  key.resize(12, 'z');
  (void)t->set_order(1);
  bool& soft = xb::Runtime::current().settings().softseek;
  const bool before = soft;
  soft = true;
  (void)t->seek(Value(key), true);
  soft = before;
  vd::nl::disk_ok(t->eof() ? t->go_bottom() : t->skip(-1));
  if (t->bof()) (void)t->go_top();
}

// --- Views ---------------------------------------------------------------------------------

// Filters typed survive a change of view on the columns both views show;
// the journal stays the one chosen and the state starts afresh.
bool kept(Col c) { return c != Col::kSupl && c != Col::kJur && c != Col::kStare; }

Value columns_of(BrowseState& s) {
  Value supl = s.view == 11 ? docbrowse::supplementary_columns("inc", has_supplementary_fields()) : Value::array();
  LayoutInputs in;
  in.screen_cols = docbrowse::screen_cols();
  in.nrcmd_width = docbrowse::order_number_width("inc");
  in.supl_widths = docbrowse::heading_widths(supl);
  s.layout = view_layout(s.view, in);
  Value cols = browse_columns(s.view, s.layout, supl, s.journal);
  docbrowse::restore_filters(s.layout, cols, s.journal.family_bound() ? 1 : 0, s.filters);
  return cols;
}

// The cursor starts on the sheet number, the first column a user filters.
int start_column(const BrowseState& s) {
  const size_t first = s.journal.family_bound() ? 1 : 0;
  for (size_t i = 0; i < s.layout.size(); ++i)
    if (s.layout[i].col == Col::kNrFila) return static_cast<int>(first + i) + 1;
  return static_cast<int>(first) + 1;
}

std::string title_of(const BrowseState& s) {
  std::string title = "Incasari si plati";
  if (s.journal.last_level) title += " / " + s.journal.name;
  return title + " [" + xb::text::trim(view_text(s.view)) + "]";
}

// One run of the browse and its bar in the view chosen; true when another
// view was chosen.
bool run_view(std::shared_ptr<BrowseState> s) {
  return docbrowse::run_state({.alias = "inc",
                               .columns = columns_of(*s),
                               .column = start_column(*s),
                               .rows = docbrowse::screen_rows(),
                               .title = title_of(*s),
                               .bar = {},
                               .keys = set_keys},
                              s, bar_commands, s->journal.family_bound() ? 1 : 0, kept);
}

}  // namespace

bool inc_register(const std::string&) {
  dbf::Table* t = table_of("inc");
  if (!t || !select_alias("inc")) return false;
  xb::Runtime& r = xb::Runtime::current();
  xb::Runtime::PrivateScope scope(r);
  make_private("X_JUR", Value(""));
  make_private("X_JURDENUM", Value(""));
  make_private("X_MONEDA", Value(""));
  make_private("X_WFILE", Value());
  make_private("X_FLGECRAN", Value::num(1));
  auto s = std::make_shared<BrowseState>();
  if (!pick_journal(&s->journal)) return true;
  r.assign("X_JUR", Value(s->journal.code));
  r.assign("X_JURDENUM", Value(s->journal.name));
  (void)select_alias("inc");
  const std::string currency = first_currency(t, s->journal);
  r.assign("X_MONEDA", Value(currency));
  s->view = xb::text::trim(currency).empty() ? 1 : 2;
  r.assign("X_FLGECRAN", Value::num(s->view));
  start_position(t, s->journal);
  docbrowse::run_views("inc", t, s, run_view);
  return true;
}

}  // namespace vd::inc
