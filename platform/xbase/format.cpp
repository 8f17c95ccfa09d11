#include "platform/xbase/format.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "platform/xbase/digits.h"

namespace xb {

namespace {

const double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

double pow10(int k) { return k >= 0 && k <= 15 ? kPow10[k] : std::pow(10.0, k); }

// Rounds s half away from zero as if it were first read through 15
// significant digits, without printing it: possible whenever that reading
// cannot carry s across a .5 boundary (false: ask the slow way).
bool quick_round(double s, double& r) {
  double a = std::fabs(s);
  if (!(a < 1e15)) return false;
  // a is below 1e15, so cutting it to an integer is its floor; a whole
  // number (an amount already in its last decimal) has nothing to round.
  double whole = static_cast<double>(static_cast<long long>(a));
  if (a == whole) {
    r = s < 0 ? -whole : whole;
    return true;
  }
  // An exact half below 1e14 reads back through 15 digits as itself, so
  // the slow road would only round it away from zero: amounts of x.5 at
  // no decimals are common enough to spare them a print and a parse.
  if (a - whole == 0.5 && a < 1e14) {
    r = s < 0 ? -(whole + 1) : whole + 1;
    return true;
  }
  // The decimal exponent, guessed from the binary one (log10 2 ~ 77/256)
  // and put right with a step or two: STR() and every report column pass
  // here.
  int e2 = static_cast<int>(std::bit_cast<uint64_t>(a) >> 52) - 1023;
  int e = std::clamp(e2 * 77 / 256, 0, 15);
  while (e < 15 && a >= kPow10[e + 1]) ++e;
  while (e > 0 && a < kPow10[e]) --e;
  // 1 / 10^k as literals: each 10^k is exact, so the quotient would round
  // to these very doubles.
  static const double kInvPow10[] = {1e0,  1e-1, 1e-2,  1e-3,  1e-4,  1e-5,  1e-6,  1e-7,
                                     1e-8, 1e-9, 1e-10, 1e-11, 1e-12, 1e-13, 1e-14};
  double unit = e >= 14 ? kPow10[e - 14] : kInvPow10[14 - e];
  if (std::fabs(a - whole - 0.5) <= unit) return false;
  // Not near a half, so adding a half and cutting rounds as round() would.
  r = static_cast<double>(static_cast<long long>(s + (s < 0 ? -0.5 : 0.5)));
  return true;
}

// r / 10^dec written out ending at end: 5 with 2 decimals is "0.05".
// Returns where the text begins; needs 21 + dec bytes before end.  The
// whole part goes two digits a step (STR() and every report column come
// here), and so do the decimals.
char* fixed_digits(long long r, int dec, char* end) {
  char* i = end;
  unsigned long long u = r < 0 ? 0ULL - static_cast<unsigned long long>(r) : static_cast<unsigned long long>(r);
  int k = dec;
  for (; k >= 2; k -= 2, u /= 100) put_pair(i -= 2, static_cast<unsigned>(u % 100));
  if (k > 0) {
    *--i = static_cast<char>('0' + u % 10);
    u /= 10;
  }
  if (dec > 0) *--i = '.';
  for (; u >= 100; u /= 100) put_pair(i -= 2, static_cast<unsigned>(u % 100));
  if (u >= 10) put_pair(i -= 2, static_cast<unsigned>(u));
  else *--i = static_cast<char>('0' + u);
  if (r < 0) *--i = '-';
  return i;
}

}  // namespace

double round_decimal(double v, int dec) {
  if (!std::isfinite(v)) return v;
  if (dec > 15) dec = 15;
  double p = pow10(dec < 0 ? -dec : dec);
  double scaled = dec < 0 ? v / p : v * p;
  // Past 2^53 a double holds no fraction: nothing is left to round.
  if (!(std::fabs(scaled) < 9007199254740992.0)) return v;
  double r;
  if (!quick_round(scaled, r)) {
    // Re-read the scaled value through 15 significant digits: that is the
    // decimal value a person sees, free of the binary representation error.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", scaled);
    double seen = std::strtod(buf, nullptr);
    r = std::round(seen);  // half away from zero
  }
  return dec < 0 ? r * p : r / p;
}

namespace {

// A double carries 16 significant digits that mean anything: past them
// a number printed with decimals shows zeros, the 16th digit rounded
// (STR(SQRT(3), 21, 18) is "1.732050807568877000"), as xBase prints it.
constexpr int kSignificant = 16;

// |v| with dec decimals, digits past the 16th significant one zeroed.
std::string significant_text(double v, int dec) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%.*e", kSignificant - 1, std::fabs(v));
  int exp10 = std::atoi(std::strchr(digits, 'e') + 1);
  std::string sig;  // the 16 digits, without the point
  for (int i = 0; digits[i] != 'e'; ++i)
    if (digits[i] != '.') sig += digits[i];
  std::string out = v < 0 ? "-" : "";
  auto digit_at = [&](int power) {  // the digit worth 10^power
    int k = exp10 - power;
    return k >= 0 && k < kSignificant ? sig[static_cast<size_t>(k)] : '0';
  };
  for (int p = std::max(exp10, 0); p >= 0; --p) out += digit_at(p);
  out += '.';
  for (int p = -1; p >= -dec; --p) out += digit_at(p);
  if (out.find_first_not_of("-0.") == std::string::npos && out[0] == '-') out.erase(0, 1);
  return out;
}

// v with dec decimals the slow way.  Within the 15 significant digits a
// double is good for, v is first rounded as people read it (2.675 -> 2.68);
// asked for more places than that, the digits are the double's own value
// up to the 16th significant one, then zeros.
std::string fixed_text(double v, int dec) {
  double a = std::fabs(v);
  int lead = a > 0 ? static_cast<int>(std::floor(std::log10(a))) + 1 : 1;
  if (dec > 0 && a > 0 && lead + dec > kSignificant) return significant_text(v, dec);
  double r = dec <= 15 && lead + dec <= 15 ? round_decimal(v, dec) : v;
  if (r == 0) r = 0;  // no "-0.00"
  int n = std::snprintf(nullptr, 0, "%.*f", dec, r);
  std::string out(static_cast<size_t>(n), '\0');
  std::snprintf(out.data(), out.size() + 1, "%.*f", dec, r);
  if (out.find_first_not_of("-0.") == std::string::npos && out[0] == '-') out.erase(0, 1);
  return out;
}

}  // namespace

bool write_number(double v, int width, int dec, char* out) {
  double q;
  if (width < 1 || dec < 0 || dec > 15 || !std::isfinite(v) || !quick_round(v * kPow10[dec], q))
    return false;
  char buf[48];
  char* end = buf + sizeof buf;
  char* begin = fixed_digits(static_cast<long long>(q), dec, end);
  auto n = static_cast<size_t>(end - begin), w = static_cast<size_t>(width);
  if (n > w) {
    std::fill(out, out + w, '*');
  } else {
    std::fill(out, out + (w - n), ' ');
    std::copy(begin, end, out + (w - n));
  }
  return true;
}

std::string str_number(double v, int width, int dec) {
  if (width < 1) width = 10;
  if (dec < 0) dec = 0;
  if (!std::isfinite(v)) return std::string(static_cast<size_t>(width), '*');
  size_t w = static_cast<size_t>(width);
  std::string out(w, ' ');
  if (write_number(v, width, dec, out.data())) return out;
  out = fixed_text(v, dec);
  if (out.size() > w) return std::string(w, '*');
  out.insert(0, w - out.size(), ' ');
  return out;
}

void display_shape(const Number& n, const Settings& s, int& width, int& dec) {
  int own_dec = n.dec > 0 ? n.dec : 0;
  dec = s.fixed ? s.decimals : own_dec;
  if (dec < 0) dec = 0;
  int whole;  // places before the decimal point, sign included
  if (n.width > 0) {
    whole = std::max(1, n.width - (own_dec > 0 ? own_dec + 1 : 0));
  } else {
    whole = n.v > 9999999999.0 || n.v < -999999999.0 ? 20 : 10;
  }
  width = whole + (dec > 0 ? dec + 1 : 0);
}

std::string display(const Value& value, const Settings& s) {
  const Value& v = value.deref();
  switch (v.type()) {
    case Type::Nil: return "NIL";
    case Type::Logical: return v.logical() ? ".T." : ".F.";
    case Type::Number: {
      int w, d;
      display_shape(v.number(), s, w, d);
      return str_number(v.n(), w, d);
    }
    case Type::Date: return dtoc(v.date(), s);
    case Type::String: return v.str();
    case Type::Array: return "{ Array of " + std::to_string(v.arr().size()) + " }";
    case Type::Hash: return "{ Hash of " + std::to_string(v.hash_ptr()->size()) + " }";
    case Type::Block: return "{|| ... }";
    case Type::Object: return "{ " + v.object()->class_name() + " Object }";
    case Type::Ref: break;
  }
  return "NIL";
}

namespace {

// Walks the SET DATE format: each run of d, m or y letters is a field.
struct DateField {
  char kind;  // 'd', 'm' or 'y'
  size_t pos, len;
};

// The fields of a format, kept in place: DTOC and CTOD run for every date a
// browse shows or a form reads, so they must not allocate for this.  A
// format has three fields; runs past the sixth are left as literal text.
struct DateFields {
  DateField items[6];
  size_t n = 0;
  const DateField* begin() const { return items; }
  const DateField* end() const { return items + n; }
};

DateFields fields_of(std::string_view fmt) {
  DateFields out;
  for (size_t i = 0; i < fmt.size() && out.n < std::size(out.items);) {
    char c = static_cast<char>(fmt[i] | 0x20);
    if (c == 'd' || c == 'm' || c == 'y') {
      size_t j = i;
      while (j < fmt.size() && static_cast<char>(fmt[j] | 0x20) == c) ++j;
      out.items[out.n++] = DateField{c, i, j - i};
      i = j;
    } else {
      ++i;
    }
  }
  return out;
}

}  // namespace

std::string dtoc(Date d, const Settings& s) {
  std::string out = s.date_format;
  auto fields = fields_of(out);
  int y, m, dd;
  d.to_ymd(y, m, dd);
  for (const auto& f : fields) {
    int value = f.kind == 'd' ? dd : f.kind == 'm' ? m : y;
    for (size_t i = 0; i < f.len; ++i) {
      size_t at = f.pos + f.len - 1 - i;
      if (d.empty()) {
        out[at] = ' ';
      } else {
        out[at] = static_cast<char>('0' + value % 10);
        value /= 10;
      }
    }
  }
  return out;
}

namespace {

// A year typed with one or two digits falls in the hundred years that begin
// at SET EPOCH: with 1950, "49" is 2049 and "50" is 1950.
int window_year(int yy, int epoch) {
  int y = epoch / 100 * 100 + yy;
  return y < epoch ? y + 100 : y;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The next run of up to four digits at or after at; false when none is left.
bool next_number(std::string_view text, size_t& at, int& value, int& digits) {
  while (at < text.size() && !is_digit(text[at])) ++at;
  if (at >= text.size()) return false;
  value = digits = 0;
  for (; at < text.size() && is_digit(text[at]) && digits < 4; ++at, ++digits)
    value = value * 10 + (text[at] - '0');
  return true;
}

}  // namespace

// The numbers of the text fill the format's fields in order, whatever
// separates them ("1.2.2024" reads under dd/mm/yyyy); missing numbers or an
// impossible day give the empty date.
Date ctod(std::string_view text, const Settings& s) {
  int y = 0, m = 0, d = 0;
  size_t at = 0;
  for (const auto& f : fields_of(s.date_format)) {
    int value, digits;
    if (!next_number(text, at, value, digits)) return Date{};
    if (f.kind == 'd') d = value;
    else if (f.kind == 'm') m = value;
    else y = digits <= 2 ? window_year(value, s.epoch) : value;
  }
  return Date::from_ymd(y, m, d);
}

}  // namespace xb
