// The field descriptors of a kind: slot 4 of its X_FISIERE entry holds them
// as the 43-slot arrays scripts read, and a parallel list of Field serves
// C++.  The list is taken for the entry's array it was made with: when the
// slot is emptied (the field editor forgets every list) or replaced, the
// list goes with it.
#include <map>

#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "userfiles/model/sal.h"
#include "userfiles/model/sal_internal.h"
#include "userfiles/model/sal_load.h"

namespace vd::sal {

using xb::Value;

std::string Field::trimmed_code() const { return nl::trim(code); }
std::string Field::table_field() const { return "S" + trimmed_code(); }
char Field::flag_at(const std::string& flags, int number) {
  return number >= 1 && static_cast<size_t>(number) <= flags.size() ? flags[static_cast<size_t>(number) - 1] : ' ';
}

namespace {

// Browse cells and listing lines look fields up by code on every record:
// the positions by trimmed code are kept with the list.
struct Cached {
  xb::ArrayPtr slot;  // the entry's slot 4 the list was made with
  std::vector<Field> fields;
  std::map<std::string, int, std::less<>> positions;  // 1-based
  bool read = false;  // loaded from cmps, which may have had no row for the kind

  void set(xb::ArrayPtr made_with, std::vector<Field> list, bool from_cmps = false) {
    slot = std::move(made_with);
    read = from_cmps;
    fields = std::move(list);
    positions.clear();
    for (size_t i = 0; i < fields.size(); ++i) positions.emplace(fields[i].trimmed_code(), static_cast<int>(i) + 1);
  }
  // The 1-based position of a code, trimmed or padded; 0 when absent.
  int position(std::string_view code) const {
    const auto it = positions.find(xb::text::trim_view(code));
    return it == positions.end() ? 0 : it->second;
  }
};

std::map<int, Cached>& cache() {
  static std::map<int, Cached> c;
  return c;
}

const std::vector<Field>& no_fields() {
  static const std::vector<Field> none;
  return none;
}

// Slot 4 holds a list: arrays a script put there, or the list read here,
// empty for a kind without descriptors (which is not read again on every
// look-up).  An empty array a script put there asks for the reading.
bool holds_list(int position, const Value& slot4) {
  if (!slot4.is_array()) return false;
  if (!slot4.arr().empty()) return true;
  const auto it = cache().find(position);
  return it != cache().end() && it->second.read && it->second.slot == slot4.array_ptr();
}

// The list of a position whose slot 4 is filled, made again from the
// arrays when a script put other arrays there.
const Cached& synced(int position, const Value& slot4) {
  Cached& c = cache()[position];
  if (c.slot != slot4.array_ptr()) {
    std::vector<Field> list;
    for (const Value& d : slot4.arr()) list.push_back(detail::field_from_value(d.deref()));
    c.set(slot4.array_ptr(), std::move(list));
  }
  return c;
}

// The cache entry of the current kind, loading its list when needed;
// nullptr when there is none.
const Cached* current_cache() {
  const int position = X_INDEX();
  const Value* e = detail::entry(position);
  if (!e) return nullptr;
  const Value slot4 = detail::slot(*e, 4);
  if (holds_list(position, slot4)) return &synced(position, slot4);
  if (!CMPS_BLDCMPLIST()) return nullptr;
  return &cache()[position];
}

}  // namespace

bool CMPS_BLDCMPLIST() {
  const int position = X_INDEX();
  Value* e = detail::entry(position);
  if (!e || detail::current_prefix().empty()) return false;
  const Value slot4 = detail::slot(*e, 4);
  if (holds_list(position, slot4)) {
    synced(position, slot4);
    return true;
  }
  if (!current_table()) return false;
  std::optional<std::vector<Field>> loaded = detail::load_fields(detail::current_prefix());
  const bool read = loaded.has_value();
  std::vector<Field> read_fields = std::move(loaded).value_or(std::vector<Field>{});
  xb::Array arrays;
  for (const Field& f : read_fields) arrays.push_back(detail::field_value(f));
  Value list = Value::array(std::move(arrays));
  detail::set_slot(*e, 4, list);
  cache()[position].set(list.array_ptr(), std::move(read_fields), read);
  return true;
}

const std::vector<Field>& fields() {
  const Cached* c = current_cache();
  return c ? c->fields : no_fields();
}

const Field* field(std::string_view code) {
  const Cached* c = current_cache();
  const int at = c ? c->position(code) : 0;
  return at ? &c->fields[static_cast<size_t>(at) - 1] : nullptr;
}

int field_position(std::string_view code) {
  const Cached* c = current_cache();
  return c ? c->position(code) : 0;
}

void forget_descriptors() {
  for (int i = 1; i <= detail::entry_count(); ++i)
    if (Value* e = detail::entry(i); e && e->arr().size() >= 4) detail::set_slot(*e, 4, Value());
  cache().clear();
}

Value descriptors_value(int position) {
  const Value* e = detail::entry(position);
  return e ? detail::slot(*e, 4) : Value();
}

bool H_MODCIMP(std::string_view code) {
  const Field* f = field(code);
  return f && f->open && f->rec_flags.find('M') != std::string::npos;
}

std::vector<std::string> BLDINDORD() {
  std::vector<std::string> out(8);
  dbf::Table* t = current_table();
  const std::string prefix = detail::current_prefix();
  if (!t || prefix.empty()) return out;
  for (int i = 1; i <= std::min(t->order_count(), 8); ++i) {
    const std::string code = detail::leading_field(t->order_info(i).key, prefix);
    if (!code.empty() && t->field_index("S" + code) >= 0) out[static_cast<size_t>(i) - 1] = xb::text::padr(code, 6);
  }
  return out;
}

}  // namespace vd::sal
