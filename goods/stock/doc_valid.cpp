#include "goods/stock/doc_valid.h"

#include <ctime>

#include "framework/data/netlib.h"
#include "reference/pattern/refpattern_internal.h"

namespace vd::docvalid {

using namespace ref::detail;

bool lock_alias(const char* alias, bool* locked) {
  dbf::Table* t = table_of(alias);
  if (!t || t->table_locked()) return true;
  if (!select_alias(alias) || !H_FILLOCK()) return false;
  *locked = true;
  return true;
}

void unlock_alias(const char* alias, bool locked) {
  dbf::Table* t = table_of(alias);
  if (!locked || !t || !select_alias(alias)) return;
  (void)t->commit();
  H_UNLOCK();
}

std::string update_id(char letter, const std::string& journal, const std::string& number) {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y.%m.%d-%H:%M:%S", &tm);
  return std::string(1, letter) + "     -" + stamp + "-" + padr(H_STATID().substr(0, 2), 2) + "-" + journal + "-" +
         number + "-";
}

std::string log_text(const std::string& state, bool queried) {
  std::string text;
  const std::string s = xb::text::trim(state);
  if (s.empty()) text = "Anulare";
  else if (s.find('C') != std::string::npos) text = "Calcul";
  else text = std::string("Validare ") + (s.find('V') != std::string::npos ? "finala" : "proforma");
  if (queried) text += " -cu consultare stare pe ANAF";
  return text;
}

}  // namespace vd::docvalid
