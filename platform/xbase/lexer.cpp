// The lexer: identifiers, numbers, strings, dates, dotted words and
// operators.  Any byte sequence yields tokens or one Error token; nothing
// here reads past the text.
#include "platform/xbase/lexer.h"

#include <cmath>
#include <cstdlib>

#include "platform/xbase/value.h"

namespace xb {

namespace {

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex(char c) { return is_digit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

bool same_word(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != b[i]) return false;
  return true;
}

// The double nearest to a decimal literal.  Up to 15 digits the digits
// form an exact integer and the division by an exact power of ten rounds
// once, as strtod would; longer literals go through strtod.
double decimal_value(std::string_view text, size_t digits) {
  static const double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                  1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  if (digits > 15) return std::strtod(std::string(text).c_str(), nullptr);
  long long whole = 0;
  int dec = -1;
  for (char c : text) {
    if (c == '.') dec = 0;
    else {
      whole = whole * 10 + (c - '0');
      if (dec >= 0) ++dec;
    }
  }
  double v = static_cast<double>(whole);
  return dec > 0 ? v / kPow10[dec] : v;
}

bool ends_operand(Tok t) {
  switch (t) {
    case Tok::Ident: case Tok::MacroName: case Tok::Number: case Tok::String:
    case Tok::Date: case Tok::True: case Tok::False: case Tok::Nil:
    case Tok::RParen: case Tok::RBracket: case Tok::RBrace:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool Lexer::ident_start(size_t i) const { return i < src_.size() && is_letter(src_[i]); }

bool Lexer::ident_char(size_t i) const {
  return i < src_.size() && (is_letter(src_[i]) || is_digit(src_[i]));
}

Token Lexer::make(Tok kind, size_t start) {
  Token t;
  t.kind = kind;
  t.pos = static_cast<uint32_t>(start);
  t.len = static_cast<uint32_t>(at_ - start);
  t.text = src_.substr(start, at_ - start);
  return t;
}

Token Lexer::error(size_t start, std::string_view message) {
  Token t;
  t.kind = Tok::Error;
  t.pos = static_cast<uint32_t>(start);
  t.text = message;
  at_ = src_.size();
  return t;
}

Token Lexer::next() {
  while (at_ < src_.size()) {
    char c = src_[at_];
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\f') break;
    ++at_;
  }
  // Built in place all the way down (every path returns its callee's
  // token as is), so the token is written once, where the parser keeps it.
  Token t = scan(at_);
  after_operand_ = ends_operand(t.kind);
  return t;
}

Token Lexer::scan(size_t start) {
  if (start >= src_.size()) return make(Tok::End, start);
  char c = src_[start];
  if (is_letter(c)) return ident(start);
  if (c == '&') return macro(start);
  if (is_digit(c)) return number(start);
  if (c == '.') return dotted(start);
  if (c == '"' || c == '\'') return quoted(start, c);
  if (c == '[' && !after_operand_) return quoted(start, ']');
  return punct(start);
}

// name [ "&" name [ "." ] name... ]: a name with macro parts in it.
size_t Lexer::scan_macro_name(size_t i) const {
  for (;;) {
    while (ident_char(i)) ++i;
    if (i < src_.size() && src_[i] == '&' && ident_start(i + 1)) {
      ++i;
      while (ident_char(i)) ++i;
      if (i < src_.size() && src_[i] == '.') ++i;
      continue;
    }
    return i;
  }
}

Token Lexer::ident(size_t start) {
  size_t end = start;
  while (ident_char(end)) ++end;
  if (end < src_.size() && src_[end] == '&' && ident_start(end + 1)) {
    at_ = scan_macro_name(start);
    return make(Tok::MacroName, start);
  }
  at_ = end;
  Token t = make(Tok::Ident, start);
  if (same_word(t.text, "NIL")) t.kind = Tok::Nil;
  return t;
}

Token Lexer::macro(size_t start) {
  if (start + 1 < src_.size() && src_[start + 1] == '(') {
    at_ = start + 1;
    return make(Tok::Amp, start);
  }
  if (!ident_start(start + 1)) return error(start, "'&' must be followed by a name or '('");
  at_ = scan_macro_name(start);
  return make(Tok::MacroName, start);
}

Token Lexer::date(size_t start) {
  at_ = start + 2;
  size_t digits = 0;
  while (at_ < src_.size() && is_digit(src_[at_]) && digits < 8) ++at_, ++digits;
  if (digits != 8 || ident_char(at_)) return error(start, "Invalid date literal");
  Token t = make(Tok::Date, start);
  std::string_view ymd = src_.substr(start + 2, 8);
  if (ymd == "00000000") return t;
  Date d = Date::from_dtos(ymd);
  if (d.empty()) return error(start, "Invalid date literal");
  t.num = d.jd;
  return t;
}

Token Lexer::number(size_t start) {
  size_t i = start;
  if (src_[i] == '0' && i + 2 < src_.size() && (src_[i + 1] | 0x20) == 'd' && is_digit(src_[i + 2]))
    return date(start);
  if (src_[i] == '0' && i + 2 < src_.size() && (src_[i + 1] | 0x20) == 'x' && is_hex(src_[i + 2])) {
    double v = 0;
    for (i += 2; i < src_.size() && is_hex(src_[i]); ++i)
      v = v * 16 + (is_digit(src_[i]) ? src_[i] - '0' : (src_[i] | 0x20) - 'a' + 10);
    at_ = i;
    if (ident_char(at_)) return error(start, "Invalid number");
    Token t = make(Tok::Number, start);
    t.num = v;
    return t;
  }
  while (i < src_.size() && is_digit(src_[i])) ++i;
  size_t int_digits = i - start;
  int dec = 0;
  if (i < src_.size() && src_[i] == '.' && !ident_start(i + 1)) {
    ++i;
    while (i < src_.size() && is_digit(src_[i])) ++i, ++dec;
  }
  at_ = i;
  if (ident_char(at_)) return error(start, "Invalid number");
  Token t = make(Tok::Number, start);
  if (int_digits > 300 || dec > 300) return error(start, "Number out of range");
  t.num = decimal_value(t.text, int_digits + dec);
  if (!std::isfinite(t.num)) return error(start, "Number out of range");
  t.dec = static_cast<int16_t>(dec);
  // Ten digits or more: the literal keeps its own width (plus a place for
  // the sign) instead of the usual ten.
  if (int_digits >= 10) t.width = static_cast<int16_t>(int_digits + 1 + dec);
  return t;
}

// ".5", ".T.", ".AND." and friends.
Token Lexer::dotted(size_t start) {
  if (start + 1 < src_.size() && is_digit(src_[start + 1])) return number(start);
  size_t i = start + 1;
  while (i < src_.size() && is_letter(src_[i]) && i - start <= 3) ++i;
  if (i >= src_.size() || src_[i] != '.') return error(start, "Invalid character '.'");
  std::string_view word = src_.substr(start + 1, i - start - 1);
  at_ = i + 1;
  static const struct { const char* w; Tok t; } kWords[] = {
      {"T", Tok::True}, {"Y", Tok::True}, {"F", Tok::False}, {"N", Tok::False},
      {"AND", Tok::And}, {"OR", Tok::Or}, {"NOT", Tok::Not},
  };
  for (const auto& w : kWords)
    if (same_word(word, w.w)) return make(w.t, start);
  return error(start, "Invalid character '.'");
}

Token Lexer::quoted(size_t start, char close) {
  size_t end = src_.find(close, start + 1);
  if (end == std::string_view::npos) return error(start, "Unterminated string");
  at_ = end + 1;
  Token t = make(Tok::String, start);
  t.text = src_.substr(start + 1, end - start - 1);
  return t;
}

Token Lexer::one(size_t start, Tok kind) {
  at_ = start + 1;
  return make(kind, start);
}

Token Lexer::two(size_t start, char second, Tok both, Tok single) {
  if (start + 1 < src_.size() && src_[start + 1] == second) {
    at_ = start + 2;
    return make(both, start);
  }
  at_ = start + 1;
  return make(single, start);
}

Token Lexer::punct(size_t start) {
  char c = src_[start];
  char d = start + 1 < src_.size() ? src_[start + 1] : '\0';
  switch (c) {
    case '(': return one(start, Tok::LParen);
    case ')': return one(start, Tok::RParen);
    case '[': return one(start, Tok::LBracket);
    case ']': return one(start, Tok::RBracket);
    case '{': return one(start, Tok::LBrace);
    case '}': return one(start, Tok::RBrace);
    case '|': return one(start, Tok::Pipe);
    case ',': return one(start, Tok::Comma);
    case '+': return d == '+' ? two(start, '+', Tok::Inc, Tok::Plus) : two(start, '=', Tok::PlusAssign, Tok::Plus);
    case '-':
      if (d == '-') return two(start, '-', Tok::Dec, Tok::Minus);
      if (d == '>') return two(start, '>', Tok::Arrow, Tok::Minus);
      return two(start, '=', Tok::MinusAssign, Tok::Minus);
    case '*':
      if (d == '*') {
        if (start + 2 < src_.size() && src_[start + 2] == '=') {
          at_ = start + 3;
          return make(Tok::PowerAssign, start);
        }
        return two(start, '*', Tok::Power, Tok::Star);
      }
      return two(start, '=', Tok::StarAssign, Tok::Star);
    case '/': return two(start, '=', Tok::SlashAssign, Tok::Slash);
    case '%': return two(start, '=', Tok::PercentAssign, Tok::Percent);
    case '^': return two(start, '=', Tok::PowerAssign, Tok::Power);
    case '=':
      if (d == '>') return two(start, '>', Tok::HashArrow, Tok::Eq);
      return two(start, '=', Tok::ExactEq, Tok::Eq);
    case '!': return two(start, '=', Tok::Ne, Tok::Not);
    case '<': return d == '>' ? two(start, '>', Tok::Ne, Tok::Lt) : two(start, '=', Tok::Le, Tok::Lt);
    case '>': return two(start, '=', Tok::Ge, Tok::Gt);
    case '#': return one(start, Tok::Ne);
    case '$': return one(start, Tok::Dollar);
    case ':': return two(start, '=', Tok::Assign, Tok::Colon);
    case '@': return one(start, Tok::At);
    default: break;
  }
  return error(start, "Invalid character");
}

const char* tok_name(Tok t) {
  switch (t) {
    case Tok::End: return "end of text";
    case Tok::RParen: return "')'";
    case Tok::RBracket: return "']'";
    case Tok::RBrace: return "'}'";
    case Tok::Comma: return "','";
    case Tok::Pipe: return "'|'";
    case Tok::Assign: return "':='";
    case Tok::Colon: return "':'";
    case Tok::Arrow: return "'->'";
    case Tok::HashArrow: return "'=>'";
    default: return "operator";
  }
}

}  // namespace xb
