// HLP_NRRS: the numbering-range picker.  It lists the ranges of x2 (with a
// date, only the journal's ranges valid on it), starts on the range of the
// document it is given, shows a range in the user file's record window and
// types the chosen series back into the caller's field.
#include <algorithm>

#include "documents/x2/x2_internal.h"
#include "framework/data/catalog.h"
#include "framework/data/netlib.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "reference/pattern/refconfig.h"
#include "framework/data/tables.h"
#include "reference/pattern/refpattern_internal.h"
#include "framework/data/tables.h"
#include "reference/pattern/refpattern.h"
#include "ui/browse/browse.h"
#include "ui/form/block.h"
#include "ui/form/kind_support.h"
#include "ui/input/keys.h"
#include "ui/window/window.h"

namespace vd {

namespace {

using namespace x2;
using ref::Column;
using nl::call_named;
using nl::registered;

// Bound in picker_keys to the range view, under the help line "Alt V".
constexpr int kAltV = 303;
// The slot order of Document::values: start_on reads slot 0 as the date, 1 as the journal, 2 as
// the type, 3 as the series, 4 as the special-regime number and 5 as the invoice number.
constexpr const char* kNames[] = {"DATADOC", "NRJUR", "TIPD", "INTRS", "NRRS", "NRFAC"};

// The document's values, in the order of kNames; count: how many it holds.
struct Document {
  xb::Value values[6];
  size_t count = 0;
  // A non-date slot 0 gives the empty date, so columns() adds no validity filter and the
  // X2_1SRINT/X2_2SRINT finds in start_on fail.
  xb::Date day() const { return values[0].is_date() ? values[0].date() : xb::Date{}; }
  std::string text(size_t i) const { return values[i].is_string() ? values[i].str() : ""; }
};

// A {name, value} pair naming one of the document's values (-1: none).
int named_slot(const xb::Value& v) {
  // Only a two-element array whose first element is a string counts as a pair; the name is trimmed
  // and upper-cased, so " nrrs" matches NRRS.
  if (!v.is_array() || v.arr().size() != 2 || !v.arr()[0].deref().is_string()) return -1;
  const std::string name = xb::text::upper_ascii(trim(v.arr()[0].deref().str()));
  for (int i = 0; i < 6; ++i)
    if (name == kNames[i]) return i;
  return -1;
}

// An unnamed element fills its own position, a pair fills the slot it names, and a later element
// overwrites an earlier one. count is the highest slot filled plus one: {date, "J1", {"NRFAC",
// "F0100"}} fills slots 0, 1 and 5, leaves 2 to 4 NIL (read as "") and gives count 6.
Document document_of(const xb::Value& given) {
  Document d;
  if (!given.is_array()) return d;
  const xb::Array& items = given.arr();
  // At most six elements are read; any further ones are ignored.
  for (size_t i = 0; i < items.size() && i < 6; ++i) {
    const xb::Value& v = items[i].deref();
    const int slot = named_slot(v);
    const size_t at = slot < 0 ? i : static_cast<size_t>(slot);
    d.values[at] = slot < 0 ? v : v.arr()[1].deref();
    d.count = std::max(d.count, at + 1);
  }
  return d;
}

// The user file X2 made the current one of the user-file engine, and the
// previous one made current again at the end.
class CurrentUserFile {
 public:
  // Switches only when X_SETFIS is registered and X_FISIERE lists an entry whose first element is
  // "X2". It passes that entry's 1-based position and keeps X_INDEX (0 when absent) to restore.
  // Only the first match is used.
  CurrentUserFile() {
    if (!registered("X_SETFIS")) return;
    const xb::Value* kinds = nl::var("X_FISIERE");
    if (!kinds || !kinds->is_array()) return;
    const xb::Array& list = kinds->arr();
    for (size_t i = 0; i < list.size(); ++i) {
      const xb::Value& k = list[i].deref();
      if (!k.is_array() || k.arr().empty() || !k.arr()[0].deref().is_string() || k.arr()[0].deref().str() != "X2")
        continue;
      const xb::Value* index = nl::var("X_INDEX");
      saved_ = index ? *index : xb::Value::num(0);
      call_named("X_SETFIS", {xb::Value::num(static_cast<double>(i + 1))});
      switched_ = true;
      return;
    }
  }
  // The copy operations are deleted so that the restore runs once.
  ~CurrentUserFile() {
    if (switched_) call_named("X_SETFIS", {saved_});
  }
  CurrentUserFile(const CurrentUserFile&) = delete;
  CurrentUserFile& operator=(const CurrentUserFile&) = delete;

 private:
  xb::Value saved_;
  bool switched_ = false;
};

// The filter help of the "Tip" column: it beeps when HELP_DICT is not registered. The inner block
// hands back its first argument, or "" when it has none.
xb::Value kind_help() {
  return native_block([](xb::Runtime&, std::span<xb::Value>) {
    if (!registered("HELP_DICT")) return xb::Value(H_BEEPKEY());
    xb::Value back = native_block([](xb::Runtime&, std::span<xb::Value> a) { return a.empty() ? xb::Value("") : a[0]; });
    return call_named("HELP_DICT", {xb::Value::array({xb::Value::num(5), xb::Value(), xb::Value::num(19), back,
                                                      xb::Value("Tip plaja   "), xb::Value(), xb::Value(true)})});
  }, "{|| HELP_DICT(...)}");
}

// The columns; with a date, a hidden one keeps the journal's ranges valid
// on it.
std::vector<Column> columns(const Document& d) {
  std::vector<Column> out;
  // columns() adds the validity column only when the document has a date. Its non-empty options
  // keep it out of the width count below, and filter_text "D" keeps the records for which it
  // computes "D".
  if (!d.day().empty()) {
    const std::string journal = padr(d.text(1), 4);
    const xb::Date day = d.day();
    // Evaluated on x2's current record with the journal and day captured by value. A range passes
    // when the journal matches, it began on or before the day, and it has no end or ends on or
    // after the day.
    Column valid = ref::column("Valid", "", ref::Filter::kCode, 0, [journal, day] {
      dbf::Table* t = table();
      const xb::Date first = date(t, "SX2A1"), last = date(t, "SX2A2");
      const bool ok = padr(text(t, "SX2B1"), 4) == journal && first <= day && (last.empty() || day <= last);
      return xb::Value(ok ? "D" : "N");
    });
    valid.options = "N";
    valid.filter_text = "D";
    out.push_back(valid);
  }
  Column kind = ref::column("Tip", "SX2C0");
  kind.filter_help = kind_help();
  out.push_back(kind);
  constexpr const char* kShown[][2] = {{"Ser", "SX2D0"}, {"RegSpecial 1", "SX2D1"}, {"NrFac1", "SX2E1"},
                                       {"NrFac2", "SX2E2"}};
  for (const auto& shown : kShown) out.push_back(ref::column(shown[0], shown[1]));
  // Each counted column adds its heading plus one separator. For example, Tip, Ser, RegSpecial 1,
  // NrFac1 and NrFac2 give 1+4+4+13+7+7 = 36; on 80 columns the room is 80-2-36-1 = 41, and the
  // result is always kept within 10..50.
  int used = 1;
  for (const Column& c : out)
    if (c.options.empty()) used += static_cast<int>(c.heading.size()) + 1;
  const int room = std::clamp(con::console().screen().cols() - 2 - used - 1, 10, 50);
  out.push_back(ref::column(padr(std::string("Explicatii"), static_cast<size_t>(room)), "SX2O", ref::Filter::kName));
  return out;
}

// The window, as the user files' pick lists lay theirs out.
Window picker_window(const std::vector<Column>& cols) {
  const int rows = con::console().screen().rows();
  // Screens under 16 rows get margins of 1, under 20 get 2, and others get 5; on 25 rows the
  // window runs from row 5 to row 19. A title is shown only from 20 rows.
  const int top = rows < 16 ? 1 : rows < 20 ? 2 : 5;
  const int bottom = rows - 1 - (rows < 16 ? 1 : rows < 20 ? 2 : 5);
  ref::RefTable view;
  view.alias = "x2";
  view.code = "X2";
  const xb::Value title = rows < 20 ? xb::Value() : xb::Value(catalog_user_name(catalog_entry("x2")));
  const xb::Value pos = xb::Value::array({xb::Value("x2"), xb::Value::num(1), xb::Value::num(1), xb::Value::num(1)});
  return H_NEWFILEWINDOW("", top, std::nullopt, bottom, std::nullopt, title, xb::Value("HELP"),
                         ref::browse_columns(view, cols), pos);
}

xb::Value engine_call(const char* function, std::vector<xb::Value> args) {
  // The function and its arguments are captured by value. The block beeps when the function is not
  // registered, and otherwise returns true whatever the call returns.
  return native_block([function, args](xb::Runtime&, std::span<xb::Value>) {
    if (!registered(function)) return xb::Value(H_BEEPKEY());
    (void)call_named(function, args);
    return xb::Value(true);
  });
}

void picker_keys(const Window& w) {
  // The exit values set here are what HLP_NRRS tests in H_POPUPWINDOW's result.
  kind::set_exit_key(w, con::K_ENTER, "Enter      - Revenire cu selectie", xb::Value(true));
  kind::set_exit_key(w, con::K_ESC, "Esc        - Revenire fara selectie", xb::Value(false));
  kind::set_func_key_action(w, kAltV, "Alt V      - Vizualizare plaja", engine_call("SAL_VIEW", {xb::Value("01")}));
  kind::set_func_key_action(w, con::K_F10, "F10        - Meniu de operatii", engine_call("SAL_X_F10", {}));
}

// The range the document is in, else the first.
void start_on(dbf::Table* t, const Document& d) {
  // With all six values the full X2_2SRINT test is used, and with four or five only journal, date
  // and series. On success x2 stays on the range found. Otherwise the find has moved past the end,
  // so order 1 and the top record are set.
  std::string flags;
  if (d.count >= 6 ? X2_2SRINT(flags, d.text(1), d.day(), d.text(2), d.text(3), d.text(4), d.text(5))
                   : d.count >= 4 && X2_1SRINT(flags, d.text(1), d.day(), d.text(3)))
    return;
  (void)t->set_order(1);
  (void)t->go_top();
}

}  // namespace

bool HLP_NRRS(const xb::Value& given, const xb::Value& ret) {
  // Scope for the private X_WFILE made below.
  xb::Runtime::PrivateScope scope(xb::Runtime::current());
  const Document d = document_of(given.deref());
  dbf::WorkAreas& wa = nl::areas();
  const int area = wa.current();
  xb::Value save = xb::Value::array();
  // When x2 cannot be opened, whatever save recorded is closed and no choice is returned.
  if (!table() && !H_USEALIAS("x2", save, "S")) {
    H_CLOSEALIAS({}, save);
    return false;
  }
  // Destroyed only at return, so the previous user file comes back after x2 is closed and the
  // caller's area is selected.
  CurrentUserFile current;
  dbf::Table* t = table();
  (void)wa.select(wa.area_of("x2"));
  // Kept so that leaving without a choice puts x2 back where it was; start_on changes both the
  // record and the order.
  const uint32_t before = t->recno();
  const int order = t->order();
  start_on(t, d);
  Window w = picker_window(columns(d));
  nl::make_private("X_WFILE", w.value());
  picker_keys(w);
  const xb::Value r = H_POPUPWINDOW(w).deref();
  // A choice needs both the true exit value and a record under the browse.
  const bool chosen = r.is_logical() && r.logical() && browse_recno(w) != 0;
  (void)wa.select(wa.area_of("x2"));
  (void)t->set_order(order);
  (void)t->go_to(chosen ? browse_recno(w) : before);
  // When ret is NIL nothing is typed. Otherwise Ctrl+Y and the series are queued, followed by
  // Enter when ret is true.
  if (chosen && !ret.deref().is_nil()) {
    xb::Array keys{xb::Value::num(con::K_CTRL_Y), xb::Value(text(t, "SX2D0"))};
    if (ret.deref().is_logical() && ret.deref().logical()) keys.push_back(xb::Value::num(con::K_ENTER));
    H_KEYBOARD(xb::Value::array(std::move(keys)));
  }
  H_CLOSEALIAS({}, save);
  (void)wa.select(area);
  return chosen;
}

}  // namespace vd
