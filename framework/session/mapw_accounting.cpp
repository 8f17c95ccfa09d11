// The accounting product's database as the programs attach it at start.
#include "framework/data/catalog.h"
#include "framework/session/mapw.h"

namespace vd {

bool attach_accounting_database() {
  if (catalog_entry("c") == 0) return true;
  std::vector<MappedAlias> aliases{{"stat", "xstat"}, {"apl", "xapl"}, {"comp", "xcom"}};
  for (const char* a : {"aart", "acm", "ainr", "cart", "cbal", "cinr", "cm", "cnr1", "cont", "crt1", "tbal", "tfis"})
    aliases.push_back({a, ""});
  return X_MAPW("C", "vPLAX", aliases, xb::Value(true));
}

}  // namespace vd
