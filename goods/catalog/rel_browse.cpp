// The browse and the listing of the supplier-article and customer-article
// relations.  "Fereastra " switches between the remarks view and the
// supplementary fields' view; the columns are rebuilt (and their filters
// cleared) only when the table has supplementary fields.
#include <numeric>
#include <utility>
#include <vector>

#include "goods/catalog/umgrm_internal.h"
#include "platform/console/console.h"
#include "reference/pattern/refconfig.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/form/block.h"
#include "ui/browse/browse.h"
#include "ui/window/menu.h"

namespace vd::umgrm {

using namespace ref;
using namespace ref::detail;

namespace {

// Indexed by view minus 1, with padding so both items have the same width.
const char* const kViewItems[2] = {" Observatii          ", " Campuri suplimentare"};
// Replaces the first character of the active view's item.
const char kMark = '\x10';

// view must be 1 or 2, since other values index past kViewItems.
std::string view_text(int view, int active) {
  std::string s = kViewItems[view - 1];
  if (view == active) s[0] = kMark;
  return s;
}

// Each heading takes its width plus one separator column. For example, headings of 7 and 6
// characters give 15.
int width_of(const std::vector<Column>& cols) {
  return std::accumulate(cols.begin(), cols.end(), 0,
                         [](int w, const Column& c) { return w + static_cast<int>(c.heading.size()) + 1; });
}

// The supplementary fields of the open table, as browse columns.
std::vector<Column> supplementary_columns(const RefTable& t) {
  std::vector<Column> out;
  dbf::Table* tb = table_of(t.alias);
  const int at = tb ? tb->field_index("NB_UPD") : -1;
  if (at < 0) return out;
  // Every field after NB_UPD except memos counts as supplementary. A table without NB_UPD has
  // none.
  for (size_t i = static_cast<size_t>(at) + 1; i < tb->fields().size(); ++i) {
    const dbf::Field& f = tb->fields()[i];
    if (f.type == 'M') continue;
    // The heading is padded to the longer of the field's name and its width, so values fit under
    // it.
    out.push_back(column(pad(f.name, std::max<size_t>(f.name.size(), f.len)), f.name, Filter::kNone));
  }
  return out;
}

// A view chosen: the browse opens again in it when there are columns to
// change, otherwise the choice is only remembered.
xb::Value view_item(const RefTable& t, int view) {
  const RefTable* tp = &t;
  return native_block([tp, view](xb::Runtime& r, std::span<xb::Value>) {
    const xb::Value* now = r.var("REL_VIEW");
    // Choosing the view already active does nothing and keeps the menu open.
    if (now && now->deref().is_number() && static_cast<int>(now->deref().n()) == view) return xb::Value(true);
    // relation_all reads REL_VIEW after the menu returns. Leaving the menu makes it reopen the
    // browse in the new view.
    r.assign("REL_VIEW", xb::Value::num(view));
    if (!has_supplementary(*tp)) return xb::Value(true);
    leave_file_menu();
    return xb::Value(false);
  });
}

// "Listare sel. " and "Esc-rev." stand for the long texts when the
// table's supplementary fields ask them, and when the long ones would push
// the bar past the screen's right edge (the commands stand one separator
// apart after the bar's left frame).
xb::Value bar_commands(const RefTable& t, int view, int cols) {
  const RefTable* tp = &t;
  std::vector<std::pair<std::string, xb::Value>> items = {
      {"Fereastra ", xb::Value::array({H_NEWPCMD(view_text(1, view), view_item(t, 1)),
                                       H_NEWPCMD(view_text(2, view), view_item(t, 2))})},
      {"Vizualizare ", record_item(t, ref_view, true)},
      {"Modificare ", record_item(t, ref_edit, true)},
      {"Adaugare", xb::Value::array({H_NEWPCMD("Creare", record_item(t, ref_add, false, "r")),
                                     H_NEWPCMD("Copiere", record_item(t, ref_add, true, "o"))})},
      {"Stergere ", record_item(t, ref_delete, true)},
      {"Listare selectiva ", native_block([tp](xb::Runtime&, std::span<xb::Value>) {
         ref_print(*tp, 1);
         return xb::Value(true);
       })},
      {"Esc-revenire", constant_block(xb::Value(false))}};
  // The width starts at 1 for the left frame, and each text adds its length plus one separator.
  // The long texts total 80 characters, so the width is 88 and exceeds an 80-column screen. The
  // short ones bring it to 79.
  size_t width = 1;
  for (const auto& item : items) width += item.first.size() + 1;
  if (has_supplementary(t) || static_cast<int>(width) > cols) {
    // Items 5 and 6 must stay the last two commands, or other texts get shortened.
    items[5].first = "Listare sel. ";
    items[6].first = "Esc-rev.";
  }
  xb::Array cmds;
  for (auto& [text, action] : items) cmds.push_back(H_NEWBCMD(text, std::move(action)));
  return xb::Value::array(std::move(cmds));
}

// "Firm code-initials" and the like: a code, "-" and the name it has.
std::function<xb::Value()> code_and_name(std::string alias, std::string field, std::string table, std::string name,
                                         std::string lead = "") {
  // The lead is prefixed, as the firm column's " ". The name comes from looking up the code in
  // table.
  return [=] {
    const std::string code = text_of(table_of(alias), field);
    return xb::Value(lead + code + "-" + name_in(table, code, name));
  };
}

}  // namespace

std::vector<Column> relation_columns(const RefTable& t, int view) {
  // Only the code "FURN" is taken as suppliers; any other table is shown as customers.
  const bool suppliers = t.code == "FURN";
  Column firm = column(suppliers ? "Furniz." : "Client ", t.key_field, Filter::kCode, 1);
  firm.filter_help = picker_at("HLP_FIRM", 10);
  Column group = column("Grupa ", "GRUPA", Filter::kCode, 2);
  group.filter_help = picker_at("HLP_GRM", 10);
  Column article = column("    Articol    ", "MARFA", Filter::kCode, 3);
  article.filter_help = picker_at("HLP_NOMM", 10);
  Column remarks = column("                   Observatii                  ", "OBS1", Filter::kName);
  std::vector<Column> cols = {firm, group, article, remarks};
  // View 1, or a table without supplementary fields, gets only the four fixed columns.
  if (view != 2 || !has_supplementary(t)) return cols;
  const int room = con::console().screen().cols() - 2;
  std::vector<Column> extra = supplementary_columns(t);
  // When everything cannot fit in the room, the remarks column goes first. Supplementary columns
  // are then added in order until the next would overflow, and the rest are left out.
  if (width_of(cols) + width_of(extra) > room) cols.pop_back();
  for (const Column& c : extra) {
    if (width_of(cols) + static_cast<int>(c.heading.size()) + 1 > room) break;
    cols.push_back(c);
  }
  return cols;
}

std::vector<PrintColumn> relation_print_columns(const RefTable& t) {
  const bool suppliers = t.code == "FURN";
  PrintColumn remarks = print_column("Observatii", "OBS1", 50);
  const std::string alias = t.alias;
  // Each printed row's remarks column shows OBS2 under OBS1.
  remarks.second = [alias] { return field_of(table_of(alias), "OBS2"); };
  return {print_column(suppliers ? "Furnizor" : "Client", t.key_field, 39,
                       code_and_name(t.alias, t.key_field, "firm", "INITIALE", " ")),
          print_column("Grupa", "GRUPA", 37, code_and_name(t.alias, "GRUPA", "grm", "DENUM")),
          print_column("Articol", "MARFA", 46, code_and_name(t.alias, "MARFA", "nomm", "DENUM")), remarks};
}

bool relation_all(const RefTable& t, const std::string&) {
  dbf::Table* tb = table_of(t.alias);
  if (!tb || !select_alias(t.alias)) return false;
  (void)tb->set_order(1);
  xb::Runtime::PrivateScope scope(rt());
  // REL_VIEW starts at 1 and is private to this call, so the view choice does not outlive the
  // browse.
  make_private("REL_VIEW", xb::Value::num(1));
  for (int view = 1;;) {
    const int rows = con::console().screen().rows(), cols = con::console().screen().cols();
    Window browse = H_NEWFILEWINDOW("", 6, 0, rows - 2, cols - 1, {}, {}, browse_columns(t, relation_columns(t, view)),
                                    xb::Value::array({xb::Value(t.alias), xb::Value::num(1), xb::Value::num(1),
                                                      xb::Value::num(1)}));
    // The record operations find the calling browse through X_WFILE.
    make_private("X_WFILE", browse.value());
    Window bar = H_NEWMENUBAR("", 1, 0, cols - 1, xb::Value(t.title), {}, bar_commands(t, view, cols));
    call_named("H_FILEMENU", {browse.value(), bar.value(), xb::Value()});
    const xb::Value* next = rt().var("REL_VIEW");
    const int wanted = next && next->deref().is_number() ? static_cast<int>(next->deref().n()) : view;
    // An unchanged view, or a table without supplementary fields, means the menu was left for
    // good. Otherwise the browse is rebuilt in the new view.
    if (wanted == view || !has_supplementary(t)) break;
    view = wanted;
  }
  return true;
}

}  // namespace vd::umgrm
