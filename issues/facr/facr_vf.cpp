// VF_FACR: has the document any line.
#include "documents/family/doc_seek.h"
#include "issues/facr/facr_ops.h"

namespace vd {

bool VF_FACR(const xb::Value& key) {
  return docseek::checked_seek("facr", 1, key.deref().is_string() ? key.deref().str() : std::string());
}

}  // namespace vd
