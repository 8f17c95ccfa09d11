// The items of the file window's menus, built again whenever a menu opens
// so that they follow the browse's current record.
#include "framework/data/netlib_util.h"
#include "ui/browse/browse.h"
#include "ui/form/block.h"
#include "ui/input/keys.h"
#include "ui/window/menu.h"
#include "userfiles/filewin/filewin.h"
#include "userfiles/filewin/filewin_window.h"

namespace vd::filewin {

namespace {

using xb::Value;

// A record number of 0 is taken to mean the browse shows no record.
bool has_record(const Window& browse) { return browse && browse_recno(browse) != 0; }

// A record window's action on the browse's record, the browse refreshed
// after (on the record added, for an add).
Value record_action(const char* function, std::vector<Value> args, bool added) {
  const std::string name = function;
  return native_block([name, args, added](xb::Runtime&, std::span<Value>) {
    // The browse is fetched before the called window runs, and that same browse is refreshed
    // afterwards.
    const Window w = file_browse();
    (void)call_named(name, args);
    if (!w) return Value(true);
    dbf::Table* t = sal::current_table();
    (void)nl::areas().select(sal::X_FIL());
    // After an add that left the table on a record, the browse is repositioned to that record. In
    // every other case, including an add that left the table at eof, only the current row is
    // redrawn.
    if (added && t && !t->eof()) HF_REFRPOS(w, t->recno(), false);
    else HF_REFRCURRENT(w, false);
    return Value(true);
  });
}

// X_DEPANARE is asked again on every call, so the answer can differ from one call to the next.
bool troubleshooting() { return truthy(call_named("X_DEPANARE", {})); }

bool list_offered(const sal::Definition& d, const std::string& field, const std::string& value) {
  // Lists of kind "P" or "D" may have any number. All other lists are offered only when numbered 1
  // to 20, and every list must also match the window's filter field and value.
  const bool any_number = d.list_kind == "P" || d.list_kind == "D";
  return (any_number || (d.num() >= 1 && d.num() <= 20)) && same_filter(d, field, value);
}

std::string list_text(const sal::Definition& d) { return numbered(d) + (d.list_kind == "X" ? " (xls)" : ""); }

void add(xb::Array& out, const std::string& text, Value action) { out.push_back(H_NEWPCMD(text, std::move(action))); }

}  // namespace

std::vector<sal::Definition> file_windows() {
  // File windows are the kind-'2' definitions that are not flagged 'H' or 'h'.
  std::vector<sal::Definition> out = offered_definitions(prefix(), '2');
  std::erase_if(out, [](const sal::Definition& d) { return d.has('H') || d.has('h'); });
  return out;
}

std::vector<sal::Definition> menu_definitions(char menu, const std::string& field, const std::string& value) {
  const std::string p = prefix();
  std::vector<sal::Definition> out;
  if (menu == 'F') return file_windows();
  // "L" reads kind '5' and "O"/"o" read kind '1'. Every other letter reads kind '3', but a letter
  // not listed in the switch keeps none of them.
  const char kind = menu == 'L' ? '5' : (menu == 'O' || menu == 'o') ? '1' : '3';
  for (sal::Definition& d : offered_definitions(p, kind)) {
    bool take = false;
    switch (menu) {
      case 'V': take = d.has('V'); break;
      // Definitions flagged 'N' appear only while X_DEPANARE answers true, and it is asked once
      // for each such definition.
      case 'E': take = d.has('M') || d.has('m') || (d.has('N') && troubleshooting()); break;
      case 'A': take = (d.has('A') || d.has('a')) && same_filter(d, field, value); break;
      case 'D': take = d.has('S'); break;
      case 'O':
      // Only operations with empty oper[0] and oper[5] and no 'F' flag appear on F10.
      case 'o': take = d.oper[0].empty() && d.oper[5].empty() && !d.has('F'); break;
      case 'L': take = list_offered(d, field, value); break;
      default: break;
    }
    if (take) out.push_back(std::move(d));
  }
  return out;
}

Value SAL_BLDPULLDWN(char menu, const Window& browse) {
  const FileWindowState& s = window_state();
  xb::Array out;
  const bool record = has_record(browse);
  // "A", "L" and "F" items are offered even with no current record. The others need a record that
  // also passes record_passes for the definition.
  const bool needs_record = menu == 'V' || menu == 'E' || menu == 'D' || menu == 'O' || menu == 'o';
  for (const sal::Definition& d : menu_definitions(menu, s.filter_field, s.filter_value)) {
    if (needs_record && (!record || !record_passes(d))) continue;
    const Value nr(d.number), title(d.name);
    switch (menu) {
      case 'F': add(out, numbered(d), choose_window_action(d.num())); break;
      case 'V': add(out, numbered(d), record_action("SAL_VIEW", {nr, title}, false)); break;
      case 'E':
        // A definition flagged 'm' opens the edit in mode 2; otherwise mode 1 is used.
        add(out, numbered(d), record_action("SAL_EDIT", {Value::num(d.has('m') ? 2 : 1), nr, title}, false));
        break;
      case 'A':
        add(out, numbered(d), record_action("SAL_ADD", {Value::num(d.has('a') ? 2 : 1), nr, title}, true));
        break;
      case 'D': add(out, numbered(d), record_action("SAL_DELETE", {nr, title}, false)); break;
      case 'O':
      case 'o': add(out, numbered(d), record_action("SAL_CALCA", {nr}, false)); break;
      case 'L': {
        const std::string number = d.number;
        const int recno = d.recno;
        // The number and the definition's record number are captured by value, so the item prints
        // that list whenever it is chosen.
        add(out, list_text(d), native_block([number, recno](xb::Runtime&, std::span<Value>) {
              return Value(SAL_PRINT(number, recno));
            }));
        break;
      }
      default: break;
    }
    // "D" keeps only the first definition that applies, and delete_command runs exactly that one.
    if (menu == 'D') break;
  }
  return Value::array(std::move(out));
}

Value BACTV(int window, const std::string& title) {
  // The window number is passed as two digits. With no record, the block returns true and does
  // nothing; otherwise it views the record at once.
  const std::string nr = two_digits(window);
  return native_block([nr, title](xb::Runtime&, std::span<Value>) {
    if (!has_record(file_browse())) return Value(true);
    return eval_action(record_action("SAL_VIEW", {Value(nr), Value(title)}, false));
  });
}

}  // namespace vd::filewin
