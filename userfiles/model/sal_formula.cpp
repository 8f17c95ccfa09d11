// Formula texts written over field codes: the token rewriting, the two
// rules in use, the key rewriting of implicit lookups and the small text
// tools the field editor and the lists use on formulas.
#include <cctype>

#include "framework/data/catalog.h"
#include "framework/data/netlib_util.h"
#include "framework/session/batch.h"
#include "platform/console/console.h"
#include "platform/xbase/compiler.h"
#include "ui/window/messages.h"
#include "userfiles/model/sal.h"
#include "userfiles/model/sal_internal.h"

namespace vd::sal {

namespace detail {

// Only upper-case letters start a token. In "aX2B1" the 'a' is copied alone and "X2B1" is still
// rewritten; "x2b1" is never rewritten.
bool ident_start(char c) { return c == '_' || (c >= 'A' && c <= 'Z'); }
bool ident_char(char c) { return ident_start(c) || (c >= '0' && c <= '9'); }
// Unlike ident_char, this accepts lower case and digits of the locale, and it serves the
// whole-word searches.
bool word_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

bool is_field_code(std::string_view ident) {
  // A code has two to six characters whose first two equal some entry's trimmed prefix. "X2B1" and
  // even "X2" count when an entry X2 exists; entries with an empty prefix never match.
  if (ident.size() < 2 || ident.size() > 6) return false;
  const std::string_view prefix = ident.substr(0, 2);
  for (int i = 1; i <= entry_count(); ++i)
    if (const xb::Value* e = entry(i); e && nl::trim(slot_text(*e, 1)) == prefix) return true;
  return false;
}

// Quoted text is deliberately not set apart: stored formulas count on an
// upper-case code inside a text constant being rewritten too.
std::string rewrite_codes(std::string_view text, const std::function<std::string(std::string_view)>& rule) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (!ident_start(text[i])) {
      out += text[i++];
      continue;
    }
    size_t end = i + 1;
    while (end < text.size() && ident_char(text[end])) ++end;
    const std::string_view ident = text.substr(i, end - i);
    // Identifiers that are not field codes, such as function names, are copied unchanged.
    out += is_field_code(ident) ? rule(ident) : std::string(ident);
    i = end;
  }
  return out;
}

}  // namespace detail

namespace {

std::string without_blanks(std::string_view s) {
  std::string out;
  for (char c : s)
    if (c != ' ') out += c;
  return out;
}

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  size_t i = 0;
  // An empty search text returns the text unchanged. Matches are replaced left to right without
  // overlapping.
  while (!from.empty()) {
    const size_t at = text.find(from, i);
    if (at == std::string_view::npos) break;
    out.append(text.substr(i, at - i)).append(to);
    i = at + from.size();
  }
  out.append(text.substr(i));
  return out;
}

// A text constant of the evaluator holding s.
std::string quoted(const std::string& s) {
  // The first delimiter absent from s is used: "it's" is wrapped in double quotes, and a text with
  // both quote kinds is wrapped in brackets.
  if (s.find('\'') == std::string::npos) return "'" + s + "'";
  if (s.find('"') == std::string::npos) return "\"" + s + "\"";
  return "[" + s + "]";
}

// Whole-word occurrences of word in text, the first at or after from.
size_t find_word(std::string_view text, std::string_view word, size_t from) {
  for (size_t at = text.find(word, from); at != std::string_view::npos; at = text.find(word, at + 1)) {
    const bool before = at > 0 && detail::word_char(text[at - 1]);
    const size_t end = at + word.size();
    const bool after = end < text.size() && detail::word_char(text[end]);
    // Neighbours that are word characters reject a hit: "X2B1" is not found in "X2B10".
    if (!before && !after) return at;
  }
  return std::string_view::npos;
}

}  // namespace

std::string CMPS_FLD(std::string_view code) {
  const std::string c = nl::trim(code);
  // "X2B1  " gives "SX2B1"; a blank code gives "" rather than "S".
  return c.empty() ? std::string() : "S" + c;
}

std::string CMPS_ID(std::string_view text) {
  std::string first;
  // The rewrite's result is discarded; it only walks the codes, and the first is kept. The result
  // is empty when the text has no code.
  detail::rewrite_codes(text, [&](std::string_view code) {
    if (first.empty()) first = std::string(code);
    return std::string(code);
  });
  return first;
}

std::string CMPS_EXPR(std::string_view text, Rule rule) {
  if (rule == Rule::kTableField) return detail::rewrite_codes(text, [](std::string_view c) { return CMPS_FLD(c); });
  return detail::rewrite_codes(text, [](std::string_view c) { return CVIMPI(c); });
}

std::string CVIMPI(std::string_view code) {
  const std::string c(code);
  const std::string other = c.substr(0, 2);
  const std::string current = detail::current_prefix();
  // Codes of the current kind, or of a prefix absent from X_FISIERE, stay as they are.
  if (other == current || SAL_FINDEX(other) == 0) return c;
  const int n = catalog_entry(other);
  const std::string key = n ? without_blanks(catalog_key(n)) : std::string();
  // Without a catalogue key with its blanks removed, no lookup can be built and the code stays.
  if (key.empty()) return c;
  // With current kind X2, code "X3B1" and key "SX3B1", this gives ImpI('X3','X2B1','SX3B1').
  return "ImpI(" + quoted(other) + "," + quoted(SAL_TRSFALIAS(key, other, current)) + "," + quoted("S" + c) + ")";
}

std::string SAL_TRSFALIAS(std::string_view expr, std::string_view other, std::string_view current) {
  const std::string field = "S" + std::string(other);
  std::string text(expr);
  std::string tail;
  // A key ending exactly in the table-field prefix loses that ending and gains the text constant
  // "T" after the replacing.
  if (text.size() >= field.size() && text.compare(text.size() - field.size(), field.size(), field) == 0) {
    text.resize(text.size() - field.size());
    tail = "\"T\"";
  }
  // Each "S" + other becomes the current prefix: key "SX3B1+SX3B2" with current "X2" gives
  // "X2B1+X2B2".
  return replace_all(text, field, current) + tail;
}

std::string CMPS_EXPRC(std::string_view text, std::string_view old_prefix, std::string_view new_prefix) {
  // A plain text replacement, not whole-word: every "S" + old prefix anywhere is changed.
  return replace_all(text, "S" + std::string(old_prefix), "S" + std::string(new_prefix));
}

std::string SAL_F2EXPR(std::string_view prefix, std::string_view text) {
  const std::string p = nl::upper(prefix);
  const std::string up = nl::upper(text);
  const std::string field = "S" + p;
  // Length of the table field's name at `at`, 0 when none begins there.
  auto field_at = [&](size_t at) -> size_t {
    if (up.compare(at, field.size(), field) != 0) return 0;
    size_t end = at + field.size();
    while (end < up.size() && detail::word_char(up[end])) ++end;
    return end - at;
  };
  std::string out;
  size_t i = 0;
  while (i < up.size()) {
    // Matches start only at the beginning of a word; a character following a word character is
    // copied as written.
    if (i > 0 && detail::word_char(up[i - 1])) {
      out += text[i++];
      continue;
    }
    size_t at = i;
    // "x2->SX2B1", blanks allowed around the arrow.
    if (up.compare(i, p.size(), p) == 0) {
      size_t j = i + p.size();
      while (j < up.size() && up[j] == ' ') ++j;
      if (up.compare(j, 2, "->") == 0) {
        for (j += 2; j < up.size() && up[j] == ' ';) ++j;
        // "x2->SX2B1" is matched whole when a table field follows the arrow; otherwise only a
        // table field at i itself is tried.
        if (field_at(j)) at = j;
      }
    }
    if (const size_t n = field_at(at)) {
      // The leading "S" is dropped and the code is written in upper case, so "x2->SX2B1" gives
      // "X2B1".
      out += up.substr(at + 1, n - 1);
      i = at + n;
      continue;
    }
    out += text[i++];
  }
  return out;
}

std::string CMPS_TRAN(std::string_view text, std::string_view old_code, std::string_view new_code) {
  std::string out(text);
  if (old_code.empty()) return out;
  std::vector<size_t> hits;
  // The search resumes after each match, so matches never overlap.
  for (size_t at = find_word(text, old_code, 0); at != std::string_view::npos;
       at = find_word(text, old_code, at + old_code.size()))
    hits.push_back(at);
  // From the end, so that earlier positions stay where they were.
  for (auto it = hits.rbegin(); it != hits.rend(); ++it) out.replace(*it, old_code.size(), new_code);
  return out;
}

bool CMPS_FLDINCL(std::string_view text, std::string_view code) {
  const std::string c = nl::trim(code);
  // The code is trimmed and must be a whole word; a blank code is never included.
  return !c.empty() && find_word(text, c, 0) != std::string_view::npos;
}

std::string CMPTIP_CLIPTIP(char type, std::string_view mode) {
  // T and F become "C", as does M only in mode "D"; every other type is returned as given.
  if (type == 'T' || type == 'F' || (type == 'M' && mode == "D")) return "C";
  return std::string(1, type);
}

xb::Value BLDCB(std::string_view text) {
  const std::string t = nl::rtrim(text);
  // A blank text gives NIL instead of an empty block.
  if (nl::trim(t).empty()) return xb::Value();
  return nl::rt().eval("{|| " + t + "}");
}

void detail::tell_refused_formula(const std::string& message) {
  // Without a console or batch mode the refusal is silent; the caller still gets NIL.
  if (con::current_console() || batch_mode()) (void)H_MESERR(message, 0);
}

namespace {

// The same implicit-lookup rewrite compile_formula applies, so the check sees the text that will
// be compiled.
std::string block_text(std::string_view text) { return "{|| " + CMPS_EXPR(nl::rtrim(text), Rule::kImplicit) + "}"; }

}  // namespace

std::string formula_error(std::string_view text) {
  if (nl::trim(text).empty()) return "";
  const std::optional<xb::SyntaxError> e = nl::rt().check(block_text(text));
  return e ? e->message : "";
}

namespace {

// The first function the compiled text calls that is not registered.
std::string unknown_function(const std::string& block) {
  xb::Runtime& rt = nl::rt();
  const xb::CompiledPtr c = rt.compile(block);
  for (const xb::Instr& in : c->code)
    if (in.op == xb::Op::CALL && !rt.registry().find(c->names[in.a])) return c->names[in.a];
  return "";
}

}  // namespace

std::string saved_formula_error(std::string_view text) {
  if (nl::trim(text).empty()) return "";
  // A text that does not compile gets the short message, without the name of any function.
  if (!formula_error(text).empty()) return "Formula eronata !";
  const std::string name = unknown_function(block_text(text));
  return name.empty() ? "" : "Formula eronata ! Functie inexistenta: " + name;
}

// Stored text is the users' own: one that does not compile must not end
// the program for every station that opens the file.
xb::Value compile_formula(std::string_view text) {
  // A refused text yields NIL, which run_formula turns into NIL in turn, so users of the formula
  // see no value instead of an error.
  if (const std::string e = formula_error(text); !e.empty()) {
    detail::tell_refused_formula("Formula eronata (" + e + "): " + nl::trim(text));
    return xb::Value();
  }
  return BLDCB(CMPS_EXPR(nl::rtrim(text), Rule::kImplicit));
}

xb::Value run_formula(const xb::Value& block) {
  // NIL and any other non-block give NIL without calling anything.
  if (!block.deref().is_block()) return xb::Value();
  return nl::rt().call(block.deref(), std::span<xb::Value>());
}

}  // namespace vd::sal
