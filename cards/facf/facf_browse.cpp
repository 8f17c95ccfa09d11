// OP_FACF and OP_FURF: the tables around the cards, the checks, the browse
// over its screens, and the question that empties the cards on leaving.
#include <algorithm>

#include "cards/facf/facf_browse_internal.h"
#include "cards/facf/facf_dialog.h"
#include "documents/accounts/account.h"
#include "framework/data/disk_status.h"
#include "framework/data/hlog.h"
#include "framework/data/netlib.h"
#include "framework/session/access.h"
#include "framework/session/vsolbeg.h"
#include "platform/console/console.h"
#include "platform/dbf/workareas.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/browse/browse.h"
#include "ui/window/menu.h"
#include "ui/window/messages.h"

namespace vd::facf {

namespace {

using xb::Value;
using namespace ref::detail;

// Tables opened shared through the catalogue.
const char* const kShared[] = {"cont", "firm", "per", "csch", "cf", "dict", "funi"};

// Opens the cards table exclusively, then the side's documents (fac or tran), inc, tdoc and tjur,
// then the shared tables. Each open is recorded in save for H_CLOSEALIAS, and the first failure
// stops the sequence.
bool open_tables(Side side, const Value& save) {
  if (!H_USEALIAS(alias_of(side), save, "E")) return false;
  for (const char* a : {side == Side::kClient ? "fac" : "tran", "inc", "tdoc", "tjur"})
    if (!H_USEALIAS(a, save)) return false;
  if (!nl::use_catalogued(kShared, save, "S") || !nl::use_catalogued({"gest", "sect"}, save, "S")) return false;
  return VPLAXVER();
}

// The journals of this application whose code begins with the side's.
void filter_journals(Side side) {
  dbf::Table* t = table_of("tjur");
  if (!t) return;
  std::string app = application_code();
  // Double quotes are stripped so the code can sit inside the filter's quoted literal.
  app.erase(std::remove(app.begin(), app.end(), '"'), app.end());
  const char* prefix = side == Side::kClient ? "MVF" : "MR";
  (void)t->set_filter("\"" + app + "\" $ APLIC .AND. NRJUR = \"" + prefix + "\" .AND. .NOT. DELETED()");
  (void)t->go_top();
}

const char* title_word(Side s) { return s == Side::kClient ? "Fise clienti [" : "Fise furnizori ["; }

int screen_rows() { return con::console().screen().rows(); }
int screen_cols() { return con::console().screen().cols(); }

void apply_filter(Side side) {
  if (dbf::Table* t = table_of(alias_of(side)))
    (void)t->set_filter(side == Side::kClient ? "FACF_FILT()" : "FURF_FILT()");
}

// One run of the browse on its screen; true when it is to be built again.
bool run_screen(std::shared_ptr<BrowseState> s) {
  // current_screen and the filter are set first because row_shows and the columns depend on them.
  const int rows = screen_rows(), cols = screen_cols();
  current_screen() = s->screen;
  apply_filter(s->side);
  // The screen may hide the row that was current on another one: the
  // browse then starts on its first row instead of showing a row it hides.
  if (dbf::Table* t = table_of(alias_of(s->side)); t && !t->eof() && !row_shows(s->side)) (void)t->go_top();
  Value columns = screen_columns(s->side, s->screen, s->stored);
  Window browse = H_NEWFILEWINDOW("", 6, 0, rows - 2, cols - 1, {}, {}, columns,
                                  Value::array({Value(alias_of(s->side)), Value::num(1), Value::num(1), Value::num(1)}));
  // Published so current_browse and the commands can reach the browse window.
  xb::Runtime::current().assign("X_WFILE", browse.value());
  const std::string title = title_word(s->side) + xb::text::trim(screen_text(s->side, s->screen)) + "]";
  Window bar = H_NEWMENUBAR("", 1, 0, cols - 1, Value(title), {}, bar_commands(s));
  set_keys(browse, s->side);
  set_keys(bar, s->side);
  // Reset before the menu runs, so only a command run during this menu can ask for another build.
  s->rebuild = false;
  call_named("H_FILEMENU", {browse.value(), bar.value(), Value()});
  // Recorded so the next build can return to the same row.
  s->recno = browse_recno(browse);
  return s->rebuild;
}

void read_stored(BrowseState& s) {
  // Reset first, so an empty table leaves blank criteria.
  s.stored = Criteria{};
  (void)stored_criteria(s.side, &s.stored);
}

// "D" empties the cards under the log lock with its entry; they are
// derived (the next extraction rebuilds them), so no update.
void ask_emptying(Side side) {
  // Defaults to "N". Only "D" empties the cards.
  std::string answer = "N";
  const char* q = side == Side::kClient ? "Golire fise clienti ? [D,N]:" : "Golire fise furnizori ? [D,N]:";
  if (!H_MESQRY(q, "DN", answer) || answer != "D") return;
  dbf::Table* t = table_of(alias_of(side));
  LogLock lock;
  // Without the table or the log lock, nothing is emptied or logged.
  if (!t || !lock.ok()) return;
  const std::string text = side == Side::kClient ? "Golire fise clienti" : "Golire fise furnizori";
  (void)select_alias(alias_of(side));
  H_LOG("<", LogKey::kNo, text);
  (void)t->set_filter("");
  // If the zap fails, each row is marked deleted instead, stopping at the first disk failure.
  if (!t->zap().ok())
    for (vd::nl::disk_ok(t->go_top()); !t->eof(); vd::nl::disk_ok(t->skip(1)))
      if (!t->deleted() && !vd::nl::disk_ok(t->mark_deleted())) break;
  (void)select_alias(alias_of(side));
  H_LOG(">", LogKey::kNo, text);
}

}  // namespace

bool browse_cards(Side side) {
  dbf::Table* t = table_of(alias_of(side));
  if (!t || !select_alias(alias_of(side))) return false;
  xb::Runtime& r = xb::Runtime::current();
  xb::Runtime::PrivateScope scope(r);
  make_private("X_WFILE", Value());
  auto s = std::make_shared<BrowseState>();
  s->side = side;
  read_stored(*s);
  s->screen = screen_of(s->stored);
  (void)t->set_order(1);
  (void)t->go_top();
  // Each rebuild follows a command. After an extraction, the criteria, screen, filter and position
  // are taken afresh; otherwise the browse returns to the recorded row.
  while (run_screen(s)) {
    (void)select_alias(alias_of(side));
    if (s->extracted) {
      read_stored(*s);
      s->screen = screen_of(s->stored);
      s->extracted = false;
      current_screen() = s->screen;
      apply_filter(side);
      (void)t->set_order(1);
      (void)t->go_top();
    } else if (s->recno) {
      (void)t->go_to(s->recno);
    }
  }
  // Reached whenever the browse ends, so the question is asked once per visit.
  ask_emptying(side);
  return true;
}

int screen_of(const Criteria& c) {
  const std::string k = xb::text::trim(c.currency_kind);
  // E.g. " V " trims to "V" and gives screen 3; anything other than L or V gives 1.
  return k == "L" ? 2 : k == "V" ? 3 : 1;
}

Window current_browse() {
  // Gives an empty window when X_WFILE is not visible.
  const Value* v = xb::Runtime::current().var("X_WFILE");
  return Window::from(v ? v->deref() : Value());
}

bool open_cards(Side side, const std::string&) {
  xb::Runtime& r = xb::Runtime::current();
  xb::Runtime::PrivateScope scope(r);
  auto& wa = dbf::WorkAreas::of(r);
  // The caller's area is remembered and selected again on return.
  const int area = wa.current();
  make_private("H_DOCUTIL", Value(alias_of(side)));
  Value save = Value::array();
  if (open_tables(side, save)) {
    filter_journals(side);
    // The browse runs only when the tables opened, the alias is selected and the access test
    // passes.
    if (select_alias(alias_of(side)) && X_ACCESTEST()) browse_cards(side);
  }
  // The filter is cleared before closing, whatever happened above. The result is always true.
  if (dbf::Table* t = table_of(alias_of(side))) (void)t->set_filter("");
  H_CLOSEALIAS({}, save);
  (void)wa.select(area);
  return true;
}

}  // namespace vd::facf
