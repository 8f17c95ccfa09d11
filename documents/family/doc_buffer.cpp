// The document buffers' supplementary fields.
#include "documents/family/doc_buffer.h"

#include "framework/data/netlib_util.h"
#include "framework/data/recbuf.h"
#include "framework/data/tables.h"
#include "ui/form/block.h"
#include "ui/form/form_supl.h"

namespace vd::docbuf {

OperationScope::OperationScope(const std::string& letter, const std::string& alias,
                               std::span<const char* const> extra, const std::string& lines_op)
    : scope_(nl::rt()) {
  xb::Runtime& r = nl::rt();
  r.make_private("X_OPER", xb::Value(letter));
  if (dbf::Table* tb = nl::table_of(alias))
    for (const dbf::Field& f : tb->fields()) r.make_private(buffer_name(alias, f.name), xb::Value());
  for (const char* v : extra) r.make_private(v, xb::Value());
  // Without a lines operation, X_OPBLOCK is not made.
  if (lines_op.empty()) return;
  r.make_private("X_OPBLOCK", native_block([lines_op](xb::Runtime& rt, std::span<xb::Value> a) {
                   // If the named function is not in the program, the block returns NIL; otherwise
                   // its arguments are copied and passed on.
                   if (!nl::registered(lines_op)) return xb::Value();
                   std::vector<xb::Value> args(a.begin(), a.end());
                   return rt.call(std::string_view(lines_op), std::span<xb::Value>(args));
                 }, "{|| " + lines_op + "()}"));
}

void read_steady(dbf::Table* tb, const std::string& alias, const std::string& counter) {
  nl::AreaRestore keep;
  // At most ten reads. Each pass re-reads the current record, takes its NB_UPD, and then reads the
  // buffer. When the buffer's counter equals that first value, the record did not change between
  // the two, and the loop stops. After ten mismatches the last read stays in the buffer.
  for (int i = 0; i < 10; ++i) {
    (void)tb->go_to(tb->recno());
    const int first = nl::nb_upd_of(tb);
    (void)recbuf_read(nl::rt(), alias);
    if (static_cast<int>(nl::var_number(counter)) == first) break;
  }
}

xb::Value supplementary_descriptors(const std::string& alias, const std::string& prefix) {
  xb::Value cs = xb::Value::array();
  {
    // The inner block ends the AreaRestore before the loop, so the caller's work area is back
    // while the variables are read.
    nl::AreaRestore keep;
    if (nl::select_alias(alias)) cs = H_CSUPL();
  }
  for (xb::Value& d : cs.arr()) {
    xb::Array& slots = d.deref().arr();
    const std::string name = slots[CS_NAME - 1].is_string() ? slots[CS_NAME - 1].str() : "";
    const xb::Value* v = nl::rt().var(prefix + name);
    // A buffer variable that does not exist leaves the descriptor's value NIL.
    slots[CS_VALUE - 1] = v ? v->deref() : xb::Value();
  }
  return cs;
}

dbf::Status store_supplementary(dbf::Table* tb, const xb::Value* descriptors) {
  // A missing descriptor list, or one that is not an array, counts as success with nothing
  // written.
  if (!descriptors || !descriptors->deref().is_array()) return {};
  for (const xb::Value& d : descriptors->deref().arr()) {
    // Descriptors that are too short, or whose position is not a number within 1 to the field
    // count, are skipped rather than failing the write.
    if (!d.deref().is_array() || d.deref().arr().size() < CS_VALUE) continue;
    const xb::Array& slots = d.deref().arr();
    if (!slots[CS_FIELDPOS - 1].is_number()) continue;
    const int pos = static_cast<int>(slots[CS_FIELDPOS - 1].n());
    if (pos < 1 || pos > static_cast<int>(tb->fields().size())) continue;
    dbf::Status st = tb->put(tb->fields()[static_cast<size_t>(pos - 1)].name, slots[CS_VALUE - 1]);
    if (!st.ok()) return st;
  }
  return {};
}

}  // namespace vd::docbuf
