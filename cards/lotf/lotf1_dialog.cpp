// The keyed extraction's dialog "EXTRAGERE": the period, the selection
// criteria and the grouping flags, confirmed before the extraction runs.
#include <functional>

#include "cards/lotf/lotf_extract.h"
#include "cards/lotf/lotf_internal.h"
#include "cards/lotf/lotf_list.h"
#include "documents/journals/month.h"
#include "framework/commands/htools_dates.h"
#include "framework/data/netlib_util.h"
#include "platform/xbase/text.h"
#include "ui/form/block.h"
#include "reference/pattern/ref_checks.h"
#include "platform/console/keys.h"
#include "ui/form/form.h"
#include "ui/form/kind_support.h"
#include "ui/input/keys.h"
#include "ui/window/menu.h"
#include "ui/window/messages.h"
#include "ui/window/window.h"

namespace vd::lotf {

namespace {

using xb::Value;

// A get/set block over a caller's Value. A non-nil argument stores it, and every call returns the
// current value. The cell is captured by reference, so it must outlive the dialog;
// extraction_dialog's locals do.
Value bind(Value& cell) {
  return native_block([&cell](xb::Runtime&, std::span<Value> a) {
    if (!a.empty() && !a[0].is_nil()) cell = a[0];
    return cell;
  });
}

Value check(std::function<bool()> fn) {
  return native_block([fn](xb::Runtime&, std::span<Value>) { return Value(fn()); });
}

// A text item: row, column, a block yielding the text, and a nil fourth element.
Value say(int row, int col, const std::string& text) {
  return Value::array({Value::num(row), Value::num(col),
                       native_block([text](xb::Runtime&, std::span<Value>) { return Value(text); }), Value()});
}

std::string cell_text(const Value& v) { return v.is_string() ? v.str() : std::string(); }

// A blank code, or a table that is not open, passes. The seek runs in order 1, then the previous
// order and record are restored. The record is restored only when the table had one, recno being
// nonzero.
bool exists(const char* alias, const std::string& code) {
  if (trim(code).empty()) return true;
  dbf::Table* t = table(alias);
  if (!t) return true;
  const uint32_t here = t->recno();
  const int order = t->order();
  const bool found = seek_in(t, 1, trim(code));
  (void)t->set_order(order);
  if (here) (void)t->go_to(here);
  return found;
}

// The "!" picture used with these fields converts to uppercase as the user types, so lowercase "d"
// or "n" arrive as "D" or "N".
bool flag_ok(const Value& v) {
  const std::string s = cell_text(v);
  return s == "D" || s == "N";
}

bool run_dialog(Value items) {
  xb::Runtime& rt = xb::Runtime::current();
  xb::Runtime::PrivateScope scope(rt);
  // Each field is also made private under its own name while the read runs.
  for (const Value& item : items.arr())
    if (is_field(item)) rt.make_private(item.arr()[G_NAME - 1].str(), item);
  const int top = H_WTOP(17), left = H_WLEFT(55);
  Window w = H_NEWGETWINDOW("", top, left, top + 16, left + 54, Value("EXTRAGERE"), {}, items);
  H_BEGWINDOW(w);
  const Value r = H_READ(w).deref();
  H_ENDWINDOW(w);
  // Only a logical true from the read counts as confirmed; anything else means the dialog was
  // left.
  return r.is_logical() && r.logical();
}

// F1 on the article level: the three levels, the one chosen typed.
Value level_list() {
  return native_block([](xb::Runtime&, std::span<Value>) {
    const char* const items[] = {" P - Fise pe articole si PU", " L - Fise pe articole si lot", "' '- Fise pe articole"};
    xb::Array cmds;
    for (const char* i : items) cmds.push_back(H_NEWPCMD(i, constant_block(Value(true))));
    Window w = H_NEWPULLDOWN("", {}, {}, {}, Value("Fise pe articole/Pu/Lot"), {}, Value::array(std::move(cmds)));
    kind::set_exit_key(w, con::K_ENTER, "Enter      - Selectare optiune", Value(true));
    const Value r = H_POPUPWINDOW(w).deref();
    const int chosen = pulldown_choice(w);
    if (!r.is_logical() || !r.logical() || chosen < 1) return Value(false);
    // Feeds the chosen letter to the keyboard buffer so that the field receives it as if typed,
    // and its own validation then runs. Choice 1 gives P, 2 gives L, anything else a space.
    H_KEYBOARD(Value::array({Value::num(chosen == 1 ? 'P' : chosen == 2 ? 'L' : ' ')}));
    return Value(true);
  }, "{|| ...}");
}

Value named_picker(const char* function) { return ref::checks::picker(function, {Value(), Value(), Value(), Value()}); }

}  // namespace

// Mode 1 the working month (locked), 2 a period typed.  nullopt when left.
std::optional<Criteria> extraction_dialog(int mode) {
  CardState& s = card_state();
  // The working month comes from DATAMARFA or, when that is empty, from DATACURENTA. The default
  // period runs from that month's first day to H_LDOM of it.
  xb::Date month = nl::var_date("DATAMARFA");
  if (month.empty()) month = DATACURENTA();
  xb::Date start, end;
  {
    int y = 0, m = 0, d = 0;
    month.to_ymd(y, m, d);
    start = xb::Date::from_ymd(y, m, 1);
    end = H_LDOM(start);
  }
  // Mode 2 offers the previously extracted period when both of its ends are set.
  if (mode == 2 && !s.start.empty() && !s.end.empty()) start = s.start, end = s.end;
  // The blank initial values are 11, 4 and 6 wide for account, location and group.
  Value vs(start), ve(end), vc(std::string(11, ' ')), vg(std::string(4, ' ')), vgr(std::string(6, ' '));
  // Padding to 4 gives each flag field one character, even when the stored flags are shorter.
  const std::string f = pad(s.flags, 4);
  Value f1(f.substr(0, 1)), f2(f.substr(1, 1)), f3(f.substr(2, 1)), f4(f.substr(3, 1));
  // Rejects a value that is not a date as well as an empty date.
  auto date_ok = [](Value& v) { return check([&v] { return H_VALID(v.is_date() && !v.date().empty(), "Data incorecta !"); }); };
  auto flag = [](Value& v) { return check([&v] { return H_VALID(flag_ok(v), "Tastati D sau N !"); }); };
  const Value items = Value::array({
      say(1, 2, "CRITERII DE SELECTARE:"),
      say(2, 2, "    Perioada:"),
      GETNEW(2, 16, bind(vs), "GETN_DATAI", "", {}, date_ok(vs)),
      say(2, 27, "-"),
      GETNEW(2, 29, bind(ve), "GETN_DATAS", "", {}, date_ok(ve)),
      say(3, 2, "    Cont                              :"),
      GETNEW(3, 42, bind(vc), "GETN_CONT", "@!", {},
             check([&vc] { return H_VALID(exists("cont", cell_text(vc)), "Cont inexistent !"); }), "",
             named_picker("HLP_CONT")),
      say(4, 2, "    Gestiune                          :"),
      GETNEW(4, 42, bind(vg), "GETN_GEST", "@!", {},
             check([&vg] { return H_VALID(exists("gest", cell_text(vg)), "Gestiune inexistenta !"); }), "",
             named_picker("HLP_GEST")),
      say(5, 2, "    Grupa                             :"),
      GETNEW(5, 42, bind(vgr), "GETN_GRUPA", "@!", {},
             check([&vgr] { return H_VALID(exists("grm", cell_text(vgr)), "Grupa inexistenta !"); }), "",
             named_picker("HLP_GRM")),
      say(7, 2, "CRITERII DE GRUPARE:"),
      say(8, 2, "    Fise pe conturi [D,N]             :"),
      GETNEW(8, 42, bind(f1), "GETN_FLG1", "!", {}, flag(f1)),
      say(9, 2, "    Fise pe gestiuni [D,N]            :"),
      GETNEW(9, 42, bind(f2), "GETN_FLG2", "!", {}, flag(f2)),
      say(10, 2, "    Fise pe grupe de articole [D,N]   :"),
      GETNEW(10, 42, bind(f3), "GETN_FLG3", "!", {}, flag(f3)),
      say(11, 2, "    Fise pe articole/Pu/Lot [' ',P,L] :"),
      GETNEW(11, 42, bind(f4), "GETN_FLG4", "!", {}, check([&f4] {
               const std::string v = cell_text(f4);
               // An empty value is accepted along with the space, since the field can come back
               // empty.
               return H_VALID(v == " " || v == "P" || v == "L" || v.empty(), "Tastati ' ', P, sau L !");
             }), "", level_list()),
  });
  // The working month is shown, not typed.
  if (mode == 1)
    for (size_t i : {2u, 4u}) (void)H_SETGETSTATUS(items.arr()[i], kLocked, true, true);
  // Answering N reopens the dialog with the values already typed, because the bound cells keep
  // them. Leaving the read or the question, or any answer other than D or N, returns nullopt.
  while (true) {
    if (!run_dialog(items)) return std::nullopt;
    std::string answer = "D";
    if (!H_MESQRY("Corect ? [D/N] : ", "DN", answer)) return std::nullopt;
    if (answer == "N") continue;
    if (answer != "D") return std::nullopt;
    break;
  }
  Criteria c;
  c.start = vs.date();
  c.end = ve.date();
  c.cont = trim(cell_text(vc));
  c.gest = trim(cell_text(vg));
  c.grupa = trim(cell_text(vgr));
  // Each flag is padded to one character, so flags is always four characters; an empty
  // article-level answer becomes a space.
  c.flags = pad(cell_text(f1), 1) + pad(cell_text(f2), 1) + pad(cell_text(f3), 1) + pad(cell_text(f4), 1);
  return c;
}

}  // namespace vd::lotf
