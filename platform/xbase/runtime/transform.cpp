// TRANSFORM() and the picture language behind it (see transform.h).
//
// Each type has its own reading of the template:
//   texts     A N X L 9 # take the next character, ! upper-cases it, Y turns
//             it into Y or N; other characters are literals that hide a
//             character of the text (or, with @R, are inserted);
//   numbers   9 # $ * are digit positions, the first "." the decimal point,
//             "," a separator; everything else prints as written;
//   logicals  the first L Y or # shows T/F or Y/N;
//   dates     the template is ignored: SET DATE decides.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/xbase/cp852.h"
#include "platform/xbase/format.h"
#include "platform/xbase/stdlib.h"
#include "platform/xbase/transform.h"

namespace xb {

namespace {

constexpr size_t npos = std::string::npos;

struct Picture {
  bool upper = false;        // @!
  bool left = false;         // @B
  bool credit = false;       // @C
  bool date = false;         // @D
  bool european = false;     // @E
  bool zeros = false;        // @L or @0
  bool insert = false;       // @R
  bool debit = false;        // @X
  bool blank_zero = false;   // @Z
  bool paren = false;        // @(
  bool tight_paren = false;  // @)
  size_t scroll = 0;         // @S<n>
  std::string_view tmpl;
};

// GET-only functions (@A, @K, @S's width in a GET) and unknown letters
// change nothing here.
void set_function(Picture& p, char c) {
  switch (c) {
    case '!': p.upper = true; break;
    case 'B': p.left = true; break;
    case 'C': p.credit = true; break;
    case 'D': p.date = true; break;
    case 'E': p.european = true; break;
    case 'L': case '0': p.zeros = true; break;
    case 'R': p.insert = true; break;
    case 'X': p.debit = true; break;
    case 'Z': p.blank_zero = true; break;
    case '(': p.paren = true; break;
    case ')': p.tight_paren = true; break;
    default: break;
  }
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// "@functions template": the functions end at the first blank or tab.
Picture parse_picture(std::string_view pic) {
  Picture p;
  if (pic.empty() || pic[0] != '@') {
    p.tmpl = pic;
    return p;
  }
  size_t i = 1;
  while (i < pic.size() && pic[i] != ' ' && pic[i] != '\t') {
    char c = static_cast<char>(pic[i] >= 'a' && pic[i] <= 'z' ? pic[i] - 32 : pic[i]);
    ++i;
    if (c != 'S') {
      set_function(p, c);
      continue;
    }
    size_t n = 0;
    for (; i < pic.size() && is_digit(pic[i]); ++i) n = std::min<size_t>(n * 10 + size_t(pic[i] - '0'), 1u << 20);
    p.scroll = n;
  }
  if (i < pic.size()) p.tmpl = pic.substr(i + 1);
  return p;
}

// --- Shared steps -----------------------------------------------------

bool is_date_letter(char c) {
  char l = static_cast<char>(c | 0x20);
  return l == 'd' || l == 'm' || l == 'y';
}

// @D: the SET DATE format with its letters as digit positions.
std::string date_template(const Settings& s) {
  std::string t = s.date_format;
  for (char& c : t)
    if (is_date_letter(c)) c = '9';
  return t;
}

// @E on a date: day, month, year in that order, with the separators and
// century of SET DATE.
std::string european_format(const Settings& s) {
  std::string_view f = s.date_format;
  std::string lit[4];
  int fields = 0;
  for (size_t i = 0; i < f.size();) {
    if (!is_date_letter(f[i])) {
      lit[fields] += f[i++];
      continue;
    }
    char l = static_cast<char>(f[i] | 0x20);
    while (i < f.size() && static_cast<char>(f[i] | 0x20) == l) ++i;
    if (++fields > 3) return s.date_format;
  }
  if (fields != 3) return s.date_format;
  return lit[0] + "dd" + lit[1] + "mm" + lit[2] + (s.century() ? "yyyy" : "yy") + lit[3];
}

// @B: leading blanks (after the first keep characters) moved to the end.
void left_justify(std::string& s, size_t keep = 0) {
  if (keep > s.size()) return;
  size_t from = std::min(s.find_first_not_of(' ', keep), s.size());
  s.erase(keep, from - keep);
  s.append(from - keep, ' ');
}

// @B and @Z for texts, dates and logicals; @Z blanks them whatever they hold.
void finish(std::string& out, const Picture& p) {
  if (p.left) left_justify(out);
  if (p.blank_zero) out.assign(out.size(), ' ');
}

// --- Texts ------------------------------------------------------------

bool is_text_slot(char t) {
  switch (t) {
    case 'A': case 'a': case 'N': case 'n': case 'X': case 'x': case 'L': case 'l':
    case 'Y': case 'y': case '9': case '#': case '!': return true;
    default: return false;
  }
}

char upper_byte(char c) { return static_cast<char>(cp852::to_upper(static_cast<unsigned char>(c))); }

char text_slot(char t, char c, bool upper) {
  if (upper || t == '!') c = upper_byte(c);
  if (t == 'Y' || t == 'y') {
    char u = upper_byte(c);
    c = u == 'Y' || u == 'T' ? 'Y' : 'N';
  }
  return c;
}

// Without @R a literal hides the character under it, and the result is
// never longer than the text.
std::string overlay_text(std::string_view s, std::string_view t, bool upper) {
  std::string out;
  size_t n = std::min(s.size(), t.size());
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) out += is_text_slot(t[i]) ? text_slot(t[i], s[i], upper) : t[i];
  return out;
}

// With @R literals go between the characters; a template with no character
// positions at all is a prefix to the whole text.
std::string insert_text(std::string_view s, std::string_view t, bool upper) {
  std::string out;
  out.reserve(t.size());
  size_t next = 0;
  for (char c : t) {
    if (!is_text_slot(c)) {
      out += c;
      continue;
    }
    out += next < s.size() ? text_slot(c, s[next], upper) : ' ';
    ++next;
  }
  if (next > 0) return out;
  for (char c : s) out += upper ? upper_byte(c) : c;
  return out;
}

// @E on a text is the old American-to-British date exchange: characters
// 1-2 and 4-5 change places.
void swap_day_month(std::string& s) {
  if (s.size() < 5) return;
  std::swap(s[0], s[3]);
  std::swap(s[1], s[4]);
}

std::string transform_text(const std::string& s, const Picture& p, const Settings& set) {
  std::string dates;
  std::string_view t = p.tmpl;
  if (p.date || p.european) t = dates = date_template(set);
  std::string out;
  if (t.empty()) {
    out = s;
    if (p.upper) cp852::upper(out);
  } else {
    out = p.insert ? insert_text(s, t, p.upper) : overlay_text(s, t, p.upper);
  }
  if (p.european) swap_day_month(out);
  finish(out, p);
  if (p.scroll > 0 && out.size() > p.scroll) out.resize(p.scroll);
  return out;
}

// --- Logicals ---------------------------------------------------------

bool is_logical_slot(char t) { return t == 'L' || t == 'l' || t == 'Y' || t == 'y' || t == '#'; }

char logical_char(char t, bool b) {
  if (t == 'Y' || t == 'y') return b ? 'Y' : 'N';
  return b ? 'T' : 'F';
}

// With @R the first L, Y or # shows the value and later ones blanks; a
// template without any is followed by the value.
std::string insert_logical(bool b, std::string_view t) {
  std::string out;
  bool placed = false;
  for (char c : t) {
    out += !is_logical_slot(c) ? c : placed ? ' ' : logical_char(c, b);
    placed = placed || is_logical_slot(c);
  }
  if (!placed) out += b ? 'T' : 'F';
  return out;
}

// Without @R the result is one character: the value for L, Y or #, else
// the template's first character.
std::string transform_logical(bool b, const Picture& p, const Settings& set) {
  std::string dates;
  std::string_view t = p.tmpl;
  if (p.date || p.european) t = dates = date_template(set);
  std::string out;
  if (t.empty()) {
    out.assign(1, b ? 'T' : 'F');
  } else if (!p.insert) {
    out.assign(1, is_logical_slot(t[0]) ? logical_char(t[0], b) : t[0]);
  } else {
    out = insert_logical(b, t);
  }
  finish(out, p);
  return out;
}

// --- Dates ------------------------------------------------------------

std::string transform_date(Date d, const Picture& p, const Settings& set) {
  std::string out;
  if (p.european) {
    Settings e = set;
    e.date_format = european_format(set);
    out = dtoc(d, e);
  } else {
    out = dtoc(d, set);
  }
  finish(out, p);
  return out;
}

// --- Numbers ----------------------------------------------------------

bool is_digit_slot(char t) { return t == '9' || t == '#' || t == '$' || t == '*'; }

char fill_of(char t, bool zeros) { return t == '*' ? '*' : t == '$' ? '$' : zeros ? '0' : ' '; }

// A whole number of no decimals of its own: under SET FIXED it keeps
// showing no decimals.
bool whole_typed(const Number& n) {
  return n.dec <= 0 && std::isfinite(n.v) && std::trunc(n.v) == n.v && std::fabs(n.v) < 9.2e18;
}

// With no template a number takes the width and decimals it displays with,
// except under SET FIXED for a whole number: that shows no decimals, and is
// widened by the room of the point and the decimals twice over (the
// standard runtime's width, which forms laid out on it count on).
void bare_shape(const Number& n, const Settings& s, int& width, int& dec) {
  display_shape(n, s, width, dec);
  if (!s.fixed || !whole_typed(n)) return;
  int whole = width - (dec > 0 ? dec + 1 : 0);
  width = whole + 2 + 2 * std::max(s.decimals, 0);
  dec = 0;
}

// Without a template a number shows as it displays: its width and decimals.
std::string display_template(const Number& n, const Settings& s) {
  int width, dec;
  bare_shape(n, s, width, dec);
  std::string t(static_cast<size_t>(std::clamp(width, 1, 400)), '9');
  if (dec > 0 && static_cast<size_t>(dec) + 1 < t.size()) t[t.size() - size_t(dec) - 1] = '.';
  return t;
}

// |v| rounded as people read it, as whole and fraction digit strings.
struct Digits {
  char buf[512];
  std::string_view whole, frac;
};

bool digits_of(double a, int dec, Digits& d) {
  if (!std::isfinite(a)) return false;
  auto res = std::to_chars(d.buf, d.buf + sizeof d.buf, a, std::chars_format::fixed, dec);
  if (res.ec != std::errc()) return false;
  std::string_view s(d.buf, static_cast<size_t>(res.ptr - d.buf));
  size_t dot = s.find('.');
  d.whole = s.substr(0, dot);
  d.frac = dot == npos ? std::string_view() : s.substr(dot + 1);
  return true;
}

// One number being laid over its template.
class NumberLayout {
 public:
  NumberLayout(std::string_view tmpl, const Picture& p) : t_(tmpl), p_(p), point_(tmpl.find('.')) {
    if (point_ == npos) point_ = t_.size();
    for (size_t i = 0; i < t_.size(); ++i)
      if (is_digit_slot(t_[i])) ++(i < point_ ? whole_slots_ : frac_slots_);
  }

  std::string format(double v);

 private:
  void put_whole(std::string_view digits, bool stars);
  void put_frac(std::string_view digits, bool stars);
  void note_fill(size_t at, char c);
  void mark_negative(bool overflow);
  void clear_behind_sign(size_t at);
  void finish_number(double rounded, bool neg);

  std::string_view t_;
  const Picture& p_;
  size_t point_;
  int whole_slots_ = 0, frac_slots_ = 0;
  std::string out_;
  bool paren_ = false;                                 // "(" added in front
  size_t first_digit_ = npos;                          // where the digits start
  size_t first_fill_ = npos, last_fill_ = npos, last_blank_ = npos;  // fills before them
};

std::string NumberLayout::format(double v) {
  Digits d;
  double rounded = round_decimal(v, frac_slots_);
  bool ok = digits_of(std::fabs(rounded), frac_slots_, d);
  bool neg = rounded < 0;
  if (ok && whole_slots_ == 0 && d.whole == "0") d.whole = {};
  // The minus sign, or the "(" that replaces it, needs a position of its own.
  size_t need = d.whole.size() + (neg && !p_.debit ? 1 : 0);
  bool overflow = !ok || need > static_cast<size_t>(whole_slots_);
  out_.reserve(t_.size() + 4);
  put_whole(d.whole, overflow);
  put_frac(d.frac, overflow);
  if (neg) mark_negative(overflow);
  finish_number(rounded, neg);
  return std::move(out_);
}

// Integer part, left to right: digits right-aligned in the digit positions,
// fill before them.  A comma after a digit shown is the separator; between
// the first digit position and the first digit it is part of the leading
// blanks and takes the fill of the position before it (blank, "*", "$");
// ahead of every digit position it prints as written.
void NumberLayout::put_whole(std::string_view digits, bool stars) {
  int left = whole_slots_;
  int n = static_cast<int>(digits.size());
  bool shown = false;  // a digit is out
  char fill_char = 0;  // the fill of the last digit position, 0 before any
  for (size_t i = 0; i < point_; ++i) {
    char t = t_[i], c = t;
    bool fill = false;
    if (is_digit_slot(t)) {
      fill = stars || left > n;
      fill_char = stars ? '*' : fill_of(t, p_.zeros);
      c = fill ? fill_char : digits[size_t(n - left)];
      if (!fill && first_digit_ == npos) first_digit_ = i;
      --left;
    } else if (t == ',' && (shown || fill_char != 0)) {
      fill = !shown;
      c = fill ? fill_char : p_.european ? '.' : ',';
    }
    out_ += c;
    shown = shown || is_digit(c);
    if (fill && first_digit_ == npos) note_fill(i, c);
  }
}

void NumberLayout::note_fill(size_t at, char c) {
  if (first_fill_ == npos) first_fill_ = at;
  last_fill_ = at;
  if (c == ' ') last_blank_ = at;
}

// Fraction digits left to right.  The fraction has a place for each digit
// position after the point; a later "." takes a place of its own (the digit
// in it is not shown), and a "," is a separator after a digit, else repeats
// the character before it.  Once the places are used up digit positions
// are blank and "." and "," print as written; other literals always do.
void NumberLayout::put_frac(std::string_view digits, bool stars) {
  if (point_ >= t_.size()) return;
  out_ += p_.european ? ',' : '.';
  size_t place = 0;
  const size_t places = static_cast<size_t>(frac_slots_);
  for (size_t i = point_ + 1; i < t_.size(); ++i) {
    char t = t_[i];
    bool room = place < places;
    if (is_digit_slot(t)) {
      out_ += !room ? ' ' : stars ? '*' : place < digits.size() ? digits[place] : '0';
    } else if (t == '.' && room) {
      out_ += p_.european ? ',' : '.';
    } else if (t == ',' && room) {
      char before = out_.back();
      out_ += !is_digit(before) ? before : p_.european ? '.' : ',';
      continue;
    } else {
      out_ += t;
      continue;
    }
    place += room ? 1 : 0;
  }
}

// A minus that lands on a separator among the fill leaves behind the
// character before the fill, or a blank where that is a "$" (the sign
// must not read as part of the currency).
void NumberLayout::clear_behind_sign(size_t at) {
  size_t slot = at;
  while (slot > 0 && t_[slot] == ',') --slot;
  if (slot == at || !is_digit_slot(t_[slot])) return;
  char left = slot > 0 && out_[slot - 1] != '$' ? out_[slot - 1] : ' ';
  for (size_t i = slot; i < at; ++i) out_[i] = left;
}

// The minus goes next to the first digit; "@(" puts "(" in the first
// position, "@)" in the blank nearest the digits.  With leading zeros the
// sign leads.  An overflow shows no sign, only the parentheses.
void NumberLayout::mark_negative(bool overflow) {
  if (p_.debit && !p_.paren && !p_.tight_paren) return;
  if (out_.empty()) return;
  size_t near = p_.zeros ? first_fill_ : last_fill_;
  if (p_.paren || p_.tight_paren) {
    size_t at = p_.paren || overflow ? 0 : p_.zeros ? first_fill_ : last_blank_ != npos ? last_blank_ : first_fill_;
    out_[at == npos ? 0 : at] = '(';
    out_ += ')';
    paren_ = p_.paren && at == 0;
    return;
  }
  if (overflow || near == npos) return;
  out_[near] = '-';
  if (!p_.zeros) clear_behind_sign(near);
}

// @C, @X, @B and @Z, in that order.
void NumberLayout::finish_number(double rounded, bool neg) {
  if (p_.credit && rounded > 0) out_ += " CR";
  if (p_.debit && neg) out_ += " DB";
  if (p_.left) left_justify(out_, paren_ ? 1 : 0);
  if (p_.blank_zero && rounded == 0) out_.assign(out_.size(), ' ');
}

bool plain(const Picture& p) {
  return !p.upper && !p.left && !p.credit && !p.date && !p.european && !p.zeros && !p.insert &&
         !p.debit && !p.blank_zero && !p.paren && !p.tight_paren;
}

// With no picture at all a number is exactly what STR(n) makes of it.
std::string transform_number(const Number& n, const Picture& p, const Settings& set) {
  std::string synthesized;
  std::string_view t = p.tmpl;
  if (t.empty() && plain(p)) {
    int width, dec;
    bare_shape(n, set, width, dec);
    return str_number(n.v, width, dec);
  }
  if (p.date) t = synthesized = date_template(set);
  else if (t.empty()) t = synthesized = display_template(n, set);
  return NumberLayout(t, p).format(n.v);
}

Value fn_transform(Args& a) {
  const Value& pic = a[2];
  if (!pic.is_nil() && !pic.is_string()) a.fail();
  std::string_view picture = pic.is_string() ? std::string_view(pic.str()) : std::string_view();
  return Value(transform(a[1], picture, a.rt().settings()));
}

constexpr FunctionEntry kTransformFunctions[] = {
    {"TRANSFORM", fn_transform},
};

}  // namespace

std::string transform(const Value& value, std::string_view picture, const Settings& s) {
  const Value& v = value.deref();
  Picture p = parse_picture(picture);
  switch (v.type()) {
    case Type::String: return transform_text(v.str(), p, s);
    case Type::Number: return transform_number(v.number(), p, s);
    case Type::Date: return transform_date(v.date(), p, s);
    case Type::Logical: return transform_logical(v.logical(), p, s);
    default: throw ArgError{};
  }
}

XB_REGISTRATION void register_transform_functions(Registry& r) { r.add(kTransformFunctions); }

}  // namespace xb
