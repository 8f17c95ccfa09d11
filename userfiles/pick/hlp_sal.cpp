// HLP_SAL: the pick list of a user file.  It opens on the value the caller
// is typing, in order 1 (or 2 for the code lists the parameters name),
// with the columns of a definition, a pick-list window or a built-in
// layout, and types the chosen record's value back.
#include <algorithm>

#include "framework/data/catalog.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "framework/session/hend.h"
#include "framework/session/xparam.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "framework/data/tables.h"
#include "reference/pattern/refpattern_internal.h"
#include "framework/data/tables.h"
#include "reference/pattern/refpattern.h"
#include "ui/browse/browse.h"
#include "ui/form/block.h"
#include "ui/form/kind_support.h"
#include "ui/input/keys.h"
#include "userfiles/pick/pick_internal.h"

namespace vd::sal {

namespace {

using namespace pick;

std::vector<xb::Value>& running_lists() {
  static std::vector<xb::Value> lists;
  return lists;
}

class Running {
 public:
  explicit Running(const Window& w) { running_lists().push_back(w.value()); }
  ~Running() { running_lists().pop_back(); }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;
};

// Order 2 for the prefixes of [VSOL2] HLP_2COL.
int list_order(const std::string& prefix) {
  xb::Array pairs{xb::Value::array({xb::Value("HLP_2COL"), xb::Value("P_,N_,")})};
  if (!XPARAM_SCT(kParamSubmemo, "VSOL2", pairs)) H_END(kEndConfig, "Citire din Parametri nereusita !");
  xb::Value listed;
  (void)XPARAM_GV(pairs, "HLP_2COL", listed);
  const std::string text = listed.is_string() ? upper(listed.str()) : std::string();
  size_t from = 0;
  while (from <= text.size()) {
    const size_t comma = std::min(text.find(',', from), text.size());
    if (trim(text.substr(from, comma - from)) == prefix) return 2;
    from = comma + 1;
  }
  return 1;
}

// The list opens on the first record whose key is not less than the value
// typed (an existence test with soft seeking); the code list of groups on
// its first group.
void position(const std::string& prefix, const Layout& layout, const Caller& caller, dbf::Table* t) {
  if (layout.start) return layout.start(t);
  const std::string typed = caller.typed.is_string() ? rtrim(caller.typed.str()) : std::string();
  if (typed.empty()) {
    const Field* groups = prefix == "G_" ? field("G_02") : nullptr;
    if (groups && groups->index_order > 0) {
      (void)t->set_order(groups->index_order);
      (void)t->go_top();
    }
    return;
  }
  if (prefix == "T_") return;
  bool& soft = xb::Runtime::current().settings().softseek;
  const bool before = soft;
  soft = true;
  (void)VF_SAL(prefix, xb::Value(typed));
  soft = before;
  (void)nl::areas().select(X_FIL());
  if (t->eof()) (void)t->go_bottom();
}

// The column number of the n-th navigable column (the first when n is 0
// or past them).
int active_column(const xb::Value& fcols, int n) {
  int seen = 0, first = 0;
  const xb::Array& cols = fcols.arr();
  for (size_t i = 0; i < cols.size(); ++i) {
    if (!navigable_column(cols[i])) continue;
    if (!first) first = static_cast<int>(i) + 1;
    if (++seen == n) return static_cast<int>(i) + 1;
  }
  return std::max(first, 1);
}

xb::Value columns_of(const std::string& prefix, const Layout& layout) {
  if (layout.ready.is_array()) return layout.ready;
  return ref::browse_columns(reference_view(prefix), layout.columns);
}

// The standard place (rows 5 to the last but five, titled with the file's
// name) on every screen: this program does not squeeze it on small ones.
Window list_window(const Kind& k, const Layout& layout, PickPlace place, int order) {
  const int rows = con::console().screen().rows();
  const int top = place.top.value_or(5);
  const int bottom = place.bottom.value_or(std::max(rows - 6, top + 4));
  std::string title = catalog_user_name(catalog_entry(alias_of(k.prefix)));
  if (title.empty()) title = k.list_name;
  if (!layout.title.empty()) title += (title.empty() ? "" : " / ") + layout.title;
  const xb::Value fcols = columns_of(k.prefix, layout);
  const xb::Value pos = xb::Value::array({xb::Value(alias_of(k.prefix)), xb::Value::num(active_column(fcols, layout.active)),
                                          xb::Value::num(layout.start_line), xb::Value::num(order)});
  return H_NEWFILEWINDOW("", top, place.left, bottom, std::nullopt, title.empty() ? xb::Value() : xb::Value(title),
                         xb::Value("HELP"), fcols, pos);
}

void list_keys(const Window& w) {
  kind::set_exit_key(w, con::K_ENTER, "Enter      - Revenire cu selectie", xb::Value(true));
  kind::set_exit_key(w, con::K_ESC, "Esc        - Revenire fara selectie", xb::Value(false));
  kind::set_func_key_action(w, con::K_F10, "F10        - Meniu de operatii",
                            native_block([](xb::Runtime&, std::span<xb::Value>) { return xb::Value(SAL_X_F10()); },
                                         "{|| SAL_X_F10()}"));
}

// The value the chosen record gives (nullopt: none, a beep); a key formula
// comes before anything the layout returns by itself.
std::optional<std::string> returned(const Layout& layout, const Caller& caller, dbf::Table* t) {
  if (!layout.key_formula.empty()) {
    const xb::Value block = BLDCB(CMPS_EXPR(layout.key_formula, Rule::kTableField));
    return as_text(eval_action(block));
  }
  if (layout.returned) return layout.returned(caller);
  return field_text(t, layout.key_field);
}

}  // namespace

namespace pick {

xb::Value running_list() { return running_lists().empty() ? xb::Value() : running_lists().back(); }

bool run_list(std::string_view prefix_in, PickPlace place, bool enter, Caller caller,
              const std::function<std::optional<Layout>()>& make) {
  const std::string prefix = upper(trim(std::string(prefix_in)));
  KeepXFile keep_file;
  nl::AreaRestore keep_area;
  const int position_no = SAL_FINDEX(prefix);
  const std::optional<Kind> k = position_no > 0 ? kind_at(position_no) : std::nullopt;
  if (!k || k->prefix.empty() || X_SETFIS(position_no) == 0) return false;
  std::optional<AliasGuard> opened;
  dbf::Table* t = open_current(opened);
  if (!t) return false;
  (void)CMPS_BLDCMPLIST();
  std::optional<Layout> layout = make();
  if (!layout || (layout->columns.empty() && !(layout->ready.is_array() && !layout->ready.arr().empty())))
    return false;
  const int order = layout->order > 0 ? layout->order : list_order(prefix);
  (void)nl::areas().select(X_FIL());
  nl::KeepOrder keep_order(t);  // and the record, unless one is chosen
  position(prefix, *layout, caller, t);
  (void)t->set_order(order);
  xb::Runtime::PrivateScope scope(xb::Runtime::current());
  const Window w = list_window(*k, *layout, place, order);
  nl::make_private("X_WFILE", w.value());
  list_keys(w);
  xb::Value r;
  {
    Running running(w);
    r = H_POPUPWINDOW(w).deref();
  }
  const bool chosen = r.is_logical() && r.logical() && browse_recno(w) != 0;
  if (chosen) {
    (void)nl::areas().select(X_FIL());
    (void)t->go_to(browse_recno(w));
    keep_order.stay_on(t->recno());
    if (layout->chosen_line) layout->chosen_line(browse_line(w));
    const std::optional<std::string> value = returned(*layout, caller, t);
    if (value) type_into_input(*value + layout->after, enter, layout->clear);
    else (void)H_BEEPKEY();
  }
  return chosen;
}

}  // namespace pick

bool HLP_SAL(std::string_view prefix, PickPlace place, bool enter, const xb::Value& columns, bool no_position) {
  Caller caller = caller_now();
  if (no_position) caller.typed = xb::Value();
  const std::string p = upper(trim(std::string(prefix)));
  return run_list(p, place, enter, caller, [&]() -> std::optional<Layout> {
    if (std::optional<Layout> l = layout_from(columns.deref())) return l;
    return builtin_layout(p, caller);
  });
}

}  // namespace vd::sal
