// GCMD_PRINT: the selective listing of the commands, through the print
// engine's script names (nothing is printed while it is missing).
#include <functional>

#include "framework/session/access.h"
#include "platform/dbf/workareas.h"
#include "reference/gcmd/gcmd_internal.h"
#include "reference/partners/part_internal.h"
#include "ui/form/block.h"

namespace vd {

namespace {

using xb::Value;

Value call(const char* name, std::vector<Value> args) {
  xb::Runtime& rt = xb::Runtime::current();
  return rt.registry().find(name) ? rt.call(name, args) : Value();
}

// A heading between two box lines, as wide as the column.
Value boxed(const std::string& heading, size_t width) {
  const std::string line(width, '\xC4');
  return Value::array({Value(line), Value(part::pad(heading, width)), Value(line)});
}

Value column(const std::string& heading, size_t width, std::function<std::string()> value) {
  Value block = native_block([value, width](xb::Runtime&, std::span<Value>) { return Value(part::pad(value(), width)); });
  return call("H_NEWPCOLUMN", {boxed(heading, width), block, Value("")});
}

// The four explanation lines, one printed line each.
Value explanations() {
  xb::Array lines;
  for (const char* field : {"EXPL1", "EXPL2", "EXPL3", "EXPL4"})
    lines.push_back(native_block([field](xb::Runtime&, std::span<Value>) {
      return Value(part::pad(part::field_text("gcmd", field), 50));
    }));
  return call("H_NEWPCOLUMN", {boxed("Explicatii", 50), Value::array(std::move(lines)), Value("")});
}

}  // namespace

bool GCMD_PRINT() {
  xb::Runtime& rt = xb::Runtime::current();
  xb::Runtime::PrivateScope scope(rt);
  if (!gcmd::table()) return false;
  gcmd::make_buffers("P");
  if (!X_ACCESTEST("P")) return false;
  for (const char* fn : {"H_NEWPCOLUMN", "X_SELLIST"})
    if (!rt.registry().find(fn)) return true;
  auto f = [](const char* field) { return [field] { return part::field_text("gcmd", field); }; };
  xb::Array cols;
  cols.push_back(column("Cod", 6, f("COD")));
  cols.push_back(column("Denumire", 30, f("NUME")));
  cols.push_back(column("Aplicatii", 10, f("APLIC")));
  cols.push_back(explanations());
  cols.push_back(column("Desch?", 6, [] {
    Value open;
    return dbf::WorkAreas::of(xb::Runtime::current()).get_field("gcmd", "DESCH", open) && open.is_logical() &&
                   open.logical()
               ? "D"
               : "N";
  }));
  call("X_SELLIST", {Value::array(std::move(cols))});
  return true;
}

}  // namespace vd
