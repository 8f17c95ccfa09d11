// Text helpers in their usual xBase names: HB_ATOKENS (splitting a line on
// a delimiter or a text into lines) and HB_REGEXREPLACE.
//
// HB_REGEXREPLACE puts the replacement in literally (no group references),
// matches bytes like the rest of the regex family, and stops a runaway
// pattern with an "operation too complex" error.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/xbase/stdlib.h"

namespace xb {
namespace {

// Splits on line ends: CR LF, LF or a lone CR.
Array split_lines(std::string_view s) {
  Array out;
  size_t from = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\n' && s[i] != '\r') continue;
    out.emplace_back(s.substr(from, i - from));
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
    from = i + 1;
  }
  out.emplace_back(s.substr(from));
  return out;
}

bool is_quote(char c, bool double_only) { return c == '"' || (!double_only && c == '\''); }

// Splits on delim; with skip_quoted a delimiter inside quotes does not split.
Array split_on(std::string_view s, std::string_view delim, bool skip_quoted, bool double_only) {
  Array out;
  size_t from = 0;
  char quote = 0;
  for (size_t i = 0; i < s.size();) {
    if (skip_quoted && (quote ? s[i] == quote : is_quote(s[i], double_only))) {
      quote = quote ? 0 : s[i];
      ++i;
    } else if (!quote && s.compare(i, delim.size(), delim) == 0) {
      out.emplace_back(s.substr(from, i - from));
      i += delim.size();
      from = i;
    } else {
      ++i;
    }
  }
  out.emplace_back(s.substr(from));
  return out;
}

// HB_ATOKENS(text, [delimiter | .T. for lines], [skip quoted], [double
// quotes only]) -> the pieces; a blank delimiter (the default) also
// treats runs of blanks as one separator, as words are split
Value fn_atokens(Args& a) {
  const std::string& s = a.str(1);
  if (a[2].is_logical() && a[2].logical()) return Value::array(split_lines(s));
  std::string delim = a[2].is_string() && !a[2].str().empty() ? a[2].str() : std::string(" ");
  bool skip = a.log(3, false), dq = a.log(4, false);
  if (delim != " ") return Value::array(split_on(s, delim, skip, dq));
  Array words;
  for (Value& w : split_on(s, delim, skip, dq))
    if (!w.str().empty()) words.push_back(std::move(w));
  return Value::array(std::move(words));
}

struct ReplaceFailure {
  int gencode;
  std::string detail;
};

using CodePtr = std::unique_ptr<pcre2_code, void (*)(pcre2_code*)>;
using DataPtr = std::unique_ptr<pcre2_match_data, void (*)(pcre2_match_data*)>;
using ContextPtr = std::unique_ptr<pcre2_match_context, void (*)(pcre2_match_context*)>;

std::string message_of(int code) {
  PCRE2_UCHAR buf[256];
  int n = pcre2_get_error_message(code, buf, sizeof buf);
  return n < 0 ? "error " + std::to_string(code) : std::string(reinterpret_cast<char*>(buf), n);
}

CodePtr compile(std::string_view pattern, bool cs, bool ml) {
  int err = 0;
  PCRE2_SIZE offset = 0;
  uint32_t opt = (cs ? 0 : PCRE2_CASELESS) | (ml ? PCRE2_MULTILINE : 0);
  pcre2_code* c = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), opt,
                                &err, &offset, nullptr);
  if (!c)
    throw ReplaceFailure{EG_ARG, "regular expression: " + message_of(err) + " at offset " +
                                     std::to_string(offset)};
  return CodePtr(c, pcre2_code_free);
}

ContextPtr limits() {
  ContextPtr ctx(pcre2_match_context_create(nullptr), pcre2_match_context_free);
  if (!ctx) throw ReplaceFailure{EG_MEM, "regular expression: no memory"};
  pcre2_set_match_limit(ctx.get(), 5'000'000);
  pcre2_set_depth_limit(ctx.get(), 1'000'000);
  pcre2_set_heap_limit(ctx.get(), 64 * 1024);
  return ctx;
}

// One match at or after pos; false when there is none.
bool next_match(const pcre2_code* code, std::string_view s, size_t pos, uint32_t opt,
                pcre2_match_data* data, pcre2_match_context* ctx) {
  int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(s.data()), s.size(), pos, opt, data, ctx);
  if (rc >= 0) return true;
  if (rc == PCRE2_ERROR_NOMATCH) return false;
  bool limit = rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT ||
               rc == PCRE2_ERROR_HEAPLIMIT;
  throw ReplaceFailure{limit ? EG_COMPLEXITY : EG_ARG, "regular expression: " + message_of(rc)};
}

std::string replace_all(std::string_view s, const pcre2_code* code, std::string_view with,
                        size_t max) {
  DataPtr data(pcre2_match_data_create_from_pattern(code, nullptr), pcre2_match_data_free);
  if (!data) throw ReplaceFailure{EG_MEM, "regular expression: no memory"};
  ContextPtr ctx = limits();
  std::string out;
  size_t pos = 0, copied = 0, count = 0;
  uint32_t opt = 0;
  while ((max == 0 || count < max) && pos <= s.size() &&
         next_match(code, s, pos, opt, data.get(), ctx.get())) {
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data.get());
    out.append(s.substr(copied, ov[0] - copied)).append(with);
    copied = pos = ov[1];
    opt = ov[0] == ov[1] ? PCRE2_NOTEMPTY_ATSTART : 0;  // an empty match must move on
    ++count;
  }
  return out.append(s.substr(copied));
}

// HB_REGEXREPLACE(pattern, text, replacement, [case sensitive],
// [multiline], [max replacements]) -> the text with matches replaced
Value fn_regexreplace(Args& a) {
  const std::string& pattern = a.str(1);
  const std::string& text = a.str(2);
  const std::string& with = a.str(3);
  bool cs = a.log(4, true), ml = a.log(5, false);
  double max = a.num(6, 0);
  try {
    CodePtr code = compile(pattern, cs, ml);
    return Value(replace_all(text, code.get(), with, max >= 1 ? static_cast<size_t>(max) : 0));
  } catch (const ReplaceFailure& f) {
    Error e;
    e.gencode = f.gencode;
    e.description = gencode_description(f.gencode) + " (" + f.detail + ")";
    e.operation = std::string(a.function());
    e.can_substitute = true;
    return a.rt().raise(std::move(e));
  }
}

const FunctionEntry kTextExtraFunctions[] = {
    {"HB_ATOKENS", fn_atokens},
    {"HB_REGEXREPLACE", fn_regexreplace},
};

}  // namespace

XB_REGISTRATION void register_text_extra_functions(Registry& r) { r.add(kTextExtraFunctions); }

}  // namespace xb
