// VDREMU's main menu: checks, corrections, recodings, the e-invoice files
// and the site's "UU" utility commands.
#include <algorithm>

#include "framework/commands/gcmd.h"
#include "framework/data/netlib_util.h"
#include "ui/form/block.h"
#include "vdremu/vdremu.h"

namespace vd::vdremu {

namespace {

using xb::Value;
using Items = std::vector<MainMenuItem>;

// Builds the utility program's main menu as bars of items, each item's action being a block that
// pairs native code with its script text. Checks, corrections and recodings are called by name
// through call_if_present, and check items first reset the error counter. User-file kind items
// come from the X_FISIERE list and open that entry's pull-down; utility items come from the "UU"
// general commands through CB_UTIL. Every bar pads its item texts to the widest one, and a final "
// Terminare " bar closes the menu.
MainMenuItem item(const char* text, Value action) { return {text, std::move(action), false}; }

// The empty text is replaced in bar by a rule as wide as the bar; the constant true block keeps
// the menu open if it is ever run.
MainMenuItem separator() { return {"", constant_block(Value(true)), true}; }

// Slot i (1-based) of an X_FISIERE entry as text.
std::string slot_text(const Value& entry, size_t i) {
  const Value& e = entry.deref();
  // Any entry that is not an array, has fewer than i slots, or holds a non-string there yields "":
  // for slot 2 the entry needs at least two slots.
  if (!e.is_array() || e.arr().size() < i || !e.arr()[i - 1].deref().is_string()) return "";
  return e.arr()[i - 1].deref().str();
}

std::string trimmed(std::string s) {
  // An all-space string becomes empty: the first search gives npos and erases everything, and the
  // second search's npos + 1 wraps to 0.
  s.erase(0, s.find_first_not_of(' '));
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// A user-file kind's item (its pull-down), when the kind is on.
void add_kind(Items& items, const char* code) {
  Value list = nl::var_value("X_FISIERE");
  if (!list.is_array()) return;
  // Only the first entry whose trimmed slot 1 equals the code adds an item; i + 1 is that entry's
  // 1-based position, passed to PULLDWNOP. A kind with no entry adds nothing.
  for (size_t i = 0; i < list.arr().size(); ++i) {
    if (trimmed(slot_text(list.arr()[i], 1)) != code) continue;
    items.push_back({slot_text(list.arr()[i], 2), late_action("PULLDWNOP", {Value::num(static_cast<double>(i + 1))}),
                     false});
    return;
  }
}

// Texts padded to the widest one; separators that wide.
MainMenuBar bar(const char* text, Items items) {
  // Example: "- stocuri" (9 chars) and "- iesiri" (8) give width 9, so the second gets one
  // trailing space and a separator becomes 9 rule characters.
  size_t width = 0;
  for (const MainMenuItem& i : items) width = std::max(width, i.text.size());
  for (MainMenuItem& i : items)
    i.text = i.separator ? std::string(width, '\xC4') : i.text + std::string(width - i.text.size(), ' ');
  return {text, std::move(items), Value()};
}

void reset_error_counter() { (void)call_if_present("ERR_NRRW", {Value("d")}); }

// Calls a check, correction or recoding by name (nothing while it is
// missing) and keeps the menu: a false result says the work was refused or
// abandoned, and only " Terminare " ends the program.  A check counts its
// errors from zero.
Value stay_after(std::string function, std::vector<Value> args, bool counts_errors) {
  // The text is only the script form of the block; the lambda does the work.
  std::string text = "{|| " + std::string(counts_errors ? "ERR_NRRW(\"d\"), " : "") + function + "(...), .T.}";
  return native_block(
      [function = std::move(function), args = std::move(args), counts_errors](xb::Runtime&, std::span<Value>) {
        // The reset comes before the call, so the check's error count starts from zero.
        if (counts_errors) reset_error_counter();
        (void)call_if_present(function, args);
        return Value(true);
      },
      std::move(text));
}

Value check(const char* function) { return stay_after(function, {}, true); }
MainMenuItem item(const char* text, const char* function, std::vector<Value> args = {}) {
  return item(text, stay_after(function, std::move(args), false));
}

Value global_check() {
  return native_block(
      [](xb::Runtime&, std::span<Value>) {
        reset_error_counter();
        (void)call_if_present("VER_COER");
        // After the check the report is shown, or the missing-file message; either way the result
        // is true.
        return Value(show_coherence_report());
      },
      "{|| ERR_NRRW(\"d\"), VER_COER(), .T.}");
}

Value report_viewer() {
  return native_block([](xb::Runtime&, std::span<Value>) { return Value(show_coherence_report()); },
                      "{|| .T.}");
}

Value recommendations(int n) {
  return native_block(
      [n](xb::Runtime&, std::span<Value>) {
        MES_REC(n);
        return Value(true);
      },
      "{|| MES_REC(" + std::to_string(n) + ")}");
}

MainMenuBar checks() {
  return bar(" Verificari ",
             {item("- recomandari", recommendations(1)), item("- coerenta globala", global_check()),
              item("- vizualizare ultima coerenta globala", report_viewer()), separator(),
              item("- coerenta unicitate coduri", check("VER_COERU")), item("- stocuri", check("VER_STOC")),
              item("- iesiri (PU contabil)", check("VER_IES")), item("- incasari si plati", check("VER_INCPL")),
              item("- solduri furnizori  (plati)", check("VER_PLA")),
              item("- solduri clienti (incasari)", check("VER_INC")),
              item("- coerenta nomenclatoare", check("VER_COERN"))});
}

MainMenuBar corrections() {
  return bar(" Corectari ", {item("- recomandari", recommendations(2)), item("- diferente stocuri", "COR_DIFSTOC"),
                             item("- PU Contabil in iesiri", "COR_IES", {Value("PUCONT")}),
                             item("- grupe in iesiri", "COR_IES", {Value("GRUPA")})});
}

MainMenuBar recodings() {
  // The U1 kind lands right after the article recoding and U2 right after the firm recoding, since
  // each add_kind appends at that point.
  Items i{item("Recomandari", recommendations(3)), item("Recodificare coduri Articole", "TRA_NOMM")};
  add_kind(i, "U1");
  i.insert(i.end(), {item("Reordonare coduri echiv.", "COR_CODECH"), separator(),
                     item("Recodificare coduri Firme", "TRA_FIRM")});
  add_kind(i, "U2");
  i.insert(i.end(), {separator(), item("Modificare nr.receptii", "DELREC"), item("Stergeri documente", "DELMARFAM")});
  return bar(" Ordine ", std::move(i));
}

MainMenuBar einvoices() {
  Items i;
  // When none of these four kinds is on, the bar has no items but is still added to the menu.
  for (const char* k : {"U3", "U4", "U5", "Q1"}) add_kind(i, k);
  return bar(" e-Facturi ", std::move(i));
}

// One item per "UU" command, named by the command's name.
std::optional<MainMenuBar> utilities() {
  Items i;
  for (const GcmdListItem& c : GCMD_LIST("UU")) {
    // An item whose command has a blank name shows the trimmed code instead.
    i.push_back({trimmed(c.name).empty() ? trimmed(c.code) : trimmed(c.name), CB_UTIL(trimmed(c.code)), false});
  }
  // Without any "UU" command the " Utilitare " bar is left out entirely.
  if (i.empty()) return std::nullopt;
  return bar(" Utilitare ", std::move(i));
}

}  // namespace

Value CB_UTIL(const std::string& code) {
  return native_block(
      [code](xb::Runtime&, std::span<Value>) {
        // The command runs and ends only when GCMD_BEGIN succeeds; the block returns true either
        // way, so the menu stays.
        if (GCMD_BEGIN(code, "", {}, "", Value(true), true)) {
          std::string result;
          (void)GCMD_RUN("", result);
          GCMD_END();
        }
        return Value(true);
      },
      "{|| CB_UTIL(\"" + code + "\")}");
}

MainMenuSpec utility_main_menu() {
  MainMenuSpec m;
  m.title = kMenuTitle;
  m.bars = {checks(), corrections(), recodings(), einvoices()};
  if (std::optional<MainMenuBar> u = utilities()) m.bars.push_back(std::move(*u));
  // This bar has no items; its own block returns false, unlike every item block built here, which
  // returns true.
  m.bars.push_back({" Terminare ", {}, constant_block(Value(false))});
  return m;
}

}  // namespace vd::vdremu
