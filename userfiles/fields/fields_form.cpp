// The field form: one input a column of cmps, checked as the user leaves
// it, the inputs open by the operation (view, edit, attach to windows and
// lists, add, delete) and, for an export's formulas, only those that go
// with them.
#include "userfiles/fields/fields_form.h"

#include "framework/data/netlib_util.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "ui/form/block.h"
#include "ui/form/form.h"
#include "ui/form/kind_support.h"
#include "ui/input/keys.h"
#include "ui/window/messages.h"
#include "userfiles/fields/fields.h"
#include "userfiles/fields/fields_checks.h"
#include "userfiles/fields/fields_internal.h"
#include "userfiles/model/sal.h"

namespace vd::cmps {

namespace {

using xb::Value;


// A label that follows the buffer's type or reference kind.
Value label(int row, int col, std::function<std::string()> text) {
  // The text function is called again at each refresh, so the label follows the buffer.
  return say_action(row, col, native_block([text](xb::Runtime&, std::span<Value>) { return Value(text()); }));
}

bool memo() { return nl::trim(buf_text("TIP")) == "M"; }

// The value of the input being left.
std::string active_text() {
  // Gives "" when the active item is not a field or its value is not a string.
  const Value get = GETACTIVE();
  const Value v = is_field(get) ? field_value(get) : Value();
  return v.is_string() ? v.str() : std::string();
}
int active_number() {
  const Value get = GETACTIVE();
  const Value v = is_field(get) ? field_value(get) : Value();
  return v.is_number() ? xb::to_int(v.n()) : 0;
}

// An empty message lets the value pass; any other message refuses it and is shown.
bool refuse_unless(const std::string& message) { return H_VALID(message.empty(), message); }

// The inputs the field's type closes: a memo has no file-window flag nor
// title, only numbers and memos have decimals, a date's width is fixed and
// only codes and texts refer to a rubric or a code list.
bool closed_by_type(const std::string& column) {
  // For type "D", LGZ, LGE, LRN and RN are closed but FF and TF stay open. For "N", LGZ stays open
  // and LRN and RN close.
  const std::string t = nl::trim(buf_text("TIP"));
  if (column == "FF" || column == "TF") return t == "M";
  if (column == "LGZ") return t != "N" && t != "M";
  if (column == "LGE") return t == "D";
  if (column == "LRN" || column == "RN") return t != "C" && t != "T";
  return false;
}

// The field's row is width-locked (the buffer reads the flag as "N", so
// the row's own flag is asked).
bool width_locked() {
  // Asks only when the table's current row has the buffer's code and its REZL is a logical true.
  dbf::Table* t = open_table("cmps");
  Value v;
  return t && !t->eof() && nl::trim(column_text(*t, "COMP")) == nl::trim(buf_text("COMP")) && t->get("REZL", &v).ok() &&
         v.is_logical() && v.logical();
}

// After a change of type: the inputs it closes locked, those it opens
// open again (their values are the type's defaults, so they pass).
void follow_type() {
  // Reads the form's item list and takes each input's column from its name after "GETN_". Only the
  // six type-dependent columns are reopened; other locked inputs stay locked.
  const Value* items = nl::var("H_SAYGETLIST");
  if (!items || !items->is_array()) return;
  for (const Value& item : items->arr()) {
    if (!is_field(item)) continue;
    const Value& name = item.arr()[G_NAME - 1].deref();
    const std::string column = name.is_string() && name.str().rfind("GETN_", 0) == 0 ? name.str().substr(5) : "";
    const int now = H_SETGETSTATUS(item);
    if (closed_by_type(column)) (void)H_SETGETSTATUS(item, kLocked);
    else if (now == kLocked && (column == "FF" || column == "TF" || column == "LGZ" || column == "LGE" ||
                                column == "LRN" || column == "RN"))
      (void)H_SETGETSTATUS(item, kValidated);
  }
}

void refresh() {
  if (const Value* items = nl::var("H_SAYGETLIST"); items && items->is_array()) (void)X_REFRESH(items->arr());
}

// The check runs first, then the refresh, so the labels and inputs reflect what the check changed.
Value post(std::function<bool()> check) {
  return native_block([check](xb::Runtime&, std::span<Value>) {
    const bool ok = check();
    refresh();
    return Value(ok);
  });
}

// F1 of an input: a function of another family called by name, a beep
// when the program does not have it.
Value named_help(const std::string& name, std::vector<Value> args) {
  return native_block([name, args](xb::Runtime&, std::span<Value>) {
    // A function the program does not register only beeps.
    if (!nl::registered(name)) return Value(H_BEEPKEY());
    (void)call_named(name, args);
    refresh();
    return Value(true);
  });
}

Value f1(std::function<void()> fn) {
  return native_block([fn](xb::Runtime&, std::span<Value>) {
    fn();
    refresh();
    return Value(true);
  });
}

struct Builder {
  const FormMode& m;
  xb::Array items;

  // The order of the tests decides. Viewing and deleting lock every input; an export opens only
  // DENUM and the conditions; attaching opens only flags and titles. Then the type's closures
  // apply; adding leaves the rest to be checked; editing locks the code, type, a locked width and
  // uneditable conditions.
  int status_of(const std::string& column) const {
    if (m.op == "V" || m.op == "S") return kLocked;
    if (m.exporting()) return column == "DENUM" || column.ends_with("COND") ? kValidated : kLocked;
    static const char* const attach_cols[] = {"FF", "TF", "FG", "TG", "LL", "TL1", "TL2", "TL3", "TL4"};
    const bool flag = std::find_if(std::begin(attach_cols), std::end(attach_cols),
                                   [&](const char* c) { return column == c; }) != std::end(attach_cols);
    if (m.attach && !flag) return kLocked;
    if (closed_by_type(column)) return kLocked;
    if (m.op == "A") return column == "COND" && !condition_editable() ? kLocked : kNotValidated;
    if (column == "COMP" || column == "TIP") return kLocked;
    if (column == "LGE" && width_locked()) return kLocked;
    if (column.ends_with("COND") && !condition_editable()) return kLocked;
    return kValidated;
  }

  void get(int row, int col, const std::string& column, const std::string& picture, Value check = {}, Value help = {},
           const std::string& hint = "", Value block = {}) {
    if (block.is_nil()) block = variable_block("CMPS_" + column);
    Value g = GETNEW(row, col, block, "GETN_" + column, picture, {}, check, hint, help);
    // The status goes into the item's cargo, where H_SETGETSTATUS reads and changes it.
    g.arr()[G_CARGO - 1].arr()[GC_STATUS - 1] = Value::num(status_of(column));
    items.push_back(g);
  }
  void text(int row, int col, const std::string& t) { items.push_back(say(row, col, t)); }
};

// "Cimp :" and the code: the kind's prefix fixed, the rest typed.
void code_input(Builder& b, const std::string& prefix, Value check = {}, Value help = {}) {
  b.text(0, 1, "Cimp          :");
  b.text(0, 17, prefix);
  // The typed part starts right after the prefix: with prefix "AB" it begins at column 19.
  b.get(0, 17 + static_cast<int>(prefix.size()), "COMP", code_rest_picture(prefix), std::move(check), std::move(help), "",
        code_rest_block("CMPS_COMP", prefix));
}

void main_inputs(Builder& b, const std::string& prefix) {
  // The check sees the whole code, the prefix plus what was typed.
  code_input(b, prefix, post([prefix] { return refuse_unless(check_code(prefix + active_text(), prefix)); }),
             f1([] { (void)call_named("HLP_CMPS", {Value::num(5), Value::num(1), Value::num(20), Value(false)}); }));
  b.text(0, 26, "Denumire cimp      :");
  b.get(0, 47, "DENUM", std::string(30, 'X'), post([] { return H_VALNAME(active_text()); }));
  b.text(1, 1, "Tip           :");
  b.get(1, 17, "TIP", "!", post([] {
          const std::string t = active_text();
          if (!refuse_unless(check_type(t))) return false;
          // Only while adding, and only when the type changed, are the buffer's defaults applied
          // and the inputs re-locked. last_type is updated on every accepted type.
          if (nl::var_text("X_OPER") == "A" && t != last_type()) {
            set_buf("TIP", Value(t));
            apply_type(t);
            follow_type();
          }
          last_type() = t;
          return true;
        }));
  b.items.push_back(label(1, 26, [] { return memo() ? "Latime text        :" : "Latime cimp        :"; }));
  b.get(1, 47, "LGE", "999", post([] {
          std::string warning;
          const std::string why = check_width(buf_text("TIP"), active_number(),
                                              nl::trim(buf_text("LRN")) == "D" ? rubric_width(buf_text("RN")) : 0, &warning);
          if (!warning.empty()) H_MESWAR(warning, 1);
          return refuse_unless(why);
        }));
  b.items.push_back(label(1, 52, [] { return memo() ? "Lung.fer.text:" : "     Zecimale:"; }));
  b.get(1, 67, "LGZ", "99", post([] { return refuse_unless(check_decimals(buf_text("TIP"), buf_number("LGE"), active_number())); }));
  b.text(2, 1, "Cimp conditie :");
  b.get(2, 17, "COND", "!!!!!!", post([prefix] {
          const std::string why = check_condition(active_text(), prefix);
          if (why.empty()) follow_condition(active_text());
          return refuse_unless(why);
        }));
  b.text(2, 26, "Dictionar/Nomenclat:");
  b.get(2, 47, "LRN", "!", post([] {
          const std::string k = active_text();
          if (!refuse_unless(check_reference_kind(k))) return false;
          // A new kind blanks the reference: 4 characters for "N", 12 for any other kind.
          if (k != last_kind()) set_buf("RN", Value(std::string(k == "N" ? 4 : 12, ' ')));
          last_kind() = k;
          return true;
        }),
        {}, "D-rubrica de dictonar, N-nomenclator");
  b.items.push_back(label(2, 49, [] { return nl::trim(buf_text("LRN")) == "N" ? "Fisier  :" : nl::trim(buf_text("LRN")) == "D" ? "Rubrica :" : "         "; }));
  b.get(2, 59, "RN", "@X", post([] { return refuse_unless(check_reference(buf_text("LRN"), active_text())); }),
        f1([] { reference_help(); }));
  b.text(3, 1, "Formula validare       :");
  b.get(3, 26, "FVAL", "@S50", post([] { return refuse_unless(check_valid_formula(active_text())); }),
        named_help("HLP_FORMULE", {Value::num(5), Value::num(1), Value("ctfa")}));
  b.text(4, 1, "Formula initializare   :");
  b.get(4, 26, "FINI", "@S50", post([] { return refuse_unless(check_init_formula(active_text())); }),
        named_help("HLP_FORMULE", {Value::num(5), Value::num(1), Value("cfa")}));
}

void flag_inputs(Builder& b) {
  // Digits over the flag inputs, which start at the same column 26, numbering each flag position.
  b.text(5, 26, "12345678901234567890");
  struct Row {
    int row;
    const char* label;
    const char* flags;
    const char* title;
    char kind;
    const char* picture;
    const char* hint;
  } rows[] = {
      {6, "Fereastra fisier       :", "FF", "TF", '2', "@!XXXXXXXXXXXXXXXXXXXX", "X-vizualizare in fereastra"},
      {7, "Fereastra articol      :", "FG", "TG", '3', "@!XXXXXXXXXXXXXXXXXXXX", "X-vizualizare, M-modificare, C-copiere si modificare"},
      {8, "Lista                  :", "LL", "TL1", '5', "@!XXXXXXXXXXXXXXX",
       "X-listare, =-cheie centralizare, T,U- totalizare, 1,2-coloane extras"},
  };
  for (const Row& r : rows) {
    const char kind = r.kind;
    b.text(r.row, 1, r.label);
    b.get(r.row, 26, r.flags, r.picture, post([kind] { return refuse_unless(check_flags(kind, active_text())); }),
          named_help("HLP_TFL", {Value::num(5), Value::num(1), Value::num(20), Value("X"), Value(std::string(1, kind))}), r.hint);
    b.text(r.row, 47, "Titlu:");
    const std::string title = r.title;
    // Titles have no check; their F1 fills them.
    b.get(r.row, 54, title, "@S23", {}, f1([title, kind] { fill_titles(title, kind); }));
  }
  // The list's title runs over four lines, numbered under its "Titlu:".
  for (int i = 2; i <= 4; ++i) {
    b.text(7 + i, 47, "    " + std::to_string(i) + ":");
    b.get(7 + i, 54, "TL" + std::to_string(i), "@S23", {}, f1([] { fill_titles("TL1", '5'); }));
  }
}

// Only the name and the export's condition are checked here. The condition column is "E" plus the
// code's second character plus "COND", so "E1" edits E1COND.
void export_inputs(Builder& b, const std::string& exp) {
  code_input(b, kind_prefix());
  b.text(0, 26, "Denumire cimp      :");
  b.get(0, 47, "DENUM", std::string(30, 'X'), post([] { return H_VALNAME(active_text()); }));
  b.text(1, 1, "Tip           :");
  b.get(1, 17, "TIP", "!");
  b.items.push_back(label(1, 26, [] { return memo() ? "Latime text        :" : "Latime cimp        :"; }));
  b.get(1, 47, "LGE", "999");
  b.items.push_back(label(1, 52, [] { return memo() ? "Lung.fer.text:" : "     Zecimale:"; }));
  b.get(1, 67, "LGZ", "99");
  b.text(2, 1, "Cimp conditie :");
  const std::string prefix = kind_prefix();
  b.get(2, 17, "E" + exp.substr(1, 1) + "COND", "!!!!!!",
        post([prefix] { return refuse_unless(check_condition(active_text(), prefix)); }));
}

// "AB" in width 5 gets 1 blank on the left and 2 on the right; a string at least as wide as width
// is returned unchanged.
std::string centred(const std::string& s, size_t width) {
  if (s.size() >= width) return s;
  const size_t left = (width - s.size()) / 2;
  return std::string(left, ' ') + s + std::string(width - s.size() - left, ' ');
}

}  // namespace

// Set by CMPS_GETS from the buffer. The TIP and LRN checks compare against them to tell a real
// change.
std::string& last_type() {
  static std::string t;
  return t;
}
std::string& last_kind() {
  static std::string k;
  return k;
}

Window CMPS_GETS(const FormMode& m) {
  Builder b{m, {}};
  last_type() = buf_text("TIP");
  last_kind() = buf_text("LRN");
  if (m.exporting()) {
    export_inputs(b, m.exp);
  } else {
    main_inputs(b, kind_prefix());
    flag_inputs(b);
  }
  const Value list = Value::array(std::move(b.items));
  // Made private under the name that follow_type and refresh look up.
  nl::rt().make_private("H_SAYGETLIST", list);
  const char* word = m.op == "M" ? "MODIFICARE" : m.op == "A" ? "ADAUGARE" : m.op == "S" ? "STERGERE" : "VIZUALIZARE";
  const std::string title =
      centred(std::string("     ") + word + " CIMP / " + list_name(), 68) + (buf_text("DESCH") == "D" ? "[Deschis]" : "[Inchis]");
  const int right = con::console().screen().max_col();
  // The export form ends at row 7, the full form at row 16.
  Window w = H_NEWGETWINDOW("", 1, 0, m.exporting() ? 7 : 16, right, Value(title), {}, list);
  // Tab and Shift Tab both leave the form with "TAB".
  kind::set_exit_key(w, con::K_TAB, "Tab        - Salt la fereastra de formule", Value("TAB"));
  kind::set_exit_key(w, con::K_SH_TAB, "Shift Tab  - Salt la fereastra de formule", Value("TAB"));
  return w;
}

}  // namespace vd::cmps
