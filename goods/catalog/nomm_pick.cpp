// HLP_NOMM, the article pick list, and HLP_NOMME, the pick list of the
// current article's equivalence group.
#include "goods/catalog/nomm_pick.h"

#include <algorithm>
#include <memory>

#include "framework/data/catalog.h"
#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "framework/session/xparam.h"
#include "ui/input/xtools_browse.h"
#include "goods/catalog/nomm_browse.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/dbf/workareas.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/form/block.h"
#include "ui/browse/browse.h"
#include "ui/form/form.h"
#include "ui/form/form_supl.h"
#include "ui/input/keys.h"
#include "ui/form/kind_support.h"
#include "ui/browse/list.h"
#include "ui/window/messages.h"

namespace vd::nomm {

namespace {

using xb::Value;
using namespace ref::detail;

// Parameter section from which the picker reads HLP_COL (the supplementary columns) and
// ORDINE_DENUM (the starting name-order flag).
constexpr const char* kSection = "NOMENCLATOR_ARTICOLE";
constexpr int kAltV = 303, kAltM = 306, kAltA = 286, kAltC = 302, kF3 = -2;
// Each price column takes this width plus one separator in fitting_price_columns, so every column
// added costs 13 screen columns.
constexpr int kPriceWidth = 12;

// The value the caller is typing.
std::string typed_value() {
  // A typed value that is not a string gives "", and seek_near then leaves the table where it is.
  Value v = typed_by_caller();
  return v.is_string() ? rtrim(v.str()) : std::string();
}

// Only a caller window of kind 'g' counts as a field; from one, the picker also gets the edit, add
// and copy keys and the wider F10 menu.
bool from_field() {
  Window w = H_ACTWINDOW();
  return w && w.kind() == 'g';
}

// Soft seek is forced on only for this seek, so a partial code lands on the next key, and it is
// set back afterwards; past the last key the table goes to its last record so the browse opens on
// a real article.
void seek_near(dbf::Table* tb, const std::string& value) {
  if (value.empty()) return;
  bool& soft = rt().settings().softseek;
  const bool before = soft;
  soft = true;
  (void)tb->seek(Value(value), true);
  soft = before;
  if (tb->eof()) (void)tb->go_bottom();
}

// The keys put back for the caller are K_CTRL_Y, then the right-trimmed code, then Enter only when
// asked.
Value typed_back(const std::string& code, bool enter) {
  xb::Array keys{Value::num(con::K_CTRL_Y), Value(rtrim(code))};
  if (enter) keys.push_back(Value::num(con::K_ENTER));
  return Value::array(std::move(keys));
}

// Letter 'v' gives the sale price PVINA and any other letter the delivery price PVIN; the check
// block accepts when it gets fewer than two arguments or a non-string second one, and otherwise
// leaves the decision to H_FNUM.
Value price_column(char letter) {
  const bool sale = letter == 'v';
  const std::string field = sale ? "PVINA" : "PVIN";
  return H_NEWFCOLUMN(Value(sale ? " Pu.vanzare " : " Pu.livrare "),
                      native_block([field](xb::Runtime&, std::span<Value>) {
                        return field_of(table_of("nomm"), field);
                      }, "{|| " + field + "}"),
                      Value("999999999.99"), {},
                      native_block([](xb::Runtime&, std::span<Value> a) {
                        return Value(a.size() < 2 || !a[1].is_string() || H_FNUM(a[0], a[1].str()));
                      }),
                      {}, {}, filter_help_block(H_HNUM, "H_HNUM"));
}

// An absent or empty HLP_COL keeps the group column; otherwise the group is shown only when some
// element is exactly the string "grupa".
bool lists_group(const Value& hlp_col) {
  if (!hlp_col.is_array() || hlp_col.arr().empty()) return true;
  for (const Value& v : hlp_col.arr())
    if (v.deref().is_string() && v.deref().str() == "grupa") return true;
  return false;
}

Value picker_columns(const std::string& price_cols, bool by_name_order) {
  const Value hlp_col = X_READ_HLPCOL(kSection, "HLP_COL");
  std::vector<ViewColumn> layout = {{Col::kCod, 15}, {Col::kDenum, kNameWidth}};
  if (lists_group(hlp_col)) layout.push_back({Col::kGrupa, 6});
  Value cols = browse_columns(layout, Value::array(), by_name_order);
  cols.arr()[1].deref().arr()[FC_HEADING - 1] = Value("           Denumire           ");
  // used starts at 1 and adds width plus one per column: code 15 gives 16, the group 6 gives 7,
  // and the name adds kNameWidth plus one.
  int used = 1;
  for (const ViewColumn& c : layout) used += c.width + 1;
  for (char letter : fitting_price_columns(price_cols, used, con::console().screen().cols())) {
    cols.arr().push_back(price_column(letter));
  }
  // Supplementary columns are added only when HLP_COL lists some and the open nomm has an NB_UPD
  // field.
  if (hlp_col.is_array() && !hlp_col.arr().empty() && select_alias("nomm")) {
    dbf::Table* t = table_of("nomm");
    const auto& f = t->fields();
    if (std::any_of(f.begin(), f.end(), [](const dbf::Field& x) { return upper(x.name) == "NB_UPD"; }))
      H_CSHCOL(H_CSUPL(), hlp_col, cols);
  }
  return cols;
}

// Screen width of the browse: 1 plus each heading's length plus one separator, a non-string
// heading counting 0; HLP_NOMM uses it for the right edge.
int columns_width(const Value& cols) {
  int w = 1;
  for (const Value& c : cols.arr()) {
    const Value& h = c.deref().arr()[FC_HEADING - 1].deref();
    w += (h.is_string() ? static_cast<int>(h.str().size()) : 0) + 1;
  }
  return w;
}

// Runs an operation of the catalogue from the picker and shows its result.
Value operation_key(const char* mode, const char* add_mode) {
  std::string m = mode, a = add_mode;
  return native_block([m, a](xb::Runtime&, std::span<Value>) {
    Window w = current_browse();
    OP_NOMM(m, a);
    (void)select_alias("nomm");
    dbf::Table* t = table_of("nomm");
    if (w && t) HF_REFRPOS(w, t->recno(), false);
    return Value(true);
  }, std::string("{|| OP_NOMM(\"") + mode + "\")}");
}

Value lots_of_equivalents() {
  return native_block([](xb::Runtime&, std::span<Value>) {
    // Without a catalogued lotm or a registered HLP_LOTME, F3 only beeps.
    if (!catalogued("lotm") || !registered("HLP_LOTME")) return Value(H_BEEPKEY());
    return call_named("HLP_LOTME", {});
  }, "{|| HLP_LOTME()}");
}

void picker_keys(const Window& w, bool field, std::shared_ptr<bool> by_name) {
  kind::set_exit_key(w, con::K_ENTER, "Enter      - Revenire cu selectie", Value(true));
  kind::set_exit_key(w, con::K_ESC, "Esc        - Revenire fara selectie", Value(false));
  kind::set_func_key_action(w, kAltV, "Alt V      - Vizualizare articol", operation_key("V", ""));
  if (field) {
    kind::set_func_key_action(w, kAltM, "Alt M      - Modificare articol", operation_key("E", ""));
    kind::set_func_key_action(w, kAltA, "Alt A      - Adaugare articol", operation_key("A", "r"));
    kind::set_func_key_action(w, kAltC, "Alt C      - Copiere articol", operation_key("A", "o"));
  }
  // The F10 menu letters match the keys set above: "VEro" (view, edit, add, copy) from a field,
  // "V" alone otherwise.
  const std::string letters = field ? "VEro" : "V";
  kind::set_func_key_action(w, con::K_F10, "F10        - Meniu de operatii",
                            native_block([letters](xb::Runtime&, std::span<Value>) {
                              return call_named("X_F10", {Value(letters)});
                            }));
  kind::set_func_key_action(w, kF3, "F3         - Stocuri echivalente", lots_of_equivalents());
  // The shared flag lets the Ins action keep and change the name-order choice after this function
  // returns.
  kind::set_func_key_action(w, con::K_INS, "Ins        - Ordonare DA/NU pt.filtru vid", ins_key_action(by_name));
}

// nomm open for the picker (the caller's own when it has it).
struct OpenNomm {
  Value save = Value::array();
  bool ok = false;
  OpenNomm() { ok = table_of("nomm") || H_USEALIAS("nomm", save, "S"); }
  ~OpenNomm() { H_CLOSEALIAS({}, save); }
};

}  // namespace

// Letters are case-folded, those other than l and v are skipped, and the first one that does not
// fit stops the scan: with used 60 on an 80-column screen, "lv" gives "l" (60+12=72 fits within
// 79, then 73+12=85 does not).
std::string fitting_price_columns(const std::string& letters, int used, int screen_cols) {
  std::string out;
  for (char c : letters) {
    const char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (l != 'l' && l != 'v') continue;
    if (used + kPriceWidth > screen_cols - 1) break;
    used += kPriceWidth + 1;
    out += l;
  }
  return out;
}

bool HLP_NOMM(const PickArgs& a) {
  xb::Runtime::PrivateScope scope(rt());
  // X_OPBLOCK and X_FLGECRAN are private to this scope, so operations started from the picker see
  // view 1 and the picker's own operation block.
  make_private("X_OPBLOCK", native_block([](xb::Runtime&, std::span<Value> args) {
                 std::string op = !args.empty() && args[0].is_string() ? args[0].str() : "";
                 std::string sub = args.size() > 1 && args[1].is_string() ? args[1].str() : "";
                 return Value(OP_NOMM(op, sub));
               }, "{|c| OP_NOMM(c)}"));
  make_private("X_FLGECRAN", Value::num(1));
  const std::string start = typed_value();
  const bool field = from_field();
  auto& wa = dbf::WorkAreas::of(rt());
  // The caller's work area is put back on every return.
  const int area = wa.current();
  OpenNomm open;
  dbf::Table* tb = table_of("nomm");
  if (!open.ok || !tb || !select_alias("nomm")) {
    (void)wa.select(area);
    return false;
  }
  // The position is restored only when nothing is chosen; the order is restored in both cases.
  const uint32_t before = tb->recno();
  const int order = tb->order();
  (void)tb->set_order(1);
  seek_near(tb, start);
  auto by_name = std::make_shared<bool>(XPARAM_GDANU(kSection, "ORDINE_DENUM", "DA"));
  const Value cols = picker_columns(a.price_cols, *by_name);
  const std::string code = text_of(tb, "COD");
  // A current code beginning with a digit opens the browse under order 2 instead of 1.
  const bool on_name = !code.empty() && std::isdigit(static_cast<unsigned char>(code[0]));
  std::optional<int> right;
  // The right edge is derived only when a left edge is given; otherwise it stays unset.
  if (a.left) right = *a.left + columns_width(cols);
  const Value pos = Value::array({Value("nomm"), Value::num(on_name ? 2 : 1), Value::num(1), Value::num(1)});
  Window w = H_NEWFILEWINDOW("", a.top, a.left, a.bottom, right, Value(catalog_user_name(catalog_entry("nomm"))),
                             Value("HELP"), cols, pos);
  make_private("X_WFILE", w.value());
  picker_keys(w, field, by_name);
  Value r = H_POPUPWINDOW(w).deref();
  // A choice needs a logical true result and a browse that still has a record.
  const bool chosen = r.is_logical() && r.logical() && browse_recno(w) != 0;
  (void)select_alias("nomm");
  // On a choice the table stays on the chosen record and its code is typed back.
  if (chosen) H_KEYBOARD(typed_back(text_of(tb, "COD"), a.enter));
  else (void)tb->go_to(before);
  (void)tb->set_order(order);
  (void)wa.select(area);
  return chosen;
}

bool HLP_NOMME(const PickArgs& a) {
  dbf::Table* tb = table_of("nomm");
  // With no nomm or nomm at end of file there is no current article and nothing to list.
  if (!tb || tb->eof()) return false;
  H_MESHLP("Asteptati ...");
  const uint32_t here = tb->recno();
  const int order = tb->order();
  const std::string key = text_of(tb, "COD_ECH");
  PickColumn codes{"      Cod      ", {}}, names{"          Denumire            ", {}};
  int start = 1;
  auto add = [&] {
    // start keeps the 1-based row of the current article so the list opens on it.
    if (tb->recno() == here) start = static_cast<int>(codes.values.size()) + 1;
    codes.values.push_back(padr(text_of(tb, "COD"), 15));
    names.values.push_back(padr(text_of(tb, "DENUM"), 30));
  };
  // A blank COD_ECH lists only the current article.
  if (rtrim(key).empty()) {
    add();
  } else {
    (void)tb->set_order(5);
    for ((void)tb->seek(Value(key), false); !tb->eof() && text_of(tb, "COD_ECH") == key; vd::nl::disk_ok(tb->skip(1)))
      if (!tb->deleted()) add();
    (void)tb->set_order(order);
  }
  (void)tb->go_to(here);
  H_MESHLP("");
  const std::string title = rtrim(catalog_user_name(catalog_entry("nomm"))) + "/Articole echivalente";
  const int chosen = pick_list(a.top, a.left, a.bottom, title, Value("HELP"), {codes, names}, start);
  // A result below 1 means the list was left without a choice.
  if (chosen < 1) return false;
  H_KEYBOARD(typed_back(codes.values[static_cast<size_t>(chosen - 1)], a.enter));
  return true;
}

}  // namespace vd::nomm
