// VF_TRAN, VF_TRAN5 and TRAN_PROV.
#include "documents/family/doc_seek.h"
#include "receipts/tranl/tran_lookup.h"
#include "reference/pattern/refpattern_internal.h"

namespace vd {

using namespace ref::detail;

namespace {

// Name and counter are cleared first, so a failed seek leaves them empty and 0; a key that is not
// a string searches for an empty one.
bool find_in_order(int order_no, const xb::Value& key, xb::Value* name, xb::Value* nb_upd) {
  if (name) *name = xb::Value(std::string());
  if (nb_upd) *nb_upd = xb::Value::num(0);
  const std::string sought = key.deref().is_string() ? key.deref().str() : std::string();
  return docseek::checked_seek("tran", order_no, sought, [nb_upd](dbf::Table* t, bool found, bool soft) {
    if ((found || soft) && nb_upd && !t->eof()) *nb_upd = xb::Value::num(nb_upd_of(t));
  });
}

}  // namespace

// Searches tran in order 1.
bool VF_TRAN(const xb::Value& number, xb::Value* name, xb::Value* nb_upd) {
  return find_in_order(1, number, name, nb_upd);
}

bool VF_TRAN5(const xb::Value& key, xb::Value* name, xb::Value* nb_upd) { return find_in_order(5, key, name, nb_upd); }

// Each label is 12 characters wide, and an unknown origin gives 12 spaces, so the result always
// has the same width.
std::string TRAN_PROV(const std::string& origin) {
  if (origin == "I") return "IMPORT      ";
  if (origin == "C") return "INTERN      ";
  if (origin == "P") return "PRODUCTIE   ";
  if (origin == "S") return "SERVICI     ";
  return std::string(12, ' ');
}

}  // namespace vd
