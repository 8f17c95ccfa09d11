// The dialogs of the price recalculations: the direction and the day of
// the rates, the question, then the journaled run.
#include <memory>

#include "documents/journals/month.h"
#include "framework/session/access.h"
#include "framework/data/netlib.h"
#include "goods/catalog/nomm_browse.h"
#include "goods/catalog/nomm_recalc.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/form/block.h"
#include "ui/browse/browse.h"
#include "ui/form/form.h"
#include "ui/window/messages.h"
#include "ui/window/window.h"

namespace vd::nomm {

namespace {

using xb::Value;
using namespace ref::detail;

// One static line of the get window: its row, its column, a block that always yields the text, and
// an empty fourth slot.
Value say(int row, int col, const std::string& text) {
  return Value::array({Value::num(row), Value::num(col), constant_block(Value(text)), Value()});
}

// The block holds a reference to cell, so the value it points into must outlive the window's read,
// as the Asked of ask does. Called with a non-nil argument it stores it; either way it returns the
// cell's value.
Value bind(Value& cell) {
  return native_block([&cell](xb::Runtime&, std::span<Value> a) {
    if (!a.empty() && !a[0].is_nil()) cell = a[0];
    return cell;
  });
}

// The direction and the day, asked in a window of the lines given; the
// two fields follow the lines that name them.
struct Asked {
  // Starts as "L", so a window accepted without touching the field recalculates into lei.
  Value direction{std::string("L")};
  Value day;
};

// The lines go on rows 1 to n at column 2, and the two fields go at field_col on the rows given.
// The result is true only when the read ends with a logical true.
bool ask(const std::string& title, const std::vector<std::string>& lines, int direction_row, int day_row,
         int field_col, Asked& a) {
  // Each call starts the day again at the current date.
  a.day = Value(DATACURENTA());
  Value items = Value::array();
  for (size_t i = 0; i < lines.size(); ++i) items.arr().push_back(say(int(i) + 1, 2, lines[i]));
  Value* dir = &a.direction;
  Value* day = &a.day;
  items.arr().push_back(GETNEW(direction_row, field_col, bind(*dir), "GETN_RECALC", "!", {},
                               native_block([dir](xb::Runtime&, std::span<Value>) {
                                 const std::string v = dir->is_string() ? dir->str() : "";
                                 return Value(H_VALID(v == "L" || v == "V", "Introduceti L-lei, V-valuta!"));
                               })));
  items.arr().push_back(GETNEW(day_row, field_col, bind(*day), "GETN_DATACURS", "", {},
                               native_block([day](xb::Runtime&, std::span<Value>) {
                                 // Only a non-empty date that VALIDLUNA accepts lets the field be
                                 // left.
                                 return Value(day->is_date() && !day->date().empty() && VALIDLUNA(day->date()));
                               }),
                               "", native_block([](xb::Runtime&, std::span<Value>) {
                                 return call_named("H_HCALENDAR", {});
                               })));
  // The window is six rows taller than its text. For example, the selective run's 4 lines give 10
  // rows and the full run's 8 lines give 14.
  const int height = static_cast<int>(lines.size()) + 6, width = 66;
  const int top = H_WTOP(height), left = H_WLEFT(width);
  Window w = H_NEWGETWINDOW("", top, left, top + height - 1, left + width - 1, Value(title), Value("WARNING"), items);
  H_BEGWINDOW(w);
  Value r = H_READ(w).deref();
  H_ENDWINDOW(w);
  // A result that is not a logical counts as a cancelled window.
  return r.is_logical() && r.logical();
}

// The answer starts as "N", so a query left without a choice counts as no. Only an accepted query
// answered "D" confirms.
bool confirmed(const std::string& question) {
  std::string answer = "N";
  return H_MESQRY(question, "DN", answer) && answer == "D";
}

// Any direction other than the string "V" maps to kToLei.
Direction direction_of(const Asked& a) {
  return a.direction.is_string() && a.direction.str() == "V" ? Direction::kToCurrency : Direction::kToLei;
}

// The full run holds both tables from before its question to its end.
struct TableLocks {
  // True only when nomm and then lotm were both selected and locked. Because the checks
  // short-circuit, lotm is not tried when nomm's lock fails.
  bool ok = false;
  TableLocks() {
    ok = select_alias("nomm") && H_FILLOCK() && select_alias("lotm") && H_FILLOCK();
  }
  // Both aliases are unlocked whether ok was reached or not, and nomm is left selected.
  ~TableLocks() {
    for (const char* a : {"lotm", "nomm"})
      if (select_alias(a)) H_UNLOCK();
    (void)select_alias("nomm");
  }
};

}  // namespace

bool selective_recalculation() {
  if (!table_of("nomm")) return true;
  // X_OPER lives only for this call. X_ACCESTEST sees "O" here and "E" in the full run.
  xb::Runtime::PrivateScope scope(xb::Runtime::current());
  make_private("X_OPER", Value("O"));
  if (!X_ACCESTEST("E")) return true;
  Asked a;
  const std::vector<std::string> lines = {"Pentru articolele selectate din Nomenclator", "recalculeaza pretul de livrare",
                                          "din valuta in lei [L] sau din lei in valuta [V]:",
                                          "pe baza cursului de schimb din ziua:"};
  if (!ask("RECALCULARE SELECTIVA PRET LIVRARE", lines, 3, 4, 51, a)) return true;
  if (!confirmed("Executati operatia ? [D,N] : ")) return true;
  // Without a current browse, shows stays an empty function, which recalc_articles takes as every
  // article.
  const Window browse = current_browse();
  std::function<bool()> shows;
  if (browse) shows = [browse] { return HF_FILTER(browse); };
  (void)select_alias("nomm");
  // The run's false (refused or rolled back) is not passed on, because the menu item returns true
  // either way.
  run_selective(direction_of(a), a.day.date(), shows);
  return true;
}

bool full_recalculation() {
  if (!table_of("nomm")) return true;
  xb::Runtime::PrivateScope scope(xb::Runtime::current());
  make_private("X_OPER", Value("E"));
  if (!X_ACCESTEST("E")) return true;
  Value save = Value::array();
  // save gets what H_CLOSEALIAS needs to put lotm back. It is called on the failed open too.
  if (!H_USEALIAS("lotm", save, "S")) {
    H_CLOSEALIAS({}, save);
    return true;
  }
  {
    TableLocks locks;
    Asked a;
    const std::vector<std::string> lines = {"1. Pentru toate articolele din Nomenclator",
                                            "   recalculeaza pretul de livrare",
                                            "   din valuta in lei [L] sau din lei in valuta [V]:",
                                            "   pe baza cursului de schimb din ziua:",
                                            "2. Recalculeaza pretul de livrare si vinzare",
                                            "   din toate Loturile de stoc",
                                            "   (in afara Loturilor de tip MA-marfuri cu amanuntul)",
                                            "   pe baza pretului in lei si a cotei TVA din Nomenclator"};
    // The run needs both locks, an accepted window and a "D". Column 54 follows the full run's
    // three-space indent.
    if (locks.ok && ask("RECALCULARE PRET LIVRARE-VINZARE", lines, 3, 4, 54, a) &&
        confirmed("Executati operatiile ? [D,N] : "))
      run_full(direction_of(a), a.day.date());
  }
  H_CLOSEALIAS({}, save);
  (void)select_alias("nomm");
  return true;
}

}  // namespace vd::nomm
