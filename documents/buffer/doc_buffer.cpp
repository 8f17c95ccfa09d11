// The document buffers' supplementary fields.
#include "documents/buffer/doc_buffer.h"

#include "framework/data/netlib_util.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/form/form_supl.h"

namespace vd::docbuf {

xb::Value supplementary_descriptors(const std::string& alias, const std::string& prefix) {
  xb::Value cs = xb::Value::array();
  {
    // AreaRestore limits the selection change to this block. H_CSUPL reads the alias's
    // descriptors, and if the alias cannot be selected, cs stays an empty array.
    nl::AreaRestore keep;
    if (ref::detail::select_alias(alias)) cs = H_CSUPL();
  }
  for (xb::Value& d : cs.arr()) {
    xb::Array& slots = d.deref().arr();
    const std::string name = slots[CS_NAME - 1].is_string() ? slots[CS_NAME - 1].str() : "";
    const xb::Value* v = nl::rt().var(prefix + name);
    // A buffer variable that does not exist leaves the value NIL.
    slots[CS_VALUE - 1] = v ? v->deref() : xb::Value();
  }
  return cs;
}

dbf::Status store_supplementary(dbf::Table* tb, const xb::Value* descriptors) {
  if (!descriptors || !descriptors->deref().is_array()) return {};
  for (const xb::Value& d : descriptors->deref().arr()) {
    // Descriptors that are not arrays, are shorter than CS_VALUE, have a non-numeric position, or
    // have a position outside 1..field count are skipped. Writing stops at the first failed put.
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
