// Field text <-> xBase values, and file names.
//
// Numbers are formatted and parsed here on a fast path (integer digits,
// exact for every value a field of up to 15 significant digits holds) and
// fall back to the runtime's STR() rules where rounding is at stake, so a
// stored number is byte for byte what STR(value, width, dec) gives.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/dbf/dbf_format.h"
#include "platform/dbf/table_impl.h"
#include "platform/xbase/format.h"

namespace dbf {

namespace {

constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                             1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};

// Digits of v rounded to dec decimals, or "" when the fast path cannot be
// sure of the rounding (a tie, or too many digits).
std::string fast_digits(double v, int dec) {
  if (dec > 9) return {};
  double scaled = v * kPow10[dec];
  if (!(std::fabs(scaled) < 9e15)) return {};
  double frac = scaled - std::floor(scaled);
  if (std::fabs(frac - 0.5) < 1e-6) return {};
  long long r = std::llround(scaled);
  bool neg = r < 0;
  unsigned long long u = neg ? 0ULL - static_cast<unsigned long long>(r) : r;
  char buf[40];
  int pos = 40;
  for (int i = 0; i < dec; ++i, u /= 10) buf[--pos] = char('0' + u % 10);
  if (dec > 0) buf[--pos] = '.';
  do {
    buf[--pos] = char('0' + u % 10);
    u /= 10;
  } while (u);
  if (neg) buf[--pos] = '-';
  return std::string(buf + pos, 40 - pos);
}

// STR(v, width, dec) into p; false when it does not fit.
bool format_number(double v, int width, int dec, char* p) {
  if (!std::isfinite(v)) return false;
  std::string d = fast_digits(v, dec);
  if (d.empty()) {
    d = xb::str_number(v, width, dec);
    if (!d.empty() && d[0] == '*') return false;
  }
  if (d.size() > size_t(width)) return false;
  std::memset(p, ' ', width - d.size());
  std::memcpy(p + width - d.size(), d.data(), d.size());
  return true;
}

double parse_number(const char* p, size_t n) {
  size_t i = 0;
  while (i < n && p[i] == ' ') ++i;
  bool neg = i < n && p[i] == '-';
  if (i < n && (p[i] == '-' || p[i] == '+')) ++i;
  unsigned long long mant = 0;
  int digits = 0, frac = -1;
  for (; i < n; ++i) {
    char c = p[i];
    if (c == '.' && frac < 0) {
      frac = 0;
      continue;
    }
    if (c < '0' || c > '9') break;
    if (++digits > 18) return std::strtod(std::string(p, n).c_str(), nullptr);
    mant = mant * 10 + unsigned(c - '0');
    if (frac >= 0) ++frac;
  }
  double v = double(mant) / kPow10[frac < 0 ? 0 : frac];
  return neg ? -v : v;
}

// Bytes no xBase tool writes into a number: a blank field (spaces, or the
// NULs some tools leave) reads as 0, but a letter or a control byte means
// the record was overwritten, and reading it as a number would hand a
// wrong value on as a good one.  Overflow stars and exponents are written.
bool numeric_bytes(const char* p, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(p[i]);
    if ((c >= '0' && c <= '9') || c == ' ' || c == '\0' || c == '.' || c == '-' || c == '+' ||
        c == ',' || c == '*' || c == 'E' || c == 'e')
      continue;
    return false;
  }
  return true;
}

// A date is DTOS() digits, or blank (spaces or NULs).
bool date_bytes(const char* p) {
  for (int i = 0; i < 8; ++i)
    if ((p[i] < '0' || p[i] > '9') && p[i] != ' ' && p[i] != '\0') return false;
  return true;
}

// The field's bytes for a message: control bytes as \xNN.
std::string shown_bytes(const char* p, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(p[i]);
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", c);
    out += c >= 0x20 && c < 0x7F ? std::string(1, char(c)) : std::string(hex);
  }
  return out;
}

Status unreadable(const Field& f, const char* p, const char* what) {
  return Status::Corrupt("field " + f.name + " holds \"" + shown_bytes(p, f.len) + "\", not " + what);
}

bool is_true(char c) { return c == 'T' || c == 't' || c == 'Y' || c == 'y'; }

}  // namespace

uint32_t memo_block(const char* p, size_t len) {
  if (len == 4) return format::get32(reinterpret_cast<const uint8_t*>(p));
  uint32_t v = 0;
  for (size_t i = 0; i < len; ++i) {
    char c = p[i];
    if (c == ' ' || c == '\0') continue;
    if (c < '0' || c > '9' || v > 400000000u) return UINT32_MAX;
    v = v * 10 + uint32_t(c - '0');
  }
  return v;
}

void put_memo_block(char* p, size_t len, uint32_t block) {
  if (len == 4) {
    format::put32(reinterpret_cast<uint8_t*>(p), block);
    return;
  }
  std::memset(p, ' ', len);
  if (block == 0) return;
  std::string d = std::to_string(block);
  if (d.size() <= len) std::memcpy(p + len - d.size(), d.data(), d.size());
}

xb::Value decode_field(const Field& f, const char* p, MemoFile* memo, Status* s) {
  switch (f.type) {
    case 'C': return xb::Value(std::string(p, f.len));
    case 'N':
    case 'F':
      if (!numeric_bytes(p, f.len)) *s = unreadable(f, p, "a number");
      return xb::Value::num(parse_number(p, f.len), f.len, f.dec);
    case 'D':
      if (!date_bytes(p)) *s = unreadable(f, p, "a date");
      return xb::Value(xb::Date::from_dtos(std::string_view(p, 8)));
    case 'L': return xb::Value(is_true(p[0]));
    case 'M': {
      uint32_t block = memo_block(p, f.len);
      std::string text;
      if (block == UINT32_MAX) *s = Status::Corrupt("memo pointer of field " + f.name + " is not a number");
      else if (!memo) *s = Status::Corrupt("memo field " + f.name + " without a memo file");
      else *s = memo->read(block, &text);
      return xb::Value(std::move(text));
    }
  }
  *s = Status::Invalid("field type " + std::string(1, f.type));
  return xb::Value();
}

Status encode_field(const Field& f, const xb::Value& value, char* p) {
  const xb::Value& v = value.deref();
  auto mismatch = [&] { return Status::Invalid("type mismatch for field " + f.name); };
  switch (f.type) {
    case 'C':
      if (!v.is_string()) return mismatch();
      std::memset(p, ' ', f.len);
      std::memcpy(p, v.str().data(), std::min<size_t>(v.str().size(), f.len));
      return Status::Ok();
    case 'N':
    case 'F':
      if (!v.is_number()) return mismatch();
      if (!format_number(v.n(), f.len, f.dec, p))
        return Status::Invalid("number too wide for field " + f.name);
      return Status::Ok();
    case 'D':
      if (!v.is_date()) return mismatch();
      std::memcpy(p, v.date().dtos().data(), 8);
      return Status::Ok();
    case 'L':
      if (!v.is_logical()) return mismatch();
      p[0] = v.logical() ? 'T' : 'F';
      return Status::Ok();
  }
  return mismatch();
}

Status validate_field(const Field& f) {
  auto bad = [&](const std::string& why) { return Status::Invalid("field " + f.name + ": " + why); };
  if (f.name.empty() || f.name.size() > format::kMaxNameLen) return bad("name must have 1 to 10 characters");
  for (char c : f.name)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return bad("bad character in name");
  switch (f.type) {
    case 'C': return f.len >= 1 ? Status::Ok() : bad("width 0");
    case 'N':
    case 'F':
      if (f.len < 1 || f.len > 20) return bad("numeric width must be 1 to 20");
      if (f.dec > 0 && f.dec + 2 > f.len) return bad("too many decimals for the width");
      return Status::Ok();
    case 'D': return f.len == 8 ? Status::Ok() : bad("date width must be 8");
    case 'L': return f.len == 1 ? Status::Ok() : bad("logical width must be 1");
    case 'M': return f.len == 10 || f.len == 4 ? Status::Ok() : bad("memo width must be 10");
  }
  return bad("unknown type " + std::string(1, f.type));
}

std::string table_file_name(const std::string& path, const std::string& ext) {
  size_t slash = path.find_last_of('/');
  size_t start = slash == std::string::npos ? 0 : slash + 1;
  std::string out = path;
  for (size_t i = start; i < out.size(); ++i)
    if (out[i] >= 'a' && out[i] <= 'z') out[i] = char(out[i] - 'a' + 'A');
  if (out.find('.', start) == std::string::npos) out += ext;
  return out;
}

}  // namespace dbf
