// Temporary periods: the saved catalogue entries of the VAT journals and
// the VAT declaration (H_FILE0 permanent, H_FILE1 temporary), the "JVC"
// tables made in the temporary folder for another period, and their
// erasure after the menu action.
//
// An element of H_FILE0 / H_FILE1:
//   {ALIAS, entry number, {folder, folder + file, user name,
//    {8 index names, "" unused}, key, access mode}}
#include <filesystem>

#include "framework/data/catalog.h"
#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "framework/session/hend.h"
#include "platform/dbf/table.h"
#include "userfiles/fields/fields.h"
#include "vdremt/periods/period_temp.h"
#include "vdremt/periods/periods.h"

namespace vd::vdremt {

namespace {

using xb::Value;

// Builds the six-slot form of a catalogue entry: folder, file name, user name, an index array, key
// and access mode. The index array always has kIndexSlots names. Missing ones are padded with "",
// and names past kIndexSlots are dropped.
Value entry_value(const CatalogEntry& e) {
  xb::Array idx;
  for (int k = 0; k < kIndexSlots; ++k)
    idx.push_back(Value(static_cast<size_t>(k) < e.index_files.size() ? e.index_files[static_cast<size_t>(k)] : ""));
  return Value::array({Value(e.path), Value(e.name), Value(e.user), Value::array(std::move(idx)), Value(e.key),
                       Value(e.mode)});
}

// i counts from 1, as the saved arrays are read elsewhere. Gives "" when the value is not an
// array, is shorter than i, or holds a non-string at that slot.
std::string slot_text(const Value& a, size_t i) {
  const Value& v = a.deref();
  if (!v.is_array() || v.arr().size() < i) return "";
  const Value& s = v.arr()[i - 1].deref();
  return s.is_string() ? s.str() : "";
}

// Null both when the public variable is absent and when it is not an array, so callers treat
// either case as nothing saved.
const Value* saved_list(const char* name) {
  const Value* v = nl::var(name);
  return v && v->is_array() ? v : nullptr;
}

std::string station_part() { return station_file_code(); }

}  // namespace

namespace temp {

// Linear search of the list, matching slot 1 against the alias without regard to case. The first
// match wins, and elements with fewer than three slots are skipped. A non-numeric entry number
// becomes 0, which switch_entry later ignores.
std::optional<Saved> saved(const char* list, const std::string& alias) {
  const Value* v = saved_list(list);
  if (!v) return std::nullopt;
  for (const Value& item : v->arr()) {
    const Value& e = item.deref();
    if (!e.is_array() || e.arr().size() < 3 || !nl::iequals(slot_text(e, 1), alias)) continue;
    const Value& n = e.arr()[1].deref();
    return Saved{nl::upper(alias), n.is_number() ? static_cast<int>(n.n()) : 0, e.arr()[2].deref()};
  }
  return std::nullopt;
}

// Starts from the live catalogue entry, so any CatalogEntry fields not held in the six slots keep
// their live values. The index names are reset to kIndexSlots blanks before slot 4 fills them, so
// no live index survives.
CatalogEntry catalogue_form(const Saved& s) {
  CatalogEntry e = catalog_get(s.entry);
  e.path = slot_text(s.value, 1);
  e.name = slot_text(s.value, 2);
  e.user = slot_text(s.value, 3);
  e.index_files.assign(kIndexSlots, "");
  const Value& idx = s.value.deref().arr().size() >= 4 ? s.value.deref().arr()[3].deref() : Value();
  if (idx.is_array())
    for (size_t k = 0; k < idx.arr().size() && k < kIndexSlots; ++k)
      e.index_files[k] = idx.arr()[k].deref().is_string() ? idx.arr()[k].deref().str() : "";
  e.key = slot_text(s.value, 5);
  e.mode = slot_text(s.value, 6);
  return e;
}

// Entry 0 means the alias had no catalogue entry or no numeric number, and the catalogue is left
// untouched.
void switch_entry(const Saved& s) {
  if (s.entry > 0) catalog_replace(s.entry, catalogue_form(s));
}

// Each element is looked up again by its alias, so when an alias appears twice, its first element
// is restored both times.
void restore_permanent() {
  const Value* v = saved_list("H_FILE0");
  if (!v) return;
  for (const Value& item : v->arr())
    if (std::optional<Saved> s = saved("H_FILE0", slot_text(item, 1))) switch_entry(*s);
}

}  // namespace temp

// Builds the permanent and temporary lists in step, one pair per alias that has a catalogue entry.
// Each call replaces both public lists whole.
void SALV_PER(const std::vector<std::string>& aliases) {
  xb::Array permanent, temporary;
  const std::string folder = catalog_path(catalog_entry("tmp"));
  for (size_t i = 0; i < aliases.size(); ++i) {
    const int n = catalog_entry(aliases[i]);
    if (n == 0) continue;
    const CatalogEntry e = catalog_get(n);
    // The number is the alias's 1-based position in aliases, counted even for skipped aliases. For
    // example, the third alias gets tmp folder + "JVC3" + station code, and its second index gets
    // that stem + "_2". Two stations therefore never share a name.
    const std::string stem = folder + "JVC" + std::to_string(i + 1) + station_part();
    CatalogEntry t = e;
    t.path = folder;
    // An entry without a table name stays without one, so it makes no temporary table.
    t.name = e.name.empty() ? "" : stem;
    t.user = e.user + " (tmp)";
    t.index_files.assign(kIndexSlots, "");
    for (size_t k = 0; k < e.index_files.size() && k < kIndexSlots; ++k)
      if (!e.index_files[k].empty()) t.index_files[k] = stem + "_" + std::to_string(k + 1);
    const std::string upper = nl::upper(aliases[i]);
    permanent.push_back(Value::array({Value(upper), Value::num(n), entry_value(e)}));
    temporary.push_back(Value::array({Value(upper), Value::num(n), entry_value(t)}));
  }
  nl::set_public("H_FILE0", Value::array(std::move(permanent)));
  nl::set_public("H_FILE1", Value::array(std::move(temporary)));
}

// Empty when the entry names no table. Otherwise the table and memo files are listed, plus one
// .NTX file per non-empty index name.
std::vector<std::string> temporary_files(const Value& entry) {
  std::vector<std::string> out;
  const std::string name = slot_text(entry, 2);
  if (name.empty()) return out;
  out.push_back(dbf::table_file_name(name, ".DBF"));
  // The table engine keeps memos beside the table under this extension.
  out.push_back(dbf::table_file_name(name, ".FPT"));
  const Value& e = entry.deref();
  if (e.arr().size() >= 4 && e.arr()[3].deref().is_array())
    for (const Value& i : e.arr()[3].deref().arr())
      if (i.deref().is_string() && !i.deref().str().empty()) out.push_back(dbf::table_file_name(i.deref().str(), ".NTX"));
  return out;
}

// True when nothing was saved. It stops at the first file that cannot be erased and returns false,
// leaving the remaining files on disk.
bool DEL_FTMP() {
  const Value* v = saved_list("H_FILE1");
  if (!v) return true;
  for (const Value& item : v->arr()) {
    const Value& e = item.deref();
    if (!e.is_array() || e.arr().size() < 3) continue;
    const Value& n = e.arr()[1].deref();
    const int entry = n.is_number() ? static_cast<int>(n.n()) : 0;
    // A temporary table still open in its area is closed before it goes.
    dbf::Table* open = entry > 0 ? nl::areas().table(entry) : nullptr;
    const std::string name = slot_text(e.arr()[2], 2);
    // The table is closed only when the area holds this very temporary file, so a permanent table
    // open under the same entry stays open.
    if (open && !name.empty() && open->path() == dbf::table_file_name(name, ".DBF"))
      vd::nl::disk_ok(nl::areas().close(entry));
    for (const std::string& f : temporary_files(e.arr()[2]))
      if (!H_SAFEERASE(f)) return false;
  }
  return true;
}

}  // namespace vd::vdremt
