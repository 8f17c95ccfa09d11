// The program's list of user-file kinds (X_FISIERE) and the current kind
// (X_INDEX, X_FIL).  The array stays the truth: scripts read and change the
// same entries, so every answer here is read from it afresh.
#include <algorithm>

#include "framework/data/catalog.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "userfiles/model/sal.h"
#include "userfiles/model/sal_internal.h"

namespace vd::sal {

namespace detail {

using xb::Value;

namespace {

// X_FISIERE is read through any reference; a missing variable or a non-array value gives nullptr,
// so every reader below sees a broken list as empty.
Value* kinds_list() {
  Value* v = nl::rt().var("X_FISIERE");
  if (!v) return nullptr;
  Value& list = v->deref();
  return list.is_array() ? &list : nullptr;
}

}  // namespace

// Positions are 1-based: with three entries, entry(3) is the last and entry(4) and entry(0) are
// nullptr; an entry that is not itself an array also gives nullptr.
Value* entry(int position) {
  Value* list = kinds_list();
  if (!list || position < 1 || static_cast<size_t>(position) > list->arr().size()) return nullptr;
  Value& e = list->arr()[static_cast<size_t>(position) - 1].deref();
  return e.is_array() ? &e : nullptr;
}

int entry_count() {
  Value* list = kinds_list();
  return list ? static_cast<int>(list->arr().size()) : 0;
}

// Reading past the end gives NIL rather than failing, so a short entry reads as having its
// trailing slots unset.
Value slot(const Value& e, size_t i) {
  const Value& a = e.deref();
  if (!a.is_array() || i < 1 || a.arr().size() < i) return Value();
  return a.arr()[i - 1].deref();
}

std::string slot_text(const Value& e, size_t i) {
  Value v = slot(e, i);
  return v.is_string() ? v.str() : std::string();
}

// Writing grows the array: set_slot(e, 12, v) on a 10-slot entry adds two slots, the eleventh left
// NIL.
void set_slot(Value& e, size_t i, Value v) {
  Value& a = e.deref();
  if (!a.is_array() || i < 1) return;
  if (a.arr().size() < i) a.arr().resize(i);
  a.arr()[i - 1] = std::move(v);
}

std::string current_prefix() {
  const Value* e = entry(X_INDEX());
  return e ? nl::trim(slot_text(*e, 1)) : std::string();
}

std::string rtrim_text(const Value& v) {
  const Value& d = v.deref();
  return d.is_string() ? nl::rtrim(d.str()) : std::string();
}

}  // namespace detail

using detail::slot;
using detail::slot_text;
using xb::Value;

namespace {

std::vector<std::string> text_list(const Value& v) {
  std::vector<std::string> out;
  if (!v.is_array()) return out;
  for (const Value& item : v.arr())
    if (item.deref().is_string()) out.push_back(nl::trim(item.deref().str()));
  return out;
}

int slot_int(const Value& e, size_t i) {
  Value v = slot(e, i);
  return v.is_number() ? xb::to_int(v.n()) : 0;
}

// Slots read: 1 prefix, 2 list name, 3 singular, 5 period position, 6 write-with list, 8 open-with
// list, 10 level; has_open_with tells an empty array in slot 8 from no array at all, which
// text_list would both give as empty.
Kind kind_of(const Value& e, int position) {
  Kind k;
  k.position = position;
  k.prefix = nl::trim(slot_text(e, 1));
  k.list_name = nl::rtrim(slot_text(e, 2));
  k.singular = nl::rtrim(slot_text(e, 3));
  k.period_pos = slot_int(e, 5);
  k.write_with = text_list(slot(e, 6));
  k.has_open_with = slot(e, 8).is_array();
  k.open_with = text_list(slot(e, 8));
  k.level = slot_int(e, 10);
  return k;
}

int number_var(const char* name) {
  const Value* v = nl::var(name);
  return v && v->is_number() ? xb::to_int(v->n()) : 0;
}

}  // namespace

std::optional<Kind> kind_at(int position) {
  const Value* e = detail::entry(position);
  if (!e) return std::nullopt;
  return kind_of(*e, position);
}

std::optional<Kind> current_kind() { return kind_at(X_INDEX()); }

std::vector<Kind> all_kinds() {
  std::vector<Kind> out;
  for (int i = 1; i <= detail::entry_count(); ++i)
    if (const Value* e = detail::entry(i)) out.push_back(kind_of(*e, i));
  return out;
}

// X_INDEX and X_FIL are always set together; fil stays 0 when the position has no entry or its
// prefix is blank, and a negative position is stored as 0.
int X_SETFIS(int position) {
  int fil = 0;
  if (const Value* e = detail::entry(position)) {
    const std::string prefix = nl::trim(slot_text(*e, 1));
    if (!prefix.empty()) fil = catalog_entry(prefix);
  }
  nl::set_public("X_INDEX", Value::num(std::max(position, 0)));
  nl::set_public("X_FIL", Value::num(fil));
  return fil;
}

int X_INDEX() { return number_var("X_INDEX"); }
int X_FIL() { return number_var("X_FIL"); }

dbf::Table* current_table() {
  const int area = X_FIL();
  return area > 0 ? nl::areas().table(area) : nullptr;
}

// Compares the untrimmed slot 1 with the text as given, so it is an exact match, unlike
// entry_beginning; an empty text gives 0.
int SAL_FINDEX(std::string_view prefix) {
  const std::string wanted(prefix);
  if (wanted.empty()) return 0;
  for (int i = 1; i <= detail::entry_count(); ++i)
    if (const Value* e = detail::entry(i); e && slot_text(*e, 1) == wanted) return i;
  return 0;
}

// First entry whose untrimmed slot 1 starts with the text; an empty text matches the first entry
// that is an array.
const Value* detail::entry_beginning(std::string_view prefix) {
  for (int i = 1; i <= entry_count(); ++i)
    if (const Value* e = entry(i); e && slot_text(*e, 1).starts_with(prefix)) return e;
  return nullptr;
}

// Negative slot numbers clamp to 0, which slot answers with NIL, so the result is "".
std::string GET_XFISOBJ(std::string_view prefix, int slot_number) {
  const Value* e = detail::entry_beginning(prefix);
  return e ? detail::rtrim_text(slot(*e, static_cast<size_t>(std::max(slot_number, 0)))) : std::string();
}

// Remembers the current kind when made and restores it through X_SETFIS when destroyed, which also
// recomputes X_FIL from the catalogue.
KeepXFile::KeepXFile() : saved_(X_INDEX()) {}
KeepXFile::~KeepXFile() { X_SETFIS(saved_); }

// Succeeds only when the kind's area is already open; on any failure it returns 0 without touching
// X_INDEX or the selected area.
int select_prefix(std::string_view prefix) {
  const int position = SAL_FINDEX(nl::upper(prefix));
  if (position == 0) return 0;
  const std::optional<Kind> k = kind_at(position);
  if (!k || k->prefix.empty()) return 0;
  const int area = catalog_entry(k->prefix);
  if (area == 0 || !nl::areas().used(area)) return 0;
  X_SETFIS(position);
  (void)nl::areas().select(area);
  return area;
}

}  // namespace vd::sal
