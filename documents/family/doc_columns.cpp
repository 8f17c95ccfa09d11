// The document browses' shared filter tests and helps.
#include "documents/family/doc_columns.h"

#include "framework/commands/htools_dates.h"
#include "framework/data/tables.h"
#include "ui/browse/browse.h"
#include "ui/form/block.h"
#include "ui/input/keys.h"
#include "ui/window/menu.h"

namespace vd::docbrowse {

using xb::Value;
using nl::call_named;
using nl::registered;

double RowFields::num(std::string_view field) const {
  // The table is looked up by alias on every call, so the cell follows whichever table is open
  // now.
  const Value v = nl::field_of(nl::table_of(alias), field);
  return v.is_number() ? v.n() : 0;
}

std::string RowFields::text(std::string_view field) const {
  return nl::text_of(nl::table_of(alias), field);
}

std::string RowFields::date_text(std::string_view field, const char* pattern) const {
  const Value v = nl::field_of(nl::table_of(alias), field);
  // A value that is not a date is formatted as an empty date, filled with blanks.
  return H_DTOC(v.is_date() ? v.date() : xb::Date(), pattern, ' ');
}

// Examples: cut("abcdef", 3, 2) gives "cde"; cut("ab", 4) gives "ab  "; a `from` past the end
// gives `width` blanks.
std::string cut(const std::string& s, size_t width, size_t from) {
  std::string out = from < s.size() ? s.substr(from, width) : std::string();
  out.resize(width, ' ');
  return out;
}

Value filter_block(bool (*fn)(const Value&, const std::string&), const char* name) {
  return native_block([fn](xb::Runtime&, std::span<Value> a) {
    // a[0] is the cell's value and a[1] the text typed. With fewer than two arguments, or text
    // that is not a string, the row passes without `fn` being called.
    return Value(a.size() < 2 || !a[1].is_string() || fn(a[0], a[1].str()));
  }, std::string("{|x, f| ") + name + "(x, f)}");
}

Value named_help(const std::string& function, std::function<std::vector<Value>()> args) {
  // `args` is called each time the help runs, so the arguments reflect the browse at that moment.
  return native_block([function, args](xb::Runtime&, std::span<Value>) {
    if (!registered(function)) return Value(H_BEEPKEY());
    return call_named(function, args());
  }, "{|| " + function + "()}");
}

Value named_help(const std::string& function, std::vector<Value> args) {
  return named_help(function, [args] { return args; });
}

Value table_help(const char* function) { return named_help(function, std::vector<Value>(4)); }

Value dictionary_help(std::function<std::string()> rubric) {
  return native_block([rubric](xb::Runtime&, std::span<Value>) {
    // The inner block hands back its first argument, or "" without one; the rubric is read only
    // when the help is asked for.
    Value back = native_block([](xb::Runtime&, std::span<Value> a) { return a.empty() ? Value("") : a[0]; });
    return call_named("HELP_DICT", {Value::array({Value::num(5), Value(), Value::num(19), back, Value(rubric()),
                                                   Value(), Value(true)})});
  }, "{|| HELP_DICT(...)}");
}

Value rubric_help(const char* rubric) {
  const std::string r = rubric;
  return dictionary_help([r] { return r; });
}

Value calendar_help(const char* pattern) {
  const std::string p = pattern;
  return native_block([p](xb::Runtime&, std::span<Value> a) {
    // The column array's FC_FTEXT slot, the date typed, is passed as the third argument; a missing
    // or short column passes NIL.
    Value text = !a.empty() && a[0].is_array() && a[0].arr().size() >= FC_FTEXT ? a[0].arr()[FC_FTEXT - 1] : Value();
    return call_named("H_HCALENDAR", {Value(), Value(), text, Value(p)});
  }, "{|c| H_HCALENDAR(NIL, NIL, c[6], '" + p + "')}");
}

Value pick_help(const char* title, PickItems items) {
  const std::string t = title;
  return native_block([t, items](xb::Runtime&, std::span<Value> a) {
    xb::Array list;
    // Each item becomes an array of its text, its value and two NILs.
    for (const auto& [text, value] : items) list.push_back(Value::array({Value(text), Value(value), Value(), Value()}));
    int chosen = 0;
    return Value(H_HLIST({}, {}, a.empty() ? Value() : a[0], Value(t), Value::array(std::move(list)), chosen));
  }, "{|c| H_HLIST(NIL, NIL, c, '" + t + "', aItems)}");
}

xb::Value hidden(xb::Value column) {
  // The column must be an array with an FC_OPTIONS slot; the option is set to "N" in place of
  // whatever options it had.
  column.arr()[FC_OPTIONS - 1] = xb::Value("N");
  return column;
}

}  // namespace vd::docbrowse
