// JSON in its usual xBase names: HB_JSONENCODE and HB_JSONDECODE.
//
// Texts pass through as bytes: a script that needs UTF-8 converts with the
// code-page functions first.  Hashes become objects (keys that are not text
// are left out, as JSON has only text keys), dates become "YYYYMMDD" texts,
// blocks and objects become null.  Decoding never fails loudly: text that is
// not JSON gives NIL, and nesting is limited so hostile input cannot exhaust
// the stack.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/xbase/stdlib.h"

namespace xb {
namespace {

// The one nesting limit for both directions: encoding stops at this level and writes null, and
// decoding fails as soon as a value lies deeper than this.
constexpr int kMaxDepth = 512;

void encode(const Value& v, std::string& out, int indent, int level);

void encode_string(std::string_view s, std::string& out) {
  out += '"';
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

// JSON has no infinity or NaN, so these become null. A whole number below 1e15 in size prints
// without a point (42.0 gives 42). Anything else gets 15 significant digits (0.1 gives 0.1, 1e20
// gives 1e+20).
void encode_number(double d, std::string& out) {
  if (!std::isfinite(d)) {
    out += "null";
    return;
  }
  char buf[40];
  if (d == std::floor(d) && std::fabs(d) < 1e15)
    std::snprintf(buf, sizeof buf, "%.0f", d);
  else
    std::snprintf(buf, sizeof buf, "%.15g", d);
  out += buf;
}

// Compact output (indent 0) writes no line breaks at all. With indent 2 at level 3, this writes a
// line break and 6 blanks.
void newline(std::string& out, int indent, int level) {
  if (indent <= 0) return;
  out += '\n';
  out.append(static_cast<size_t>(indent * level), ' ');
}

// Each element goes on its own line one level deeper, and the closing bracket returns to the
// array's own level. An empty array stays "[]" even when indented.
void encode_array(const Array& a, std::string& out, int indent, int level) {
  out += '[';
  for (size_t i = 0; i < a.size(); ++i) {
    if (i) out += ',';
    newline(out, indent, level + 1);
    encode(a[i], out, indent, level + 1);
  }
  if (!a.empty()) newline(out, indent, level);
  out += ']';
}

// first stays true until a text key is written. That keeps commas only between written members,
// and a hash with no text keys comes out as "{}".
void encode_hash(const Hash& h, std::string& out, int indent, int level) {
  out += '{';
  bool first = true;
  for (const Value& k : h.keys()) {
    if (!k.is_string()) continue;
    if (!first) out += ',';
    first = false;
    newline(out, indent, level + 1);
    encode_string(k.str(), out);
    out += indent > 0 ? ": " : ":";
    encode(*h.get(k), out, indent, level + 1);
  }
  if (!first) newline(out, indent, level);
  out += '}';
}

// References are followed first, so a value passed by reference encodes as what it refers to.
void encode(const Value& value, std::string& out, int indent, int level) {
  const Value& v = value.deref();
  if (level > kMaxDepth) {  // a self-containing array would never end
    out += "null";
    return;
  }
  switch (v.type()) {
    case Type::Logical: out += v.logical() ? "true" : "false"; break;
    case Type::Number: encode_number(v.n(), out); break;
    case Type::String: encode_string(v.str(), out); break;
    case Type::Date: encode_string(v.date().dtos(), out); break;
    case Type::Array: encode_array(v.arr(), out, indent, level); break;
    case Type::Hash: encode_hash(*v.hash_ptr(), out, indent, level); break;
    default: out += "null";
  }
}

// A recursive-descent reader over the whole text; any fault sets ok_ false.
class Reader {
 public:
  explicit Reader(std::string_view s) : s_(s) {}
  // end_ is taken before the trailing whitespace is skipped. pos() therefore ends right after the
  // value, while at_end() tells whether anything other than whitespace follows it.
  bool read(Value& out) {
    out = value(0);
    end_ = p_;
    skip_ws();
    return ok_;
  }
  size_t pos() const { return end_; }  // just after the value
  bool at_end() const { return p_ >= s_.size(); }

 private:
  // The first fault clears ok_ for good. Every caller checks ok_ or returns this NIL, so the fault
  // passes up and the partial value is dropped.
  Value fail() {
    ok_ = false;
    return Value();
  }
  void skip_ws() {
    while (p_ < s_.size() && (s_[p_] == ' ' || s_[p_] == '\t' || s_[p_] == '\n' || s_[p_] == '\r'))
      ++p_;
  }
  // Skips whitespace first, so separators may have blanks around them.
  bool eat(char c) {
    skip_ws();
    if (p_ < s_.size() && s_[p_] == c) {
      ++p_;
      return true;
    }
    return false;
  }
  // Needs only an exact byte match at p_. Whatever follows is judged by the caller, so "truex"
  // inside an array fails at the comma or bracket check.
  bool word(std::string_view w) {
    if (s_.substr(p_, w.size()) != w) return false;
    p_ += w.size();
    return true;
  }

  // Anything that is not an object, array, string or literal goes to number(), which fails when no
  // digit follows an optional minus.
  Value value(int depth) {
    if (!ok_ || depth > kMaxDepth) return fail();
    skip_ws();
    if (p_ >= s_.size()) return fail();
    char c = s_[p_];
    if (c == '{') return object(depth);
    if (c == '[') return array(depth);
    if (c == '"') return string();
    if (word("true")) return Value(true);
    if (word("false")) return Value(false);
    if (word("null")) return Value();
    return number();
  }

  // Keys must be JSON strings. Only nested values count toward the depth, not the object itself.
  Value object(int depth) {
    ++p_;
    Value h = Value::hash();
    if (eat('}')) return h;
    do {
      skip_ws();
      if (p_ >= s_.size() || s_[p_] != '"') return fail();
      Value k = string();
      if (!eat(':')) return fail();
      Value v = value(depth + 1);
      // ok_ is already false here, so a plain NIL is enough.
      if (!ok_) return Value();
      h.hash_ptr()->set(k, std::move(v));
    } while (eat(','));
    return eat('}') ? h : fail();
  }

  Value array(int depth) {
    ++p_;
    Array items;
    if (eat(']')) return Value::array(std::move(items));
    do {
      items.push_back(value(depth + 1));
      if (!ok_) return Value();
    } while (eat(','));
    return eat(']') ? Value::array(std::move(items)) : fail();
  }

  // Encodes a code point as UTF-8. For example, U+00E9 gives C3 A9: 0xE9 >> 6 is 3, giving 0xC3,
  // and 0xE9 & 0x3F is 0x29, giving 0xA9.
  static void put_utf8(unsigned cp, std::string& out) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  // All four characters must be hex digits, in either case. p_ moves even on failure, but a
  // failure ends the whole read anyway.
  bool hex4(unsigned& cp) {
    if (p_ + 4 > s_.size()) return false;
    cp = 0;
    for (int i = 0; i < 4; ++i) {
      char c = s_[p_++];
      int d = (c >= '0' && c <= '9') ? c - '0'
              : (c >= 'a' && c <= 'f') ? c - 'a' + 10
              : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                       : -1;
      if (d < 0) return false;
      cp = cp * 16 + unsigned(d);
    }
    return true;
  }

  // \uXXXX, joining a surrogate pair into one character.  A surrogate
  // without its partner has no UTF-8 form: it becomes U+FFFD.
  bool unicode_escape(std::string& out) {
    unsigned cp = 0;
    if (!hex4(cp)) return false;
    if (cp >= 0xD800 && cp < 0xDC00 && s_.substr(p_, 2) == "\\u") {
      size_t save = p_;
      p_ += 2;
      unsigned lo = 0;
      if (hex4(lo) && lo >= 0xDC00 && lo < 0xE000)
        cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
      else
        p_ = save;
    }
    if (cp >= 0xD800 && cp < 0xE000) cp = 0xFFFD;
    put_utf8(cp, out);
    return true;
  }

  bool escape(std::string& out) {
    if (p_ >= s_.size()) return false;
    char c = s_[p_++];
    switch (c) {
      // "\/" is accepted on input, although the encoder never writes it.
      case '"': case '\\': case '/': out += c; return true;
      case 'n': out += '\n'; return true;
      case 'r': out += '\r'; return true;
      case 't': out += '\t'; return true;
      case 'b': out += '\b'; return true;
      case 'f': out += '\f'; return true;
      case 'u': return unicode_escape(out);
      default: return false;
    }
  }

  // Unescaped bytes, control characters included, are copied as they are. Text that ends before
  // the closing quote fails.
  Value string() {
    ++p_;
    std::string out;
    while (p_ < s_.size() && s_[p_] != '"') {
      char c = s_[p_++];
      if (c != '\\') {
        out += c;
      } else if (!escape(out)) {
        return fail();
      }
    }
    if (p_ >= s_.size()) return fail();
    ++p_;
    return Value(std::move(out));
  }

  // A leading "+" or a bare "." fails. Leading zeros are accepted, so "007" reads as 7.
  Value number() {
    size_t start = p_;
    if (p_ < s_.size() && s_[p_] == '-') ++p_;
    size_t digits = p_;
    while (p_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[p_]))) ++p_;
    if (p_ == digits) return fail();
    int dec = 0;
    if (p_ < s_.size() && s_[p_] == '.') {
      size_t frac = ++p_;
      while (p_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[p_]))) ++p_;
      if (p_ == frac) return fail();
      // The decimals shown follow the digits written, up to 9: "1.250" gets 3.
      dec = static_cast<int>(std::min<size_t>(p_ - frac, 9));
    }
    if (p_ < s_.size() && (s_[p_] == 'e' || s_[p_] == 'E')) return exponent(start);
    return Value::num(std::strtod(std::string(s_.substr(start, p_ - start)).c_str(), nullptr), dec);
  }

  Value exponent(size_t start) {
    ++p_;
    if (p_ < s_.size() && (s_[p_] == '+' || s_[p_] == '-')) ++p_;
    size_t digits = p_;
    while (p_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[p_]))) ++p_;
    if (p_ == digits) return fail();
    // An exponent that overflows, such as 1e999, fails instead of giving infinity.
    double d = std::strtod(std::string(s_.substr(start, p_ - start)).c_str(), nullptr);
    if (!std::isfinite(d)) return fail();
    // A whole result shows no decimals, and any other shows 6: 2.5e1 gives 25, and 1e-3 gives
    // 0.001 shown with 6 decimals.
    return Value::num(d, d == std::floor(d) ? 0 : 6);
  }

  std::string_view s_;
  size_t p_ = 0;
  size_t end_ = 0;
  bool ok_ = true;
};

// HB_JSONENCODE(value, [human readable | indent]) -> JSON text
Value fn_jsonencode(Args& a) {
  int indent = 0;
  // .T. means an indent of 2. A number is clamped to 0..16, so 20 gives 16 and -1 gives 0. Any
  // other second argument leaves the output compact.
  if (a[2].is_logical()) indent = a[2].logical() ? 2 : 0;
  else if (a[2].is_number()) indent = static_cast<int>(std::clamp(a[2].n(), 0.0, 16.0));
  std::string out;
  encode(a[1], out, indent, 0);
  return Value(std::move(out));
}

// HB_JSONDECODE(text) -> the value, NIL for text that is not JSON.
// HB_JSONDECODE(text, @value) -> how many bytes were read (0: not JSON);
// the value is stored into the second argument.
Value fn_jsondecode(Args& a) {
  // A non-text first argument is an argument error, not NIL.
  if (!a[1].is_string()) a.fail();
  Reader r(a[1].str());
  Value v;
  bool ok = r.read(v);
  // With a reference, text after the value is allowed. For example, "[1] x" stores {1} and returns
  // 3, which lets a caller read one value from a longer text. Without a reference, trailing text
  // gives NIL.
  if (a.ref(2)) {
    a.set_ref(2, ok ? v : Value());
    return Value::num(ok ? double(r.pos()) : 0);
  }
  return ok && r.at_end() ? v : Value();
}

const FunctionEntry kJsonFunctions[] = {
    {"HB_JSONENCODE", fn_jsonencode},
    {"HB_JSONDECODE", fn_jsondecode},
};

}  // namespace

XB_REGISTRATION void register_json_functions(Registry& r) { r.add(kJsonFunctions); }

}  // namespace xb
