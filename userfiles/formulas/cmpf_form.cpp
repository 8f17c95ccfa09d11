// The formula forms: "FORMULA" for a calculation formula (condition value
// and formula) and "FORMULA EXPORT" for an export row (condition value and
// the two lists side by side, a line per position shown).
#include "platform/console/console.h"
#include "platform/xbase/text.h"
#include "reference/dict/dict.h"
#include "reference/pattern/ref_checks.h"
#include "ui/form/block.h"
#include "ui/form/form.h"
#include "userfiles/formulas/cmpf.h"
#include "userfiles/model/sal.h"

namespace vd::cmpf {

namespace {

using xb::Value;
using xb::text::padr;

// With the two-digit number and ". " before it and ":" after it, a title line is 2 + 2 + 28 + 1 =
// 33 characters from column 1, so the first list input at column 35 leaves one blank column.
constexpr int kTitleWidth = 28;

// A form item: row, column, a block giving the fixed text, and nil as the fourth element.
Value say(int row, int col, const std::string& text) {
  return Value::array({Value::num(row), Value::num(col), constant_block(Value(text)), Value()});
}

// Writes the status into the get's cargo array at GC_STATUS; the get must already carry that
// cargo.
void set_status(const Value& get, int status) { get.arr()[G_CARGO - 1].arr()[GC_STATUS - 1] = Value::num(status); }

// The text being checked is the active get's field value when it is a field, otherwise the block's
// first argument; any non-string gives an empty text.
std::string value_text(std::span<Value> a) {
  const Value get = GETACTIVE();
  const Value v = is_field(get) ? field_value(get) : (a.empty() ? Value() : a[0].deref());
  return v.is_string() ? v.str() : std::string();
}

Value formula_help() { return ref::checks::picker("HLP_FORMULE", {Value::num(5), Value::num(2), Value("ctfap")}); }

// A formula that does not compile gets the form's message; one calling a
// function nobody defined is named.
Value formula_check(const char* message) {
  const std::string m = message;
  return native_block([m](xb::Runtime&, std::span<Value> a) {
    const std::string text = value_text(a);
    if (!compiles(text)) return Value(H_VALID(false, m));
    // An empty reason means the formula is accepted.
    const std::string why = sal::saved_formula_error(text);
    return Value(H_VALID(why.empty(), why));
  }, "{|x| BLDCB(x) # NIL}");
}

// True only for non-blank text made entirely of '~' once trimmed, such as any_value()'s thirty
// tildes; blank text is false.
bool any_value_text(const std::string& v) {
  const std::string t = nl::trim(v);
  return !t.empty() && t.find_first_not_of('~') == std::string::npos;
}

// A term of the condition field's rubric (the value cut to its width).
bool is_term(const std::string& rubric, const std::string& value) {
  // The dictionary key is the rubric padded to 12 plus the value, right-trimmed and then padded to
  // the rubric's width when the dictionary gives one.
  const std::string r = padr(rubric, 12);
  const std::optional<Rubric> d = dict_rubric(r);
  std::string term = nl::rtrim(value);
  if (d && d->width > 0) term = padr(term, static_cast<size_t>(d->width));
  return VF_DICT(r + term);
}

// First refuses a value under which this field and export code already hold a formula; keeping
// puts the table back afterwards. Then it accepts when there is no condition field, no rubric, or
// the any-value text, and otherwise requires a dictionary term.
Value condition_check(std::optional<CondField> cond) {
  return native_block([cond](xb::Runtime&, std::span<Value> a) {
    const std::string v = value_text(a);
    dbf::Table* t = table();
    const bool exists = t && nl::keeping(t, [&] { return VF_CMPF(key_of(field_code(), export_code(), v)); });
    if (!H_VALID(!exists, "Formula EXISTENTA !")) return Value(false);
    if (!cond || cond->rubric.empty() || any_value_text(v)) return Value(true);
    return Value(H_VALID(is_term(cond->rubric, v), "Termen inexistent !"));
  }, "{|x| VF_CMPF(x)}");
}

// "Conditia:" with the condition field's code and the value's input.
void add_condition(xb::Array& items, const std::string& op, const std::optional<CondField>& cond) {
  items.push_back(say(1, 1, "Conditia:"));
  // For a three-character code the label is six characters, so the input starts at column 17;
  // without a condition field it starts at 11.
  const std::string label = cond ? cond->code + " = " : std::string();
  items.push_back(say(1, 11, label));
  const int width = cond ? cond->width : kCondWidth;
  const Value f1 = cond && !cond->rubric.empty() ? ref::checks::dictionary(padr(cond->rubric, 12)) : Value();
  Value get = GETNEW(1, 11 + static_cast<int>(label.size()), variable_block("CMPF_TIPF"), "CMPF_TIPF",
                     "@!S" + std::to_string(width), {}, condition_check(cond), "", f1);
  // The condition value can be typed only when adding with a condition field; in every other case
  // it is locked.
  set_status(get, op == "A" && cond ? kNotValidated : kLocked);
  items.push_back(get);
}

// A get on one element of a list array.
Value element_get(int row, int col, const Value& list, size_t i, int width, bool editable) {
  // Called with a non-nil argument, it stores that value at element i of the list's array; either
  // way it returns element i.
  Value block = native_block([list, i](xb::Runtime&, std::span<Value> a) {
    xb::Array& arr = list.deref().arr();
    if (!a.empty() && !a[0].deref().is_nil()) arr[i] = a[0].deref();
    return arr[i];
  });
  Value get = GETNEW(row, col, block, "CMPF_" + std::to_string(i + 1), "@S" + std::to_string(width), {},
                     formula_check("Eroare de sintaxa !"), "", formula_help());
  set_status(get, editable ? kValidated : kLocked);
  return get;
}

struct Widths {
  int first = 25, second = 17;
};

// At 88 columns or fewer, the first list is 25 wide and the second cols - 63 (17 at 80). Wider
// screens split evenly and cap at 100: 132 gives 47 each.
Widths list_widths(int cols) {
  if (cols <= 88) return {25, cols - 63};
  const int w = std::min(100, (cols - 38) / 2);
  return {w, w};
}

}  // namespace

Window calculation_form(const std::string& op) {
  const std::optional<CondField> cond = condition_field();
  const int cols = con::console().screen().cols();
  xb::Array items;
  add_condition(items, op, cond);
  items.push_back(say(3, 1, "Formula calcul:"));
  // The input starts at column 17 and gets cols - 20 characters, at least 10; at 80 columns that
  // is 60.
  const int room = std::max(cols - 2 - 18, 10);
  Value get = GETNEW(3, 17, variable_block("CMPF_FCALC"), "CMPF_FCALC", "@S" + std::to_string(room), {},
                     formula_check("Formula eronata !"), "", formula_help());
  // The formula is editable only for add and edit; view and delete show it locked.
  set_status(get, op == "A" || op == "E" ? kValidated : kLocked);
  items.push_back(get);
  return H_NEWGETWINDOW("", 7, 0, 15, cols - 1, Value(form_operation_word(op) + "FORMULA"), {},
                        Value::array(std::move(items)));
}

Window export_form(const std::string& op) {
  const std::optional<CondField> cond = condition_field();
  const con::Screen& s = con::console().screen();
  // At least one position is shown even when CMPF_NRFEXP is 0 or missing.
  const int cols = s.cols(), shown = std::max(1, xb::to_int(nl::var_number("CMPF_NRFEXP")));
  const Widths w = list_widths(cols);
  const Value* one = nl::var("CMPF_1AOPER");
  const Value* two = nl::var("CMPF_2AOPER");
  const Value* titles = nl::var("CMPF_ATITLE");
  xb::Array items;
  add_condition(items, op, cond);
  const bool editable = op == "A" || op == "E";
  const int at = 1 + 2 + 2 + kTitleWidth + 2;
  // No list rows are added when either list variable is missing.
  for (int i = 0; i < shown && one && two; ++i) {
    const size_t k = static_cast<size_t>(i);
    std::string title;
    if (titles && titles->is_array() && k < titles->arr().size() && titles->arr()[k].is_string())
      title = titles->arr()[k].str();
    std::string nr = std::to_string(i + 1);
    // Numbers are padded to two characters, so " 9" and "10" line up.
    if (nr.size() < 2) nr = " " + nr;
    items.push_back(say(3 + i, 1, nr + ". " + padr(title, kTitleWidth) + ":"));
    items.push_back(element_get(3 + i, at, *one, k, w.first, editable));
    items.push_back(element_get(3 + i, at + w.first + 1, *two, k, w.second, editable));
  }
  // The window is centred: 15 positions on 25 rows give height 22 and top (25 - 22) / 2 = 1. The
  // top becomes 0 when the window is taller than the screen.
  const int height = shown + 7, top = std::max(0, (s.rows() - height) / 2);
  return H_NEWGETWINDOW("", top, 0, top + height - 1, cols - 1, Value(form_operation_word(op) + "FORMULA EXPORT"),
                        {}, Value::array(std::move(items)));
}

}  // namespace vd::cmpf
