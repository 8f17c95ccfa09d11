// TFL_GETS: the form of a definition, its window titled by the kind and the
// operation, its common rows (kind and number, name, user groups) and the
// rows of the kind; read, shown or confirmed by the operation.
#include "framework/data/netlib.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/xbase/text.h"
#include "framework/data/tables.h"
#include "ui/form/block.h"
#include "ui/form/form.h"
#include "ui/input/keys.h"
#include "ui/window/menu.h"
#include "ui/window/messages.h"
#include "userfiles/defs/defs_form.h"

namespace vd::defs {

namespace {

using xb::Value;

// View and delete show the form with every input locked.
bool view_only(const std::string& op) { return op == "V" || op == "D"; }

// G_CARGO and GC_STATUS are 1-based positions, hence the -1 on each.
void set_status(const Value& get, int status) { get.arr()[G_CARGO - 1].arr()[GC_STATUS - 1] = Value::num(status); }

// A fixed text item: position, a block returning the text, and an empty fourth slot.
Value say_item(int row, int col, const std::string& text) {
  return Value::array({Value::num(row), Value::num(col), constant_block(Value(text)), Value()});
}

// The active input's current value for the checks, or empty when the active item is not a field or
// holds no string.
std::string active_text() {
  const Value get = GETACTIVE();
  if (!is_field(get)) return "";
  const Value v = field_value(get).deref();
  return v.is_string() ? v.str() : std::string();
}

// F1 of a formula input: the formula help when the program has it.
Value formula_help(const std::string& options) {
  // Beeps when HLP_FORMULE is not registered. Otherwise it calls HLP_FORMULE with the cursor row
  // plus one, the cursor column and the options.
  return native_block([options](xb::Runtime&, std::span<Value>) {
    if (!nl::registered("HLP_FORMULE")) return Value(H_BEEPKEY());
    const con::Screen& s = con::console().screen();
    return nl::call_named("HLP_FORMULE", {Value::num(s.cursor_row() + 1), Value::num(s.cursor_col()),
                                                   Value(options)});
  });
}

// F1 of a letters input: the choices; the chosen letter is typed.
Value choices_help(std::vector<std::string> choices) {
  // Enter confirms and Esc cancels. On a confirmed choice with an index in range, the first letter
  // of that choice is typed into the keyboard buffer; for example, "H  - fereastra de ajutor
  // principala" types 'H', and the blank choice types a space.
  return native_block([choices](xb::Runtime&, std::span<Value>) {
    xb::Array cmds;
    for (const std::string& c : choices) cmds.push_back(H_NEWPCMD(c, constant_block(Value(true))));
    Window p = H_NEWPULLDOWN("", {}, {}, {}, Value(), {}, Value::array(std::move(cmds)));
    set_key_in(p.exit_keys(), H_NEWKEY(13, "", constant_block(Value(true))));
    set_key_in(p.exit_keys(), H_NEWKEY(27, "", constant_block(Value(false))));
    const Value r = H_POPUPWINDOW(p).deref();
    const int i = pulldown_choice(p);
    if (r.is_logical() && r.logical() && i >= 1 && i <= static_cast<int>(choices.size()))
      H_KEYBOARD(Value(choices[static_cast<size_t>(i - 1)].substr(0, 1)));
    return Value(true);
  });
}

// Any op other than V, E or A is titled as a deletion, and every kind other than 2, 3, 5 and 7 is
// titled as an operation.
std::string title(char kind, const std::string& op) {
  const char* word = op == "V" ? "VIZUALIZARE " : op == "E" ? "MODIFICARE " : op == "A" ? "ADAUGARE " : "STERGERE ";
  const char* tip = kind == '2' ? "TIP FEREASTRA FISIER / "
                    : kind == '3' ? "TIP FEREASTRA ARTICOL / "
                    : kind == '5' ? "TIP LISTA / "
                    : kind == '7' ? "TIP EXPORT / "
                                  : "TIP OPERATIE / ";
  return std::string(word) + tip + list_name();
}

// The rows every kind begins with; the next free row.
int common_rows(FormRows& f, char kind) {
  // NR is editable only when adding, and a passing number is written back in its normalised form.
  // Kinds blank, 0 and 7 have no user groups and return 3, which leaves one free row under the
  // name, while the others return 4.
  f.say(0, 1, "Tip/nr. :");
  f.say(0, 11, kind_name(kind) + "/");
  f.input(0, 20, "NR", "@!", [kind](const std::string& v) {
    const std::string e = number_error(kind, v);
    if (e.empty()) rt().assign(var_name("NR"), Value(normal_number(v)));
    return e;
  }, {}, {}, f.op() == "A");
  f.say(1, 1, "Denumire:");
  f.input(1, 11, "DENUM", "");
  if (kind == ' ' || kind == '0' || kind == '7') return 3;
  f.say(2, 1, "Grupe utilizator: DA:");
  f.input(2, 23, "GRUT_DA", "@!");
  f.say(2, 30, "NU:");
  f.input(2, 34, "GRUT_NU", "@!");
  return 4;
}

// Every kind not listed, 7 included, gets the export rows. Kinds 2, 3 and 5 end with the
// shown-only counts row.
int kind_rows(FormRows& f, char kind, int row) {
  switch (kind) {
    case ' ': return start_end_rows(f, row);
    case '0': return operation_rows(f, row, true);
    case '1': return operation_rows(f, row, false);
    case '2': return count_rows(f, file_window_rows(f, row));
    case '3': return count_rows(f, record_window_rows(f, row));
    case '5': return count_rows(f, list_rows(f, row));
    default: return export_rows(f, row);
  }
}

// The kind of a list or export agrees with its name however the form was
// left (a name given or emptied after the kind).
std::string kind_error(char kind) {
  // The per-field checks run only when their own input is left, so this check repeats the
  // kind-against-name rule on the values as they stand.
  if (kind == '5') return list_kind_error(text_of("TIPL"), text_of("DENUM"));
  if (kind == '7') return export_kind_error(text_of("TIPL"), text_of("DENUM"));
  return "";
}

// Only the answer "D" counts as yes, and the proposed answer is what Enter keeps.
bool ask(const std::string& question, const std::string& proposed) {
  std::string answer = proposed;
  return H_MESQRY(question, "DN", answer) && answer == "D";
}

}  // namespace

// rows_ keeps the lowest row used plus one, so the window can be sized.
void FormRows::say(int row, int col, const std::string& text) {
  items_.push_back(say_item(row, col, text));
  rows_ = std::max(rows_, row + 1);
}

void FormRows::input(int row, int col, const std::string& field, const std::string& picture, Check check, Value f1,
                     When when, bool editable) {
  // The post block checks the active input's text. On a pass it refreshes every item listed in
  // TFL_SAYGET, so inputs that the check changed show their new values.
  Value post;
  if (check)
    post = native_block([check](xb::Runtime&, std::span<Value>) {
      const std::string e = check(active_text());
      // A check may change other inputs (emptied values, a reset count).
      if (const xb::Value* list = nl::var("TFL_SAYGET"); e.empty() && list && list->deref().is_array())
        (void)X_REFRESH(list->deref().arr());
      return Value(H_VALID(e.empty(), e));
    });
  Value pre;
  if (when) pre = native_block([when](xb::Runtime&, std::span<Value>) { return Value(when()); });
  Value get = GETNEW(row, col, variable_block(var_name(field)), var_name(field), picture, pre, post, "", f1);
  // Locked inputs cannot be entered. An unvalidated status makes the read demand the field before
  // it finishes.
  if (view_only(op_) || !editable) set_status(get, kLocked);
  // Adding, the number must be given; the rest start from valid values.
  else if (op_ == "A" && field == "NR") set_status(get, kNotValidated);
  else set_status(get, kValidated);
  items_.push_back(get);
  rows_ = std::max(rows_, row + 1);
}

void FormRows::formula(int row, int col, const std::string& field, int shown, const std::string& options, When when) {
  input(row, col, field, "@S" + std::to_string(shown), formula_error, formula_help(options), std::move(when));
}

void FormRows::letters(int row, int col, const std::string& field, const std::string& picture, Check check,
                       std::vector<std::string> choices) {
  input(row, col, field, picture, std::move(check), choices_help(std::move(choices)));
}

// The kind comes from ORD in the buffer, and a blank ORD gives the blank kind.
bool TFL_GETS(const std::string& op) {
  const std::string ord = text_of("ORD");
  const char kind = ord.empty() ? ' ' : ord[0];
  xb::Runtime::PrivateScope scope(rt());
  FormRows f(op);
  const int rows = kind_rows(f, kind, common_rows(f, kind));
  const Value list = f.items();
  // Published before the read so the input checks can refresh the whole form.
  rt().make_private("TFL_SAYGET", list);
  const con::Screen& s = con::console().screen();
  // top is 2 when the form fits and 1 otherwise. For example, with max_row 24 and 20 rows, min(2,
  // 0) gives top 1 and the bottom is min(23, 24), which is 23.
  const int top = std::max(1, std::min(2, s.max_row() - rows - 4));
  Window w = H_NEWGETWINDOW("", top, 0, std::min(s.max_row() - 1, top + rows + 3), s.max_col(), Value(title(kind, op)), {},
                            list);
  H_BEGWINDOW(w);
  bool ok = false;
  // A view waits for any key and returns false. A delete asks with "N" proposed. Otherwise the
  // read is repeated while kind_error refuses, a cancelled read leaves the loop with false, and
  // only a completed read asks to save.
  if (op == "V") {
    H_MESHLP(nl::var_text("H_MESANYKEY"));
    (void)H_INKEY(0);
  } else if (op == "D") {
    ok = ask("Stergeti ? [D/N] : ", "N");
  } else {
    for (;;) {
      const Value r = H_READ(w).deref();
      ok = r.is_logical() && r.logical();
      const std::string e = ok ? kind_error(kind) : "";
      if (e.empty()) break;
      H_MESERR(e, 0);
    }
    ok = ok && ask("Salvati ? [D/N] : ", "D");
  }
  H_ENDWINDOW(w);
  return ok;
}

}  // namespace vd::defs
