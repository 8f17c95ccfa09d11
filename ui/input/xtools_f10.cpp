// The F10 "Operatii" pull-down of the current browse, and the marker of a
// pull-down's current item.
#include <algorithm>

#include "framework/data/netlib_util.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "ui/form/block.h"
#include "ui/browse/browse.h"
#include "ui/input/keys.h"
#include "ui/window/menu.h"
#include "ui/input/xtools_browse.h"
#include "ui/input/xtools_internal.h"

namespace vd {

namespace {

using xb::Value;
using xtools::trim;

const char kSeparator = '\xC4';  // the box line of code page 852
const char kPointer = '\x10';    // the right-pointing triangle

// One item: a standard operation (op set) or an extra command.
struct Item {
  // An empty op marks an extra item. An empty variant makes call_operation_block pass only the op.
  std::string text;
  std::string op, variant;
  // The Alt letter turned into the item's shortcut, or 0 for none.
  char alt = 0;
  Value command;  // an extra item's pull-down command
};

struct Standard {
  // Operations that need a record are dropped when the browse is empty.
  char letter;
  bool needs_record;
  Item item;
};

// The menu follows this table's order, not the order of the letters string. Example: letters "DA"
// list Adaugare before Stergere.
const std::vector<Standard>& standards() {
  static const std::vector<Standard> all = {
      {'V', true, {"Vizualizare            Alt V", "V", "", 'V', {}}},
      {'E', true, {"Modificare             Alt M", "E", "", 'M', {}}},
      {'t', true, {"Modificare TVA         Alt T", "t", "", 'T', {}}},
      {'A', false, {"Adaugare               Alt A", "A", "", 'A', {}}},
      {'r', false, {"Adaugare               Alt A", "A", "r", 'A', {}}},
      {'R', false, {"Adaugare retur         Alt R", "A", "R", 'R', {}}},
      {'o', true, {"Copiere                Alt C", "A", "o", 'C', {}}},
      {'D', true, {"Stergere               Alt S", "D", "", 'S', {}}},
      {'d', true, {"Stergere toate              ", "d", "", 0, {}}},
  };
  return all;
}

// Whether the firms' extra fields (bank accounts) are on.
bool firm_banks() {
  // False when FIRM_B123 is not registered or does not return a true logical.
  if (!nl::rt().registry().find("FIRM_B123")) return false;
  std::vector<Value> none;
  const Value r = nl::rt().call("FIRM_B123", std::span<Value>(none)).deref();
  return r.is_logical() && r.logical();
}

// The firms table shows the pages of a firm instead of one view or edit.
std::vector<Item> firm_items(char letter) {
  // 'V' gives three items, or four with banks. Any other letter gives the edit set of two, or
  // three with banks.
  const bool banks = firm_banks();
  std::vector<Item> out;
  if (letter == 'V') {
    out.push_back({"Vizualizare            Alt V", "V", "F", 'V', {}});
    out.push_back({"Vizualizare Observatii      ", "V", "O", 0, {}});
    if (banks) out.push_back({"Conturi la banci            ", "V", "B", 0, {}});
    out.push_back({"Pagina Web                  ", "V", "W", 0, {}});
  } else {
    out.push_back({"Modificare             Alt M", "E", "F", 'M', {}});
    out.push_back({"Modificare Observatii  Alt N", "E", "O", 'N', {}});
    if (banks) out.push_back({"Conturi la banci            ", "E", "B", 0, {}});
  }
  return out;
}

std::vector<Item> standard_items(const std::string& letters, bool empty, bool firm) {
  std::vector<Item> out;
  for (const Standard& s : standards()) {
    if (letters.find(s.letter) == std::string::npos || (empty && s.needs_record)) continue;
    if (firm && (s.letter == 'V' || s.letter == 'E')) {
      for (Item& i : firm_items(s.letter)) out.push_back(std::move(i));
    } else {
      out.push_back(s.item);
    }
  }
  return out;
}

// Extra items: pull-down commands, or plain texts.
void add_extra(std::vector<Item>& items, const Value& extra) {
  const Value& e = extra.deref();
  if (!e.is_array()) return;
  for (const Value& v : e.arr()) {
    const Value& c = v.deref();
    Item i;
    if (c.is_string()) i.text = c.str();
    if (c.is_array() && !c.arr().empty() && c.arr()[0].deref().is_string()) {
      i.text = c.arr()[0].deref().str();
      i.command = c;
    }
    items.push_back(std::move(i));
  }
}

Value commands_of(const std::vector<Item>& items) {
  // Separators are as wide as the longest trimmed text, at least 1. A numeric entry at PC_SHORTCUT
  // in an extra command overrides the Alt shortcut.
  size_t width = 1;
  for (const Item& i : items) width = std::max(width, trim(i.text).size());
  xb::Array cmds;
  for (const Item& i : items) {
    std::string text = trim(i.text);
    if (text.empty()) text = std::string(width, kSeparator);
    int shortcut = i.alt ? con::alt_key(i.alt) : 0;
    const Value& c = i.command.deref();
    if (c.is_array() && c.arr().size() >= PC_SHORTCUT && c.arr()[PC_SHORTCUT - 1].deref().is_number())
      shortcut = static_cast<int>(c.arr()[PC_SHORTCUT - 1].deref().n());
    cmds.push_back(H_NEWPCMD(text, Value(), Value(), shortcut));
  }
  return Value::array(std::move(cmds));
}

void call_operation_block(const Item& i) {
  // Beeps when the browse has no X_OPBLOCK variable or it is not a block. The block is copied
  // before the call.
  const Value* block = nl::var("X_OPBLOCK");
  if (!block || !block->is_block()) {
    H_BEEPKEY();
    return;
  }
  Value args[2] = {Value(i.op), Value(i.variant)};
  const Value b = *block;
  (void)nl::rt().call(b, std::span<Value>(args, i.variant.empty() ? 1 : 2));
}

// The browse again on its table's current record.
void refresh(const Window& browse) {
  const int area = xtools::browse_area(browse);
  // Does nothing when the browse has no work area or the area has no table.
  if (dbf::Table* t = area ? nl::areas().table(area) : nullptr) HF_REFRPOS(browse, t->recno(), false);
}

}  // namespace

bool X_F10(const std::string& letters, const Value& extra) {
  const Window browse = xtools::current_browse();
  const int area = xtools::browse_area(browse);
  // The browse counts as empty when its record number is 0; without a browse it is not empty.
  const bool empty = browse && browse_recno(browse) == 0;
  const bool firm = area && xtools::lower(nl::areas().alias(area)) == "firm";
  std::vector<Item> items = standard_items(letters, empty, firm);
  add_extra(items, extra);
  if (items.empty()) {
    H_BEEPKEY();
    return true;
  }
  const con::Screen& s = con::console().screen();
  // Screens under 17 rows open the pull-down at row 1, others at row 4. On 80 columns right is
  // max_col minus 7.
  const int top = s.rows() < 17 ? 1 : 4;
  const int right = s.max_col() - (s.cols() < 51 ? 2 : 7);
  const int chosen = xtools::operations_pulldown(xtools::user_name_of_area(area ? area : nl::areas().current()),
                                                 commands_of(items), top, right);
  // chosen is a 1-based index into items, and 0 means nothing was chosen. After any other choice
  // the browse is refreshed, even for an item that ran nothing.
  if (chosen == 0) return true;
  const Item& item = items[static_cast<size_t>(chosen - 1)];
  if (!item.op.empty()) call_operation_block(item);
  else if (!item.command.is_nil()) xtools::run_action(item.command);
  if (browse) refresh(browse);
  return true;
}

std::string X_MARCPDOPT(const Value& items, int n) {
  // Items that are neither a string nor an array headed by a string are skipped but still counted,
  // so n keeps counting every entry.
  const Value& list = items.deref();
  if (!list.is_array()) return "";
  std::string chosen;
  for (size_t i = 0; i < list.arr().size(); ++i) {
    const Value& item = list.arr()[i].deref();
    Value* text = nullptr;
    if (item.is_string()) text = &list.arr()[i];
    else if (item.is_array() && !item.arr().empty() && item.arr()[0].deref().is_string()) text = &item.arr()[0];
    if (!text) continue;
    std::string t = text->deref().str();
    const char mark = static_cast<int>(i) + 1 == n ? kPointer : ' ';
    // The first character is replaced, not prefixed. Example: n 2 on "  Abc" gives the pointer
    // followed by " Abc". An empty text becomes the mark alone.
    t = t.empty() ? std::string(1, mark) : mark + t.substr(1);
    *text = Value(t);
    if (static_cast<int>(i) + 1 == n) chosen = t;
  }
  return chosen;
}

}  // namespace vd
