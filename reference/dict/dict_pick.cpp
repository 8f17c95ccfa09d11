// The dictionary's pickers: the terms of one rubric (HELP_DICT) and the
// rubrics (HLP_DICTR).
#include <algorithm>
#include <memory>
#include <vector>

#include "framework/data/catalog.h"
#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/dbf/workareas.h"
#include "reference/dict/dict.h"
#include "reference/dict/dict_internal.h"
#include "reference/partners/part_internal.h"
#include "ui/form/block.h"
#include "ui/browse/browse.h"
#include "ui/form/form.h"
#include "ui/input/keys.h"
#include "ui/form/kind_support.h"
#include "ui/browse/list.h"
#include "ui/window/window.h"

namespace vd {

namespace {

using xb::Value;

// Key codes bound below to the view, edit, copy and delete actions, alongside the console's named
// keys.
constexpr int kAltV = 303, kAltM = 306, kAltC = 302, kAltS = 287;

// The value the caller is typing.
std::string typed_value() {
  Value v = typed_by_caller();
  return v.is_string() ? v.str() : "";
}

std::string centred(const std::string& text, size_t width) {
  // Text as wide as the field or wider comes back unchanged, not cut. Example: "AB" in 5 gives
  // left 1, right 2: " AB  ".
  if (text.size() >= width) return text;
  size_t left = (width - text.size()) / 2;
  return std::string(left, ' ') + text + std::string(width - text.size() - left, ' ');
}

Value field_block(const char* field, size_t width = 0) {
  // The field is re-read from the dict work area each time the block runs, and padded only when a
  // width is given.
  return native_block([field, width](xb::Runtime&, std::span<Value>) {
    std::string s = part::field_text("dict", field);
    return Value(width ? part::pad(s, width) : s);
  });
}

// The columns of a rubric's terms; the hidden first one keeps the list on
// the rubric.
Value term_columns(const Rubric& r) {
  const std::string rubric = r.name;
  Value only_rubric = native_block([rubric](xb::Runtime&, std::span<Value> a) {
    // Accepts a value only when it is a string equal to the padded rubric. It is passed to the
    // first column together with that rubric and 1.
    return Value(!a.empty() && a[0].is_string() && a[0].str() == rubric);
  });
  xb::Array cols;
  cols.push_back(H_NEWFCOLUMN(Value(rubric), field_block("RUB"), {}, Value("N"), only_rubric, Value(rubric),
                              Value::num(1)));
  // A rubric width outside 1..30 is clamped, so a width of 0 shows a one-character term column.
  size_t width = static_cast<size_t>(std::clamp(r.width, 1, 30));
  std::string heading = centred(part::trim(rubric), width);
  cols.push_back(H_NEWFCOLUMN(Value(heading), field_block("TERM", width)));
  int screen_cols = con::console().screen().cols();
  // The room left for names is the screen width minus the heading and 11 more columns. Example: 80
  // columns with a 12-wide heading gives 61; DICT_LDEN 40 stays 40, and 5 becomes 8.
  int room = screen_cols - static_cast<int>(heading.size()) - 3 - 4 - 4;
  int name_width = std::clamp(DICT_LDEN(), 8, std::max(room, 8));
  cols.push_back(H_NEWFCOLUMN(Value(part::pad("Denumire", static_cast<size_t>(name_width))), field_block("DEN")));
  cols.push_back(H_NEWFCOLUMN(Value("Ord"), field_block("ORD")));
  return Value::array(std::move(cols));
}

bool reserved_refused(const Rubric& r, const std::string& what) {
  xb::Value rez;
  // Only a REZ field that reads as a logical true refuses the operation; an unreadable or
  // non-logical REZ allows it.
  if (!dbf::WorkAreas::of(xb::Runtime::current()).get_field("dict", "REZ", rez) || !rez.is_logical() ||
      !rez.logical())
    return false;
  dict::refuse(part::trim(r.name) + (what == "E" ? " rezervat. Modificare interzisa !" : " rezervat. Stergere interzisa !"));
  return true;
}

// The operation keys of the term picker, refused as the browse refuses them.
Value term_operation(const Window& w, const Rubric& r, const std::string& op, const std::string& sub) {
  // A browse with no current record is treated as empty; Add on it beeps, and every other
  // operation silently does nothing. All paths return true.
  bool empty = browse_recno(w) == 0;
  if ((op == "A") && empty) {
    H_BEEPKEY();
    return Value(true);
  }
  if (op != "A" && empty) return Value(true);
  if ((op == "E" || op == "D") && reserved_refused(r, op)) return Value(true);
  dict::run_operation(op, sub);
  // The browse is repositioned on its current record after the operation, which may have added,
  // changed or deleted rows.
  HF_REFRPOS(w, browse_recno(w), false);
  return Value(true);
}

void term_keys(const Window& w, const Rubric& r, bool with_enter) {
  // Enter is offered only when the caller gave a block to receive the chosen term.
  if (with_enter) kind::set_exit_key(w, con::K_ENTER, "Enter      - Revenire cu selectie", Value(true));
  kind::set_exit_key(w, con::K_ESC, "Esc        - Revenire fara selectie", Value(false));
  struct Key {
    int code;
    const char* help;
    const char* op;
    const char* sub;
  };
  static const Key keys[] = {
      {kAltV, "Alt V      - Vizualizare termen", "V", ""},
      {kAltM, "Alt M      - Modificare  termen", "E", ""},
      {con::K_ALT_A, "Alt A      - Adaugare termen", "A", ""},
      {kAltC, "Alt C      - Copiere termen", "A", "o"},
      {kAltS, "Alt S      - Stergere    termen", "D", ""},
  };
  for (const Key& k : keys) {
    std::string op = k.op, sub = k.sub;
    // Each action looks up the window active at key time, not the `w` it was bound to. Copy runs
    // operation "A" with sub "o".
    kind::set_func_key_action(w, k.code, k.help, native_block([r, op, sub](xb::Runtime&, std::span<Value>) {
                                return term_operation(H_ACTWINDOW(), r, op, sub);
                              }));
  }
  kind::set_func_key_action(w, con::K_F10, "F10        - Meniu de operatii",
                            native_block([r](xb::Runtime&, std::span<Value>) {
                              Window w = H_ACTWINDOW();
                              // The menu answers with the operation letter followed by its
                              // sub-operation, or empty when cancelled. Example: "Ao" splits into
                              // "A" and "o".
                              std::string op = dict::operations_menu(browse_recno(w) != 0);
                              if (op.empty()) return Value(true);
                              return term_operation(w, r, op.substr(0, 1), op.substr(1));
                            }));
}

struct HelpDictArgs {
  // Defaults used when the caller's array omits a position or gives the wrong type.
  Coord top = 5, bottom = 19;
  Value block;
  std::string rubric, start;
  bool has_start = false, clear = false;
};

// Reads the caller's array by position: 0 top, 2 bottom, 3 block, 4 rubric (padded to 12), 5
// start, 6 clear. Position 1 is ignored, and elements are dereferenced first.
HelpDictArgs help_args(const Value& par) {
  HelpDictArgs a;
  if (!par.is_array()) return a;
  const xb::Array& p = par.arr();
  auto at = [&](size_t i) -> const Value& {
    static const Value nil;
    return i < p.size() ? p[i].deref() : nil;
  };
  if (at(0).is_number()) a.top = static_cast<int>(at(0).n());
  if (at(2).is_number()) a.bottom = static_cast<int>(at(2).n());
  if (at(3).is_block()) a.block = at(3);
  if (at(4).is_string()) a.rubric = part::pad(at(4).str(), 12);
  if (at(5).is_string()) {
    a.start = at(5).str();
    a.has_start = true;
  }
  a.clear = at(6).is_logical() && at(6).logical();
  return a;
}

}  // namespace

bool HELP_DICT(const Value& par) {
  HelpDictArgs a = help_args(par);
  std::optional<Rubric> r = dict_rubric(a.rubric);
  // An unknown rubric is still browsed, with width 30.
  if (!r) r = Rubric{a.rubric, 30, false, ""};
  // A start given by the caller wins over the value the caller is typing, even when it is empty.
  std::string start = a.has_start ? a.start : typed_value();
  xb::Runtime::PrivateScope scope(xb::Runtime::current());
  AliasGuard guard("dict", "S");
  dbf::Table* t = guard.ok() ? dict::table() : nullptr;
  if (!t) return false;
  uint32_t before = t->recno();
  bool& soft = xb::Runtime::current().settings().softseek;
  bool was_soft = soft;
  // Softseek is forced on only for this positioning seek, so a missing start lands on the nearest
  // following row; the setting is restored right after. Example: rubric "COLOR" padded to 12 with
  // start " RED" seeks "COLOR       RED".
  soft = true;
  (void)t->seek(Value(part::trim(a.rubric + part::trim(start)).empty() ? a.rubric : a.rubric + part::trim(start)), true);
  soft = was_soft;
  Window w = H_NEWFILEWINDOW("", a.top, {}, a.bottom, {}, Value(catalog_user_name(catalog_entry("dict"))),
                             Value("HELP"), term_columns(*r),
                             Value::array({Value("dict"), Value::num(2), Value::num(1), Value::num(1)}));
  xb::Runtime::current().make_private("X_WFILE", w.value());
  term_keys(w, *r, a.block.is_block());
  Value result = H_POPUPWINDOW(w).deref();
  // A selection counts only when the window returned logical true while standing on a record.
  bool chosen = result.is_logical() && result.logical() && browse_recno(w) != 0;
  if (chosen) {
    // The term is padded to the rubric width and handed to the block. The keyboard queue gets
    // Ctrl+Y first when `clear` is set, then the block's result.
    std::string term = part::pad(part::field_text("dict", "TERM"), static_cast<size_t>(std::max(r->width, 0)));
    xb::Array keys;
    if (a.clear) keys.push_back(Value::num(con::K_CTRL_Y));
    keys.push_back(eval_action(a.block, {Value(term)}));
    H_KEYBOARD(Value::array(std::move(keys)));
  } else {
    (void)t->go_to(before);
  }
  return chosen;
}

namespace {

// One entry per rubric: its first row in order 1 that passes the filter.
std::vector<Rubric> rubrics(const Value& filter) {
  std::vector<Rubric> out;
  dbf::Table* t = dict::table();
  if (!t) return out;
  // `last` only changes on an accepted row, so a rubric whose first row fails the filter can still
  // enter the list through a later row that passes.
  std::string last = "\x01";
  for (vd::nl::disk_ok(t->go_top()); !t->eof(); vd::nl::disk_ok(t->skip(1))) {
    std::string rub = part::field_text("dict", "RUB");
    if (rub == last || t->deleted()) continue;
    if (filter.is_block()) {
      Value ok = eval_action(filter);
      if (!ok.is_logical() || !ok.logical()) continue;
    }
    last = rub;
    Value upper;
    (void)t->get("UPPER", &upper);
    out.push_back({rub, static_cast<int>(part::field_number("dict", "LUNG")), upper.is_logical() && upper.logical(),
                   part::field_text("dict", "TIP")});
  }
  return out;
}

Value list_column(std::shared_ptr<std::vector<std::string>> values, const std::string& heading) {
  // Maps the list's 1-based row argument to an entry; a non-number or out-of-range row shows "".
  return H_NEWLCOLUMN(Value(heading), native_block([values](xb::Runtime&, std::span<Value> a) {
                        int row = a.empty() || !a[0].is_number() ? 0 : static_cast<int>(a[0].n());
                        if (row < 1 || row > static_cast<int>(values->size())) return Value("");
                        return Value((*values)[static_cast<size_t>(row - 1)]);
                      }));
}

}  // namespace

bool HLP_DICTR(Coord top, Coord left, Coord bottom, bool with_enter, const Value& filter) {
  AliasGuard guard("dict", "S");
  if (!guard.ok() || !dict::table()) return false;
  uint32_t before = dict::table()->recno();
  // The rubric scan moves the record pointer, so the record is restored before the window opens.
  // The lists are shared so the column blocks still reach them after this function returns.
  auto list = std::make_shared<std::vector<Rubric>>(rubrics(filter));
  (void)dict::table()->go_to(before);
  auto names = std::make_shared<std::vector<std::string>>();
  auto widths = std::make_shared<std::vector<std::string>>();
  auto kinds = std::make_shared<std::vector<std::string>>();
  for (const Rubric& r : *list) {
    names->push_back(r.name);
    widths->push_back(part::pad(std::to_string(r.width), 6));
    kinds->push_back(part::pad(r.codes ? "Cod" : "Text", 8));
  }
  int n = static_cast<int>(list->size());
  Window w = H_NEWLISTWINDOW("", top, left, bottom, Value(), Value("HELP"),
                             Value::array({list_column(names, "   Rubrica  "), list_column(widths, "Latime"),
                                           list_column(kinds, "Cod/Text")}),
                             Value::array({Value::num(n ? 1 : 0), Value::num(1), Value::num(n)}));
  kind::set_exit_key(w, con::K_ENTER, "Enter      - Revenire cu selectie", Value(true));
  kind::set_exit_key(w, con::K_ESC, "Esc        - Revenire fara selectie", Value(false));
  kind::set_func_key_action(w, kAltV, "Alt V      - Vizualizare termeni",
                            native_block([list](xb::Runtime&, std::span<Value>) {
                              int row = list_pos(H_ACTWINDOW()).row;
                              if (row < 1 || row > static_cast<int>(list->size())) return Value(true);
                              // Alt V browses the selected rubric's terms with default bounds and
                              // no block, so that nested picker offers no Enter selection.
                              HELP_DICT(Value::array({Value::num(5), Value(), Value::num(19), Value(),
                                                      Value((*list)[static_cast<size_t>(row - 1)].name)}));
                              return Value(true);
                            }));
  kind::set_func_key_action(w, con::K_F10, "F10        - Meniu de operatii",
                            native_block([](xb::Runtime&, std::span<Value>) {
                              return dict::call_named("X_F10", {Value("V")});
                            }));
  Value result = H_POPUPWINDOW(w).deref();
  int row = list_pos(w).row;
  if (!result.is_logical() || !result.logical() || row < 1 || row > n) return false;
  // The chosen rubric reaches the caller as keystrokes: Ctrl+Y, the padded name, and Enter only
  // when `with_enter` is set.
  xb::Array keys{Value::num(con::K_CTRL_Y), Value((*list)[static_cast<size_t>(row - 1)].name)};
  if (with_enter) keys.push_back(Value::num(con::K_ENTER));
  H_KEYBOARD(Value::array(std::move(keys)));
  return true;
}

}  // namespace vd
