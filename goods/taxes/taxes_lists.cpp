// The level and current-flag pick lists of the tax catalogues, and the
// form helpers they share.
#include "goods/taxes/taxes_internal.h"
#include "goods/taxes/taxes_tables.h"
#include "framework/data/recbuf.h"
#include "platform/console/console.h"
#include "platform/dbf/workareas.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/form/block.h"
#include "platform/console/keys.h"
#include "ui/browse/browse.h"
#include "ui/form/form.h"
#include "ui/input/keys.h"
#include "ui/form/kind_support.h"
#include "ui/window/menu.h"

namespace vd::taxes {

namespace detail {

namespace {

// The form's field object is found through the variable named for the table field. A missing
// variable gives an empty value.
xb::Value form_field(const std::string& field) {
  const xb::Value* v = xb::Runtime::current().var(get_field_name(field));
  return v ? v->deref() : xb::Value();
}

}  // namespace

// Unlocking changes only a locked field, moving it to validated; any other status is kept. Locking
// always sets the locked status.
void set_editable(const std::string& field, bool editable) {
  xb::Value f = form_field(field);
  if (!is_field(f)) return;
  const int now = H_SETGETSTATUS(f);
  if (editable && now == kLocked) H_SETGETSTATUS(f, kValidated);
  if (!editable) H_SETGETSTATUS(f, kLocked);
}

void refresh_field(const std::string& field) {
  xb::Value f = form_field(field);
  if (is_field(f)) X_REFRESH({f});
}

void type_text(const std::string& text, bool enter) {
  xb::Array keys{xb::Value::num(con::K_CTRL_Y), xb::Value(text)};
  if (enter) keys.push_back(xb::Value::num(con::K_ENTER));
  H_KEYBOARD(xb::Value::array(std::move(keys)));
}

// Each item's int becomes its hot key. The choice is read only when the popup returns logical
// true; otherwise the result is 0.
int pick(Coord top, Coord left, const std::string& title, const std::vector<std::pair<std::string, int>>& items) {
  xb::Array cmds;
  for (const auto& [text, key] : items) cmds.push_back(H_NEWPCMD(text, {}, {}, key));
  Window p = H_NEWPULLDOWN("", top, left, std::nullopt, xb::Value(title), xb::Value("HELP"),
                           xb::Value::array(std::move(cmds)));
  kind::set_exit_key(p, con::K_ENTER, "Enter      - Selectare optiune", xb::Value(true));
  const xb::Value r = H_POPUPWINDOW(p).deref();
  return r.is_logical() && r.logical() ? pulldown_choice(p) : 0;
}

// Only array columns with at least FC_FTEXT entries and a string heading are considered. Both
// headings are stripped of blanks at each end, so " Pozitia  " matches "Pozitia". If several
// filters name the same heading, the last one wins.
bool set_browse_filters(const Window& w, const std::vector<std::pair<std::string, std::string>>& filters) {
  const xb::Value& items = w.slot(W_ITEMS).deref();
  if (!items.is_array()) return false;
  auto bare = [](std::string s) {
    s = rtrim(s);
    s.erase(0, s.find_first_not_of(' '));
    return s;
  };
  bool any = false;
  for (const xb::Value& c : items.arr()) {
    const xb::Value& col = c.deref();
    if (!col.is_array() || col.arr().size() < FC_FTEXT || !col.arr()[FC_HEADING - 1].deref().is_string()) continue;
    const std::string heading = bare(col.arr()[FC_HEADING - 1].deref().str());
    for (const auto& [h, text] : filters)
      if (bare(h) == heading) {
        col.arr()[FC_FTEXT - 1] = xb::Value(text);
        any = true;
      }
  }
  if (!any) return false;
  xb::Value& state = w.slot(W_STATE);
  // After any match, the jump counter is set to -1 and the page and line counters to 0. The window
  // is then marked unstable, so stabilising redraws it from the first record.
  if (state.is_array() && state.arr().size() >= FS_LINES) {
    state.arr()[FS_JUMP - 1] = xb::Value::num(-1);
    state.arr()[FS_PAGES - 1] = xb::Value::num(0);
    state.arr()[FS_LINES - 1] = xb::Value::num(0);
  }
  w.set(W_STABLE, xb::Value(false));
  HF_STABILIZE(w, false);
  return true;
}

xb::Value record_item(const ref::RefTable& t, bool (*run)(const ref::RefTable&, const std::string&),
                      std::string sub, bool needs_row) {
  // The table is captured by address, so it must outlive every use of the returned block.
  const ref::RefTable* tp = &t;
  return native_block([tp, run, sub, needs_row](xb::Runtime& r, std::span<xb::Value>) {
    const xb::Value* wf = r.var("X_WFILE");
    Window w = Window::from(wf ? wf->deref() : xb::Value());
    // With needs_row, a missing browse or one at record number 0 does nothing and still returns
    // true.
    if (needs_row && (!w || browse_recno(w) == 0)) return xb::Value(true);
    // The last-added marker is cleared before run. Afterwards, a nonzero marker moves the browse
    // to the added record; otherwise the current row is redrawn.
    ref::detail::set_last_added(*tp, 0);
    ref::detail::set_calling_browse(tp, w);
    (void)nl::select_alias(tp->alias);
    run(*tp, sub);
    ref::detail::set_calling_browse(tp, {});
    if (!w) return xb::Value(true);
    (void)nl::select_alias(tp->alias);
    if (uint32_t added = ref::detail::last_added(*tp)) HF_REFRPOS(w, added, false);
    else HF_REFRCURRENT(w, false);
    return xb::Value(true);
  });
}

void chapter_keys(const Window& w, const std::string& up_help, const std::string& down_help, bool (*browse)(int)) {
  // Each block captures its own key, so browse receives Ctrl PgUp or Ctrl PgDn, and its result
  // becomes the key's result.
  for (auto [key, help] : {std::pair{con::K_CTRL_PGUP, up_help}, std::pair{con::K_CTRL_PGDN, down_help}})
    kind::set_func_key_action(w, key, help, native_block([browse, key = key](xb::Runtime&, std::span<xb::Value>) {
                                return xb::Value(browse(key));
                              }));
}

void run_browse(const ref::RefTable& t, const std::vector<ref::Column>& columns, const std::string& title,
                const xb::Value& commands, void (*keys)(const Window&)) {
  dbf::Table* tb = nl::table_of(t.alias);
  // Nothing is shown when the alias has no open table or cannot be selected.
  if (!tb || !nl::select_alias(t.alias)) return;
  (void)tb->set_order(1);
  xb::Runtime& rt = xb::Runtime::current();
  // X_WFILE is made private in this scope, and record_item and the chapter keys read the browse
  // from it. The browse spans rows 6 to the second-last screen row at full width; the bar sits on
  // row 1.
  xb::Runtime::PrivateScope scope(rt);
  const int rows = con::console().screen().rows(), cols = con::console().screen().cols();
  Window browse = H_NEWFILEWINDOW("", 6, 0, rows - 2, cols - 1, {}, {}, ref::browse_columns(t, columns),
                                  xb::Value::array({xb::Value(t.alias), xb::Value::num(1), xb::Value::num(1),
                                                    xb::Value::num(1)}));
  rt.make_private("X_WFILE", browse.value());
  Window bar = H_NEWMENUBAR("", 1, 0, cols - 1, xb::Value(title), {}, commands);
  if (keys) {
    keys(browse);
    keys(bar);
  }
  H_FILEMENU(browse, bar);
}

std::string padr(std::string s, size_t n) {
  s.resize(n, ' ');
  return s;
}

std::string rtrim(std::string s) {
  // Only trailing blanks go. An all-blank string becomes empty, because npos + 1 wraps to 0 and
  // erase(0) clears it.
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

}  // namespace detail

namespace {

// items and typed pair up by position: choosing item n types typed[n-1]. A result of 0, or an n
// past the end of typed, returns false and types nothing.
bool choose(Coord top, Coord left, const std::string& title,
            const std::vector<std::pair<std::string, int>>& items, const std::vector<std::string>& typed) {
  const int n = detail::pick(top, left, title, items);
  if (n < 1 || n > static_cast<int>(typed.size())) return false;
  detail::type_text(typed[static_cast<size_t>(n - 1)]);
  return true;
}

}  // namespace

// The blank level types a single blank after Ctrl Y clears the field.
bool VAMA_FNIVEL(Coord top, Coord left) {
  return choose(top, left, "NIVEL IN TARIFUL VAMAL",
                {{" C  - Capitol ", 'c'}, {" G  - Grupa de articole", 'g'}, {"\" \" - Pozitie articol", ' '}},
                {"C", "G", " "});
}

bool ICM_FNIVEL(Coord top, Coord left) {
  return choose(top, left, "NIVEL IN COTELE DE TVA", {{" C  - Capitol", 'c'}, {"\" \" - Tip articol", ' '}},
                {"C", " "});
}

// The hot keys are 'd' and 'n', and they type "DA" and "NU".
bool ICM_CRT(Coord top, Coord left) {
  return choose(top, left, "TVA curent", {{"DA - TVA curent", 'd'}, {"NU - TVA nu este curent", 'n'}},
                {"DA", "NU"});
}

}  // namespace vd::taxes
