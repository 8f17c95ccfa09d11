// Key checks, index orders, run-time catalogue entries and record images.
#include <cctype>

#include "framework/data/catalog.h"
#include "framework/session/hend.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"

namespace vd {

namespace {

using xb::Value;

// A condition block's verdict on the current record; NIL or a block that
// gives no logical counts as true.
bool holds(const Value& condition) {
  // The condition is dereferenced before use, so a by-reference argument works. A block that
  // returns a number or NIL still passes, so only a logical false rejects the record.
  const Value& c = condition.deref();
  if (!c.is_block()) return true;
  Value r = nl::rt().call(c, {});
  return !r.is_logical() || r.logical();
}

// Areas past the catalogue's last entry have no user name. Those areas, and entries whose user
// name is blank, are named by the area's alias instead.
std::string table_user_name(int area) {
  std::string user = area <= catalog_size() ? catalog_user_name(area) : std::string();
  return user.empty() ? nl::areas().alias(area) : user;
}

// Seeks using the runtime's soft-seek setting. A failed seek or a miss gives false. A hit that
// fails the condition or is deleted ends the program, naming the current area's table.
bool seek_checked(dbf::Table& t, const Value& key, const Value& condition, int order) {
  // An order the table lacks keeps the current one, as it always has.
  (void)t.set_order(order);
  if (!t.seek(key.deref(), nl::rt().settings().softseek).ok() || !t.found()) return false;
  if (!holds(condition) || t.deleted())
    H_END(kEndConfig, "Indecsii fisierului " + table_user_name(nl::areas().current()) + " distrusi !");
  return true;
}

// Walks from the top in the current order and skips deleted records. It stops at the first failing
// move or at end of file, leaving the pointer where the walk stopped.
bool locate(dbf::Table& t, const Value& condition) {
  for (dbf::Status s = t.go_top(); s.ok() && !t.eof(); s = t.skip(1))
    if (!t.deleted() && holds(condition)) return true;
  return false;
}

std::string without_blanks(std::string_view s) {
  std::string out;
  for (char c : s)
    if (c != ' ') out += c;
  return out;
}

bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

bool H_VFCODE(const Value& key, const Value& condition, int order) {
  dbf::Table* t = nl::areas().table();
  if (!t) return false;
  // The record number and order are taken before the search so both can be put back. With soft
  // seek on, a miss leaves the pointer where the seek put it.
  const uint32_t recno = t->recno();
  const int previous = t->order();
  bool found = order > 0 ? seek_checked(*t, key, condition, order) : locate(*t, condition);
  // The caller's position given back: one that cannot be leaves the table
  // at its end, which the caller's next move reports.
  if (!found && !nl::rt().settings().softseek) (void)t->go_to(recno);
  (void)t->set_order(previous);
  return found;
}

int H_GETINDORD(std::string_view text) {
  dbf::Table* t = nl::areas().table();
  if (!t) return 0;
  const std::string wanted = nl::upper(text);
  int result = 0;
  // Only the first kIndexSlots orders are examined, and a later match overwrites an earlier one.
  // With keys CODE and CODE+NAME and the text "code", the result is 2.
  for (int i = 1; i <= std::min(t->order_count(), kIndexSlots); ++i) {
    std::string key = nl::upper(without_blanks(t->order_info(i).key));
    // The date wrapper is stripped only when the key holds a date picture, and DESCEND( is
    // stripped after it. So H_DTOC(DESCEND(X... is compared as X....
    bool dated = key.find("AA.LL.ZZ") != std::string::npos;  // also "AAAA.LL.ZZ"
    if (dated && starts_with(key, "H_DTOC(")) key.erase(0, 7);
    if (starts_with(key, "DESCEND(")) key.erase(0, 8);
    if (starts_with(key, wanted)) result = i;
  }
  return result;
}

// --- Run-time catalogue entries --------------------------------------------------------

namespace {

// Each catalogue array variable must exist, be an array and hold exactly catalog_size() elements.
// Any mismatch makes H_NEWALIAS end the program.
bool arrays_agree() {
  const int n = catalog_size();
  for (const char* name : {kFilePathsVar, kUserNamesVar, kIndexFilesVar, kFileKeyVar, kAccessModeVar,
                           kLogKeyVar}) {
    const Value* v = nl::var(name);
    if (!v || !v->is_array() || static_cast<int>(v->arr().size()) != n) return false;
  }
  return true;
}

std::vector<std::string> in_folder(const std::string& folder, const std::vector<std::string>& files) {
  std::vector<std::string> out;
  for (const std::string& f : files) {
    // Keeps at most kIndexSlots names and stops at the first blank one, dropping any names after
    // it. A name without a slash or backslash is joined to the folder by plain concatenation.
    if (out.size() == static_cast<size_t>(kIndexSlots) || nl::trim(f).empty()) break;
    std::string name = nl::trim(f);
    out.push_back(name.find_first_of("/\\") == std::string::npos ? folder + name : name);
  }
  return out;
}

void set_indexes(CatalogEntry& e, const std::vector<std::string>& files, const std::optional<std::string>& key) {
  e.index_files = in_folder(e.path, files);
  // Index files without a non-blank key end the program. An empty list accepts any key, which is
  // stored trimmed, or blank when absent.
  if (!e.index_files.empty() && (!key || nl::trim(*key).empty()))
    H_END(kEndConfig, "h_NewAlias(...) fara cheia primara !");
  e.key = key ? nl::trim(*key) : std::string();
}

}  // namespace

void H_NEWALIAS(const std::string& alias, const std::string& folder, const std::string& name,
                std::optional<std::string> user_name, std::optional<std::vector<std::string>> index_files,
                std::optional<std::string> key, std::optional<std::string> mode, const Value& log_key) {
  if (!arrays_agree()) H_END(kEndConfig, "Incoerenta in tabela sistem descriptoare de fisiere !");
  if (nl::trim(alias).empty() || nl::trim(folder).empty() || nl::trim(name).empty())
    H_END(kEndConfig, "h_NewAlias(...) cu parametrii eronati");
  // n is the alias's catalogue entry, 0 for a new alias. Redefining an entry whose work area is in
  // use ends the program.
  const int n = catalog_entry(alias);
  if (n != 0 && nl::areas().used(n)) H_END(kEndConfig, "h_NewAlias(...) apelat peste un fisier deschis !");
  CatalogEntry e = n != 0 ? catalog_get(n) : CatalogEntry{};
  e.alias = nl::lower(nl::trim(alias));
  e.path = folder_under(catalog_data_dir(), folder);
  e.name = e.path + nl::trim(name);
  // For an existing entry, an absent user name or mode keeps its present value. A new entry gets a
  // blank user name and mode "W".
  if (user_name || n == 0) e.user = user_name.value_or("");
  if (mode || n == 0) e.mode = mode ? nl::upper(nl::trim(*mode)) : "W";
  if (index_files) {
    set_indexes(e, *index_files, key);
  } else if (n == 0) {
    e.index_files.clear();
    e.key.clear();
  }
  // Unlike the other optional arguments, the log key is always replaced: anything but a block
  // clears it, even on redefinition.
  e.log_key = log_key.deref().is_block() ? log_key.deref() : Value();
  if (n != 0) catalog_replace(n, e);
  else catalog_append(e);
}

// --- Record images ----------------------------------------------------------------------

namespace {

bool fits(char type, const Value& v) {
  // Only field types C, M, N, D and L accept a value, and only one of the matching kind. H_PUTREC
  // never writes fields of any other type.
  switch (type) {
    case 'C':
    case 'M': return v.is_string();
    case 'N': return v.is_number();
    case 'D': return v.is_date();
    case 'L': return v.is_logical();
    default: return false;
  }
}

}  // namespace

Value H_GETREC() {
  dbf::Table* t = nl::areas().table();
  if (!t || t->eof()) return Value();
  Value image = Value::hash();
  for (size_t i = 0; i < t->fields().size(); ++i) {
    Value v;
    // Fields the engine cannot read are left out of the image rather than failing it.
    if (t->get(static_cast<int>(i), &v).ok()) image.hash_ptr()->set(Value(t->fields()[i].name), v);
  }
  return image;
}

bool H_PUTREC(const Value& image, int wait) {
  dbf::Table* t = nl::areas().table();
  const Value& img = image.deref();
  if (!t || !img.is_hash() || img.hash_ptr()->size() == 0) return false;
  // The append comes before any key is matched. So an image whose keys name no field still adds a
  // blank record, which stays locked.
  if (!H_ADDREC(wait)) return false;
  for (const Value& k : img.hash_ptr()->keys()) {
    // Keys are trimmed and upper-cased to find their field, so "name " fills NAME. Non-string
    // keys, unknown fields and values of the wrong kind are skipped. A write the engine refuses
    // raises a data-width error.
    int i = k.is_string() ? t->field_index(nl::upper(nl::trim(k.str()))) : -1;
    const Value* v = i >= 0 ? img.hash_ptr()->get(k) : nullptr;
    if (!v || !fits(t->fields()[static_cast<size_t>(i)].type, v->deref())) continue;
    dbf::Status s = t->put(i, v->deref());
    if (!s.ok()) nl::areas().raise(s, xb::EG_DATAWIDTH, "H_PUTREC", t->path());
  }
  return true;
}

bool H_CLONEREC(int wait) {
  Value image = H_GETREC();
  // A table at end of file yields a NIL image, so nothing is appended and the result is false.
  return !image.is_nil() && H_PUTREC(image, wait);
}

}  // namespace vd
