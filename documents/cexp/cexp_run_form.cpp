// The posting run's form "CONTARE AUTOMATA": the period, the journal, type
// and number criteria and the lock answer, with their checks.
#include <optional>

#include "documents/cexp/cexp_run.h"
#include "documents/journals/month.h"
#include "framework/commands/htools_dates.h"
#include "framework/data/catalog.h"
#include "framework/data/netlib.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/form/block.h"
#include "ui/form/form.h"
#include "ui/form/kind_support.h"
#include "ui/window/messages.h"
#include "ui/window/window.h"

namespace vd::cexprun {

namespace {

using namespace ref::detail;
using xb::Value;

xb::Date var_date(const char* name) {
  // A missing variable or one that does not hold a date gives an empty date.
  const Value* v = rt().var(name);
  return v && v->deref().is_date() ? v->deref().date() : xb::Date{};
}

xb::Date first_of(xb::Date d) {
  int y = 0, m = 0, dd = 0;
  // Example: the 17th of a month gives the 1st of the same month and year.
  d.to_ymd(y, m, dd);
  return xb::Date::from_ymd(y, m, 1);
}

// A date of the state record; the run's variable when the state table is
// not installed.
xb::Date state_date(const char* field, const char* variable) {
  // The variable is used when stat is not catalogued or cannot be opened. An open but empty table,
  // or a field that is not a date, gives an empty date instead.
  if (!catalogued("stat")) return var_date(variable);
  AliasGuard open({"stat"}, "S");
  dbf::Table* t = table_of("stat");
  if (!open.ok() || !t) return var_date(variable);
  (void)t->go_top();
  const Value v = t->eof() ? Value() : field_of(t, field);
  return v.is_date() ? v.date() : xb::Date{};
}

// A value that is not a string reads as "". Text is trimmed, so a cell of blanks gives "".
std::string text_value(const Value& v) { return v.is_string() ? xb::text::trim(v.str()) : std::string(); }
xb::Date date_value(const Value& v) { return v.is_date() ? v.date() : xb::Date{}; }

// The form's cells.
struct Cells {
  // The text cells start as blanks of widths 5, 5 and 6, the widths ask pads them to.
  Value from, to, journal{std::string(5, ' ')}, type{std::string(5, ' ')}, number{std::string(6, ' ')}, lock;
};

using CellsPtr = std::shared_ptr<Cells>;

// The window outlives the form's read (the run's progress is drawn in
// it), so its blocks share the cells.
Value bind(const CellsPtr& owner, Value* cell) {
  return native_block([owner, cell](xb::Runtime&, std::span<Value> a) {
    // A call with a non-nil argument stores it; every call returns the cell's current value.
    // Capturing owner keeps the cell's memory alive for as long as the block lives.
    if (!a.empty() && !a[0].is_nil()) *cell = a[0];
    return *cell;
  });
}

// A say item is row, column, the block giving its text, and a trailing nil.
Value say(int row, int col, Value action) { return Value::array({Value::num(row), Value::num(col), action, Value()}); }

Value action(std::function<Value()> fn) {
  return native_block([fn = std::move(fn)](xb::Runtime&, std::span<Value>) { return fn(); });
}

std::optional<Window>& form_window() {
  // This holds the open window from ask until close_form, so the run's progress can draw in it
  // after the read.
  static std::optional<Window> w;
  return w;
}

Value build_items(const CellsPtr& cp) {
  Cells& c = *cp;
  Value items = Value::array();
  auto& it = items.arr();
  Value hint = say(2, 36, action([cp] {
                      // The hint is padded to 22 so that a shorter or empty hint overwrites the
                      // one drawn before.
                      return Value(padr(month_hint(date_value(cp->from), date_value(cp->to)), 22));
                    }));
  it.push_back(say(1, 2, constant_block(Value("CRITERII DE SELECTARE:"))));
  it.push_back(say(2, 2, constant_block(Value("Perioada:"))));
  it.push_back(say(2, 23, constant_block(Value("-"))));
  it.push_back(hint);
  // A changed period shows its month and proposes the lock answer again.
  auto dates_post = action([cp, hint] {
    const xb::Date from = date_value(cp->from), to = date_value(cp->to);
    // Both dates share this check, so leaving either one empty refuses the field. It also resets
    // the lock answer, replacing whatever the user typed there.
    if (!H_VALID(!from.empty() && !to.empty(), "Data necompletata !")) return Value(false);
    cp->lock = Value(lock_default(from, to) ? "D" : "N");
    (void)X_REFRESH({hint});
    return Value(true);
  });
  it.push_back(GETNEW(2, 12, bind(cp, &c.from), "GETN_DATAI", "", {}, dates_post));
  it.push_back(GETNEW(2, 25, bind(cp, &c.to), "GETN_DATAS", "", {}, dates_post));
  it.push_back(say(3, 2, constant_block(Value("Jurnal:"))));
  it.push_back(GETNEW(3, 16, bind(cp, &c.journal), "GETN_NRJUR", "@!", {}, {}, "",
                      action([] { return call_named("HLP_TJUR", {Value(), Value(), Value(), Value(true)}); })));
  it.push_back(say(4, 2, constant_block(Value("Tip document:"))));
  it.push_back(GETNEW(4, 16, bind(cp, &c.type), "GETN_CODDCM", "@!", {}, {}, "", action([cp] {
                        // The journal cell's trimmed text is passed as the sixth argument of the
                        // type help.
                        return call_named("HLP_TDOC", {Value(), Value(), Value(), Value(true), Value(),
                                                       Value(text_value(cp->journal)), Value(false), Value(false)});
                      })));
  it.push_back(say(5, 2, constant_block(Value("Nr.document:"))));
  it.push_back(GETNEW(5, 16, bind(cp, &c.number), "GETN_NRDOC", "@!"));
  it.push_back(say(6, 2, constant_block(Value("Blocare actualizare in timpul contarii ? [D/N] :"))));
  it.push_back(GETNEW(6, 51, bind(cp, &c.lock), "GETN_BLOCARE", "!", {}, action([cp] {
                        const std::string v = text_value(cp->lock);
                        // Only "D" or "N" is accepted; the picture "!" turns the letter to upper
                        // case.
                        return Value(H_VALID(v == "D" || v == "N", "Introduceti: D - Da, N - Nu !"));
                      })));
  return items;
}

}  // namespace

bool whole_month(xb::Date from, xb::Date to) {
  // Example: the 1st to the last day of one month is true. The 2nd to the last day is false, and
  // so is a period ending in the next month.
  return !from.empty() && !to.empty() && from == first_of(from) && to == H_LDOM(from);
}

std::string month_hint(xb::Date from, xb::Date to) {
  return whole_month(from, to) ? "--> " + X_LUNAAN(from) : std::string();
}

bool lock_default(xb::Date from, xb::Date to) {
  const xb::Date working = state_date("DATA", "DATAMARFA");
  // The lock is proposed only for a whole month that is the working month, and only when no
  // archive date is set or the period ends after it.
  if (working.empty() || !whole_month(from, to) || first_of(working) != from) return false;
  const xb::Date archive = state_date("ARHDATA", "DATAARHIVA");
  return archive.empty() || to > archive;
}

Criteria default_criteria() {
  Criteria c;
  // When DATAMARFA is missing or not a date, the current date picks the month. Journal, type and
  // number stay empty.
  xb::Date month = var_date("DATAMARFA");
  if (month.empty()) month = DATACURENTA();
  c.from = first_of(month);
  c.to = H_LDOM(month);
  c.lock = lock_default(c.from, c.to);
  return c;
}

namespace {

// The form's item a refusal sends the user back to (1-based): the first
// date, the journal or the type.
int refused_item(const Window& w, const std::string& refusal) {
  // Each prefix matches one refusal of check: "Data" goes to the first date, "Jurnal" to the
  // journal, and anything else to the type.
  const char* name = refusal.starts_with("Data")     ? "GETN_DATAI"
                     : refusal.starts_with("Jurnal") ? "GETN_NRJUR"
                                                     : "GETN_CODDCM";
  const Value& items = w.slot(W_ITEMS);
  for (size_t i = 0; items.is_array() && i < items.arr().size(); ++i) {
    const Value& it = items.arr()[i];
    // G_NAME is 1-based, hence the minus one. When no item has the name, the function falls back
    // to item 1.
    if (is_field(it) && it.arr()[G_NAME - 1].is_string() && it.arr()[G_NAME - 1].str() == name)
      return static_cast<int>(i + 1);
  }
  return 1;
}

}  // namespace

std::string check(const Criteria& c) {
  // Type needs a journal, and number needs a type. Checks run in this order, so only the first
  // refusal found is reported.
  if (c.from > c.to) return "Data inceput perioada > data sfirsit perioada !";
  if (c.journal.empty() && (!c.type.empty() || !c.number.empty())) return "Jurnal necompletat !";
  if (c.type.empty() && !c.number.empty()) return "Tip document necompletat !";
  return "";
}

bool ask(Criteria& out) {
  CellsPtr cp = std::make_shared<Cells>();
  Cells& c = *cp;
  c.from = Value(out.from);
  c.to = Value(out.to);
  c.journal = Value(padr(out.journal, 5));
  c.type = Value(padr(out.type, 5));
  c.number = Value(padr(out.number, 6));
  c.lock = Value(out.lock ? "D" : "N");
  const int height = 14, width = 62;  // contents rows 0-9: the progress uses 8 and 9
  const int top = H_WTOP(height), left = H_WLEFT(width);
  // Any window left from an earlier form is closed before the new one is made.
  close_form();
  Window w = H_NEWGETWINDOW("", top, left, top + height - 1, left + width - 1, Value("CONTARE AUTOMATA"),
                            Value("WARNING"), build_items(cp));
  H_BEGWINDOW(w);
  form_window() = w;
  for (;;) {
    const Value r = H_READ(w).deref();
    // On Esc the form closes and the function returns false. On acceptance the window stays open,
    // and the caller must call close_form.
    if (!r.is_logical() || !r.logical()) {
      close_form();
      return false;
    }
    // out is overwritten before the check, so a refused read leaves out holding the refused values
    // until the next read.
    out.from = date_value(c.from);
    out.to = date_value(c.to);
    out.journal = text_value(c.journal);
    out.type = text_value(c.type);
    out.number = text_value(c.number);
    out.lock = text_value(c.lock) == "D";
    const std::string refusal = check(out);
    if (refusal.empty()) return true;
    H_MESERR(refusal, 0);
    // Slot 1 of the window's parameters gets the refused item's index, so the next read returns to
    // that item.
    kind::set_at(w.slot(W_PARAMS), 1, Value::num(refused_item(w, refusal)));
  }
}

void close_form() {
  // This does nothing when no form is open, so it may be called more than once.
  if (!form_window()) return;
  H_ENDWINDOW(*form_window());
  form_window().reset();
}

}  // namespace vd::cexprun
