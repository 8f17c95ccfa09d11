// The x-file kinds of this database: those not installed are hidden, the
// others take their names from the catalogue; the access modes of their
// tables and of the definition tables.
#include <algorithm>

#include "framework/data/catalog.h"
#include "framework/data/netlib.h"
#include "platform/xbase/text.h"
#include "vdremt/vdremt_internal.h"

namespace vd::vdremt::mainmod {

namespace {

using xb::Value;
using xb::text::trim;

// Hidden when the catalogue lacks their table (the periods too: a menu
// item over a missing table could only fail).
const char* const kOptional[] = {"L_", "J_", "T1", "T2", "T3", "T4", "T5", "T6", "T7", "N_", "P_", "P1", "P6",
                                 "S1", "S2", "S3", "S4", "N1", "N2", "R1", "C1", "F1", "E2", "E3", "E4",
                                 "E5", "E6", "E7", "E8", "E9"};
// Never shown in this program.
const char* const kAlwaysHidden[] = {"C_", "C2", "F_", "F2"};
const char* const kNamedFromCatalogue =
    "E2;E3;E4;E5;E6;E7;T1;T2;T3;T4;T6;T7;P1;N_;N1;N2;P5;P6;P_;S1;S2;S3;S4;R1;C_;C1;C2;F_;F1;F2;J_;";

std::string slot_text(const Value& entry, size_t i) {
  const Value& e = entry.deref();
  if (!e.is_array() || e.arr().size() < i || !e.arr()[i - 1].deref().is_string()) return "";
  return e.arr()[i - 1].deref().str();
}

xb::Array* kinds() {
  Value list = var_value("X_FISIERE");
  return list.is_array() ? &list.arr() : nullptr;
}

bool listed(std::string_view code, const auto& list) {
  return std::any_of(std::begin(list), std::end(list), [&](const char* c) { return code == c; });
}

bool read_only(const char* alias) {
  const int n = catalog_entry(alias);
  return n != 0 && catalog_access_mode(n) == "R";
}

void force_read_only(std::initializer_list<const char*> aliases) {
  for (const char* alias : aliases)
    if (int n = catalog_entry(alias)) set_catalog_access_mode(n, "R");
}

}  // namespace

bool kind_installed(std::string_view prefix) {
  const xb::Array* list = kinds();
  if (!list) return false;
  return std::any_of(list->begin(), list->end(), [&](const Value& e) { return trim(slot_text(e, 1)) == prefix; });
}

void hide_uninstalled_kinds() {
  xb::Array* list = kinds();
  if (!list) return;
  for (Value& entry : *list) {
    const std::string code = trim(slot_text(entry, 1));
    const bool hide = listed(code, kAlwaysHidden) || (listed(code, kOptional) && catalog_entry(code) == 0);
    if (hide) entry.deref().arr()[0] = Value("");
  }
  std::optional<Value> named = call_if_present("SAL_GETNAMEXFIS", {Value(kNamedFromCatalogue)});
  if (named && named->is_logical() && !named->logical()) stop();
}

void learn_access_modes() {
  std::vector<int> entries;
  for (const Value& entry : *kinds())
    if (int n = catalog_entry(trim(slot_text(entry, 1)))) entries.push_back(n);
  for (const char* alias : {"apl", "tfl", "cmps", "cmpf", "cf", "funi", "tdoc", "tjur"})
    if (int n = catalog_entry(alias)) entries.push_back(n);
  H_GETACCESMODE(entries);
  if (read_only("cmpf") || read_only("cmps") || read_only("tfl") || program().mode != "$")
    force_read_only({"cmpf", "cmps", "tfl"});
  if (read_only("funi") || read_only("cf")) force_read_only({"funi", "cf"});
}

}  // namespace vd::vdremt::mainmod
