// Argument access for native functions and the function registry.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/xbase/runtime.h"

namespace xb {

// Upper-cases ASCII letters only; every other byte passes through unchanged, so "Str_1" becomes
// "STR_1".
std::string upper_name(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// Until filing has begun the table only joins pending_ and is filed later in one pass; once filed_
// is set the whole queue is filed at once. generation_ advances either way, so a holder of an
// older generation can tell the set of functions changed.
void Registry::add(std::span<const FunctionEntry> table) {
  pending_.push_back(Pending{table, {}});
  if (filed_) file_pending();
  ++generation_;
}

void Registry::add(std::string_view name, NativeFn fn) { add_one(name, fn, false); }

// Before the first look-up a single function waits in line with the
// tables, so that a module registering one by name does not file every
// table at start.
void Registry::add_one(std::string_view name, NativeFn fn, bool replaces) {
  if (filed_) {
    file(name, fn, false, replaces);
  } else {
    // The entry points at the characters of the string kept in names_, so the entry stays usable
    // only as long as that string does.
    const std::string& key = names_.emplace_back(upper_name(name));
    singles_.push_back(FunctionEntry{key.c_str(), fn});
    pending_.push_back(Pending{std::span<const FunctionEntry>(&singles_.back(), 1), {}, replaces});
  }
  ++generation_;
}

void Registry::replace(std::span<const FunctionEntry> table) {
  pending_.push_back(Pending{table, {}, true});
  if (filed_) file_pending();
  ++generation_;
}

void Registry::replace(std::string_view name, NativeFn fn) { add_one(name, fn, true); }

std::vector<std::string> Registry::clashes() const {
  settle();
  return clashes_;
}

// Each clashing name is recorded once; with refuse_clashes_ set, the clash is reported on stderr
// and the process aborts.
void Registry::clash(std::string_view name) const {
  if (std::find(clashes_.begin(), clashes_.end(), name) == clashes_.end()) clashes_.emplace_back(name);
  if (!refuse_clashes_) return;
  std::fprintf(stderr, "function %.*s registered twice without replace()\n", static_cast<int>(name.size()),
               name.data());
  std::abort();
}

void Registry::mark_pure(std::span<const PureEntry> table) {
  pending_.push_back(Pending{{}, table});
  if (filed_) file_pending();
}

// All queued entries are counted first so fns_ is reserved once. Entries are filed in queue order,
// and a pure marking only finds functions already in fns_: a mark_pure queued before its add
// leaves that function unmarked.
void Registry::file_pending() const {
  size_t more = 0;
  for (const Pending& p : pending_) more += p.functions.size();
  fns_.reserve(fns_.size() + more);
  for (const Pending& p : pending_) {
    for (const FunctionEntry& e : p.functions) file(e.name, e.fn, true, p.replaces);
    file_pure(p.pure);
  }
  pending_.clear();
}

// A table's name is its own key when it is upper case already (the
// table's literal lives as long as the program); any other name is kept as
// an upper-case copy.
void Registry::file(std::string_view name, NativeFn fn, bool lasting, bool replaces) const {
  bool upper = std::none_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; });
  std::string copy = upper ? std::string() : upper_name(name);
  std::string_view key = upper ? name : std::string_view(copy);
  // Re-filing a name drops its pure marking and bumps pure_epoch_, so a replaced function is never
  // taken as pure on the strength of the old mark.
  if (auto it = pure_.find(key); it != pure_.end()) {
    pure_.erase(it);
    ++pure_epoch_;
  }
  if (auto it = fns_.find(key); it != fns_.end()) {
    // Filing the same function pointer again is not a clash; without replaces, a different one is
    // a clash, and it still takes the slot.
    if (!replaces && it->second != fn) clash(key);
    it->second = fn;
    return;
  }
  // The map key must outlive the map: an upper-case name from a lasting table is used in place,
  // and any other name is copied into names_ first.
  if (!upper || !lasting) key = names_.emplace_back(upper ? std::string(name) : std::move(copy));
  fns_.emplace(key, fn);
}

void Registry::file_pure(std::span<const PureEntry> table) const {
  for (const auto& e : table)
    if (auto it = fns_.find(std::string_view(e.name)); it != fns_.end())
      pure_[it->first] = Pure{it->second, e.when};
}

// upper must already be upper case, since no conversion is done here; a marking whose when
// predicate rejects args yields nullptr, as an unmarked name does.
NativeFn Registry::pure(std::string_view upper, std::span<const Value> args) const {
  settle();
  auto it = pure_.find(upper);
  if (it == pure_.end() || (it->second.when && !it->second.when(args))) return nullptr;
  return it->second.fn;
}

NativeFn Registry::find(std::string_view name) const {
  settle();
  // Names of up to 64 characters are upper-cased into buf and looked up through a view of exactly
  // name.size() bytes, so no terminator is needed; longer names build a temporary string.
  char buf[64] = {};  // function names are short; longer ones take the slow way
  if (name.size() > sizeof buf) {
    auto it = fns_.find(std::string_view(upper_name(name)));
    return it == fns_.end() ? nullptr : it->second;
  }
  for (size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    buf[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  auto it = fns_.find(std::string_view(buf, name.size()));
  return it == fns_.end() ? nullptr : it->second;
}

std::vector<std::string> Registry::names() const {
  settle();
  std::vector<std::string> out;
  out.reserve(fns_.size());
  for (const auto& [name, fn] : fns_) out.emplace_back(name);
  std::sort(out.begin(), out.end());
  return out;
}

namespace {
const Value kNil;
}

const Value& Args::nil() { return kNil; }

// Arguments are numbered from 1: index 0, an index past the count or a non-reference argument all
// give nullptr.
Ref Args::ref(size_t i) const {
  if (i < 1 || i > v_.size() || !v_[i - 1].is_ref()) return nullptr;
  return v_[i - 1].ref();
}

void Args::set_ref(size_t i, Value v) const {
  if (Ref r = ref(i)) *r = std::move(v);
}

const std::string& Args::str(size_t i) const {
  const Value& v = (*this)[i];
  if (!v.is_string()) fail();
  return v.str();
}

// def is used only for a nil argument; any other non-string still fails.
std::string Args::str(size_t i, std::string_view def) const {
  const Value& v = (*this)[i];
  if (v.is_nil()) return std::string(def);
  if (!v.is_string()) fail();
  return v.str();
}

double Args::num(size_t i) const {
  const Value& v = (*this)[i];
  if (!v.is_number()) fail();
  return v.n();
}

double Args::num(size_t i, double def) const {
  const Value& v = (*this)[i];
  if (v.is_nil()) return def;
  if (!v.is_number()) fail();
  return v.n();
}

// The limits sit just below the long long maximum of about 9.22e18. Values in range are cut toward
// zero: 3.9 gives 3 and -3.9 gives -3.
long long Args::integer(size_t i) const {
  double d = num(i);
  if (!std::isfinite(d)) fail();
  // Out-of-range values saturate: converting them would be undefined.
  if (d >= 9.2e18) return 9200000000000000000LL;
  if (d <= -9.2e18) return -9200000000000000000LL;
  return static_cast<long long>(d);  // the conversion cuts toward zero
}

long long Args::integer(size_t i, long long def) const {
  if ((*this)[i].is_nil()) return def;
  return integer(i);
}

// NaN gives 0 and infinities clamp to ±kIntLimit, so the cast never sees a value outside int.
int to_int(double d) {
  if (std::isnan(d)) return 0;
  return static_cast<int>(std::clamp(d, double(-kIntLimit), double(kIntLimit)));
}

int Args::int_num(size_t i) const { return to_int(num(i)); }

int Args::int_num(size_t i, int def) const {
  if ((*this)[i].is_nil()) return def;
  return int_num(i);
}

Date Args::date(size_t i) const {
  const Value& v = (*this)[i];
  if (!v.is_date()) fail();
  return v.date();
}

bool Args::log(size_t i) const {
  const Value& v = (*this)[i];
  if (!v.is_logical()) fail();
  return v.logical();
}

bool Args::log(size_t i, bool def) const {
  const Value& v = (*this)[i];
  if (v.is_nil()) return def;
  if (!v.is_logical()) fail();
  return v.logical();
}

const ArrayPtr& Args::array(size_t i) const {
  const Value& v = (*this)[i];
  if (!v.is_array()) fail();
  return v.array_ptr();
}

const HashPtr& Args::hash(size_t i) const {
  const Value& v = (*this)[i];
  if (!v.is_hash()) fail();
  return v.hash_ptr();
}

const BlockPtr& Args::block(size_t i) const {
  const Value& v = (*this)[i];
  if (!v.is_block()) fail();
  return v.block();
}

}  // namespace xb
