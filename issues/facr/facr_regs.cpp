// FACR_ALL, the register "Loturi de iesire": the screens over the open
// facr, the menu bar and F3.
#include <algorithm>
#include <memory>

#include "documents/family/doc_browse.h"
#include "documents/family/doc_register.h"
#include "issues/facr/facr_regs_columns.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "receipts/lotm/lotm_regs.h"
#include "ui/form/block.h"
#include "ui/browse/browse.h"
#include "ui/form/form_supl.h"
#include "ui/input/keys.h"
#include "ui/form/kind_support.h"
#include "ui/window/menu.h"
#include "ui/window/messages.h"

namespace vd::facr_regs {

namespace {

using xb::Value;

// The function-key code handed to set_func_key_action for F3.
constexpr int kF3 = -2;
// The order the browse opens in, and the one FACR_ALL sets before going to the top.
constexpr int kArticleOrder = 2;

// Shared through shared_ptr by the menu blocks and run_view: view is the chosen column set, and
// rebuild asks FACR_ALL's loop to open the window again.
struct State {
  int view = 1;
  bool rebuild = false;
};

using docbrowse::screen_cols;
using docbrowse::screen_rows;

dbf::Table* lines() { return table_of("facr"); }

bool has_supplementary() { return docbrowse::has_supplementary_fields(lines()); }

bool fac_has_deleg() {
  // When fac is not open, DELEG is assumed present.
  dbf::Table* fac = table_of("fac");
  return !fac || fac->field_index("DELEG") >= 0;
}

int obs1_width() {
  dbf::Table* t = lines();
  // 0 when facr is not open or has no OBS1 field.
  const int i = t ? t->field_index("OBS1") : -1;
  return i < 0 ? 0 : static_cast<int>(t->fields()[static_cast<size_t>(i)].len);
}

Value supplementary_columns(const State& s) {
  // Supplementary columns are shown only in view 9, and only when facr has such fields.
  return docbrowse::supplementary_columns("facr", s.view == 9 && has_supplementary());
}

Value columns_of(const State& s) {
  const Value supl = supplementary_columns(s);
  ScreenShape shape;
  shape.cols = screen_cols();
  shape.simplified = simplified_mode();
  shape.with_deleg = fac_has_deleg();
  shape.obs1_width = obs1_width();
  shape.supl_widths = docbrowse::heading_widths(supl);
  const ColumnContext ctx{shape.with_deleg};
  xb::Array out;
  // Simplified mode puts the station-limits column first.
  if (shape.simplified) out.push_back(station_limits_column());
  for (const ViewColumn& v : view_layout(s.view, shape)) {
    if (v.col != Col::kSupl) out.push_back(line_column(v, ctx));
    else if (static_cast<size_t>(v.supl) <= supl.arr().size()) out.push_back(supl.arr()[static_cast<size_t>(v.supl - 1)]);
  }
  return Value::array(std::move(out));
}

// A browse whose current record number is 0 has no row to act on.
bool has_row(const Window& w) { return w && browse_recno(w) != 0; }

void refresh(const Window& w) {
  (void)select_alias("facr");
  if (w) HF_REFRCURRENT(w, false);
}

Value other_item(const std::string& name, std::vector<Value> args, bool needs_row) {
  return docregister::other_item("facr", name, std::move(args), needs_row);
}

Value related_view(const char* alias, const char* key_fields, const char* missing, const char* function,
                   std::vector<Value> args) {
  return docregister::related_view("facr", alias, key_fields, missing, function, std::move(args));
}

bool on_article_column(const Window& w) { return docbrowse::on_column(w, heading(Col::kCod)); }

// --- Menu items ------------------------------------------------------------------------

Value view_item(std::shared_ptr<State> s, int view) {
  return native_block([s, view](xb::Runtime&, std::span<Value>) {
    // Choosing the view already shown does nothing. Another view sets rebuild and leaves the file
    // menu, so run_view returns and FACR_ALL builds the window again with the new columns.
    if (s->view == view) return Value(true);
    s->view = view;
    s->rebuild = true;
    leave_file_menu();
    return Value(false);
  });
}

Value window_pulldown(std::shared_ptr<State> s) {
  xb::Array items;
  // One item per view; the count grows when facr has supplementary fields.
  for (int v = 1; v <= view_count(has_supplementary()); ++v)
    items.push_back(H_NEWPCMD(view_text(v, fac_has_deleg()), view_item(s, v)));
  return Value::array(std::move(items));
}

Value view_pulldown() {
  // The second program leaves out the article and the stock lot views.
  const bool full = !second_program();
  xb::Array items{H_NEWPCMD("Lot de iesire", other_item("FACR_VIEW", {Value(true)}, true))};
  if (full)
    items.push_back(H_NEWPCMD("Articol", related_view("nomm", "CODMAT", "Articol INEXISTENT !", "OP_NOMM", {Value("V")})));
  items.push_back(H_NEWPCMD("Factura/doc.iesire",
                            related_view("fac", "TIP+NRFAC", "Factura INEXISTENTA !", "FAC_VIEW", {})));
  if (full)
    items.push_back(H_NEWPCMD("Lot de intrare/stoc", related_view("lotm", "NRTRAN+CODMAT+GEST",
                                                                  "Lot de stoc INEXISTENT !", "LOTM_VIEW", {})));
  items.push_back(H_NEWPCMD("Receptie/doc.intrare",
                            related_view("tran", "NRTRAN", "Receptie INEXISTENTA !", "TRAN_VIEW", {})));
  return Value::array(std::move(items));
}

Value listing_item() {
  return native_block([](xb::Runtime&, std::span<Value>) {
    Window w = current_browse();
    FACR_PRINT();
    refresh(w);
    return Value(true);
  }, "{|| FACR_PRINT()}");
}

Value listings_pulldown() {
  xb::Array items{H_NEWPCMD("Loturi de iesire", listing_item())};
  // User lists and the Excel export are offered only outside simplified mode.
  if (!simplified_mode()) {
    items.push_back(H_NEWPCMD("Liste utilizator",
                              other_item("X_REPO", {Value("FACRU"), Value("FACRU"), Value("Loturi iesire (uti.)")}, false)));
    items.push_back(H_NEWPCMD("Export in Excel ", other_item("X_XLS", {}, false)));
  }
  return Value::array(std::move(items));
}

Value menu_bar(std::shared_ptr<State> s) {
  return Value::array({H_NEWBCMD(" Fereastra ", window_pulldown(s)), H_NEWBCMD(" Vizualizare ", view_pulldown()),
                       H_NEWBCMD(" Modificare ", other_item("FACR_EDIT", {Value(true)}, true)),
                       H_NEWBCMD(" Listare selectiva ", listings_pulldown()),
                       H_NEWBCMD(" Esc-revenire ", constant_block(Value(false)))});
}

// F3: the stock of the line's equivalent articles; the code is typed into
// the filter only from the article column.
Value equivalents_key() {
  return native_block([](xb::Runtime&, std::span<Value>) {
    Window w = current_browse();
    // With no row the key only beeps.
    if (!has_row(w)) return Value(H_BEEPKEY());
    lotm_regs::PickArgs a;
    a.article = text_of(lines(), "CODMAT");
    std::string gest, nrtran;
    // The warehouse and receipt the pick list returns are dropped; only its display matters here,
    // and facr is selected again afterwards.
    lotm_regs::HLP_LOTME(a, &gest, &nrtran, on_article_column(w));
    (void)select_alias("facr");
    return Value(true);
  }, "{|| HLP_LOTME()}");
}

bool run_view(std::shared_ptr<State> s) {
  const int rows = screen_rows(), cols = screen_cols();
  // The browse runs from row 6 to the screen's last row but one, in the article order.
  Window browse = H_NEWFILEWINDOW("", 6, 0, rows - 2, cols - 1, {}, {}, columns_of(*s),
                                  Value::array({Value("facr"), Value::num(1), Value::num(1), Value::num(kArticleOrder)}));
  // X_WFILE holds the browse so the line operations started from its menu can find the window they
  // came from.
  rt().assign("X_WFILE", browse.value());
  kind::set_exit_key(browse, con::K_ESC, "Esc        - Revenire", Value(false));
  kind::set_func_key_action(browse, kF3, "F3         - Articole echivalente", equivalents_key());
  const std::string title = "Loturi de iesire [" + view_text(s->view, fac_has_deleg()) + "]";
  Window bar = H_NEWMENUBAR("", 1, 0, cols - 1, Value(title), {}, menu_bar(s));
  // rebuild is cleared before the menu runs, so true comes back only when a view item set it.
  s->rebuild = false;
  call_named("H_FILEMENU", {browse.value(), bar.value(), Value()});
  return s->rebuild;
}

}  // namespace

// The argument is ignored. It returns false when facr is not open or cannot be selected; X_WFILE
// is private for the call, so the caller's value comes back when it ends.
bool FACR_ALL(const std::string&) {
  dbf::Table* t = lines();
  if (!t || !select_alias("facr")) return false;
  (void)t->set_order(kArticleOrder);
  (void)t->go_top();
  xb::Runtime::PrivateScope scope(rt());
  nl::make_private("X_WFILE", Value());
  auto s = std::make_shared<State>();
  while (run_view(s)) (void)select_alias("facr");
  return true;
}

}  // namespace vd::facr_regs
