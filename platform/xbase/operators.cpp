#include "platform/xbase/operators.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace xb::ops {

namespace {

Value number(double v, int dec) {
  return Value(Number{v, 0, static_cast<int16_t>(std::clamp(dec, 0, 30))});
}

int dec_of(const Value& v) { return v.number().dec; }

bool is_integer(const Value& v) { return v.number().dec == 0 && std::trunc(v.n()) == v.n(); }

// Days to add to a date: the number truncated toward zero.
bool day_count(const Value& v, int32_t& days) {
  double d = std::trunc(v.n());
  if (!(d > -4e6 && d < 4e6)) return false;
  days = static_cast<int32_t>(d);
  return true;
}

Value shift_date(Date d, int32_t days) {
  if (d.empty()) return Value(d);
  return Value(Date{d.jd + days});
}

// "A  " - "B " is "AB   ": the left side's trailing blanks move to the end.
std::string minus_strings(const std::string& a, const std::string& b) {
  size_t keep = a.find_last_not_of(' ');
  keep = keep == std::string::npos ? 0 : keep + 1;
  std::string out;
  out.reserve(a.size() + b.size());
  out.append(a, 0, keep);
  out.append(b);
  out.append(a.size() - keep, ' ');
  return out;
}

int sign(int c) { return c < 0 ? -1 : c > 0 ? 1 : 0; }

int compare_strings(const std::string& a, const std::string& b, bool exact) {
  size_t n = std::min(a.size(), b.size());
  int c = n ? std::memcmp(a.data(), b.data(), n) : 0;
  if (c != 0) return sign(c);
  if (a.size() == b.size()) return 0;
  if (!exact) return a.size() < b.size() ? -1 : 0;
  // SET EXACT ON: the longer side's tail counts as if the shorter one were
  // padded with blanks.
  const std::string& longer = a.size() > b.size() ? a : b;
  for (size_t i = n; i < longer.size(); ++i) {
    auto ch = static_cast<unsigned char>(longer[i]);
    if (ch != ' ') return (ch > ' ') == (&longer == &a) ? 1 : -1;
  }
  return 0;
}

template <class T>
int order(T a, T b) {
  return a < b ? -1 : b < a ? 1 : 0;
}

}  // namespace

bool add(const Value& a, const Value& b, Value& out) {
  if (a.is_number() && b.is_number()) {
    out = number(a.n() + b.n(), std::max(dec_of(a), dec_of(b)));
  } else if (a.is_string() && b.is_string()) {
    std::string s;
    s.reserve(a.str().size() + b.str().size());
    s.append(a.str()).append(b.str());
    out = Value(std::move(s));
  } else if (a.is_date() && b.is_number()) {
    int32_t days;
    if (!day_count(b, days)) return false;
    out = shift_date(a.date(), days);
  } else if (a.is_number() && b.is_date()) {
    int32_t days;
    if (!day_count(a, days)) return false;
    out = shift_date(b.date(), days);
  } else {
    return false;
  }
  return true;
}

bool sub(const Value& a, const Value& b, Value& out) {
  if (a.is_number() && b.is_number()) {
    out = number(a.n() - b.n(), std::max(dec_of(a), dec_of(b)));
  } else if (a.is_string() && b.is_string()) {
    out = Value(minus_strings(a.str(), b.str()));
  } else if (a.is_date() && b.is_number()) {
    int32_t days;
    if (!day_count(b, days)) return false;
    out = shift_date(a.date(), -days);
  } else if (a.is_date() && b.is_date()) {
    out = number(double(a.date().jd) - double(b.date().jd), 0);
  } else {
    return false;
  }
  return true;
}

bool mul(const Value& a, const Value& b, Value& out) {
  if (!a.is_number() || !b.is_number()) return false;
  out = number(a.n() * b.n(), dec_of(a) + dec_of(b));
  return true;
}

bool neg(const Value& a, Value& out) {
  if (!a.is_number()) return false;
  out = number(-a.n(), dec_of(a));
  return true;
}

bool step(const Value& a, int delta, Value& out) {
  if (a.is_number()) {
    out = number(a.n() + delta, dec_of(a));
    return true;
  }
  if (a.is_date()) {
    out = shift_date(a.date(), delta);
    return true;
  }
  return false;
}

Div div(const Value& a, const Value& b, int decimals, Value& out) {
  if (!a.is_number() || !b.is_number()) return Div::Type;
  if (b.n() == 0) return Div::Zero;
  out = number(a.n() / b.n(), decimals);
  return Div::Ok;
}

bool exact_quotient(const Value& a, const Value& b, Value& out) {
  if (!a.is_number() || !b.is_number() || !is_integer(a) || !is_integer(b) || b.n() == 0) return false;
  if (!(std::fabs(a.n()) < 9007199254740992.0) || std::fmod(a.n(), b.n()) != 0) return false;
  out = number(a.n() / b.n(), 0);
  return true;
}

Div mod(const Value& a, const Value& b, int decimals, Value& out) {
  if (!a.is_number() || !b.is_number()) return Div::Type;
  if (b.n() == 0) return Div::Zero;
  bool ints = is_integer(a) && is_integer(b);
  // xBase modulus takes the sign of the dividend, as fmod does.
  out = number(std::fmod(a.n(), b.n()), ints ? 0 : decimals);
  return Div::Ok;
}

bool pow(const Value& a, const Value& b, int decimals, Value& out) {
  if (!a.is_number() || !b.is_number()) return false;
  out = number(std::pow(a.n(), b.n()), decimals);
  return true;
}

int compare(const Value& a, const Value& b, bool exact, bool for_equality) {
  if (a.type() != b.type()) {
    if (for_equality && (a.is_nil() || b.is_nil())) return 1;
    return kMismatch;
  }
  switch (a.type()) {
    case Type::Number: return order(a.n(), b.n());
    case Type::String: return compare_strings(a.str(), b.str(), exact);
    case Type::Date: return order(a.date().jd, b.date().jd);
    case Type::Logical: return order(a.logical(), b.logical());
    case Type::Nil: return for_equality ? 0 : kMismatch;
    default: return kMismatch;
  }
}

bool exact_equal(const Value& a, const Value& b, bool& ok) {
  ok = true;
  if (a.type() != b.type()) {
    if (a.is_nil() || b.is_nil()) return false;
    ok = false;
    return false;
  }
  switch (a.type()) {
    case Type::Nil: return true;
    case Type::Number: return a.n() == b.n();
    case Type::String: return a.str() == b.str();
    case Type::Date: return a.date() == b.date();
    case Type::Logical: return a.logical() == b.logical();
    case Type::Array: return a.array_ptr() == b.array_ptr();
    case Type::Hash: return a.hash_ptr() == b.hash_ptr();
    case Type::Block: return a.block() == b.block();
    case Type::Object: return a.object() == b.object();
    case Type::Ref: return a.ref() == b.ref();
  }
  return false;
}

bool contains(const Value& a, const Value& b, bool& ok) {
  ok = true;
  if (b.is_string() && a.is_string())
    return !a.str().empty() && b.str().find(a.str()) != std::string::npos;
  if (b.is_array()) {
    for (const Value& e : b.arr()) {
      bool same_type;
      if (exact_equal(a, e, same_type) && same_type) return true;
    }
    return false;
  }
  if (b.is_hash()) return b.hash_ptr()->has(a);
  ok = false;
  return false;
}

}  // namespace xb::ops
