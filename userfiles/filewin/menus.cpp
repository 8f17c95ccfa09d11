// How the programs' menus reach user-file kinds: the pull-down of one kind
// (its file window, its operations, its descriptions), the menu bar built
// from a nested menu structure, and the small questions menus ask of the
// list of kinds.
#include <algorithm>

#include "framework/data/catalog.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "framework/session/hend.h"
#include "framework/session/prompts.h"
#include "platform/xbase/format.h"
#include "ui/form/block.h"
#include "ui/input/keys.h"
#include "ui/window/menu.h"
#include "userfiles/filewin/filewin.h"

namespace vd::filewin {

namespace {

using xb::Value;

// Gives the row's first slot when that slot is a string. A row that is not an array, is empty or
// starts with a non-string gives "", so it matches none of the kinds "M", "2" or "C" that callers
// test for.
std::string row_kind(const Value& row) {
  const Value& r = row.deref();
  if (!r.is_array() || r.arr().empty() || !r.arr()[0].deref().is_string()) return "";
  return r.arr()[0].deref().str();
}

// Slots are counted from 1, so slot 4 reads element 3. A row that is not an array, or is shorter
// than the slot, yields the shared static nil, so callers can test the result without checking
// bounds first; for example, slot 3 of a two-element row is nil.
const Value& row_at(const Value& row, size_t slot) {
  static const Value nil;
  const Value& r = row.deref();
  return r.is_array() && r.arr().size() >= slot ? r.arr()[slot - 1].deref() : nil;
}

std::string row_text(const Value& row, size_t slot) {
  const Value& v = row_at(row, slot);
  return v.is_string() ? v.str() : std::string();
}

// The entry of a prefix when it is on and its list name is not closed.
std::optional<sal::Kind> open_entry(const std::string& prefix) {
  // SAL_FINDEX answers 0 for a prefix it does not know, and 0 is never passed to kind_at.
  const int pos = sal::SAL_FINDEX(prefix);
  std::optional<sal::Kind> k = pos ? sal::kind_at(pos) : std::nullopt;
  if (!k || k->prefix.empty() || SAL_MENU_CLOSED(k->list_name)) return std::nullopt;
  return k;
}

// A function of another family, or a plain word that the program lacks it.
Value named_action(const char* function, std::vector<Value> args = {}) {
  const std::string name = function;
  // The name and the arguments are captured by value, so the block outlives this call. Whether the
  // function is registered is checked each time the item runs, not when the menu is built.
  return native_block([name, args](xb::Runtime&, std::span<Value>) {
    if (!registered(name)) {
      prompt::warning("Functia " + name + " nu este disponibila in acest program !", 0.0);
      // The item reports true whether or not the function exists, so the menu sees the item as
      // handled either way.
      return Value(true);
    }
    (void)call_named(name, args);
    return Value(true);
  });
}

// The separator is a line of 44 identical characters whose action only returns true.
Value separator() { return H_NEWPCMD(std::string(44, '\xC4'), constant_block(Value(true))); }

constexpr const char* kOperationsHidden = "Operatii neafisate: fisierul ";
constexpr const char* kHeldElsewhere = " este folosit exclusiv de alta statie !";

// The items of a kind's pull-down: the file window, its operations and the
// two description editors.
Value pulldown_items(const sal::Kind& k) {
  // The kind's list name always comes first and opens the file window: OP_SAL with no arguments.
  xb::Array items{H_NEWPCMD(k.list_name, named_action("OP_SAL"))};
  Value save = Value::array();
  std::vector<sal::Definition> ops;
  // Only read: shared even where tables open exclusively by default, and
  // tried once, so that a station holding the definitions for itself
  // delays nobody and hides the operations with a word.
  if (H_USEALIAS("tfl", save, "RS", 0)) ops = offered_definitions(k.prefix, '1');
  else prompt::warning(kOperationsHidden + nl::trim(catalog_user_name(catalog_entry("tfl"))) + kHeldElsewhere, 0.0);
  // Runs even when the open failed, closing whatever H_USEALIAS recorded in save.
  H_CLOSEALIAS({}, save);
  // Operations flagged 'A' are never offered in this pull-down.
  std::erase_if(ops, [](const sal::Definition& d) { return d.has('A'); });
  if (!ops.empty()) items.push_back(separator());
  // The first operation carries the 11-character label "Operatia : "; every later one gets 11
  // spaces instead, so the numbers line up under each other.
  for (size_t i = 0; i < ops.size(); ++i)
    items.push_back(H_NEWPCMD((i == 0 ? std::string("Operatia : ") : std::string(11, ' ')) + numbered(ops[i]),
                              named_action("OP_SAL", {Value("O"), Value(ops[i].number)})));
  items.push_back(separator());
  items.push_back(H_NEWPCMD("Descriere: cimpuri", named_action("OP_CMPS")));
  items.push_back(H_NEWPCMD(std::string(11, ' ') + "operatii/ferestre/liste", named_action("OP_TFL")));
  return Value::array(std::move(items));
}

// Evaluates the item's PC_ACTION slot and ignores the result.
void run_item(const Value& item) { (void)eval_action(row_at(item, PC_ACTION)); }

}  // namespace

// A name is closed when it trims to nothing or is wrapped in angle brackets. For example,
// "<Arhiva>" is closed and "Arhiva" is open; a lone "<" is not closed, because its last character
// is not '>'.
bool SAL_MENU_CLOSED(const std::string& name) {
  const std::string t = xb::text::trim(name);
  return t.empty() || (t.front() == '<' && t.back() == '>');
}

// The list names are measured untrimmed, and only for open kinds. For example, with a minimum of
// 20 and open names of 12 and 25 characters, the width is 25.
int SAL_MENU_CALC_WIDTH(const std::vector<std::string>& prefixes, int minimum) {
  int width = minimum;
  for (const std::string& p : prefixes)
    if (std::optional<sal::Kind> k = open_entry(p)) width = std::max(width, static_cast<int>(k->list_name.size()));
  return width;
}

// Counting stops at 2, so the answer only tells none, one or several open kinds apart.
int SAL_XFSCOUNT(const std::vector<std::string>& prefixes) {
  int n = 0;
  for (const std::string& p : prefixes)
    if (n < 2 && open_entry(p)) ++n;
  return n;
}

// Kinds without a prefix are ignored, and the result is never below 1.
int SAL_READNIVC() {
  int level = 1;
  for (const sal::Kind& k : sal::all_kinds())
    if (!k.prefix.empty()) level = std::max(level, k.level);
  return level;
}

// Starts at the given 0-based index, with a negative index treated as 0, and looks only as far as
// the next "M" row. Reaching that row gives false. Running off the end of the structure, or a
// structure that is not an array, gives true.
bool SAL_MENUACTIV(int row, const Value& structure) {
  const Value& s = structure.deref();
  if (!s.is_array()) return true;
  for (size_t i = static_cast<size_t>(std::max(row, 0)); i < s.arr().size(); ++i) {
    const Value& r = s.arr()[i];
    const std::string kind = row_kind(r);
    if (kind == "M") return false;
    if (kind == "2" && open_entry(row_text(r, 2))) return true;
    if (kind == "C" && truthy(row_at(r, 3))) return true;
  }
  return true;
}

// A structure is a list of "M" rows, each followed by its item rows. Slot 2 holds the title or
// prefix; for "C" rows, slot 3 holds the condition and slot 4 the action. A first row that is not
// "M", or any unknown row kind, ends the program through H_END.
Value BLDMENU(const Value& structure) {
  const Value& s = structure.deref();
  if (!s.is_array() || s.arr().empty() || row_kind(s.arr()[0]) != "M") H_END(1, "in structura de meniu !");
  xb::Array bar;
  const xb::Array& rows = s.arr();
  for (size_t i = 0; i < rows.size();) {
    const Value& m = rows[i++];
    if (row_kind(m) != "M") H_END(1, "in structura de meniu !");
    xb::Array items;
    for (; i < rows.size() && row_kind(rows[i]) != "M"; ++i) {
      const Value& r = rows[i];
      const std::string kind = row_kind(r);
      if (kind == "2") {
        const std::string p = row_text(r, 2);
        if (!open_entry(p)) continue;
        const int pos = sal::SAL_FINDEX(p);
        // The kind's position is written into the block's source as a two-wide number, so the item
        // reopens that kind even after the current x-file changes.
        items.push_back(H_NEWPCMD(sal::kind_at(pos)->list_name,
                                  rt().eval("{|| PullDwnOp (" + xb::str_number(pos, 2, 0) + ")}")));
      } else if (kind == "C") {
        if (truthy(row_at(r, 3))) items.push_back(H_NEWPCMD(row_text(r, 2), row_at(r, 4)));
      } else {
        H_END(1, "in structura de meniu !");
      }
    }
    // An "M" row with a true slot 3 and a block in slot 4 becomes a direct command, and the items
    // gathered under it are dropped. Otherwise the row appears only if at least one item survived,
    // so a menu whose kinds are all closed disappears from the bar.
    if (truthy(row_at(m, 3)) && row_at(m, 4).is_block()) bar.push_back(H_NEWBCMD(row_text(m, 2), row_at(m, 4)));
    else if (!items.empty()) bar.push_back(H_NEWBCMD(row_text(m, 2), Value::array(std::move(items))));
  }
  return Value::array(std::move(bar));
}

bool PULLDWNOP(int position) {
  // H_DOCUTIL stays private to this call and holds the lower-case prefix while the pull-down is
  // open.
  xb::Runtime::PrivateScope scope(rt());
  rt().make_private("H_DOCUTIL", Value(""));
  const sal::KeepXFile keep;
  // Each pass selects the kind again and rebuilds its items, then reopens the pull-down on the
  // item chosen last. Only Esc, a false result or an out-of-range choice ends the loop, and the
  // function always returns true.
  for (int chosen = 1;;) {
    sal::X_SETFIS(position);
    std::optional<sal::Kind> k = sal::kind_at(position);
    if (!k || k->prefix.empty()) return true;
    rt().assign("H_DOCUTIL", Value(nl::lower(k->prefix)));
    const Value items = pulldown_items(*k);
    const xb::Array& list = items.arr();
    // A single item runs straight away, without showing a pull-down.
    if (list.size() == 1) {
      run_item(list[0]);
      return true;
    }
    Window p = H_NEWPULLDOWN("", 3, std::nullopt, std::nullopt, Value(k->list_name), {}, items, chosen);
    // Enter makes the popup return true and Esc makes it return false; the false result ends the
    // loop at the check below.
    set_key_in(p.exit_keys(), H_NEWKEY(13, "Enter      - Selectare operatie", constant_block(Value(true))));
    set_key_in(p.exit_keys(), H_NEWKEY(27, "", constant_block(Value(false))));
    const Value r = H_POPUPWINDOW(p).deref();
    chosen = pulldown_choice(p);
    if (!truthy(r) || chosen < 1 || chosen > static_cast<int>(list.size())) return true;
    run_item(list[static_cast<size_t>(chosen - 1)]);
  }
}

}  // namespace vd::filewin
