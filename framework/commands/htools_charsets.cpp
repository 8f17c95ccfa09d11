// Diacritics, locality keys and HTML character references.
#include <cstdio>
#include <optional>

#include "framework/data/charsets.h"
#include "framework/session/hend.h"
#include "framework/commands/htools_texts.h"
#include "platform/xbase/cp852.h"

namespace vd {

namespace {

using charset::Page;
using xb::Value;

const char kCvCharError[] = "tip parametru eronat in h_CvChar()";
const char kCvHtmlError[] = "tip parametru eronat in h_CvHtml()";

// The Romanian letters of 852 (a breve, a and i circumflex, s and t cedilla,
// both cases) and the accented vowels met in names.
bool is_romanian_or_vowel(unsigned char c) {
  // Looked up by a linear scan of these 26 bytes.
  static const unsigned char kSet[] = {
      0xC7, 0xC6, 0x83, 0xB6, 0x8C, 0xD7, 0xAD, 0xB8, 0xEE, 0xDD,  // a A a A i I s S t T
      0xA0, 0xB5, 0x82, 0x90, 0xA1, 0xD6, 0xA2, 0xE0, 0xA3, 0xE9,  // a e i o u acute
      0x84, 0x8E, 0x94, 0x99, 0x81, 0x9A};                          // a o u umlaut
  for (unsigned char s : kSet)
    if (s == c) return true;
  return false;
}

// Each character found in from becomes the character at the same index of to; the first occurrence
// in from decides, and with from "ab" and to "x" only 'a' changes.
std::string replace_pairs(std::string_view text, std::string_view from, std::string_view to) {
  std::string out(text);
  for (char& c : out) {
    size_t at = from.find(c);
    if (at != std::string_view::npos && at < to.size()) c = to[at];
  }
  return out;
}

// --- HTML references --------------------------------------------------------

struct Replacement {
  char from;
  std::string to;
};
using Replacements = std::vector<Replacement>;

const Replacements& default_specials() {
  // Used when the specials argument is nil or true.
  static const Replacements kDefault = {
      {'\n', "&#10;"}, {'\x15', "&#21;"}, {'"', "&#34;"}, {'&', "&#38;"},  {'\'', "&#39;"},
      {'>', "&#62;"},  {'<', "&#60;"},    {'^', "&#94;"}, {'~', "&#126;"},
  };
  return kDefault;
}

// A list of {character, replacement} pairs; ends the program when malformed.
Replacements pairs_of(const Value& list) {
  Replacements out;
  for (const Value& item : list.arr()) {
    const Value& pair = item.deref();
    // Each item must be an array of at least two entries, a non-empty string whose first character
    // alone is used, then a string, otherwise the program ends.
    if (!pair.is_array() || pair.arr().size() < 2) H_END(kEndSequence, kCvHtmlError);
    const Value &from = pair.arr()[0].deref(), &to = pair.arr()[1].deref();
    if (!from.is_string() || from.str().empty() || !to.is_string()) H_END(kEndSequence, kCvHtmlError);
    out.push_back({from.str()[0], to.str()});
  }
  return out;
}

const std::string* find(const Replacements& list, char c) {
  for (const Replacement& r : list)
    if (r.from == c) return &r.to;
  return nullptr;
}

Replacements specials_of(const Value& v) {
  // Nil or true gives the defaults, false none, an array its own pairs; anything else ends the
  // program.
  if (v.is_nil() || (v.is_logical() && v.logical())) return default_specials();
  if (v.is_logical()) return {};
  if (!v.is_array()) H_END(kEndSequence, kCvHtmlError);
  return pairs_of(v);
}

// How the upper half is converted: a code page's code points or a list.
struct HighChars {
  Page page = Page::k852;
  bool by_list = false;
  Replacements list;
};

// Nil keeps code page 852, an array gives a replacement list, a string must name a known page;
// anything else ends the program.
HighChars high_chars_of(const Value& v) {
  HighChars h;
  if (v.is_nil()) return h;
  if (v.is_array()) {
    h.by_list = true;
    h.list = pairs_of(v);
    return h;
  }
  auto named = v.is_string() ? charset::page_named(v.str()) : std::nullopt;
  if (!named) H_END(kEndSequence, kCvHtmlError);
  h.page = *named;
  return h;
}

std::string reference(char32_t u) {
  char buf[16];
  // Decimal character reference, so 233 becomes "&#233;".
  std::snprintf(buf, sizeof buf, "&#%u;", static_cast<unsigned>(u));
  return buf;
}

}  // namespace

std::string H_CVCHAR(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    auto b = static_cast<unsigned char>(c);
    // Only bytes in the set are converted; every other byte is copied as it is.
    if (is_romanian_or_vowel(b)) c = charset::plain(Page::k852, b);
  }
  return out;
}

std::string H_CVCHAR(std::string_view text, const Value& tableOrPage) {
  const Value& v = tableOrPage.deref();
  // Nil behaves like the one-argument form; a page name converts every byte, not only the set
  // above.
  if (v.is_nil()) return H_CVCHAR(text);
  if (v.is_string()) {
    auto page = charset::page_named(v.str());
    if (!page) H_END(kEndSequence, kCvCharError);
    std::string out(text);
    for (char& c : out) c = charset::plain(*page, static_cast<unsigned char>(c));
    return out;
  }
  // The table form is exactly two strings, from and to, applied by replace_pairs.
  bool table = v.is_array() && v.arr().size() == 2 && v.arr()[0].deref().is_string() &&
               v.arr()[1].deref().is_string();
  if (!table) H_END(kEndSequence, kCvCharError);
  return replace_pairs(text, v.arr()[0].deref().str(), v.arr()[1].deref().str());
}

LocalityKey H_CVLOC(std::string_view name) {
  // The name is kept as given; positions holds the 1-based index in name of each key character.
  LocalityKey out{std::string(name), "", {}};
  int depth = 0;
  for (size_t i = 0; i < name.size(); ++i) {
    auto b = static_cast<unsigned char>(name[i]);
    // Bracketed parts, nested ones too, are left out; a ')' with no open '(' is an ordinary
    // character, dropped as not alphanumeric. "Vii (X) 2" gives key "VAA2" and positions 1, 2, 3,
    // 9.
    if (b == '(' || (b == ')' && depth > 0)) {
      depth += b == '(' ? 1 : -1;
      continue;
    }
    if (depth > 0) continue;
    char c = xb::cp852::is_alpha(b) ? charset::plain(Page::k852, b) : static_cast<char>(b);
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    // 'I' is folded into 'A', so names differing only by those letters get the same key.
    if (c == 'I') c = 'A';
    bool keep = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (keep) out.key += c, out.positions.push_back(i + 1);
  }
  return out;
}

std::string H_CVHTML(std::string_view text, const Value& specialsArg, const Value& pageArg) {
  Replacements specials = specials_of(specialsArg.deref());
  HighChars high = high_chars_of(pageArg.deref());
  std::string out;
  for (char c : text) {
    auto b = static_cast<unsigned char>(c);
    // Specials are tried first for every byte, so they override the upper-half conversion.
    const std::string* r = find(specials, c);
    if (!r && b >= 128 && high.by_list) r = find(high.list, c);
    // Page conversion applies only without a list; a result of 0 copies the byte unchanged, as
    // does a list with no entry for it.
    char32_t u = b >= 128 && !high.by_list ? charset::to_unicode(high.page, b) : 0;
    if (r) out += *r;
    else if (u != 0) out += reference(u);
    else out += c;
  }
  return out;
}

// --- Script bindings ------------------------------------------------------

namespace {

using xb::Args;

Value fn_h_cvchar(Args& a) { return Value(H_CVCHAR(a.str(1), a[2])); }

Value fn_h_cvloc(Args& a) {
  LocalityKey k = H_CVLOC(a.str(1));
  Value positions = Value::array();
  for (size_t p : k.positions) positions.arr().push_back(Value::num(static_cast<double>(p)));
  return Value::array({Value(k.name), Value(k.key), positions});
}

Value fn_h_cvhtml(Args& a) {
  // The text must be a string, otherwise the program ends with the h_CvHtml error.
  if (!a[1].is_string()) H_END(kEndSequence, kCvHtmlError);
  return Value(H_CVHTML(a[1].str(), a[2], a[3]));
}

const xb::FunctionEntry kCharsetFunctions[] = {
    {"H_CVCHAR", fn_h_cvchar},
    {"H_CVLOC", fn_h_cvloc},
    {"H_CVHTML", fn_h_cvhtml},
};

}  // namespace

XB_REGISTRATION void register_charset_helpers(xb::Registry& r) { r.add(kCharsetFunctions); }

}  // namespace vd
