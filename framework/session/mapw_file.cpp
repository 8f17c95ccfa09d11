// Saving, restoring and removing catalogue entries.
#include "framework/data/catalog.h"
#include "framework/session/hend.h"
#include "framework/session/mapw.h"
#include "framework/data/netlib_util.h"

namespace vd {

namespace {

using xb::Value;

// Positions of a saved entry's elements, in the order saved_entry builds them. SV_SLOTS is their
// count, the least size entry_of accepts.
enum SavedSlot : size_t { SV_PATH, SV_NAME, SV_USER, SV_INDEX, SV_MODE, SV_KEY, SV_LOGKEY, SV_SLOTS };

// Both end the program through H_END with kEndSequence and never return, so callers continue only
// on valid arguments.
[[noreturn]] void wrong_save() { H_END(kEndSequence, "x_save_file() -parametrii eronati!"); }
[[noreturn]] void wrong_restore() { H_END(kEndSequence, "x_rest_file() -parametrii eronati!"); }

// Entry n's eight index slots as the array holds them (empty ones kept).
Value index_slots(int n) {
  // Gives an empty array when the index-files variable is missing or not an array, or when n is
  // outside 1..size. Entry n is element n-1.
  xb::Array out;
  const Value* v = nl::var(kIndexFilesVar);
  if (v && v->is_array() && n >= 1 && n <= static_cast<int>(v->arr().size())) {
    const Value& slots = v->arr()[static_cast<size_t>(n - 1)].deref();
    if (slots.is_array()) out = slots.arr();
  }
  return Value::array(std::move(out));
}

Value saved_entry(int n) {
  return Value::array({Value(catalog_path(n)), Value(catalog_file_name(n)), Value(catalog_user_name(n)),
                       index_slots(n), Value(catalog_access_mode(n)), Value(catalog_key(n)), catalog_log_key(n)});
}

// An alias the catalogue lacks is paired with NIL, which X_REST_FILE later turns into its removal.
Value pair_of(const std::string& alias) {
  const int n = catalog_entry(alias);
  return Value::array({Value(alias), n != 0 ? saved_entry(n) : Value()});
}

bool is_text(const Value& v) { return v.deref().is_string(); }

// A saved entry back as a catalogue entry; false when it is not one.
bool entry_of(const Value& saved, const std::string& alias, CatalogEntry* e) {
  const Value& s = saved.deref();
  // All element types are checked before e is written, so a false result leaves e untouched.
  // Elements past the seventh are ignored.
  if (!s.is_array() || s.arr().size() < SV_SLOTS) return false;
  const xb::Array& a = s.arr();
  for (size_t i : {SV_PATH, SV_NAME, SV_USER, SV_MODE, SV_KEY})
    if (!is_text(a[i])) return false;
  if (!a[SV_INDEX].deref().is_array()) return false;
  e->alias = nl::lower(nl::trim(alias));
  e->path = a[SV_PATH].deref().str();
  e->name = a[SV_NAME].deref().str();
  e->user = a[SV_USER].deref().str();
  // A non-text index slot becomes "", keeping the slot count. A log key that is not a block is
  // kept as NIL.
  for (const Value& f : a[SV_INDEX].deref().arr()) e->index_files.push_back(is_text(f) ? f.deref().str() : "");
  e->mode = a[SV_MODE].deref().str();
  e->key = a[SV_KEY].deref().str();
  e->log_key = a[SV_LOGKEY].deref().is_block() ? a[SV_LOGKEY].deref() : Value();
  return true;
}

void restore_one(const std::string& alias, const Value& saved) {
  // A blank alias ends the program, and a NIL entry removes the alias instead of restoring it.
  if (nl::trim(alias).empty()) wrong_restore();
  if (saved.deref().is_nil()) return X_DEL_FILE({alias});
  CatalogEntry e;
  if (!entry_of(saved, alias, &e)) wrong_restore();
  // Replacing keeps the entry's number, and appending adds a new entry when the alias has gone.
  if (int n = catalog_entry(alias); n != 0) catalog_replace(n, e);
  else catalog_append(e);
}

}  // namespace

Value X_SAVE_FILE(const Value& which) {
  const Value& w = which.deref();
  xb::Array pairs;
  if (w.is_number()) {
    const int n = static_cast<int>(w.n());
    // The number must be whole and name an entry: 3.5 gives n 3, and 3 != 3.5 ends the program.
    if (n != w.n() || catalog_alias(n).empty()) wrong_save();
    pairs.push_back(pair_of(catalog_alias(n)));
  } else if (w.is_string() && !nl::trim(w.str()).empty()) {
    pairs.push_back(pair_of(nl::trim(w.str())));
  } else if (w.is_array()) {
    for (const Value& a : w.arr()) {
      // A non-text or blank element ends the program, discarding the pairs collected so far. An
      // empty array returns an empty array.
      if (!is_text(a) || nl::trim(a.deref().str()).empty()) wrong_save();
      pairs.push_back(pair_of(nl::trim(a.deref().str())));
    }
  } else {
    wrong_save();
  }
  return Value::array(std::move(pairs));
}

void X_REST_FILE(const Value& pairs) {
  const Value& p = pairs.deref();
  if (!p.is_array()) wrong_restore();
  // Every pair's shape is checked before any is restored. A saved entry that is not one still ends
  // the program in the second loop, after the earlier pairs are already back.
  for (const Value& item : p.arr()) {
    const Value& pair = item.deref();
    if (!pair.is_array() || pair.arr().size() != 2 || !is_text(pair.arr()[0])) wrong_restore();
  }
  for (const Value& item : p.arr()) restore_one(item.deref().arr()[0].deref().str(), item.deref().arr()[1]);
}

void X_REST_FILE(const std::string& alias, const Value& entry) { restore_one(alias, entry); }

void X_DEL_FILE(const std::vector<std::string>& aliases) {
  for (const std::string& alias : aliases)
    if (int n = catalog_entry(alias); n != 0) catalog_remove(n);
}

}  // namespace vd
