// The journal pickers: HLP_TJUR, the component's picker with an optional
// leading selection column, and HLP_TJURSEL, which chooses a journal or a
// whole family under a start code and leaves `tjur` on the choice.
#include "documents/accounts/account_internal.h"
#include "documents/journals/tjur.h"
#include "framework/data/catalog.h"
#include "framework/data/netlib.h"
#include "platform/console/keys.h"
#include "platform/dbf/workareas.h"
#include "reference/pattern/refconfig.h"
#include "framework/data/tables.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/form/block.h"
#include "ui/browse/browse.h"
#include "ui/form/kind_support.h"
#include "framework/session/vsolbeg.h"

namespace vd {

namespace {

using namespace ref;

// A selection mark from a caller's block: "D" keeps the row.  A logical
// answer reads as "D"/"N".
std::function<xb::Value()> mark_of(xb::Value block) {
  return [block] {
    xb::Value r = eval_action(block).deref();
    if (r.is_logical()) return xb::Value(r.logical() ? "D" : "N");
    return r.is_string() ? r : xb::Value("N");
  };
}

xb::Value level_of_current() { return xb::Value(TJUR_UNIVEL() ? "Jurnal " : "Familie"); }

// F1 on the level filter: the two levels by name.
xb::Value level_help() {
  return native_block([](xb::Runtime&, std::span<xb::Value> a) {
    auto item = [](const char* text, const char* value) {
      return xb::Value::array({xb::Value(text), xb::Value(value), xb::Value(), xb::Value()});
    };
    const xb::Value items = xb::Value::array({item("Familie de jurnale", "F"), item("Jurnal", "J")});
    int chosen = 0;
    return xb::Value(H_HLIST({}, {}, a.empty() ? xb::Value() : a[0], xb::Value("Nivel jurnal"), items, chosen));
  }, "{|c| H_HLIST(NIL, NIL, c, 'Nivel jurnal', aItems)}");
}

// The selection browse's columns: the hidden start-code bound, code, name
// and level (starting on the last-level journals).
std::vector<Column> selection_columns(const std::string& start) {
  Column bound = column("Jurn.", "NRJUR", Filter::kCode);
  bound.options = "N";
  bound.filter_text = acct::trim(tjur_key(start));
  Column level = column("Nivel jurnal", "", Filter::kCode, 0, level_of_current);
  level.filter_text = "J";
  level.filter_help = level_help();
  return {bound, column("Jurn.", "NRJUR", Filter::kCode, 1),
          column("           Denumire           ", "DENUM", Filter::kName), level};
}

// The preferred code when it exists, else the first code at or after the
// start code.
void position(dbf::Table* t, const std::string& start, const std::string& preferred) {
  (void)t->set_order(1);
  if (!acct::trim(preferred).empty()) {
    (void)t->seek(xb::Value(tjur_key(preferred)), false);
    if (t->found()) return;
  }
  bool& soft = xb::Runtime::current().settings().softseek;
  const bool before = soft;
  soft = true;
  (void)t->seek(xb::Value(acct::trim(tjur_key(start))), true);
  soft = before;
  if (t->eof()) (void)t->go_top();
}

Window selection_window(std::optional<int> top, std::optional<int> left, std::optional<int> bottom,
                        const std::vector<Column>& cols) {
  RefTable view;
  view.alias = "tjur";
  view.code = "TJUR";
  int width = 1;
  for (const Column& c : cols)
    if (c.options.find('N') == std::string::npos) width += static_cast<int>(c.heading.size()) + 1;
  std::optional<int> right;
  if (left) right = *left + width;
  xb::Value pos = xb::Value::array({xb::Value("tjur"), xb::Value::num(2), xb::Value::num(1), xb::Value::num(1)});
  return H_NEWFILEWINDOW(reports_program() ? "x" : "", top, left, bottom, right,
                         xb::Value("Selectare jurnal/familie de jurnale"), xb::Value("HELP"),
                         browse_columns(view, cols), pos);
}

}  // namespace

bool HLP_TJURSEL(std::optional<int> top, std::optional<int> left, std::optional<int> bottom,
                 const std::string& start, const std::string& preferred) {
  xb::Runtime::PrivateScope scope(xb::Runtime::current());
  auto& wa = dbf::WorkAreas::of(xb::Runtime::current());
  const int area = wa.current();
  xb::Value save = xb::Value::array();
  const bool opened = !acct::table("tjur");
  if (opened && !H_USEALIAS("tjur", save, "S")) {
    H_CLOSEALIAS({}, save);
    return false;
  }
  dbf::Table* t = acct::table("tjur");
  (void)nl::select_alias("tjur");
  const uint32_t before = t->recno();
  const int order = t->order();
  position(t, start, preferred);
  Window w = selection_window(top, left, bottom, selection_columns(start));
  nl::make_private("X_WFILE", w.value());
  kind::set_exit_key(w, con::K_ENTER, "Enter      - Revenire cu selectie", xb::Value(true));
  kind::set_exit_key(w, con::K_ESC, "Esc        - Revenire fara selectie", xb::Value(false));
  xb::Value r = H_POPUPWINDOW(w).deref();
  const bool chosen = r.is_logical() && r.logical() && browse_recno(w) != 0;
  (void)nl::select_alias("tjur");
  (void)t->set_order(order);
  // The caller reads the choice from the table: it stays open on it.
  if (chosen) {
    (void)t->go_to(browse_recno(w));
  } else {
    (void)t->go_to(before);
    if (opened) H_CLOSEALIAS({}, save);
  }
  (void)wa.select(area);
  return chosen;
}

bool HLP_TJUR(std::optional<int> top, std::optional<int> left, std::optional<int> bottom, const xb::Value& ret,
              const xb::Value& selection) {
  const RefTable* stored = find_reference_table("TJUR");
  if (!stored) return false;
  RefTable t = *stored;
  if (reports_program()) {
    t.picker_operations = false;
  } else if (selection.is_block()) {
    Column mark = column("Jurn.", "", Filter::kCode, 0, mark_of(selection));
    mark.options = "N";
    mark.filter_text = "D";
    t.picker_columns.insert(t.picker_columns.begin(), mark);
  }
  return ref_hlp(t, top, left, bottom, ret);
}

}  // namespace vd
