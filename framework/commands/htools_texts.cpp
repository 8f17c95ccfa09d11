// Padding, splitting, searching, line ends and the password substitution.
#include "framework/commands/htools_texts.h"

#include <algorithm>
#include <cmath>

#include "platform/xbase/cp852.h"
#include "platform/xbase/format.h"
#include "platform/xbase/text.h"

namespace vd {

namespace {

using xb::Value;

// Only ASCII letters and the underscore start an identifier, so upper-half bytes such as 852
// letters never do.
bool is_ident_start(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool is_ident_char(char c) { return is_ident_start(c) || (c >= '0' && c <= '9'); }

using xb::text::trim;

// Cuts a joined text into lines of at most width, after the last break
// character that fits.
std::vector<std::string> wrap(std::string_view rest, size_t width, std::string_view breaks) {
  std::vector<std::string> lines;
  // Each pass takes one line from the front of rest. Example: "ab cd ef" with width 5 and breaks "
  // " has its last break inside the first five characters at index 2, so cut is 3 and the line is
  // "ab ". The leading blanks of the remainder are then dropped, which leaves "cd ef" as the last
  // line.
  while (rest.size() > width) {
    size_t cut = 0;
    for (size_t i = 0; i < width; ++i)
      if (breaks.find(rest[i]) != std::string_view::npos) cut = i + 1;
    // When no break character falls within the width, the word is cut hard at the width.
    if (cut == 0) cut = width;
    lines.emplace_back(rest.substr(0, cut));
    rest.remove_prefix(cut);
    while (!rest.empty() && rest[0] == ' ') rest.remove_prefix(1);
  }
  // The remainder is always pushed, even when it is empty, so an empty text gives one empty line.
  lines.emplace_back(rest);
  return lines;
}

// --- H_SPLITSTR ----------------------------------------------------------

// The element cut at each separator in turn; false unless every separator
// occurs exactly once and in the given order (a character listed twice must
// occur twice).
bool split_element(std::string_view text, std::string_view seps, Value& out) {
  // The counts must match per character: a text holding a separator more or fewer times than seps
  // lists it fails here, before the order is checked.
  for (char c : seps)
    if (std::count(text.begin(), text.end(), c) != std::count(seps.begin(), seps.end(), c)) return false;
  out = Value::array();
  size_t from = 0;
  for (char c : seps) {
    size_t at = text.find(c, from);
    // The counts can match while the order does not. Example: with seps "-/" and text "a/b-c", '-'
    // is found at index 3, and then no '/' is left after it.
    if (at == std::string_view::npos) return false;
    // The result has one field more than seps has characters. Example: "a-b/c" with "-/" gives
    // {"a","b","c"}.
    out.arr().push_back(Value(text.substr(from, at - from)));
    from = at + 1;
  }
  out.arr().push_back(Value(text.substr(from)));
  return true;
}

std::vector<std::string_view> split_list(std::string_view text, char sep) {
  std::vector<std::string_view> parts;
  size_t from = 0;
  for (size_t at; (at = text.find(sep, from)) != std::string_view::npos; from = at + 1)
    parts.push_back(text.substr(from, at - from));
  parts.push_back(text.substr(from));
  // A single trailing empty part is dropped: "a,b," gives {"a","b"}, but "a,," gives {"a",""}, and
  // "" stays {""}.
  if (parts.size() > 1 && parts.back().empty()) parts.pop_back();
  return parts;
}

bool split_args_valid(const Value& text, const Value& list, const Value& elem) {
  // The rules are: the text is a string and at least one separator is given; the list separator is
  // exactly one character; the element separators are non-empty; and the list separator is not
  // among the element separators.
  if (!text.is_string() || (list.is_nil() && elem.is_nil())) return false;
  if (!list.is_nil() && (!list.is_string() || list.str().size() != 1)) return false;
  if (!elem.is_nil() && (!elem.is_string() || elem.str().empty())) return false;
  return list.is_nil() || elem.is_nil() || elem.str().find(list.str()[0]) == std::string::npos;
}

// --- H_TYPE ---------------------------------------------------------------

// Aliases that name a kind of variable rather than a work area.
bool is_reserved_alias(std::string_view name) {
  std::string up = xb::upper_name(name);
  return up == "FIELD" || up == "_FIELD" || up == "M" || up == "MEMVAR";
}

// --- H_ENCODE / H_DECODE ----------------------------------------------------
// Printable ASCII (32..126, 95 characters) is permuted by c -> 17c + 41
// (mod 95), so an encoded password stays printable and fits the same field;
// 17 is prime to 95, and 28 is its inverse (17 * 28 = 476 = 5 * 95 + 1).
// Other bytes are left as they are.
constexpr int kFirst = 32, kCount = 95, kMul = 17, kAdd = 41, kInverse = 28;

char encode_char(char c) {
  // The cast to unsigned char puts upper-half bytes at 96..223, outside the range, so they come
  // back unchanged. Example: 'A' (65) gives v=33, then (33*17+41) mod 95 = 32, which is '@' (64).
  int v = static_cast<unsigned char>(c) - kFirst;
  if (v < 0 || v >= kCount) return c;
  return static_cast<char>(kFirst + (v * kMul + kAdd) % kCount);
}

char decode_char(char c) {
  int v = static_cast<unsigned char>(c) - kFirst;
  if (v < 0 || v >= kCount) return c;
  // Adding kCount keeps the difference non-negative before %, since v-41 can reach -41. Example:
  // '@' gives v=32, then (86*28) mod 95 = 33, which is 'A' again.
  return static_cast<char>(kFirst + ((v - kAdd + kCount) * kInverse) % kCount);
}

// The identifier that ends out, when it is an alias, put in parentheses.
void parenthesise_alias(std::string& out) {
  // The identifier is scanned backwards from the end of out. An empty one, or one of the reserved
  // names, leaves out as it is.
  size_t start = out.size();
  while (start > 0 && is_ident_char(out[start - 1])) --start;
  if (start == out.size() || is_reserved_alias(std::string_view(out).substr(start))) return;
  out.insert(start, "(");
  out += ")";
}

}  // namespace

std::string H_PADC(std::string_view text, size_t width, char fill) {
  if (text.size() >= width) return std::string(text.substr(0, width));
  // The odd blank goes to the right: "ab" at width 5 gives left 1 and right 2, so " ab  ".
  size_t left = (width - text.size()) / 2;
  return std::string(left, fill) + std::string(text) + std::string(width - text.size() - left, fill);
}

std::string H_PADL(std::string_view text, size_t width, char fill) {
  if (text.size() >= width) return std::string(text.substr(0, width));
  return std::string(width - text.size(), fill) + std::string(text);
}

std::string H_PADR(std::string_view text, size_t width, char fill) {
  if (text.size() >= width) return std::string(text.substr(0, width));
  return std::string(text) + std::string(width - text.size(), fill);
}

std::string H_PADR(const std::vector<std::string>& items, size_t width, std::string_view joiner,
                   std::string_view breaks) {
  // With width 0, wrap could never advance, because cut would stay 0.
  if (width == 0) return "";
  std::string joined;
  for (size_t i = 0; i < items.size(); ++i) joined += (i ? std::string(joiner) : "") + trim(items[i]);
  std::string out;
  // Every line is padded to the width, so the result length is a multiple of width and line k
  // starts at k*width.
  for (const std::string& line : wrap(joined, width, breaks)) out += H_PADR(line, width);
  return out;
}

std::string H_PADM(std::string_view left, std::string_view right, size_t width) {
  std::string both = std::string(left) + std::string(right);
  // Example: "ab" and "cd" over width 6 give "ab  cd"; over width 3 they give "abc".
  if (both.size() > width) return both.substr(0, width);
  return std::string(left) + std::string(width - both.size(), ' ') + std::string(right);
}

std::string H_TRIMDBSPACE(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != ' ' || out.empty() || out.back() != ' ') out += c;
  return out;
}

std::string H_UCARS(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != ' ') out += static_cast<char>(xb::cp852::to_lower(static_cast<unsigned char>(c)));
  return out;
}

Value H_SPLITSTR(const Value& text, const Value& listSep, const Value& elemSeps) {
  const Value &t = text.deref(), &list = listSep.deref(), &elem = elemSeps.deref();
  if (!split_args_valid(t, list, elem)) return Value();
  Value out = Value::array();
  // An empty text gives an empty array, not NIL, even when element separators are given.
  if (t.str().empty()) return out;
  // Without a list separator the result is the field array itself, not an array holding it.
  if (list.is_nil()) return split_element(t.str(), elem.str(), out) ? out : Value();
  for (std::string_view part : split_list(t.str(), list.str()[0])) {
    Value item(part);
    // A single element that fails its separators makes the whole result NIL.
    if (!elem.is_nil() && !split_element(part, elem.str(), item)) return Value();
    out.arr().push_back(item);
  }
  return out;
}

size_t H_ATB(const std::vector<std::string>& words, std::string_view text, size_t& length) {
  length = 0;
  if (words.empty() || words[0].empty()) return 0;
  // Each occurrence of the first word is tried in turn, overlapping ones included. Blanks are
  // skipped only between words, never before the first.
  for (size_t p = text.find(words[0]); p != std::string_view::npos; p = text.find(words[0], p + 1)) {
    size_t q = p + words[0].size();
    bool all = true;
    for (size_t w = 1; w < words.size() && all; ++w) {
      while (q < text.size() && text[q] == ' ') ++q;
      // Example: words {"A","B"} in "xA  B" match from p=1, q ends at 5, and the result is
      // position 2 with length 4.
      all = text.substr(q, words[w].size()) == words[w];
      q += words[w].size();
    }
    if (all) {
      length = q - p;
      return p + 1;
    }
  }
  return 0;
}

size_t H_GETATOM(std::string_view text, size_t position, std::string& name) {
  name.clear();
  // A position of 0, one past the text, or one not at an identifier start is returned unchanged
  // with an empty name.
  if (position < 1 || position > text.size() || !is_ident_start(text[position - 1])) return position;
  size_t end = position - 1;
  while (end < text.size() && is_ident_char(text[end])) ++end;
  name = std::string(text.substr(position - 1, end - (position - 1)));
  // end is the 0-based index after the identifier, so end+1 is its 1-based position. Example:
  // "ab+c" from 1 gives "ab" and 3.
  return end + 1;
}

bool H_ISHTMXML(std::string_view text) {
  std::string t;
  for (char c : text)
    if (c != ' ') t += c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
  for (size_t lt = t.find('<'); lt != std::string::npos; lt = t.find('<', lt + 1)) {
    size_t end = lt + 1;
    while (end < t.size() && (is_ident_char(t[end]) || t[end] == ':' || t[end] == '-')) ++end;
    if (end == lt + 1) continue;  // "</", "<!", "<?" or a lone "<"
    // Only "</" followed by the tag name must occur after the name; the characters after it are
    // not checked.
    if (t.find("</" + t.substr(lt + 1, end - lt - 1), end) != std::string::npos) return true;
  }
  return false;
}

std::string alias_wrapped(std::string_view e) {
  std::string out;
  for (size_t i = 0; i < e.size(); ++i) {
    // A literal without a closing quote is copied to the end of the expression.
    if (e[i] == '"' || e[i] == '\'') {  // a string literal is copied untouched
      size_t close = e.find(e[i], i + 1);
      size_t end = close == std::string_view::npos ? e.size() : close + 1;
      out += e.substr(i, end - i);
      i = end - 1;
      continue;
    }
    // The identifier is parenthesised before the '-' is appended, while it is still at the end of
    // out. Example: "cli->nume" becomes "(cli)->nume", but "M->x" stays as it is.
    if (e.substr(i, 2) == "->") parenthesise_alias(out);
    out += e[i];
  }
  return out;
}

std::string H_TYPE(xb::Runtime& rt, std::string_view expression) {
  Value args[] = {Value(alias_wrapped(expression))};
  Value t = rt.call(std::string_view("TYPE"), args);
  // Any non-string answer from TYPE is reported as "U".
  return t.is_string() ? t.str() : "U";
}

std::string H_EOLCONV(std::string_view mode, std::string_view text) {
  // Only the first character of the mode counts; an empty or unknown mode copies the text.
  char m = mode.empty() ? ' ' : mode[0];
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // In "W" mode an LF already preceded by CR, or by byte 141, gets no second CR.
    if ((m == 'W' || m == 'w') && text[i] == '\n' &&
        (i == 0 || (text[i - 1] != '\r' && static_cast<unsigned char>(text[i - 1]) != 141)))
      out += '\r';
    // In "L" mode the CR of each CR LF pair is dropped; a lone CR is kept.
    if ((m == 'L' || m == 'l') && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

std::string H_ENCODE(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = encode_char(c);
  return out;
}

std::string H_DECODE(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = decode_char(c);
  return out;
}

std::string H_BUILD() {
#if defined(_WIN32)
  std::string platform = "Windows";
#else
  std::string platform = "Linux";
#endif
  // __VERSION__ is the compiler's version string. Every platform other than Windows is reported as
  // Linux.
  return platform + " (VDREM, C++ " + __VERSION__ + ")";
}

// --- Script bindings ------------------------------------------------------

namespace {

using xb::Args;

// Pad functions accept any value: numbers and dates pad their display form.
std::string text_arg(Args& a, size_t i) {
  return a[i].is_string() ? a[i].str() : xb::display(a[i], a.rt().settings());
}

size_t width_arg(Args& a, size_t i) {
  // A width above 1000000 fails the call, and a negative width becomes 0, which makes every pad
  // result empty.
  long long w = a.integer(i, 0);
  if (w > 1000000) a.fail();
  return w < 0 ? 0 : static_cast<size_t>(w);
}

char fill_arg(Args& a, size_t i) {
  std::string f = a.str(i, " ");
  // Only the first character of the fill is used, and an empty fill means a blank.
  return f.empty() ? ' ' : f[0];
}

std::vector<std::string> texts_of(Args& a, const xb::Array& items) {
  std::vector<std::string> out;
  for (const Value& v : items)
    out.push_back(v.deref().is_string() ? v.deref().str() : xb::display(v, a.rt().settings()));
  return out;
}

Value fn_h_padc(Args& a) { return Value(H_PADC(text_arg(a, 1), width_arg(a, 2), fill_arg(a, 3))); }
Value fn_h_padl(Args& a) { return Value(H_PADL(text_arg(a, 1), width_arg(a, 2), fill_arg(a, 3))); }

Value fn_h_padr(Args& a) {
  // An array first argument selects the wrapping form, where arguments 3 and 4 are the joiner and
  // the break characters.
  if (!a[1].is_array()) return Value(H_PADR(text_arg(a, 1), width_arg(a, 2), fill_arg(a, 3)));
  return Value(H_PADR(texts_of(a, a[1].arr()), width_arg(a, 2), a.str(3, " "), a.str(4, " ,.;:-")));
}

Value fn_h_padm(Args& a) { return Value(H_PADM(text_arg(a, 1), text_arg(a, 2), width_arg(a, 3))); }

// The wrapping service of the runtime under the framework's name.
Value fn_h_mlpos(Args& a) { return a.rt().call(std::string_view("MLPOS"), a.all()); }

Value fn_h_type(Args& a) { return Value(H_TYPE(a.rt(), a.str(1))); }
Value fn_h_trimdbspace(Args& a) { return Value(H_TRIMDBSPACE(a.str(1))); }
Value fn_h_ucars(Args& a) { return Value(H_UCARS(a.str(1))); }
Value fn_h_splitstr(Args& a) { return H_SPLITSTR(a[1], a[2], a[3]); }

Value fn_h_atb(Args& a) {
  std::vector<std::string> words;
  // A text argument is trimmed and its blank runs collapsed before it is split into words, so "A
  // B" searches for {"A","B"}.
  std::string spaced = a[1].is_array() ? "" : H_TRIMDBSPACE(trim(a.str(1)));
  if (a[1].is_array()) words = texts_of(a, a[1].arr());
  else for (std::string_view w : split_list(spaced, ' ')) words.emplace_back(w);
  size_t length;
  size_t pos = H_ATB(words, a.str(2), length);
  // Position and length are also written back through the by-reference arguments 3 and 4.
  a.set_ref(3, Value::num(static_cast<double>(pos)));
  a.set_ref(4, Value::num(static_cast<double>(length)));
  return Value::num(static_cast<double>(pos));
}

Value fn_h_getatom(Args& a) {
  std::string name;
  // The position defaults to 1; a negative one becomes 0, which H_GETATOM returns unchanged.
  long long pos = a.integer(2, 1);
  size_t next = H_GETATOM(a.str(1), pos < 0 ? 0 : static_cast<size_t>(pos), name);
  a.set_ref(3, Value(name));
  return Value::num(static_cast<double>(next));
}

// Any non-string argument answers false.
Value fn_h_ishtmxml(Args& a) { return Value(a[1].is_string() && H_ISHTMXML(a[1].str())); }
Value fn_h_eolconv(Args& a) { return Value(H_EOLCONV(a.str(1, ""), a.str(2))); }
Value fn_h_encode(Args& a) { return Value(H_ENCODE(a.str(1))); }
Value fn_h_decode(Args& a) { return Value(H_DECODE(a.str(1))); }

Value fn_h_loopblock(Args& a) {
  xb::BlockPtr action = a.block(1), condition = a.block(2);
  // The condition is evaluated before every pass, so the action may never run; a non-logical
  // result ends the loop like false.
  auto holds = [&] {
    Value c = condition->call(a.rt(), {});
    return c.is_logical() && c.logical();
  };
  while (holds()) action->call(a.rt(), {});
  return Value();
}

Value fn_h_idle(Args&) { return Value(false); }
Value fn_h_build(Args&) { return Value(H_BUILD()); }

// Each script name maps to the binding that converts its arguments; the table is registered whole
// below.
const xb::FunctionEntry kTextFunctions[] = {
    {"H_PADC", fn_h_padc},
    {"H_PADL", fn_h_padl},
    {"H_PADR", fn_h_padr},
    {"H_PADM", fn_h_padm},
    {"H_MLPOS", fn_h_mlpos},
    {"H_TYPE", fn_h_type},
    {"H_TRIMDBSPACE", fn_h_trimdbspace},
    {"H_UCARS", fn_h_ucars},
    {"H_SPLITSTR", fn_h_splitstr},
    {"H_ATB", fn_h_atb},
    {"H_GETATOM", fn_h_getatom},
    {"H_ISHTMXML", fn_h_ishtmxml},
    {"H_EOLCONV", fn_h_eolconv},
    {"H_ENCODE", fn_h_encode},
    {"H_DECODE", fn_h_decode},
    {"H_LOOPBLOCK", fn_h_loopblock},
    {"H_IDLE", fn_h_idle},
    {"H_BUILD", fn_h_build},
};

}  // namespace

XB_REGISTRATION void register_text_helpers(xb::Registry& r) { r.add(kTextFunctions); }

}  // namespace vd
