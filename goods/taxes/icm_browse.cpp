// The VAT types' browse in its three views (current types, history,
// chained types), its chapter keys and the VAT types' pick list.
#include "goods/taxes/icm_schema.h"
#include "goods/taxes/taxes_internal.h"
#include "goods/taxes/taxes_tables.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/dbf/workareas.h"
#include "reference/refconfig.h"
#include "reference/refpattern_internal.h"
#include "ui/block.h"
#include "ui/browse.h"
#include "ui/keys.h"
#include "ui/kind_support.h"
#include "ui/menu.h"

namespace vd::taxes {

namespace icmview {
std::vector<ref::Column> columns(int view);
}

using namespace ref;

namespace {

xb::Runtime& rt() { return xb::Runtime::current(); }

const char* const kViews[] = {"Cote curente", "Istoric cote", "Tip urmator/precedent"};

// The view of the browse running now (0 none): the chapter keys serve
// only the current types.
int& running_view() {
  static int view = 0;
  return view;
}

std::string field_text(dbf::Table* t, const char* field) {
  xb::Value v;
  return t && !t->eof() && t->get(field, &v).ok() && v.is_string() ? v.str() : std::string();
}

// A bar item's record operation, run as the component's own items run it.
xb::Value record_item(const RefTable& t, bool (*run)(const RefTable&, const std::string&), std::string sub,
                      bool needs_row) {
  const RefTable* tp = &t;
  return native_block([tp, run, sub, needs_row](xb::Runtime& r, std::span<xb::Value>) {
    const xb::Value* wf = r.var("X_WFILE");
    Window w = Window::from(wf ? wf->deref() : xb::Value());
    if (needs_row && (!w || browse_recno(w) == 0)) return xb::Value(true);
    ref::detail::set_last_added(*tp, 0);
    ref::detail::set_calling_browse(tp, w);
    (void)ref::detail::select_alias(tp->alias);
    run(*tp, sub);
    ref::detail::set_calling_browse(tp, {});
    if (!w) return xb::Value(true);
    (void)ref::detail::select_alias(tp->alias);
    if (uint32_t added = ref::detail::last_added(*tp)) HF_REFRPOS(w, added, false);
    else HF_REFRCURRENT(w, false);
    return xb::Value(true);
  });
}

xb::Value view_items(int* next) {
  xb::Array items;
  for (int v = 1; v <= 3; ++v)
    items.push_back(H_NEWPCMD(std::to_string(v) + ". " + kViews[v - 1],
                              native_block([next, v](xb::Runtime&, std::span<xb::Value>) {
                                *next = v;
                                return xb::Value(false);
                              })));
  return xb::Value::array(std::move(items));
}

xb::Value bar_commands(const RefTable& t, int* next) {
  xb::Array add{H_NEWPCMD("Creare", record_item(t, ref_add, "r", false)),
                H_NEWPCMD("Copiere", record_item(t, ref_add, "o", true))};
  const RefTable* tp = &t;
  xb::Value print = native_block([tp](xb::Runtime&, std::span<xb::Value>) {
    ref_print(*tp, 1);
    return xb::Value(true);
  });
  return xb::Value::array({H_NEWBCMD("Fereastra", view_items(next)),
                           H_NEWBCMD("Vizualizare", record_item(t, ref_view, "", true)),
                           H_NEWBCMD("Modificare", record_item(t, ref_edit, "", true)),
                           H_NEWBCMD("Adaugare", xb::Value::array(std::move(add))),
                           H_NEWBCMD("Stergere", record_item(t, ref_delete, "", true)),
                           H_NEWBCMD("Listare selectiva", print),
                           H_NEWBCMD("Esc-rev.", constant_block(xb::Value(false)))});
}

void chapter_keys(const Window& browse) {
  kind::set_func_key_action(browse, con::K_CTRL_PGUP, "Ctrl PgUp  - Selectare cuprins TVA",
                            native_block([](xb::Runtime&, std::span<xb::Value>) {
                              return xb::Value(ICM_RASFOIRE(con::K_CTRL_PGUP));
                            }));
  kind::set_func_key_action(browse, con::K_CTRL_PGDN, "Ctrl PgDn  - Selectare capitol TVA",
                            native_block([](xb::Runtime&, std::span<xb::Value>) {
                              return xb::Value(ICM_RASFOIRE(con::K_CTRL_PGDN));
                            }));
}

// One run of the browse in a view; the view asked next (0: leave).
int run_view(const RefTable& t, int view) {
  dbf::Table* tb = ref::detail::table_of(t.alias);
  if (!tb || !ref::detail::select_alias(t.alias)) return 0;
  (void)tb->set_order(1);
  xb::Runtime::PrivateScope scope(rt());
  const int rows = con::console().screen().rows(), cols = con::console().screen().cols();
  Window browse = H_NEWFILEWINDOW("", 6, 0, rows - 2, cols - 1, {}, {}, browse_columns(t, icmview::columns(view)),
                                  xb::Value::array({xb::Value(t.alias), xb::Value::num(1), xb::Value::num(1),
                                                    xb::Value::num(1)}));
  rt().make_private("X_WFILE", browse.value());
  chapter_keys(browse);
  int next = 0;
  Window bar = H_NEWMENUBAR("", 1, 0, cols - 1, xb::Value("Cote TVA [" + std::string(kViews[view - 1]) + "]"), {},
                            bar_commands(t, &next));
  const int before = running_view();
  running_view() = view;
  H_FILEMENU(browse, bar);
  running_view() = before;
  return next;
}

bool icm_browse(const RefTable& t, const std::string&) {
  for (int view = 1; view != 0;) view = run_view(t, view);
  return true;
}

}  // namespace

void use_icm_browse(RefTable& t) { t.browse = icm_browse; }

bool ICM_RASFOIRE(int key) {
  const xb::Value* wf = rt().var("X_WFILE");
  Window w = Window::from(wf ? wf->deref() : xb::Value());
  if (running_view() != 1 || !w || w.kind() != 'f' || (key != con::K_CTRL_PGUP && key != con::K_CTRL_PGDN))
    return H_BEEPKEY(), false;
  if (key == con::K_CTRL_PGUP) return detail::set_browse_filters(w, {{"N", "C"}, {"TipTVA", ""}});
  const std::string type = field_text(ref::detail::table_of("icm"), "ICMPOZ");
  return detail::set_browse_filters(w, {{"N", ""}, {"TipTVA", detail::rtrim(type.substr(0, std::min<size_t>(3, type.size())))}});
}

bool HLP_ICM(Coord top, Coord left, Coord bottom, bool with_enter, int code_len, bool current, const xb::Date& date) {
  const RefTable* kept = find_reference_table("ICM");
  if (!kept) return false;
  RefTable t = *kept;
  if (!current)
    t.picker_columns = {column("Data modif", "DATA", Filter::kCode, 2, icmview::columns(2)[0].value),
                        t.picker_columns[1], t.picker_columns[2], t.picker_columns[3], t.picker_columns[4]};
  // On the type typed, as it stood on the date: its latest record dated on
  // or before it, else its first record.
  t.picker_start = [date](dbf::Table* tb, const std::string& typed) {
    const std::string type = detail::padr(detail::rtrim(typed), 6);
    bool& soft = rt().settings().softseek;
    const bool was = soft;
    soft = true;
    (void)tb->seek(xb::Value(detail::rtrim(typed)), true);
    if (!detail::rtrim(typed).empty() && !date.empty() && field_text(tb, "ICMPOZ") == type) {
      (void)tb->seek(xb::Value(type + schema::icm_date_key(date) + "~"), true);
      if (tb->eof()) (void)tb->go_bottom();
      else (void)tb->skip(-1);
      if (field_text(tb, "ICMPOZ") != type) (void)tb->seek(xb::Value(type), true);
    }
    soft = was;
    if (tb->eof()) (void)tb->go_bottom();
  };
  xb::Value typed = native_block([code_len, with_enter](xb::Runtime&, std::span<xb::Value>) {
    std::string code = detail::rtrim(field_text(ref::detail::table_of("icm"), "ICMPOZ"));
    if (code_len > 0 && static_cast<int>(code.size()) > code_len) code.resize(static_cast<size_t>(code_len));
    return xb::Value(std::string(1, static_cast<char>(con::K_CTRL_Y)) + code + (with_enter ? "\r" : ""));
  });
  return ref_hlp(t, top, left, bottom, typed, "", false);
}

}  // namespace vd::taxes
