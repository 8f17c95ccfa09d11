// HLP_<X>: the pick list of a reference table, started near the value
// being typed and typing the chosen code back into the caller's field.
#include <algorithm>

#include "framework/data/catalog.h"
#include "framework/data/netlib.h"
#include "platform/console/keys.h"
#include "platform/dbf/workareas.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/form/block.h"
#include "ui/browse/browse.h"
#include "ui/form/form.h"
#include "ui/input/keys.h"
#include "ui/form/kind_support.h"

namespace vd::ref {

using namespace detail;

namespace {

// Key codes bound to the keys that the help texts call Alt V, Alt M and Alt C. They are kept
// beside con::K_ALT_A, which comes from the console header.
constexpr int kAltV = 303;
constexpr int kAltM = 306;
constexpr int kAltC = 302;

// The value the caller is typing, without the kind prefix ("G-").
std::string typed_value(const std::string& kind) {
  // A value that is not a string becomes "", so the picker then starts from an empty seek key.
  xb::Value v = typed_by_caller();
  std::string s = v.is_string() ? v.str() : std::string();
  // The prefix is cut only when the kind is non-empty and the value starts with kind + "-". With
  // kind "G", "G-123" gives "123", while "123" or "GX" stay as they are.
  if (!kind.empty() && s.rfind(kind + "-", 0) == 0) s = s.substr(kind.size() + 1);
  return s;
}

// Seeks with softseek switched on, so a value that is not a key lands on the next higher key. The
// caller's softseek setting is put back right after the seek.
void seek_near(dbf::Table* tb, const std::string& value) {
  bool& soft = rt().settings().softseek;
  const bool before = soft;
  soft = true;
  (void)tb->seek(xb::Value(rtrim(value)), true);
  soft = before;
  // A value above every key leaves the table at eof, and going to the bottom opens the list on the
  // last record instead.
  if (tb->eof()) (void)tb->go_bottom();
}

// What Enter types for the caller's field.
xb::Value typed_back(const RefTable& t, const xb::Value& ret, const std::string& kind, bool clear) {
  xb::Array keys;
  if (clear) keys.push_back(xb::Value::num(con::K_CTRL_Y));
  // Read from the key field of the alias's current record, which is the row chosen in the picker.
  std::string code = rtrim(text_of(table_of(t.alias), t.key_field));
  if (ret.is_block()) {
    xb::Value r = eval_action(ret).deref();
    keys.push_back(r.is_string() ? r : xb::Value(code));
  } else if (ret.is_logical() && ret.logical()) {
    keys.push_back(xb::Value(code));
    // Enter is added only when fills_active_input reports that the code does not already complete
    // the input.
    if (!fills_active_input(code)) keys.push_back(xb::Value::num(con::K_ENTER));
  } else {
    keys.push_back(xb::Value(kind.empty() ? code : kind + "-" + code));
  }
  return xb::Value::array(std::move(keys));
}

// Explicit picker columns win; otherwise the first two entries of columns are used. With 5 columns
// that is 2, with 1 column it is 1, and with none it is 0.
std::vector<Column> picker_columns(const RefTable& t) {
  return !t.picker_columns.empty() ? t.picker_columns
                                   : std::vector<Column>(t.columns.begin(), t.columns.begin() +
                                                         static_cast<long>(std::min<size_t>(2, t.columns.size())));
}

// Width is 1 plus each counted heading's length plus 1 for its separator. Columns whose options
// string contains 'N' are not counted. Headings "Cod" and "Denumire" give 1 + 4 + 9 = 14. A right
// edge is set only when left is given.
Window picker_window(const RefTable& t, std::optional<int> top, std::optional<int> left,
                     std::optional<int> bottom, bool by_order) {
  xb::Value fcols = browse_columns(t, in_name_order(t, picker_columns(t), by_order));
  // The hook may append columns, and they count toward the width because the loop runs after it.
  if (t.picker_more_columns) t.picker_more_columns(t, fcols);
  int width = 1;
  for (const xb::Value& c : fcols.arr()) {
    const xb::Array& col = c.deref().arr();
    const xb::Value& heading = col[FC_HEADING - 1].deref();
    const xb::Value& options = col[FC_OPTIONS - 1].deref();
    if (options.is_string() && options.str().find('N') != std::string::npos) continue;
    width += (heading.is_string() ? static_cast<int>(heading.str().size()) : 0) + 1;
  }
  std::optional<int> right;
  if (left) right = *left + width;
  xb::Value pos = xb::Value::array({xb::Value(t.alias), xb::Value::num(1), xb::Value::num(1),
                                    xb::Value::num(t.picker_order)});
  return H_NEWFILEWINDOW("", top, left, bottom, right, xb::Value(catalog_user_name(catalog_entry(t.alias))),
                         xb::Value("HELP"), fcols, pos);
}

// Alt M and Alt A run the operation and leave the list on its record.
// The add (sub "o": a copy of the current record) and the list on the
// record added, else on its current one again.
xb::Value add_key(const RefTable* tp, const std::string& sub) {
  // The block looks up the running picker when the key is pressed, not when it is bound.
  return native_block([tp, sub](xb::Runtime&, std::span<xb::Value>) {
    Window w = running_picker();
    // A copy needs a current record: with no picker, or an empty list (recno 0), the key does
    // nothing.
    if (sub == "o" && (!w || browse_recno(w) == 0)) return xb::Value(true);
    ref_op(*tp, "A", sub);
    if (!w) return xb::Value(true);
    // A non-zero last_added moves the list onto the new record; otherwise the current row is
    // refreshed.
    if (uint32_t added = last_added(*tp)) HF_REFRPOS(w, added, false);
    else HF_REFRCURRENT(w, false);
    return xb::Value(true);
  });
}

// Which record edits the picker offers.
enum class Edits { kNone, kEditOnly, kAll };

// The table's own file, not opened read-only nor catalogued so.
bool writable(const RefTable& t, dbf::Table* tb) {
  // Catalog entry 0 counts as writable, provided the table was not opened read-only. A catalogued
  // table needs access mode "W".
  const int entry = catalog_entry(t.alias);
  return tb && !tb->read_only() && (entry == 0 || catalog_access_mode(entry) == "W");
}

// Nothing is offered without picker_edits and a writable table. A caller window of kind 'g' gets
// every edit; any other caller, valid or not, gets edit-only when picker_edits_elsewhere approves
// it.
Edits edits_of(const RefTable& t, dbf::Table* tb, const Window& caller) {
  if (!t.picker_edits || !writable(t, tb)) return Edits::kNone;
  if (caller && caller.kind() == 'g') return Edits::kAll;
  return t.picker_edits_elsewhere && t.picker_edits_elsewhere(caller) ? Edits::kEditOnly : Edits::kNone;
}

// An edit of the current row (sub: the page) and the list on it again.
xb::Value edit_key(const RefTable* tp, const std::string& sub) {
  return native_block([tp, sub](xb::Runtime&, std::span<xb::Value>) {
    Window w = running_picker();
    // With the picker gone or its list empty there is no record to edit.
    if (!w || browse_recno(w) == 0) return xb::Value(true);
    ref_op(*tp, "E", sub);
    HF_REFRCURRENT(w, false);
    return xb::Value(true);
  });
}

void edit_keys(const RefTable& t, const Window& w, Edits edits) {
  // Operations run on operations_table when it is set, so the keys edit that table rather than t.
  const RefTable* tp = t.operations_table ? t.operations_table : &t;
  kind::set_func_key_action(w, kAltM, "Alt M      - Modificare " + t.view_key_word, edit_key(tp, ""));
  // Alt M serves both kEditOnly and kAll; page edits, Alt A and the copy key are bound only for
  // kAll.
  if (edits != Edits::kAll) return;
  for (const RefTable::PageEdit& page : t.picker_page_edits)
    kind::set_func_key_action(w, page.key, page.help, edit_key(tp, page.sub));
  kind::set_func_key_action(w, con::K_ALT_A, "Alt A      - Adaugare " + t.view_key_word, add_key(tp, ""));
  if (!t.picker_copy_text.empty()) kind::set_func_key_action(w, kAltC, t.picker_copy_text, add_key(tp, "o"));
}

// The F10 menu's operations, as the keys offer them.
std::string menu_letters(const RefTable& t, Edits edits) {
  // The letters given to X_F10 mirror the keys bound: V always, E for edits, A for add and o for
  // copy. kAll with copy text gives "VEAo".
  switch (edits) {
    case Edits::kAll: return t.picker_copy_text.empty() ? "VEA" : "VEAo";
    case Edits::kEditOnly: return "VE";
    case Edits::kNone: break;
  }
  return "V";
}

bool operations_catalogued(const RefTable& t) {
  // all_of is true for an empty picker_needs list, so a table without needs always qualifies.
  return std::all_of(t.picker_needs.begin(), t.picker_needs.end(), [](const std::string& a) { return catalogued(a); });
}

void picker_keys(const RefTable& t, const Window& w, Edits edits) {
  const RefTable* tp = t.operations_table ? t.operations_table : &t;
  // Enter exits the popup with true and Esc with false; ref_hlp reads this result.
  kind::set_exit_key(w, con::K_ENTER, "Enter      - Revenire cu selectie", xb::Value(true));
  kind::set_exit_key(w, con::K_ESC, "Esc        - Revenire fara selectie", xb::Value(false));
  // Without picker_operations, or when any needed alias is not catalogued, only Enter and Esc are
  // bound.
  if (!t.picker_operations || !operations_catalogued(t)) return;
  kind::set_func_key_action(w, kAltV, "Alt V      - Vizualizare " + t.view_key_word,
                            native_block([tp](xb::Runtime&, std::span<xb::Value>) {
                              ref_op(*tp, "V");
                              return xb::Value(true);
                            }));
  if (edits != Edits::kNone) edit_keys(t, w, edits);
  const std::string letters = menu_letters(t, edits);
  kind::set_func_key_action(w, con::K_F10, t.picker_menu_help,
                            native_block([letters](xb::Runtime&, std::span<xb::Value>) {
                              return call_named("X_F10", {xb::Value(letters)});
                            }));
}

}  // namespace

bool ref_hlp(const RefTable& t, std::optional<int> top, std::optional<int> left, std::optional<int> bottom,
             const xb::Value& ret, const std::string& kind, bool clear) {
  // The scope drops X_OPBLOCK and X_WFILE when ref_hlp returns.
  xb::Runtime::PrivateScope scope(rt());
  const RefTable* tp = t.operations_table ? t.operations_table : &t;
  // X_OPBLOCK takes an operation letter and a sub. Missing or non-string arguments become "", and
  // the text form names OP_<code>.
  make_private("X_OPBLOCK", native_block([tp](xb::Runtime&, std::span<xb::Value> a) {
                 auto text = [&](size_t i) { return a.size() > i && a[i].is_string() ? a[i].str() : std::string(); };
                 return xb::Value(ref_op(*tp, text(0), text(1)));
               }, "{|c, s| OP_" + t.code + "(c, s)}"));
  // Read before any alias is selected or any window opens, so both the prefix and the caller
  // window are the caller's.
  const std::string start = typed_value(kind);
  const Window caller = H_ACTWINDOW();
  auto& wa = dbf::WorkAreas::of(rt());
  const int area = wa.current();
  xb::Value save = xb::Value::array();
  // When the alias is neither open nor openable, whatever save recorded is closed and no picker is
  // shown.
  if (!table_of(t.alias) && !H_USEALIAS(t.alias, save, "S")) {
    H_CLOSEALIAS({}, save);
    return false;
  }
  dbf::Table* tb = table_of(t.alias);
  (void)select_alias(t.alias);
  // Record and order are kept so that leaving without a choice restores the caller's position.
  const uint32_t before = tb->recno();
  const int order = tb->order();
  (void)tb->set_order(t.picker_order);
  if (t.picker_start) t.picker_start(tb, start);
  else seek_near(tb, start);
  // The same flag is shared with name_order_key, so toggling the order is seen by both.
  std::shared_ptr<bool> by_order = name_order_start(t);
  Window w = picker_window(t, top, left, bottom, *by_order);
  make_private("X_WFILE", w.value());
  picker_keys(t, w, edits_of(t, tb, caller));
  name_order_key(t, w, picker_columns(t), by_order);
  if (t.picker_keys) t.picker_keys(w);
  xb::Value r = H_POPUPWINDOW(w).deref();
  // Enter on an empty list leaves recno 0, which counts as no choice.
  const bool chosen = r.is_logical() && r.logical() && browse_recno(w) != 0;
  (void)select_alias(t.alias);
  // The alias is selected again first, so typed_back reads the chosen record. Without a choice the
  // old record is restored, and the order is restored in both cases.
  if (chosen) H_KEYBOARD(typed_back(t, ret, kind, clear));
  else (void)tb->go_to(before);
  (void)tb->set_order(order);
  H_CLOSEALIAS({}, save);
  (void)wa.select(area);
  return chosen;
}

}  // namespace vd::ref
