// Regular expressions (PCRE2, Perl syntax) with the Harbour function names
// scripts and validations use: HB_REGEXCOMP, HB_REGEX, HB_REGEXMATCH,
// HB_REGEXLIKE, HB_REGEXHAS, HB_REGEXSPLIT, HB_REGEXALL, HB_ATX.
//
// Texts are matched as bytes (code page 852, no UTF-8), so "." is one byte
// and case folding covers ASCII letters only.  A pattern is given as text,
// compiled once and kept in a small cache, or as the object HB_REGEXCOMP
// returns.  A bad pattern is an argument error whose description carries
// PCRE2's message and the offset; a match that runs into the backtracking
// limits is an "operation too complex" error, so no stored pattern can hang
// a station.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/xbase/stdlib.h"

namespace xb {
namespace {

constexpr uint32_t kMatchLimit = 5'000'000;  // backtracking steps per match
constexpr uint32_t kDepthLimit = 1'000'000;  // nested backtracking points
constexpr uint32_t kHeapLimitKiB = 64 * 1024;
constexpr size_t kCacheSize = 128;

using CodePtr = std::shared_ptr<pcre2_code>;

// A failed compile or match inside this file; the function's wrapper turns
// it into the run-time error scripts see.
struct RegexFailure {
  int gencode;
  std::string detail;
};

std::string pcre_message(int code) {
  PCRE2_UCHAR buf[256];
  int n = pcre2_get_error_message(code, buf, sizeof buf);
  return n < 0 ? "error " + std::to_string(code) : std::string(reinterpret_cast<char*>(buf), n);
}

uint32_t compile_options(bool case_sensitive, bool multiline) {
  return (case_sensitive ? 0 : PCRE2_CASELESS) | (multiline ? PCRE2_MULTILINE : 0);
}

CodePtr compile(std::string_view pattern, uint32_t options) {
  int err = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                   options, &err, &offset, nullptr);
  if (!code)
    throw RegexFailure{EG_ARG, "regular expression: " + pcre_message(err) + " at offset " +
                                   std::to_string(offset)};
  return CodePtr(code, pcre2_code_free);
}

// Scripts use a handful of patterns over and over (often inside loops over
// records); when the cache fills up it simply starts again.
CodePtr cached(const std::string& pattern, uint32_t options) {
  static std::unordered_map<std::string, CodePtr> cache;
  std::string key = std::to_string(options) + ':' + pattern;
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  CodePtr code = compile(pattern, options);
  if (cache.size() >= kCacheSize) cache.clear();
  cache.emplace(std::move(key), code);
  return code;
}

// What HB_REGEXCOMP returns: a compiled pattern with its options fixed.
class CompiledRegex : public Object {
 public:
  explicit CompiledRegex(CodePtr code) : code_(std::move(code)) {}
  std::string class_name() const override { return "REGEX"; }
  bool has_message(std::string_view) const override { return false; }
  Value send(Runtime& rt, std::string_view message, std::span<Value>) override {
    Error e;
    e.gencode = EG_NOMETHOD;
    e.description = gencode_description(EG_NOMETHOD);
    e.operation = upper_name(message);
    e.can_substitute = true;
    return rt.raise(std::move(e));
  }
  const CodePtr& code() const { return code_; }

 private:
  CodePtr code_;
};

// The pattern argument: a compiled object (its own options apply) or text.
CodePtr pattern_arg(const Args& a, size_t i, bool case_sensitive, bool multiline) {
  const Value& v = a[i];
  if (v.is_object())
    if (auto* re = dynamic_cast<CompiledRegex*>(v.object().get())) return re->code();
  return cached(a.str(i), compile_options(case_sensitive, multiline));
}

pcre2_match_context* match_context() {
  static pcre2_match_context* ctx = [] {
    pcre2_match_context* c = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(c, kMatchLimit);
    pcre2_set_depth_limit(c, kDepthLimit);
    pcre2_set_heap_limit(c, kHeapLimitKiB);
    return c;
  }();
  return ctx;
}

// One pattern matched against one subject, possibly many times.
class Matcher {
 public:
  Matcher(CodePtr code, std::string_view subject)
      : code_(std::move(code)),
        subject_(subject),
        data_(pcre2_match_data_create_from_pattern(code_.get(), nullptr), pcre2_match_data_free) {
    if (!data_) throw RegexFailure{EG_MEM, "regular expression: no memory for a match"};
    uint32_t captures = 0;
    pcre2_pattern_info(code_.get(), PCRE2_INFO_CAPTURECOUNT, &captures);
    groups_ = captures + 1;
  }

  // The first match starting at or after start within subject[0, end).
  bool find(size_t start, size_t end, uint32_t options = 0) {
    int rc = pcre2_match(code_.get(), reinterpret_cast<PCRE2_SPTR>(subject_.data()), end, start,
                         options, data_.get(), match_context());
    if (rc >= 0) return true;
    if (rc == PCRE2_ERROR_NOMATCH) return false;
    if (rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT ||
        rc == PCRE2_ERROR_HEAPLIMIT)
      throw RegexFailure{EG_COMPLEXITY, "regular expression: " + pcre_message(rc)};
    throw RegexFailure{EG_ARG, "regular expression: " + pcre_message(rc)};
  }
  bool find(size_t start = 0) { return find(start, subject_.size()); }

  size_t groups() const { return groups_; }
  size_t begin(size_t g) const { return pair(g)[0]; }
  size_t end(size_t g) const { return pair(g)[1]; }
  bool is_set(size_t g) const { return pair(g)[0] != PCRE2_UNSET; }
  std::string text(size_t g) const {
    return is_set(g) ? std::string(subject_.substr(begin(g), end(g) - begin(g))) : std::string();
  }

  // Calls fn() for each match, left to right, at most max times (0: no
  // limit).  After an empty match the search goes on from the same place
  // but wants a non-empty match there, so it always moves forward.
  template <class Fn>
  void each(size_t max, Fn fn) {
    size_t pos = 0, count = 0;
    uint32_t options = 0;
    while ((max == 0 || count < max) && pos <= subject_.size() &&
           find(pos, subject_.size(), options)) {
      fn();
      ++count;
      pos = end(0);
      options = begin(0) == end(0) ? PCRE2_NOTEMPTY_ATSTART : 0;
    }
  }

 private:
  const PCRE2_SIZE* pair(size_t g) const {
    return pcre2_get_ovector_pointer(data_.get()) + 2 * g;
  }
  CodePtr code_;
  std::string_view subject_;
  std::unique_ptr<pcre2_match_data, void (*)(pcre2_match_data*)> data_;
  size_t groups_ = 1;
};

Value raise_failure(Args& a, const RegexFailure& f) {
  Error e;
  e.gencode = f.gencode;
  e.description = gencode_description(f.gencode) + " (" + f.detail + ")";
  e.operation = std::string(a.function());
  for (const auto& v : a.all()) e.args.push_back(v.deref());
  e.can_substitute = true;
  return a.rt().raise(std::move(e));
}

// Runs body; a failed compile or match becomes the run-time error.
template <class Fn>
Value guarded(Args& a, Fn body) {
  try {
    return body();
  } catch (const RegexFailure& f) {
    return raise_failure(a, f);
  }
}

size_t max_arg(const Args& a, size_t i) {
  double d = a.num(i, 0);
  return d >= 1 ? static_cast<size_t>(std::min(d, 1.0e15)) : 0;
}

// All groups of the current match: {whole, group 1, ...}; unset ones "".
Value all_groups(const Matcher& m) {
  Array out;
  out.reserve(m.groups());
  for (size_t g = 0; g < m.groups(); ++g) out.emplace_back(m.text(g));
  return Value::array(std::move(out));
}

// HB_REGEXCOMP(pattern, [case sensitive], [multiline]) -> compiled pattern
Value fn_hb_regexcomp(Args& a) {
  const std::string& pattern = a.str(1);
  bool cs = a.log(2, true), ml = a.log(3, false);
  return guarded(a, [&] {
    CodePtr code = compile(pattern, compile_options(cs, ml));
    return Value(ObjectPtr(std::make_shared<CompiledRegex>(std::move(code))));
  });
}

// HB_ISREGEX(value) -> .T. for a compiled pattern
Value fn_hb_isregex(Args& a) {
  const Value& v = a[1];
  return Value(v.is_object() && dynamic_cast<CompiledRegex*>(v.object().get()) != nullptr);
}

// HB_REGEX(pattern, text, [case sensitive], [multiline]) -> {whole match,
// group 1, ...}, or {} when nothing matches
Value fn_hb_regex(Args& a) {
  const std::string& text = a.str(2);
  bool cs = a.log(3, true), ml = a.log(4, false);
  return guarded(a, [&] {
    Matcher m(pattern_arg(a, 1, cs, ml), text);
    return m.find() ? all_groups(m) : Value::array();
  });
}

// HB_REGEXHAS / HB_REGEXMATCH(pattern, text, [case sensitive], [multiline])
// -> .T. when the pattern matches somewhere in the text
Value fn_hb_regexhas(Args& a) {
  const std::string& text = a.str(2);
  bool cs = a.log(3, true), ml = a.log(4, false);
  return guarded(a, [&] { return Value(Matcher(pattern_arg(a, 1, cs, ml), text).find()); });
}

// HB_REGEXLIKE(pattern, text, [case sensitive], [multiline]) -> .T. when
// the pattern matches the whole text
Value fn_hb_regexlike(Args& a) {
  const std::string& text = a.str(2);
  bool cs = a.log(3, true), ml = a.log(4, false);
  return guarded(a, [&] {
    Matcher m(pattern_arg(a, 1, cs, ml), text);
    return Value(m.find(0, text.size(), PCRE2_ANCHORED | PCRE2_ENDANCHORED));
  });
}

// HB_REGEXSPLIT(pattern, text, [case sensitive], [multiline], [max]) ->
// the pieces between matches ({text} when nothing matches)
Value fn_hb_regexsplit(Args& a) {
  const std::string& text = a.str(2);
  bool cs = a.log(3, true), ml = a.log(4, false);
  size_t max = max_arg(a, 5);
  return guarded(a, [&] {
    Matcher m(pattern_arg(a, 1, cs, ml), text);
    Array pieces;
    size_t from = 0;
    m.each(max, [&] {
      pieces.emplace_back(text.substr(from, m.begin(0) - from));
      from = m.end(0);
    });
    pieces.emplace_back(text.substr(from));
    return Value::array(std::move(pieces));
  });
}

// One group of a match as HB_REGEXALL gives it: the text, or with
// positions {text, first, last} (1-based, 0 for a group that took no part).
Value group_item(const Matcher& m, size_t g, bool only_text) {
  if (g >= m.groups())
    return only_text ? Value("") : Value::array(Array{Value(""), Value::num(0), Value::num(0)});
  if (only_text) return Value(m.text(g));
  double first = m.is_set(g) ? double(m.begin(g) + 1) : 0;
  double last = m.is_set(g) ? double(m.end(g)) : 0;
  return Value::array(Array{Value(m.text(g)), Value::num(first), Value::num(last)});
}

Value match_item(const Matcher& m, size_t get, bool only_text) {
  if (get > 0) return group_item(m, get - 1, only_text);
  Array groups;
  for (size_t g = 0; g < m.groups(); ++g) groups.push_back(group_item(m, g, only_text));
  return Value::array(std::move(groups));
}

// HB_REGEXALL(pattern, text, [case sensitive], [multiline], [max matches],
// [group], [only text]) -> one item per match, NIL when nothing matches.
// group 0 (default) gives every group of a match as an array, n > 0 only
// group n - 1 (1 is the whole match); only text .F. gives each group as
// {text, first, last}.
Value fn_hb_regexall(Args& a) {
  const std::string& text = a.str(2);
  bool cs = a.log(3, true), ml = a.log(4, false);
  size_t max = max_arg(a, 5), get = max_arg(a, 6);
  bool only_text = a.log(7, true);
  return guarded(a, [&] {
    Matcher m(pattern_arg(a, 1, cs, ml), text);
    Array items;
    m.each(max, [&] { items.push_back(match_item(m, get, only_text)); });
    return items.empty() ? Value() : Value::array(std::move(items));
  });
}

// HB_ATX(pattern, text, [case sensitive], [@start], [@length]) -> the first
// match inside text[start, start + length), NIL when none.  start and
// length come back as the match's position and length (0 and 0 for none).
Value fn_hb_atx(Args& a) {
  const std::string& text = a.str(2);
  bool cs = a.log(3, true);
  double start = a.num(4, 1), length = a.num(5, double(text.size()));
  size_t from = start > 1 ? static_cast<size_t>(std::min(start - 1, double(text.size()))) : 0;
  size_t to = length > 0 ? from + static_cast<size_t>(std::min(length, double(text.size() - from)))
                         : from;
  return guarded(a, [&] {
    Matcher m(pattern_arg(a, 1, cs, false), text);
    bool found = m.find(from, to);
    a.set_ref(4, Value::num(found ? double(m.begin(0) + 1) : 0));
    a.set_ref(5, Value::num(found ? double(m.end(0) - m.begin(0)) : 0));
    return found ? Value(m.text(0)) : Value();
  });
}

const FunctionEntry kRegexFunctions[] = {
    {"HB_REGEXCOMP", fn_hb_regexcomp},   {"HB_ISREGEX", fn_hb_isregex},
    {"HB_REGEX", fn_hb_regex},           {"HB_REGEXMATCH", fn_hb_regexhas},
    {"HB_REGEXHAS", fn_hb_regexhas},     {"HB_REGEXLIKE", fn_hb_regexlike},
    {"HB_REGEXSPLIT", fn_hb_regexsplit}, {"HB_REGEXALL", fn_hb_regexall},
    {"HB_ATX", fn_hb_atx},
};

}  // namespace

XB_REGISTRATION void register_regex_functions(Registry& r) { r.add(kRegexFunctions); }

}  // namespace xb
