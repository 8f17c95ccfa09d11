// The user-file kinds VDREMI offers: which are on for this database, and
// the access modes of their tables and of the definition tables.
#include <algorithm>

#include "framework/data/catalog.h"
#include "framework/data/netlib.h"
#include "vdremi/vdremi_internal.h"
#include "vdremi/variant.h"
#include "platform/xbase/text.h"

namespace vd::vdremi {

namespace {

using xb::Value;

// The definition tables every kind needs.
const char* const kDefinitionTables[] = {"tfl", "cmps", "cmpf", "cf", "funi"};

using xb::text::trim;

// Slot i (1-based) of a kind entry as text.
std::string slot_text(const Value& entry, size_t i) {
  // Slots are 1-based. Any entry that is not an array, is too short, or holds a non-string in slot
  // i yields "". For example, slot 7 of a five-slot kind yields "".
  const Value& e = entry.deref();
  if (!e.is_array() || e.arr().size() < i || !e.arr()[i - 1].deref().is_string()) return "";
  return e.arr()[i - 1].deref().str();
}

void set_slot(const Value& entry, size_t i, Value v) {
  const Value& e = entry.deref();
  // An index past the end is silently ignored.
  if (e.is_array() && e.arr().size() >= i) e.arr()[i - 1] = std::move(v);
}

// Null when X_FISIERE is not an array.
xb::Array* kinds() {
  Value list = var_value("X_FISIERE");
  return list.is_array() ? &list.arr() : nullptr;
}

// True only when all five definition tables have catalogue entries.
bool definitions_catalogued() {
  return std::all_of(std::begin(kDefinitionTables), std::end(kDefinitionTables),
                     [](const char* alias) { return catalog_entry(alias) != 0; });
}

// Aliases that are not catalogued are skipped.
void force_read_only(std::initializer_list<const char*> aliases) {
  for (const char* alias : aliases)
    if (int n = catalog_entry(alias)) set_catalog_access_mode(n, "R");
}

bool read_only(const char* alias) {
  const int n = catalog_entry(alias);
  // An alias that is not catalogued never counts as read-only.
  return n != 0 && catalog_access_mode(n) == "R";
}

void learn_access_modes() {
  std::vector<int> entries;
  // No null check is made here: the only caller, configure_user_file_kinds, returns before this
  // when X_FISIERE is not an array.
  for (const Value& entry : *kinds())
    if (int n = catalog_entry(trim(slot_text(entry, 1)))) entries.push_back(n);
  for (const char* alias : {"apl", "tfl", "cmps", "cmpf", "cf", "funi"})
    if (int n = catalog_entry(alias)) entries.push_back(n);
  // Modes are learned for the active kinds' tables, "apl" and the definition tables together.
  H_GETACCESMODE(entries);
  // The three layout tables become read-only together when any one of them is read-only. They also
  // become read-only whenever the mode argument is not "$", so only "$" leaves them writable.
  if (read_only("cmpf") || read_only("cmps") || read_only("tfl") || program().mode_arg != "$")
    force_read_only({"cmpf", "cmps", "tfl"});
  // "funi" and "cf" follow the same rule as a pair.
  if (read_only("funi") || read_only("cf")) force_read_only({"funi", "cf"});
}

}  // namespace

std::optional<UserFileKind> active_kind(std::string_view code) {
  const xb::Array* list = kinds();
  // The position is the 1-based index in X_FISIERE, with blanked entries still counted. The third
  // entry therefore keeps position 3 even when the first two are off.
  for (size_t i = 0; list && i < list->size(); ++i) {
    const std::string c = trim(slot_text((*list)[i], 1));
    // Blank codes never match, so kinds switched off by configure_user_file_kinds are never found.
    if (!c.empty() && c == code) return UserFileKind{static_cast<int>(i + 1), c, slot_text((*list)[i], 2)};
  }
  return std::nullopt;
}

void configure_user_file_kinds() {
  if (!kinds()) return;
  const bool definitions = definitions_catalogued();
  bool any = false;
  for (Value& entry : *kinds()) {
    const std::string code = trim(slot_text(entry, 1));
    if (code.empty()) continue;
    // A missing X3 table also clears FIL_X3 to nil.
    if (catalog_entry(code) == 0 && code == "X3") rt().assign("FIL_X3", Value());
    // A kind is switched off by blanking its code. This happens when its table is not catalogued,
    // and for every kind when any definition table is missing.
    if (catalog_entry(code) == 0 || !definitions) set_slot(entry, 1, Value(""));
    else any = true;
  }
  if (any) {
    // SAL_GETNAMEXFIS is called only when at least one kind is still on. A logical false result
    // stops the program, while nil or an absent function lets the start continue.
    std::optional<Value> named = call_if_present("SAL_GETNAMEXFIS", {Value(current_variant().kinds_to_name)});
    if (named && named->is_logical() && !named->logical()) stop();
  }
  // Access modes are learned only when H_SETACCESMODE does not answer "R".
  if (H_SETACCESMODE() != "R") learn_access_modes();
}

}  // namespace vd::vdremi
