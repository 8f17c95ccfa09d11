// The character functions: cutting, trimming, padding, searching, case,
// number <-> text conversion and DESCEND.
//
// Texts are raw code-page-852 bytes; positions and lengths count bytes.
// Results are built straight into the returned string, so a short result
// lives in the string's own buffer and costs no heap allocation.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "platform/xbase/cp852.h"
#include "platform/xbase/format.h"
#include "platform/xbase/stdlib.h"

namespace xb {

namespace {

// No script needs a text this long; asking for one is a runaway loop or a
// corrupt length, answered with the string overflow error, not an abort.
constexpr size_t kMaxString = size_t(64) << 20;

void check_size(double n) {
  if (n > static_cast<double>(kMaxString)) throw ArgError{EG_STROVERFLOW};
}

// A position or count: truncated toward zero and kept far from the limits
// of long long, so absurd values (1e30, NaN) cannot overflow the arithmetic.
long long count_of(double d) {
  if (std::isnan(d)) return 0;
  // The conversion cuts toward zero, as trunc would, and costs no call.
  return static_cast<long long>(std::clamp(d, -1e15, 1e15));
}

inline long long count_arg(Args& a, size_t i) {
  const Value& v = a[i];
  if (!v.is_number()) a.fail();
  return count_of(v.n());
}

// An optional count: def when NIL or missing.
long long count_arg(Args& a, size_t i, long long def) {
  return a[i].is_nil() ? def : count_arg(a, i);
}

// An optional text argument: def when NIL or missing.
std::string_view text_arg(Args& a, size_t i, std::string_view def) {
  if (a[i].is_nil()) return def;
  return a.str(i);
}

Value number(double v) { return Value::num(v); }

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// --- Cutting ----------------------------------------------------------

Value fn_substr(Args& a) {
  const std::string& s = a.str(1);
  long long start = count_arg(a, 2);
  long long size = static_cast<long long>(s.size());
  long long from = start < 0 ? std::max(0LL, size + start) : std::max(0LL, start - 1);
  if (from >= size) return Value(std::string());
  long long n = std::min(size - from, count_arg(a, 3, size));
  if (n <= 0) return Value(std::string());
  return Value(std::string_view(s).substr(static_cast<size_t>(from), static_cast<size_t>(n)));
}

Value fn_left(Args& a) {
  const std::string& s = a.str(1);
  long long n = count_arg(a, 2);
  if (n <= 0) return Value(std::string());
  return Value(std::string_view(s).substr(0, static_cast<size_t>(n)));
}

// Not given text and a count, RIGHT() answers "" rather than an error.
Value fn_right(Args& a) {
  if (!a[1].is_string() || !a[2].is_number()) return Value(std::string());
  const std::string& s = a[1].str();
  long long n = count_arg(a, 2);
  if (n <= 0) return Value(std::string());
  size_t keep = std::min(s.size(), static_cast<size_t>(n));
  return Value(std::string_view(s).substr(s.size() - keep));
}

// --- Trimming ---------------------------------------------------------
// Leading trims skip tabs and line ends as well as blanks; trailing trims
// remove blanks only, so a memo keeps its final line end.

size_t lead_end(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && is_blank(s[i])) ++i;
  return i;
}

size_t trail_start(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return n;
}

Value fn_trim(Args& a) {
  const std::string& s = a.str(1);
  return Value(std::string_view(s).substr(0, trail_start(s)));
}

Value fn_ltrim(Args& a) {
  const std::string& s = a.str(1);
  return Value(std::string_view(s).substr(lead_end(s)));
}

Value fn_alltrim(Args& a) {
  const std::string& s = a.str(1);
  size_t from = lead_end(s);
  size_t to = std::max(from, trail_start(s));
  return Value(std::string_view(s).substr(from, to - from));
}

// --- Case -------------------------------------------------------------

Value fn_upper(Args& a) {
  std::string s = a.str(1);
  cp852::upper(s);
  return Value(std::move(s));
}

Value fn_lower(Args& a) {
  std::string s = a.str(1);
  cp852::lower(s);
  return Value(std::move(s));
}

// ISALPHA() and friends look at the first byte only; "" and anything not
// text answer .F.
unsigned char first_byte(Args& a) {
  if (!a[1].is_string()) return 0;
  const std::string& s = a[1].str();
  return s.empty() ? 0 : static_cast<unsigned char>(s[0]);
}

Value fn_isdigit(Args& a) {
  unsigned char c = first_byte(a);
  return Value(c >= '0' && c <= '9');
}

Value fn_isalpha(Args& a) { return Value(cp852::is_alpha(first_byte(a))); }
// On the program's code page, where a Romanian letter is a letter with a
// case, not on ASCII alone as some runtimes test it.
Value fn_isupper(Args& a) { return Value(cp852::is_upper(first_byte(a))); }
Value fn_islower(Args& a) { return Value(cp852::is_lower(first_byte(a))); }

// --- Padding ----------------------------------------------------------

// What PADx pads: texts as they are, numbers as displayed without the
// leading blanks, dates per SET DATE.  Other values pad to "", with no
// error, as a width that is not a number does.
bool pad_source(Args& a, std::string& s) {
  const Value& v = a[1];
  if (v.is_string()) s = v.str();
  else if (v.is_date()) s = dtoc(v.date(), a.rt().settings());
  else if (!v.is_number()) return false;
  else s = display(v, a.rt().settings()), s.erase(0, s.find_first_not_of(' '));
  return true;
}

enum class Align { Left, Right, Center };

// An empty fill text pads with NUL bytes, as xBase does.
Value pad(Args& a, Align align) {
  std::string s;
  if (!pad_source(a, s) || !a[2].is_number()) return Value(std::string());
  long long width = count_arg(a, 2);
  std::string_view fill = a[3].is_string() ? std::string_view(a[3].str()) : std::string_view(" ");
  if (width <= 0) return Value(std::string());
  check_size(static_cast<double>(width));
  size_t w = static_cast<size_t>(width);
  if (s.size() >= w) {
    s.resize(w);
    return Value(std::move(s));
  }
  size_t gap = w - s.size();
  size_t before = align == Align::Left ? 0 : align == Align::Right ? gap : gap / 2;
  char c = fill.empty() ? '\0' : fill[0];
  s.insert(0, before, c);
  s.append(gap - before, c);
  return Value(std::move(s));
}

Value fn_padr(Args& a) { return pad(a, Align::Left); }
Value fn_padl(Args& a) { return pad(a, Align::Right); }
Value fn_padc(Args& a) { return pad(a, Align::Center); }

Value fn_space(Args& a) {
  long long n = count_arg(a, 1);
  if (n <= 0) return Value(std::string());
  check_size(static_cast<double>(n));
  return Value(std::string(static_cast<size_t>(n), ' '));
}

Value fn_replicate(Args& a) {
  const std::string& s = a.str(1);
  long long n = count_arg(a, 2);
  if (n <= 0 || s.empty()) return Value(std::string());
  check_size(static_cast<double>(s.size()) * static_cast<double>(n));
  std::string out;
  out.reserve(s.size() * static_cast<size_t>(n));
  for (long long i = 0; i < n; ++i) out += s;
  return Value(std::move(out));
}

// --- Numbers as text --------------------------------------------------

// STR(n): the number's own display width; STR(n, w): no decimals;
// STR(n, w, d).  A width below 1 means the default of 10.
void str_shape(Args& a, int& width, int& dec) {
  if (!a[1].is_number()) a.fail();
  if (a.count() < 2) display_shape(a[1].number(), a.rt().settings(), width, dec);
  else {
    long long w = count_arg(a, 2);
    check_size(static_cast<double>(w));
    width = w < 1 ? 10 : static_cast<int>(w);
    dec = 0;
  }
  if (a.count() >= 3) dec = static_cast<int>(std::clamp(count_arg(a, 3), 0LL, 1000LL));
}

// STR(n, w, d) with the width and decimals of a report column, plain
// numbers all three: read straight, as str_shape() would read them.
bool column_shape(const Args& a, int& width, int& dec) {
  std::span<const Value> v = a.all();
  if (v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) return false;
  double w = v[1].n(), d = v[2].n();
  if (!(w >= 1 && w < 65 && d >= 0 && d < 16)) return false;
  width = static_cast<int>(w);
  dec = static_cast<int>(d);
  return true;
}

std::string str_of(Args& a) {
  int width, dec;
  str_shape(a, width, dec);
  return str_number(a[1].n(), width, dec);
}

// Written on the stack and copied once where it can be: every report
// column calls STR, most of them with a width that fits a short text.
Value fn_str(Args& a) {
  int width, dec;
  if (!column_shape(a, width, dec)) str_shape(a, width, dec);
  char buf[64];
  if (width <= int(sizeof buf) && write_number(a[1].n(), width, dec, buf))
    return Value(std::string_view(buf, static_cast<size_t>(width)));
  return Value(str_number(a[1].n(), width, dec));
}

// STR() with the leading blanks turned into zeros and the minus sign, if
// any, moved to the front.
Value fn_strzero(Args& a) {
  std::string s = str_of(a);
  size_t minus = s.find('-');
  if (minus != std::string::npos) s[minus] = ' ';
  for (char& c : s) {
    if (c != ' ') break;
    c = '0';
  }
  if (minus != std::string::npos) s[0] = '-';
  return Value(std::move(s));
}

// VAL(): leading blanks, one sign, digits and one decimal point; anything
// after that is ignored.  The decimals are every character after the point
// (trailing blanks of a field included).  The places before the point are
// the blanks, sign and digits written there: as many as the text is long
// when there are no decimals, the usual 10 (or 20) past ten places.
struct Scanned {
  std::string digits;  // sign, digits and point, ready for from_chars
  int whole = 0;       // places before the point
  int dec = 0;         // characters after the point
  bool point = false;
  bool neg = false;
};

Scanned scan_number(std::string_view s) {
  Scanned out;
  size_t i = 0, n = s.size();
  while (i < n && is_blank(s[i])) ++i;
  if (i < n && (s[i] == '-' || s[i] == '+')) out.neg = s[i++] == '-';
  out.whole = static_cast<int>(i);
  for (; i < n; ++i) {
    char c = s[i];
    if (c >= '0' && c <= '9') {
      out.digits += c;
      if (out.point) ++out.dec;
      else ++out.whole;
    } else if (c == '.' && !out.point) {
      out.point = true;
      out.digits += c;
    } else {
      // Text before any point still counts as places; after a point,
      // the rest of the text counts as decimals.
      while (!out.point && i < n) {
        if (s[i++] == '.') out.point = true;
        else ++out.whole;
      }
      if (out.point) out.dec += static_cast<int>(n - i);
      break;
    }
  }
  return out;
}

Value fn_val(Args& a) {
  std::string_view s = a.str(1);
  Scanned sc = scan_number(s);
  double v = 0;
  std::string_view d = sc.digits;
  if (d.find_first_of("0123456789") != std::string_view::npos) {
    const std::from_chars_result r = std::from_chars(d.data(), d.data() + d.size(), v, std::chars_format::fixed);
    // Past the largest double the number overflows, as in any xBase
    // (shown as stars); too small a fraction is nought.
    if (r.ec == std::errc::result_out_of_range) {
      const std::string_view whole = d.substr(0, d.find('.'));
      v = whole.find_first_of("123456789") != std::string_view::npos ? HUGE_VAL : 0.0;
    }
    if (sc.neg && v != 0) v = -v;
  }
  int dec = std::min(sc.dec, 64);
  int whole;
  if (sc.whole > 10) whole = 0;  // the usual width for its size
  else if (dec == 0) return Value::num(v, static_cast<int>(s.size()), 0);
  else if (sc.whole == 0) whole = 1;
  else if (sc.neg && sc.whole == 1 && v != 0) whole = 2;
  else whole = sc.whole;
  return Value::num(v, whole > 0 ? whole + dec + 1 : 0, dec);
}

// --- Searching and replacing ------------------------------------------

Value fn_len(Args& a) {
  const Value& v = a[1];
  if (v.is_string()) return number(static_cast<double>(v.str().size()));
  if (v.is_array()) return number(static_cast<double>(v.arr().size()));
  if (v.is_hash()) return number(static_cast<double>(v.hash_ptr()->size()));
  a.fail();
}

// AT(needle, haystack [, start [, end]]): start and end are 1-based and
// may count back from the end when negative.  AT wants text on both sides
// (an argument error otherwise); RAT answers 0.
Value fn_at(Args& a) {
  if (!a[1].is_string() || !a[2].is_string()) a.fail();
  const std::string& needle = a[1].str();
  const std::string& hay = a[2].str();
  long long size = static_cast<long long>(hay.size());
  long long from = count_arg(a, 3, 1);
  long long to = count_arg(a, 4, size);
  from = from < 0 ? std::max(0LL, size + from) : std::max(0LL, from - 1);
  if (to < 0) to += size + 1;
  to = std::min(to, size);
  if (needle.empty() || from >= to) return number(0);
  std::string_view window(hay.data() + from, static_cast<size_t>(to - from));
  size_t at = window.find(needle);
  return number(at == std::string_view::npos ? 0 : static_cast<double>(at + from + 1));
}

Value fn_rat(Args& a) {
  if (!a[1].is_string() || !a[2].is_string()) return number(0);
  const std::string& needle = a[1].str();
  const std::string& hay = a[2].str();
  if (needle.empty()) return number(0);
  size_t at = hay.rfind(needle);
  return number(at == std::string::npos ? 0 : static_cast<double>(at + 1));
}

// Replaces the occurrences of search from the first-th on, at most left of
// them (all when left is negative).
std::string replace_from(const std::string& s, std::string_view search, std::string_view repl,
                         long long first, long long left) {
  std::string out;
  size_t pos = 0;
  for (long long seen = 1; left != 0; ++seen) {
    size_t at = s.find(search, pos);
    if (at == std::string::npos) break;
    bool replace = seen >= first;
    out.append(s, pos, at - pos).append(replace ? repl : search);
    if (replace && left > 0) --left;
    pos = at + search.size();
    check_size(static_cast<double>(out.size()));
  }
  out.append(s, pos);
  return out;
}

// STRTRAN(text, search [, replace [, first [, count]]]): first counts
// occurrences, not positions.  A replacement that is not text replaces
// with nothing, and a first or count that is not a number is left out.
Value fn_strtran(Args& a) {
  const std::string& s = a.str(1);
  const std::string& search = a.str(2);
  std::string_view repl = a[3].is_string() ? std::string_view(a[3].str()) : std::string_view();
  long long first = std::max(1LL, a[4].is_number() ? count_arg(a, 4) : 1);
  long long left = a[5].is_number() ? count_arg(a, 5) : -1;
  if (search.empty() || left == 0) return Value(s);
  return Value(replace_from(s, search, repl, first, left));
}

// STUFF(text, start, delete, insert): a start of 0 inserts in front, one
// outside the text appends; a negative delete removes the rest.
Value fn_stuff(Args& a) {
  if (!a[1].is_string()) return Value(std::string());  // no error, as xBase does
  const std::string& s = a[1].str();
  long long size = static_cast<long long>(s.size());
  long long start = count_arg(a, 2, 0);
  long long del = count_arg(a, 3, 0);
  std::string_view ins = text_arg(a, 4, "");
  long long pos = start == 0 ? 0 : (start < 1 || start > size) ? size : start - 1;
  if (del != 0 && (del < 1 || del > size - pos)) del = size - pos;
  std::string out;
  out.reserve(s.size() - static_cast<size_t>(del) + ins.size());
  out.append(s, 0, static_cast<size_t>(pos));
  out += ins;
  out.append(s, static_cast<size_t>(pos + del));
  return Value(std::move(out));
}

// --- Bytes ------------------------------------------------------------

Value fn_chr(Args& a) {
  long long n = count_arg(a, 1);
  return Value(std::string(1, static_cast<char>(n & 0xFF)));
}

Value fn_asc(Args& a) {
  const std::string& s = a.str(1);
  return number(s.empty() ? 0 : static_cast<unsigned char>(s[0]));
}

// DESCEND(): the value whose ascending order is the argument's descending
// order.  Each byte of a text becomes 256 - byte; a date becomes a number;
// a number is negated and shows SET DECIMALS.  Any other value gives NIL.
constexpr double kDescendDate = 5231808;

Value fn_descend(Args& a) {
  const Value& v = a[1];
  switch (v.type()) {
    case Type::String: {
      std::string s = v.str();
      for (char& c : s) c = static_cast<char>(256 - static_cast<unsigned char>(c));
      return Value(std::move(s));
    }
    case Type::Number: return Value::num(-v.n(), a.rt().settings().decimals);
    case Type::Date: return number(kDescendDate - v.date().jd);
    case Type::Logical: return Value(!v.logical());
    default: return Value();
  }
}

constexpr FunctionEntry kStringFunctions[] = {
    {"SUBSTR", fn_substr},   {"LEFT", fn_left},         {"RIGHT", fn_right},
    {"ALLTRIM", fn_alltrim}, {"TRIM", fn_trim},         {"RTRIM", fn_trim},
    {"LTRIM", fn_ltrim},     {"UPPER", fn_upper},       {"LOWER", fn_lower},
    {"PADR", fn_padr},       {"PADL", fn_padl},         {"PADC", fn_padc},
    {"PAD", fn_padr},        {"SPACE", fn_space},       {"REPLICATE", fn_replicate},
    {"STR", fn_str},         {"STRZERO", fn_strzero},   {"VAL", fn_val},
    {"LEN", fn_len},         {"AT", fn_at},             {"RAT", fn_rat},
    {"STRTRAN", fn_strtran}, {"STUFF", fn_stuff},       {"CHR", fn_chr},
    {"ASC", fn_asc},         {"ISDIGIT", fn_isdigit},   {"ISALPHA", fn_isalpha},
    {"ISUPPER", fn_isupper}, {"ISLOWER", fn_islower},   {"DESCEND", fn_descend},
};

// STR(n) and STRZERO(n) follow SET FIXED and SET DECIMALS; given a width
// they do not.
bool with_width(std::span<const Value> args) { return args.size() >= 2; }
// Numbers and dates are padded as SET FIXED and SET DATE show them.
bool text_first(std::span<const Value> args) { return !args.empty() && args[0].is_string(); }

constexpr PureEntry kPureStrings[] = {
    {"SUBSTR"}, {"LEFT"},  {"RIGHT"}, {"ALLTRIM"}, {"TRIM"},  {"RTRIM"},   {"LTRIM"},
    {"UPPER"},  {"LOWER"}, {"SPACE"}, {"REPLICATE"}, {"LEN"}, {"AT"},      {"RAT"},
    {"STRTRAN"}, {"STUFF"}, {"CHR"},  {"ASC"},
    {"PADR", text_first}, {"PADL", text_first}, {"PADC", text_first}, {"PAD", text_first},
    {"STR", with_width},  {"STRZERO", with_width},
};

}  // namespace

XB_REGISTRATION void register_string_functions(Registry& r) {
  r.add(kStringFunctions);
  r.mark_pure(kPureStrings);
}

}  // namespace xb
