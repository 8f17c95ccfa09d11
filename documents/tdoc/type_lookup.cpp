#include "documents/tdoc/type_lookup.h"

#include "documents/accounts/account_internal.h"
#include "framework/data/catalog.h"
#include "framework/session/hend.h"

namespace vd::typelookup {

bool exists(dbf::Table* t, const char* alias, const std::string& key, KeyMatch matches, bool already_on,
            std::string* name, int* nb_upd) {
  if (name) *name = std::string(30, ' ');
  if (nb_upd) *nb_upd = 0;
  if (!t) return false;
  const uint32_t before = t->recno();
  const int order = t->order();
  const bool soft = xb::Runtime::current().settings().softseek;
  bool found = already_on;
  if (!found) {
    (void)t->set_order(1);
    (void)t->seek(xb::Value(key), soft);
    found = t->found();
    if (found && !soft && (!matches(t, key) || t->deleted()))
      H_END(kEndConfig, "Indecsii fisierului " + catalog_user_name(catalog_entry(alias)) + " distrusi !");
  }
  if (found || (soft && !t->eof())) {
    if (name) *name = acct::text(t, "DENUM");
    if (nb_upd) *nb_upd = static_cast<int>(acct::number(t, "NB_UPD"));
  } else {
    (void)t->go_to(before);
  }
  (void)t->set_order(order);
  return found;
}

}  // namespace vd::typelookup
