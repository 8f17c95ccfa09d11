// DICT_GETS: the term form and the rubric form over the buffer.
#include <algorithm>

#include "framework/data/recbuf.h"
#include "output/view/editor.h"
#include "platform/console/console.h"
#include "reference/dict/dict.h"
#include "reference/dict/dict_internal.h"
#include "reference/partners/part_internal.h"
#include "ui/form/block.h"
#include "ui/form/form.h"

namespace vd {

namespace {

using xb::Value;

xb::Runtime& rt() { return xb::Runtime::current(); }

std::string var_text(const std::string& name) {
  const Value* v = rt().var(name);
  return v && v->deref().is_string() ? v->deref().str() : "";
}

Value say(int row, int col, const std::string& text) {
  return Value::array({Value::num(row), Value::num(col), constant_block(Value(text)), Value()});
}

Value say_var(int row, int col, std::function<std::string()> text) {
  return Value::array({Value::num(row), Value::num(col),
                       native_block([text](xb::Runtime&, std::span<Value>) { return Value(text()); }), Value()});
}

void set_status(const Value& field, int status) {
  field.arr()[G_CARGO - 1].arr()[GC_STATUS - 1] = Value::num(status);
}

std::string da_nu(bool yes) { return yes ? "DA" : "NU"; }

// The rubric typed: empty, this application's (refused) or another
// application's (loaded for inclusion: the other fields are locked).
// The form's other fields and all its items live in operation-scoped
// variables, so that no block of the form holds the form.
std::vector<Value> items_of(const char* name) {
  const Value* v = rt().var(name);
  if (!v || !v->deref().is_array()) return {};
  return v->deref().arr();
}

bool rubric_valid(const Value& v) {
  std::vector<Value> rest_items = items_of("DICT_FREST"), all_items = items_of("DICT_FITEMS");
  const std::vector<Value>* rest = &rest_items;
  const std::vector<Value>* all = &all_items;
  std::string rubric = v.is_string() ? v.str() : "";
  if (part::trim(rubric).empty()) return H_VALID(false, "Rubrica vida !");
  std::optional<Rubric> r = dict_rubric(rubric);
  if (!r) {
    if (var_text("X_SUBOP").empty()) {  // back from an inclusion: editable again
      for (const Value& f : *rest) H_SETGETSTATUS(f, kValidated, false, true);
      rt().assign("X_SUBOP", Value("A"));
      X_REFRESH(*all);
    }
    return true;
  }
  if (r->apps.find(dict_app_code()) != std::string::npos) return H_VALID(false, "Rubrica existenta !");
  rt().assign("DICT_LUNG", Value::num(r->width));
  rt().assign("DICT_CDTXT", Value(r->codes ? "C" : "T"));
  rt().assign("DICT_TIP", Value(r->apps));
  rt().assign("X_SUBOP", Value(""));
  for (const Value& f : *rest) H_SETGETSTATUS(f, kLocked, false, true);
  X_REFRESH(*all);
  // The rubric shown, the inclusion is offered at once and ends the form.
  rt().assign("DICT_INCLUDED", Value(dict::include_rubric()));
  KILLREAD();
  return true;
}

void fit_term(bool upper_case) {
  int width = 30;
  if (const Value* v = rt().var("DICT_LUNG"); v && v->deref().is_number())
    width = std::clamp(static_cast<int>(v->deref().n()), 1, 30);
  std::string term = part::pad(var_text("DICT_TERM"), static_cast<size_t>(width));
  if (upper_case)
    for (char& c : term) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  rt().assign("DICT_TERM", Value(term));
}

struct Layout {
  bool rubric, den2;
  int name_width;
};

Value field(int row, int col, const char* var, const std::string& picture, Value post = {}, Value f1 = {},
            const std::string& help = "") {
  Value f = GETNEW(row, col, variable_block(var), get_field_name(std::string(var).substr(5)), picture, {}, post,
                   help, f1);
  rt().make_private(get_field_name(std::string(var).substr(5)), f);
  return f;
}

// F1 on a name: the special-character table.
Value special_characters() {
  return native_block([](xb::Runtime&, std::span<Value>) {
    H_ASCII_HELP();
    return Value(true);
  });
}

std::string name_picture(const Layout& l) {
  int width = DICT_LDEN();
  return width > l.name_width ? "@S" + std::to_string(l.name_width) : "";
}

}  // namespace

Window DICT_GETS(const std::string& mode, const std::string& op) {
  Layout l{mode.find('R') != std::string::npos, DICT_NDEN(), 0};
  const int cols = con::console().screen().cols(), rows = con::console().screen().rows();
  const int width = std::min((l.rubric ? 16 : 17) + DICT_LDEN(), cols - 4);
  l.name_width = std::max(width - 15, 8);
  const int height = (l.rubric ? 16 : 11) + (l.den2 ? 1 : 0);
  const bool editing = op == "A" || op == "E";
  const bool codes = var_text("DICT_CDTXT") == "C";
  xb::Array items;
  auto rest = std::make_shared<std::vector<Value>>();
  int row = 1;
  Value rubric_field;
  if (l.rubric) {
    items.push_back(say(row, 1, "Rubrica   :"));
    rubric_field = field(row, 13, "DICT_RUB", "", native_block([](xb::Runtime&, std::span<Value> a) {
                           return Value(rubric_valid(a.empty() ? Value() : a[0]));
                         }),
                         native_block([](xb::Runtime&, std::span<Value>) {
                           std::string app = dict_app_code();
                           Value others = native_block([app](xb::Runtime&, std::span<Value>) {
                             return Value(part::field_text("dict", "TIP").find(app) == std::string::npos);
                           });
                           return Value(HLP_DICTR(5, {}, 19, false, others));
                         }));
    items.push_back(rubric_field);
    items.push_back(say(row + 1, 1, "Tip [C,T] :"));
    Value kind = field(row + 1, 13, "DICT_CDTXT", "!", native_block([](xb::Runtime&, std::span<Value> a) {
                         std::string v = !a.empty() && a[0].is_string() ? a[0].str() : "";
                         if (v != "C" && v != "T") return Value(H_VALID(false, "Tastati: C-cod, T-text !"));
                         if (v == "C") fit_term(true);
                         return Value(true);
                       }), {}, "C-cod, T-text");
    items.push_back(say(row + 2, 1, "Latime    :"));
    Value lung = field(row + 2, 13, "DICT_LUNG", "99", native_block([](xb::Runtime&, std::span<Value> a) {
                         if (!H_VALRANGE(Value::num(1), Value::num(30))) return Value(false);
                         (void)a;
                         fit_term(var_text("DICT_CDTXT") == "C");
                         return Value(true);
                       }));
    items.push_back(kind);
    items.push_back(lung);
    rest->push_back(kind);
    rest->push_back(lung);
    row += 4;
  }
  items.push_back(say(row, 1, "Termen    :"));
  Value term = field(row, 13, "DICT_TERM", codes ? "@!" : "", native_block([op](xb::Runtime&, std::span<Value> a) {
                       std::string t = !a.empty() && a[0].is_string() ? a[0].str() : "";
                       if (op != "A") return Value(true);
                       std::string key = part::pad(var_text("DICT_RUB"), 12) + t;
                       return Value(H_VALID(!VF_DICT(key), "Termen existent !"));
                     }));
  items.push_back(term);
  rest->push_back(term);
  items.push_back(say(row + 1, 1, l.den2 ? "Denumire 1:" : "Denumire  :"));
  Value den = field(row + 1, 13, "DICT_DEN", name_picture(l), {}, special_characters());
  items.push_back(den);
  rest->push_back(den);
  if (l.den2) {
    ++row;
    items.push_back(say(row + 1, 1, "         2:"));
    Value den2 = field(row + 1, 13, "DICT_DEN2", name_picture(l), {}, special_characters());
    items.push_back(den2);
    rest->push_back(den2);
  }
  items.push_back(say(row + 2, 1, "Nr.ordine :"));
  Value ord = field(row + 2, 13, "DICT_ORD", "!!!");
  items.push_back(ord);
  rest->push_back(ord);
  items.push_back(say_var(row + 4, 1, [] {
    const Value* v = rt().var("DICT_REZ");
    return "Rezervat  : " + da_nu(v && v->deref().is_logical() && v->deref().logical());
  }));
  std::string product = dict::product_name();
  items.push_back(say_var(row + 5, 1, [product] {
    std::string app = dict_app_code();
    return "Tip " + product + ": " + da_nu(!app.empty() && var_text("DICT_TIP").find(app) != std::string::npos);
  }));
  for (const Value& f : *rest) set_status(f, editing ? kValidated : kLocked);
  if (op != "A") set_status(term, kLocked);
  if (l.rubric) set_status(rubric_field, op == "A" ? kNotValidated : kLocked);
  rt().make_private("DICT_FREST", Value::array(*rest));
  rt().make_private("DICT_FITEMS", Value::array(items));
  const int h = std::min(height, rows - 1);
  const int top = std::max(0, (rows - h) / 2);
  const int left = mode.find('C') != std::string::npos ? std::max(0, (cols - width) / 2) : 3;
  std::string title = l.rubric ? "RUBRICA" : part::trim(var_text("DICT_RUB"));
  return H_NEWGETWINDOW("", top, left, top + h - 1, std::min(left + width - 1, cols - 1),
                        Value(form_operation_word(op) + title), {}, Value::array(std::move(items)));
}

}  // namespace vd
