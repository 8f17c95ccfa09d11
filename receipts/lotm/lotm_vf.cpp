// VF_LOTM: does a lot with this key exist.
#include "documents/family/doc_seek.h"
#include "receipts/lotm/lotm_ops.h"
#include "framework/data/tables.h"

namespace vd {

bool VF_LOTM(const xb::Value& key, xb::Value* name, xb::Value* nb_upd) {
  // Outputs are reset first, so a failed lookup leaves an empty name and a counter of 0. A key
  // that is not a string is sought as an empty string.
  if (name) *name = xb::Value(std::string());
  if (nb_upd) *nb_upd = xb::Value::num(0);
  const std::string sought = key.deref().is_string() ? key.deref().str() : std::string();
  return docseek::checked_seek("lotm", 1, sought, [nb_upd](dbf::Table* t, bool found, bool soft) {
    // A soft hit also fills the counter, from the lot where the seek stopped. The name is never
    // filled here.
    if ((found || soft) && nb_upd && !t->eof()) *nb_upd = xb::Value::num(nl::nb_upd_of(t));
  });
}

}  // namespace vd
