// DICT_PRINT: the selective listing of the browsed terms, through the
// print engine's script names (nothing is printed while it is missing).
#include <algorithm>
#include <functional>

#include "platform/dbf/workareas.h"
#include "reference/dict/dict.h"
#include "reference/dict/dict_internal.h"
#include "reference/partners/part_internal.h"
#include "ui/form/block.h"

namespace vd {

namespace {

using xb::Value;

// A heading between two box lines, as wide as the column.
Value boxed(const std::string& heading, size_t width) {
  // The heading sits between two lines, each made of `width` copies of one character.
  std::string line(width, '\xC4');
  return Value::array({Value(line), Value(part::pad(heading, width)), Value(line)});
}

Value column(const std::string& heading, size_t width, std::function<std::string()> value) {
  // The value is padded to the column width on every evaluation; the column itself is built by the
  // script function H_NEWPCOLUMN.
  Value block = native_block([value, width](xb::Runtime&, std::span<Value>) { return Value(part::pad(value(), width)); });
  return dict::call_named("H_NEWPCOLUMN", {boxed(heading, width), block, Value("")});
}

std::string yes_no(bool yes) { return yes ? "Da" : "Nu"; }

bool logical_field(const char* field) {
  Value v;
  return dbf::WorkAreas::of(xb::Runtime::current()).get_field("dict", field, v) && v.is_logical() && v.logical();
}

std::string centred(const std::string& s, size_t width) {
  // Unlike the picker's version, an over-long heading is cut to the width.
  if (s.size() >= width) return s.substr(0, width);
  size_t left = (width - s.size()) / 2;
  return std::string(left, ' ') + s + std::string(width - s.size() - left, ' ');
}

}  // namespace

bool DICT_PRINT() {
  xb::Runtime& rt = xb::Runtime::current();
  for (const char* fn : {"H_NEWPCOLUMN", "X_SELLIST"})
    if (!rt.registry().find(fn)) return true;
  const bool den2 = DICT_NDEN();
  // The name column is at least 8 wide, even when DICT_LDEN is 0.
  const size_t name_width = static_cast<size_t>(std::max(DICT_LDEN(), 8));
  const std::string product = dict::product_name();
  auto f = [](const char* field) { return [field] { return part::field_text("dict", field); }; };
  xb::Array cols;
  cols.push_back(column("   Rubrica  ", 12, f("RUB")));
  cols.push_back(column("Ord", 3, f("ORD")));
  cols.push_back(column("         Termen               ", 30, f("TERM")));
  if (den2) {
    // The two names on two lines of one column: one block per line.
    auto name = [name_width](const char* field) {
      return native_block([name_width, field](xb::Runtime&, std::span<Value>) {
        return Value(part::pad(part::field_text("dict", field), name_width));
      });
    };
    Value lines = Value::array({name("DEN"), name("DEN2")});
    // Passing an array of two blocks as the value gives the column one line per name.
    cols.push_back(dict::call_named("H_NEWPCOLUMN", {boxed("Denumire", name_width), lines, Value("")}));
  } else {
    cols.push_back(column("Denumire", name_width, f("DEN")));
  }
  cols.push_back(column("Latime", 6, [] { return std::to_string(static_cast<int>(part::field_number("dict", "LUNG"))); }));
  cols.push_back(column(" Tip", 4, [] { return logical_field("UPPER") ? "Cod" : "Text"; }));
  // The heading is the application's product name; a row shows "Da" when its TIP contains this
  // application's code.
  cols.push_back(column(centred(product, 8), 8, [] { return yes_no(dict::row_of_this_application()); }));
  cols.push_back(column("Rezervat", 8, [] { return yes_no(logical_field("REZ")); }));
  // The listing's result is ignored; the function returns true once the columns are handed over.
  dict::call_named("X_SELLIST", {Value::array(std::move(cols))});
  return true;
}

}  // namespace vd
