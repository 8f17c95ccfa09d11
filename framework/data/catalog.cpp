/*
 * Keeps the file catalogue in program-wide parallel arrays and FIL_<alias> variables, and fills
 * them from catalogue tables. Every accessor goes through 1-based, bounds-checked element lookups,
 * so an out-of-range entry reads as "" or NIL and a write to one is dropped. A file-local state
 * keeps each entry's alias and the printer-folder entry beside the arrays; catalog_reset must run
 * before a new catalogue is read, so that old FIL_ variables are cleared. catalog_read walks a
 * table and hands each applicable record to take_record, which appends, replaces or removes
 * entries.
 */
#include "framework/data/catalog.h"

#include "framework/data/netlib_util.h"
#include "platform/dbf/table.h"

namespace vd {

namespace {

using xb::Value;

// The aliases of the entries (lower case, "" once removed), kept beside
// the arrays so that a new start can forget the FIL_ variables of the last
// catalogue; and the printer entry made a folder.
struct CatalogState {
  // Index n-1 holds entry n's alias; catalog_alias checks it against FIL_ before trusting it.
  std::vector<std::string> aliases;
  // 0 means no entry is the printer folder.
  int prn_folder = 0;
};

CatalogState& state() {
  static CatalogState s;
  return s;
}

const char* const kArrays[] = {kFileNamesVar, kFilePathsVar, kUserNamesVar, kIndexFilesVar,
                               kFileKeyVar,   kAccessModeVar, kLogKeyVar};

// Null when the variable is undefined or not an array; callers treat that as an empty catalogue.
xb::Array* array_var(const char* name) {
  const Value* v = nl::var(name);
  return v && v->is_array() ? &v->arr() : nullptr;
}

// Entry n is element n-1, dereferenced; for example, n = 0 or n = size+1 gives null.
const Value* element(const char* name, int n) {
  xb::Array* a = array_var(name);
  if (!a || n < 1 || n > static_cast<int>(a->size())) return nullptr;
  return &(*a)[static_cast<size_t>(n - 1)].deref();
}

std::string text_element(const char* name, int n) {
  const Value* v = element(name, n);
  return v && v->is_string() ? v->str() : std::string();
}

// Writes outside 1..size, or to a missing array, are ignored.
void set_element(const char* name, int n, Value v) {
  xb::Array* a = array_var(name);
  if (a && n >= 1 && n <= static_cast<int>(a->size())) (*a)[static_cast<size_t>(n - 1)] = std::move(v);
}

// Always kIndexSlots elements: for example, 3 files give 3 names followed by 5 "", and names past
// the eighth are dropped.
Value index_array(const std::vector<std::string>& files) {
  xb::Array items;
  for (int i = 0; i < kIndexSlots; ++i)
    items.emplace_back(i < static_cast<int>(files.size()) ? files[static_cast<size_t>(i)] : std::string());
  return Value::array(std::move(items));
}

void put_entry(int n, const CatalogEntry& e) {
  set_element(kFilePathsVar, n, Value(e.path));
  set_element(kFileNamesVar, n, Value(e.name));
  set_element(kUserNamesVar, n, Value(e.user));
  set_element(kIndexFilesVar, n, index_array(e.index_files));
  set_element(kFileKeyVar, n, Value(e.key));
  set_element(kAccessModeVar, n, Value(e.mode));
  set_element(kLogKeyVar, n, e.log_key);
}

// The alias is trimmed but its case is kept.
std::string fil_var(std::string_view alias) { return "FIL_" + nl::trim(alias); }

}  // namespace

// --- The arrays ------------------------------------------------------------------------

void catalog_reset() {
  // FIL_ variables are cleared before the alias list is dropped; the other order would leave them
  // unreachable.
  for (const std::string& alias : state().aliases)
    if (!alias.empty() && nl::rt().var(fil_var(alias))) nl::rt().assign(fil_var(alias), Value());
  state() = CatalogState{};
  for (const char* name : kArrays) nl::set_public(name, Value::array());
}

int catalog_size() {
  xb::Array* a = array_var(kFileNamesVar);
  return a ? static_cast<int>(a->size()) : 0;
}

// The value must be a whole number within the current size: 2.5, 0, or 7 in a catalogue of 5 all
// give 0.
int catalog_entry(std::string_view alias) {
  std::string name = nl::trim(alias);
  if (name.empty()) return 0;
  const Value* v = nl::var(fil_var(name));
  if (!v || !v->is_number()) return 0;
  double n = v->n();
  return n >= 1 && n <= catalog_size() && n == static_cast<int>(n) ? static_cast<int>(n) : 0;
}

// Missing arrays are created first, so appending works even before catalog_reset.
int catalog_append(const CatalogEntry& e) {
  for (const char* name : kArrays)
    if (!array_var(name)) nl::set_public(name, Value::array());
  int n = catalog_size() + 1;
  // Every array grows together, which keeps them parallel; the new slots are then filled by
  // put_entry.
  for (const char* name : kArrays) array_var(name)->resize(static_cast<size_t>(n));
  put_entry(n, e);
  state().aliases.resize(static_cast<size_t>(n));
  state().aliases[static_cast<size_t>(n - 1)] = nl::lower(nl::trim(e.alias));
  // An entry without an alias gets a number but no FIL_ variable.
  if (!e.alias.empty()) nl::set_public(fil_var(e.alias), Value::num(n));
  return n;
}

void catalog_replace(int n, const CatalogEntry& e) {
  if (n < 1 || n > catalog_size()) return;
  put_entry(n, e);
}

void catalog_remove(int n) {
  if (n < 1 || n > catalog_size()) return;
  std::string alias = catalog_alias(n);
  // The mode is cleared so that a removed entry shows "" rather than the default "W".
  CatalogEntry empty;
  empty.mode.clear();
  put_entry(n, empty);
  // FIL_ becomes NIL, which the catalogue reads as not installed; the entry number itself stays in
  // place.
  if (!alias.empty() && nl::rt().var(fil_var(alias))) nl::rt().assign(fil_var(alias), Value());
  if (static_cast<size_t>(n) <= state().aliases.size()) state().aliases[static_cast<size_t>(n - 1)].clear();
  if (state().prn_folder == n) state().prn_folder = 0;
}

CatalogEntry catalog_get(int n) {
  CatalogEntry e;
  e.alias = catalog_alias(n);
  e.path = catalog_path(n);
  e.name = catalog_file_name(n);
  e.user = catalog_user_name(n);
  e.index_files = catalog_index_files(n);
  e.key = catalog_key(n);
  e.mode = catalog_access_mode(n);
  e.log_key = catalog_log_key(n);
  return e;
}

// An alias is returned only while FIL_<alias> still points back to n, so a cleared or reassigned
// variable gives "".
std::string catalog_alias(int n) {
  if (n < 1 || static_cast<size_t>(n) > state().aliases.size()) return "";
  const std::string& alias = state().aliases[static_cast<size_t>(n - 1)];
  return catalog_entry(alias) == n ? alias : std::string();
}

std::string catalog_path(int n) { return text_element(kFilePathsVar, n); }
std::string catalog_file_name(int n) { return text_element(kFileNamesVar, n); }
std::string catalog_user_name(int n) { return text_element(kUserNamesVar, n); }
std::string catalog_key(int n) { return text_element(kFileKeyVar, n); }
std::string catalog_access_mode(int n) { return text_element(kAccessModeVar, n); }

std::vector<std::string> catalog_index_files(int n) {
  std::vector<std::string> out;
  const Value* v = element(kIndexFilesVar, n);
  if (!v || !v->is_array()) return out;
  // Stops at the first non-text or blank slot, so slots after a gap are never returned.
  for (const Value& item : v->arr()) {
    const Value& f = item.deref();
    if (!f.is_string() || nl::trim(f.str()).empty()) break;
    out.push_back(f.str());
  }
  return out;
}

void set_catalog_access_mode(int n, const std::string& mode) { set_element(kAccessModeVar, n, Value(mode)); }

Value catalog_log_key(int n) {
  const Value* v = element(kLogKeyVar, n);
  return v ? *v : Value();
}

void set_catalog_log_key(int n, const Value& block) { set_element(kLogKeyVar, n, block); }

std::string catalog_table_file(int n) {
  std::string name = catalog_file_name(n);
  return name.empty() ? std::string() : dbf::table_file_name(name, ".DBF");
}

std::string catalog_data_dir() { return catalog_path(1); }

// Checking n != 0 keeps entry 0 from matching the "none" value.
bool catalog_prn_is_folder(int n) { return n != 0 && state().prn_folder == n; }
void set_catalog_prn_folder(int n) { state().prn_folder = n; }

// --- Paths ------------------------------------------------------------------------------

std::string path_separator() { return "/"; }

// Example: " data\sub " becomes "data/sub/".
std::string folder_form(std::string_view folder) {
  std::string f = nl::trim(folder);
  std::replace(f.begin(), f.end(), '\\', '/');
  if (!f.empty() && f.back() != '/') f += '/';
  return f;
}

bool is_absolute_folder(std::string_view folder) {
  std::string f = folder_form(folder);
  // A drive letter such as "C:/x" also counts as absolute.
  bool drive = f.size() >= 2 && f[1] == ':' && std::isalpha(static_cast<unsigned char>(f[0]));
  return (!f.empty() && f[0] == '/') || drive;
}

// Example: base "/srv/", folder "tab" gives "/srv/tab/"; an empty folder gives the base itself.
std::string folder_under(std::string_view base, std::string_view folder) {
  std::string f = folder_form(folder);
  if (f.empty()) return folder_form(base);
  return is_absolute_folder(f) ? f : folder_form(base) + f;
}

// --- Reading a catalogue table ------------------------------------------------------------

namespace {

struct Record {
  std::string alias, name, path, user, open, key;
  std::vector<std::string> index_files;
};

Record read_record(dbf::Table& t) {
  Record r;
  // Aliases are lower-cased here, so the comparisons with "prn", "arch" and "fil0" are case-blind.
  r.alias = nl::lower(nl::text_field(t, "ALIAS"));
  r.name = nl::text_field(t, "NAME");
  r.path = nl::text_field(t, "PATH");
  r.user = nl::text_field(t, "USER");
  r.open = nl::text_field(t, "OPEN");
  r.key = nl::text_field(t, "INDK1");
  // Index fields are read only up to the first empty one.
  for (int i = 1; i <= kIndexSlots; ++i) {
    std::string f = nl::text_field(t, "INDF" + std::to_string(i));
    if (f.empty()) break;
    r.index_files.push_back(f);
  }
  return r;
}

bool starts_parent(std::string_view path) {
  return path.size() >= 3 && path.substr(0, 2) == ".." && (path[2] == '\\' || path[2] == '/');
}

// The entry a record gives; *prn_folder tells whether it is the printer
// entry made a folder.
CatalogEntry make_entry(const Record& r, const std::string& base, bool* prn_folder) {
  CatalogEntry e;
  e.alias = r.alias;
  e.user = r.user;
  e.key = r.key;
  *prn_folder = false;
  // A prn record whose PATH does not begin with ".." and a separator keeps PATH and NAME
  // unchanged, such as a device name.
  if (r.alias == "prn" && !starts_parent(r.path)) {
    e.path = r.path;
    e.name = r.name;
  } else {
    // Here NAME is joined to the resolved folder, and index names below get the same folder
    // prefix.
    e.path = folder_under(base, r.path);
    e.name = e.path + r.name;
    *prn_folder = r.alias == "prn";
  }
  for (const std::string& f : r.index_files) e.index_files.push_back(e.path + f);
  return e;
}

bool record_applies(const Record& r, const std::string& appl_code, bool local) {
  if (r.alias.empty()) return false;
  // OPEN is matched as a substring: with OPEN "ABCD", code "BC" applies.
  if (!r.open.empty() && r.open.find(appl_code) == std::string::npos) return false;
  // The local catalogue may not define aliases that begin with "fil0".
  return !(local && r.alias.rfind("fil0", 0) == 0);
}

void take_record(const Record& r, const std::string& data_dir, const std::string& base, bool local) {
  int n = catalog_entry(r.alias);
  bool empty = r.name.empty() && r.path.empty();
  // In the global catalogue a repeated alias is ignored; only a local one may override it.
  if (n != 0 && !local) return;  // the first record of an alias wins
  // A local record with empty NAME and PATH removes the existing entry; when no entry exists it is
  // skipped.
  if (n != 0 && empty) return catalog_remove(n);
  if (empty) return;
  bool prn_folder = false;
  // A local "arch" entry resolves under the data directory instead of base.
  CatalogEntry e = make_entry(r, local && r.alias == "arch" ? data_dir : base, &prn_folder);
  if (n != 0) {
    catalog_replace(n, e);
  } else {
    n = catalog_append(e);
  }
  if (prn_folder) state().prn_folder = n;
  else if (state().prn_folder == n) state().prn_folder = 0;
}

}  // namespace

void catalog_read(int area, const std::string& data_dir, const std::string& base,
                  const std::string& appl_code, bool local) {
  dbf::Table* t = nl::areas().table(area);
  if (!t) return;
  (void)t->set_order(0);  // the natural order is always there
  // Stops on the first failed move, and skips deleted records.
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
    if (t->deleted()) continue;
    Record r = read_record(*t);
    if (record_applies(r, appl_code, local)) take_record(r, data_dir, base, local);
  }
}

}  // namespace vd
