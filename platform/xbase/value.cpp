#include "platform/xbase/value.h"

#include <cstdio>

#include "platform/xbase/digits.h"

namespace xb {

namespace {

// Julian day number of a Gregorian date (Fliegel & Van Flandern).
int32_t jd_of(int y, int m, int d) {
  int a = (14 - m) / 12;
  int yy = y + 4800 - a;
  int mm = m + 12 * a - 3;
  return d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
}

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int days_in_month(int y, int m) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && leap(y) ? 29 : kDays[m - 1];
}

// Day, month and year of a day count from 1 March 4801 BC.  T unsigned
// whenever a is not negative: unsigned division by a constant is the
// shorter code, and DTOS of every index key comes here.
template <typename T>
void civil_of(T a, int& y, int& m, int& d) {
  T b = (4 * a + 3) / 146097;
  T c = a - 146097 * b / 4;
  T dd = (4 * c + 3) / 1461;
  T e = c - 1461 * dd / 4;
  T mm = (5 * e + 2) / 153;
  d = static_cast<int>(e - (153 * mm + 2) / 5 + 1);
  m = static_cast<int>(mm + 3 - 12 * (mm / 10));
  y = static_cast<int>(static_cast<int64_t>(100 * b + dd + mm / 10) - 4800);
}

// The same for the days of years 0..9999 (DTOS and DTOC of every index
// key, report line and browse cell), after Neri and Schneider: the year
// comes from one 64-bit product and the rest from 32-bit divisions by
// constants, cheaper than the 64-bit ones above.
constexpr int32_t kFastFirst = 1721060;  // 1 January of year 0
constexpr int32_t kFastLast = 5373484;   // 31 December 9999
void civil_of_recent(uint32_t jd, int& y, int& m, int& d) {
  // Counted from 1 March of a year 82 times 400 years before year 0, so
  // every step stays unsigned.
  constexpr uint32_t kEras = 82;
  uint32_t n1 = 4 * (jd + 719468u + 146097u * kEras - 2440588u) + 3;
  uint32_t century = n1 / 146097;
  uint32_t n2 = (n1 % 146097) / 4 * 4 + 3;
  uint64_t p2 = uint64_t(2939745) * n2;
  uint32_t day_of_year = static_cast<uint32_t>(p2) / 2939745 / 4;  // from 1 March
  uint32_t n3 = 2141 * day_of_year + 197913;
  bool next_year = day_of_year >= 306;  // January or February
  y = static_cast<int>(100 * century + static_cast<uint32_t>(p2 >> 32)) - static_cast<int>(400 * kEras) +
      (next_year ? 1 : 0);
  m = static_cast<int>(n3 >> 16) - (next_year ? 12 : 0);
  d = static_cast<int>((n3 & 0xFFFF) / 2141) + 1;
}

}  // namespace

Date Date::from_ymd(int y, int m, int d) {
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > days_in_month(y, m)) return Date{};
  return Date{jd_of(y, m, d)};
}

void Date::to_ymd(int& y, int& m, int& d) const {
  if (jd == 0) {
    y = m = d = 0;
    return;
  }
  if (jd >= kFastFirst && jd <= kFastLast) return civil_of_recent(static_cast<uint32_t>(jd), y, m, d);
  int64_t a = int64_t(jd) + 32044;
  if (a >= 0) civil_of(static_cast<uint64_t>(a), y, m, d);
  else civil_of(a, y, m, d);
}

bool Date::write_dtos(char* out) const {
  if (jd == 0) return false;
  int y, m, d;
  to_ymd(y, m, d);
  if (y < 0 || y > 9999) return false;
  // Written by hand: index keys and report lines call this per record.
  auto year = static_cast<unsigned>(y);
  put_pair(out, year / 100);
  put_pair(out + 2, year % 100);
  put_pair(out + 4, static_cast<unsigned>(m));
  put_pair(out + 6, static_cast<unsigned>(d));
  return true;
}

std::string Date::dtos() const {
  std::string out(8, ' ');
  if (write_dtos(out.data()) || jd == 0) return out;
  int y, m, d;
  to_ymd(y, m, d);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", y, m, d);
  return buf;
}

Date Date::from_dtos(std::string_view s) {
  if (s.size() < 8) return Date{};
  // Unrolled: STOD and the index keys of every dated table come this way.
  unsigned d[8];
  unsigned bad = 0;
  for (int i = 0; i < 8; ++i) {
    d[i] = static_cast<unsigned>(static_cast<unsigned char>(s[i])) - '0';
    bad |= d[i] > 9;
  }
  if (bad) return Date{};
  return from_ymd(static_cast<int>(d[0] * 1000 + d[1] * 100 + d[2] * 10 + d[3]),
                  static_cast<int>(d[4] * 10 + d[5]), static_cast<int>(d[6] * 10 + d[7]));
}

int Date::dow() const {
  if (jd == 0) return 0;
  return (jd + 1) % 7 + 1;  // JD 0 was a Monday; 1 = Sunday
}

// --- Representation -----------------------------------------------------

void Value::bad_access() { throw std::bad_variant_access(); }

void Block::perform(Runtime& rt, std::span<Value> args) { call(rt, args); }

Value Value::text(size_t n, char fill) {
  Value v;
  new (&v.u_.s) std::string(n, fill);
  v.t_ = Type::String;
  return v;
}

Value::Value(std::string s) noexcept : t_(Type::String) { new (&u_.s) std::string(std::move(s)); }
Value::Value(std::string_view s) : t_(Type::String) { new (&u_.s) std::string(s); }
Value::Value(const char* s) : t_(Type::String) { new (&u_.s) std::string(s); }

void Value::construct_from(const Value& o) {
  switch (o.t_) {
    case Type::String: new (&u_.s) std::string(o.u_.s); break;
    case Type::Array: new (&u_.a) ArrayPtr(o.u_.a); break;
    case Type::Hash: new (&u_.h) HashPtr(o.u_.h); break;
    case Type::Block: new (&u_.bl) BlockPtr(o.u_.bl); break;
    case Type::Object: new (&u_.o) ObjectPtr(o.u_.o); break;
    case Type::Ref: new (&u_.r) Ref(o.u_.r); break;
    default: u_.raw = o.u_.raw; break;
  }
}

// The source keeps its type with emptied contents, as a moved-from
// standard object does.
void Value::construct_from(Value&& o) noexcept {
  switch (o.t_) {
    case Type::String: new (&u_.s) std::string(std::move(o.u_.s)); break;
    case Type::Array: new (&u_.a) ArrayPtr(std::move(o.u_.a)); break;
    case Type::Hash: new (&u_.h) HashPtr(std::move(o.u_.h)); break;
    case Type::Block: new (&u_.bl) BlockPtr(std::move(o.u_.bl)); break;
    case Type::Object: new (&u_.o) ObjectPtr(std::move(o.u_.o)); break;
    case Type::Ref: new (&u_.r) Ref(std::move(o.u_.r)); break;
    default: u_.raw = o.u_.raw; break;
  }
}

void Value::release() noexcept {
  switch (t_) {
    case Type::String: u_.s.~basic_string(); break;
    case Type::Array: u_.a.~ArrayPtr(); break;
    case Type::Hash: u_.h.~HashPtr(); break;
    case Type::Block: u_.bl.~BlockPtr(); break;
    case Type::Object: u_.o.~ObjectPtr(); break;
    case Type::Ref: u_.r.~Ref(); break;
    default: break;
  }
}

// Same type: the member's own assignment (a string keeps its buffer).
// Otherwise the new contents are made first, so that o may live inside
// what this value is about to let go of.
void Value::assign(const Value& o) {
  if (t_ == o.t_) {
    switch (t_) {
      case Type::String: u_.s = o.u_.s; return;
      case Type::Array: u_.a = o.u_.a; return;
      case Type::Hash: u_.h = o.u_.h; return;
      case Type::Block: u_.bl = o.u_.bl; return;
      case Type::Object: u_.o = o.u_.o; return;
      case Type::Ref: u_.r = o.u_.r; return;
      default: u_.raw = o.u_.raw; return;
    }
  }
  Value copy(o);
  assign(std::move(copy));
}

void Value::assign(Value&& o) noexcept {
  if (t_ == o.t_) {
    switch (t_) {
      case Type::String: u_.s = std::move(o.u_.s); return;
      case Type::Array: u_.a = std::move(o.u_.a); return;
      case Type::Hash: u_.h = std::move(o.u_.h); return;
      case Type::Block: u_.bl = std::move(o.u_.bl); return;
      case Type::Object: u_.o = std::move(o.u_.o); return;
      case Type::Ref: u_.r = std::move(o.u_.r); return;
      default: u_.raw = o.u_.raw; return;
    }
  }
  Value taken(std::move(o));
  if (!plain()) release();
  t_ = taken.t_;
  if (taken.plain()) u_.raw = taken.u_.raw;
  else construct_from(std::move(taken));
}

char Value::type_letter() const {
  static const char kLetters[] = "ULNDCAHBO";
  if (is_ref()) return ref()->type_letter();
  return kLetters[static_cast<int>(type())];
}

bool Value::empty() const {
  switch (type()) {
    case Type::Nil: return true;
    case Type::Logical: return !logical();
    case Type::Number: return n() == 0;
    case Type::Date: return date().empty();
    case Type::String:
      for (char c : str())
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
      return true;
    case Type::Array: return arr().empty();
    case Type::Hash: return hash_ptr()->size() == 0;
    case Type::Block: return false;
    case Type::Object: return false;
    case Type::Ref: return ref()->empty();
  }
  return true;
}

std::string Hash::key_of(const Value& key) {
  const Value& k = key.deref();
  switch (k.type()) {
    case Type::String: return "C" + k.str();
    case Type::Number: {
      char buf[40];
      std::snprintf(buf, sizeof buf, "N%.17g", k.n());
      return buf;
    }
    case Type::Date: return "D" + std::to_string(k.date().jd);
    case Type::Logical: return k.logical() ? "LT" : "LF";
    default: return "U";
  }
}

bool Hash::has(const Value& key) const { return items_.count(key_of(key)) != 0; }

const Value* Hash::get(const Value& key) const {
  auto it = items_.find(key_of(key));
  return it == items_.end() ? nullptr : &it->second.second;
}

void Hash::set(const Value& key, Value v) {
  auto k = key_of(key);
  auto it = items_.find(k);
  if (it != items_.end()) {
    it->second.second = std::move(v);
    return;
  }
  items_.emplace(std::move(k), std::make_pair(keys_.size(), std::move(v)));
  keys_.push_back(key.deref());
}

bool Hash::del(const Value& key) {
  auto it = items_.find(key_of(key));
  if (it == items_.end()) return false;
  size_t pos = it->second.first;
  items_.erase(it);
  keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(pos));
  for (auto& [k, entry] : items_)
    if (entry.first > pos) --entry.first;
  return true;
}

std::vector<Value> Hash::values() const {
  std::vector<Value> out(keys_.size());
  for (const auto& [k, entry] : items_) out[entry.first] = entry.second;
  return out;
}

}  // namespace xb
